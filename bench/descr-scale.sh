#!/usr/bin/env bash
# The description list at scale. A copy run ("copy as is", one thread) puts
# 1,000, 4,000 and 16,000 small scans into one case folder, so that every
# file adds a line to the same descript.ion. Prints, for each size, the
# median wall time per file and the bytes the process wrote per file (the
# scans themselves, the list, fp.log), each also as a ratio to the 1,000
# files of the same run: a file's cost that does not grow with its folder
# keeps both ratios near 1.
#
#   bench/descr-scale.sh [BUILD_DIR]     SIZES="1000 4000 16000" RUNS=3
#                                        WORK=/tmp/shifrodel-bench-descr
#
# Bytes written are the kernel's count of bytes handed to write calls
# (wchar of /proc/PID/io), read when the run has exited, before it is reaped.
set -euo pipefail
export LC_ALL=C.UTF-8

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
sizes=${SIZES:-1000 4000 16000}
runs=${RUNS:-3}
work=${WORK:-/tmp/shifrodel-bench-descr}
batch=$(cd "$build" 2>/dev/null && pwd)/src/cli/shifrodel-batch

[[ -x $batch ]] || { echo "descr-scale: build $batch first (cmake --build --preset release)" >&2; exit 1; }
command -v python3 >/dev/null || { echo "descr-scale: python3 is needed" >&2; exit 1; }

python3 - "$batch" "$work" "$runs" $sizes <<'PY'
import os, shutil, statistics, subprocess, sys, time

batch, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
sizes = [int(n) for n in sys.argv[4:]]
# A small scan: JPEG markers around filler bytes ("copy as is" never decodes it).
scan = b"\xff\xd8" + bytes(range(256)) * 4 + b"\xff\xd9"

def make_sources(n):
    src = os.path.join(work, "src")
    shutil.rmtree(src, ignore_errors=True)
    os.makedirs(src)
    for i in range(1, n + 1):
        with open(os.path.join(src, "ф 1 оп 1 д 1 л %d.jpg" % i), "wb") as f:
            f.write(scan)

def run_once(n):
    out = os.path.join(work, "out")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    start = time.perf_counter()
    p = subprocess.Popen([batch, "copy", "--jpeg", "copy", "--jobs", "1", "src", "out/dst",
                          "out/misc"], cwd=work, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.waitid(os.P_PID, p.pid, os.WEXITED | os.WNOWAIT)
    seconds = time.perf_counter() - start
    with open("/proc/%d/io" % p.pid) as f:
        wchar = int(dict(line.split(": ") for line in f.read().splitlines())["wchar"])
    if p.wait() != 0:
        sys.exit("descr-scale: the copy run of %d files failed" % n)
    lists = [os.path.join(d, "descript.ion") for d, _, names in os.walk(out)
             if "descript.ion" in names]
    if len(lists) != 1:
        sys.exit("descr-scale: expected one descript.ion, found %d" % len(lists))
    lines = open(lists[0], "rb").read().count(b"\r\n")
    if lines != n:
        sys.exit("descr-scale: the list holds %d lines for %d files" % (lines, n))
    return seconds, wchar

rows = []
for n in sizes:
    make_sources(n)
    measured = [run_once(n) for _ in range(runs)]
    ms = statistics.median(s for s, _ in measured) * 1000 / n
    written = statistics.median(w for _, w in measured) / n
    rows.append((n, ms, written))
shutil.rmtree(work, ignore_errors=True)

base_ms, base_written = rows[0][1], rows[0][2]
print("%8s %12s %7s %16s %7s" % ("files", "ms per file", "ratio", "bytes per file", "ratio"))
for n, ms, written in rows:
    print("%8d %12.3f %6.2fx %16.0f %6.2fx" % (n, ms, ms / base_ms, written,
                                               written / base_written))
print("median of %d runs; ratios to the %d-file folder of this run" % (runs, rows[0][0]))
PY
