#!/usr/bin/env bash
# The TIFF repack on one and on two workers, in the same run: a tree of
# uncompressed A4 300 dpi RGB scans (the copy-run benchmark's generator, each
# file a copy of its own) is repacked with `shifrodel-batch repack --jobs 1`
# and `--jobs 2`, by turns, RUNS times each on fresh copies; prints the
# median seconds and files per second of each and their ratio (with each
# run's wall and CPU seconds, which tell a busy machine), and checks
# that both leave the same bytes and replace the same files.
#
# WORK on a tmpfs (/dev/shm/...) measures the re-encoding alone; on a slow
# disk the flush of every replaced file bounds both runs. Under the kernel's
# autogroup scheduling a session shares the processors with the other
# sessions as one, whatever its threads: on a busy machine the speed-up
# shows only when the benchmark's session has the larger share (as root:
# setsid bash -c 'echo -20 >/proc/self/autogroup; exec bench/repack-jobs.sh').
#
#   bench/repack-jobs.sh [BUILD_DIR]     PAGES=40 RUNS=3 WORK=/tmp/shifrodel-bench-repack
set -euo pipefail
export LC_ALL=C.UTF-8
build=${1:-build/release}
pages=${PAGES:-40}
runs=${RUNS:-3}
work=${WORK:-/tmp/shifrodel-bench-repack}
batch=$(realpath "$build/src/cli/shifrodel-batch")

rm -rf "$work"
mkdir -p "$work"
"$build/tools/sample_tree/shifrodel-sample-tree" --a4 "$pages" "$work/links"
# The generator links one page under every name; the repack replaces files,
# so each name gets a file of its own.
cp -r "$work/links" "$work/src"
rm -rf "$work/links"
files=$(find "$work/src" -type f \( -iname '*.tif' -o -iname '*.tiff' \) | wc -l)
echo "tree: $files TIFF files, $(du -sm "$work/src" | cut -f1) MB in $work/src"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# repack JOBS: repacks a fresh copy of the tree into $work/out-JOBS; prints
# the wall and the CPU (user + system) seconds.
repack() {
  local out=$work/out-$1
  rm -rf "$out" && cp -r "$work/src" "$out"
  sync
  /usr/bin/time -f "%e %U %S" -o "$work/time.txt" \
    "$batch" repack --verbose --jobs "$1" "$out" >"$work/lines-$1.txt" 2>/dev/null </dev/null
  awk '{printf "%.2f/%.2f\n", $1, $2 + $3}' "$work/time.txt"
}

declare -A times
for ((r = 0; r < runs; r++)); do
  for jobs in 1 2; do times[$jobs]+="$(repack "$jobs") "; done
done
declare -A result
for jobs in 1 2; do
  result[$jobs]=$(printf '%s\n' ${times[$jobs]} | cut -d/ -f1 | median)
  printf -- '--jobs %d  %8.2f s  %7.2f files/s   (runs, wall/cpu s: %s)\n' "$jobs" \
    "${result[$jobs]}" "$(echo "$files / ${result[$jobs]}" | bc -l)" "${times[$jobs]% }"
done
printf 'speed-up of --jobs 2: %.2fx (%d hardware threads, load average %s)\n' \
  "$(echo "${result[1]} / ${result[2]}" | bc -l)" "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"

replaced=$(grep -c $'\treplaced ' "$work/lines-1.txt" || true)
if diff -q <(sed "s|$work/out-1||" "$work/lines-1.txt") \
     <(sed "s|$work/out-2||" "$work/lines-2.txt") >/dev/null &&
   diff -r -q "$work/out-1" "$work/out-2" >/dev/null; then
  echo "same bytes and the same $replaced files replaced with 1 and with 2 workers"
else
  echo "DIFFERENT results with 1 and with 2 workers" >&2
  exit 1
fi
