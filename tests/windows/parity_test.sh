#!/usr/bin/env bash
# The Windows console program under wine does what the Linux one does: the
# copy run over the sample tree writes the same files with the same JPEG
# bytes, the same descript.ion lists and the same fp.log (once Windows' "\"
# reads "/"), and the repack leaves the same TIFF bytes and times.
#   parity_test.sh LINUX_BATCH SAMPLE_TREE_GENERATOR WINDOWS_BATCH.exe EMULATOR...
# The corpus's TIFF files join the repack when SHIFRODEL_CORPUS names it.
set -uo pipefail
linux_batch=$1
sample_tree=$2
windows_batch=$3
shift 3
emulator=("$@")
for tool in "$linux_batch" "$sample_tree"; do
  if [[ ! -x $tool ]]; then
    echo "FAIL: $tool is missing: build the Linux programs first (cmake --build --preset release)"
    exit 1
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Every file of a tree with its checksum; the description lists as text
# with "\" read as "/" and their lines sorted, for the walk meets a folder's
# entries in the order its file system lists them.
summary() {
  (cd "$1" && find . -type f -print0 | sort -z | while IFS= read -r -d '' f; do
    case $f in
      *descript.ion) printf '%s\n' "$f" && iconv -f CP1251 -t UTF-8 "$f" | tr '\\' '/' | sort ;;
      *) md5sum "$f" ;;
    esac
  done)
}

"$sample_tree" "$work/linux/src" >/dev/null || exit 1
mkdir -p "$work/linux/tiff" "$work/windows/tiff"
cp -a "$work/linux/src" "$work/windows/src"

# The copy run; the broken scan is asked about and kept (logged in fp.log).
(cd "$work/linux" && printf 'no\n' | "$linux_batch" copy src out/dst out/misc >copy.out 2>/dev/null)
linux_status=$?
(cd "$work/windows" &&
  printf 'no\n' | "${emulator[@]}" "$windows_batch" copy src out/dst out/misc >copy.out 2>/dev/null)
windows_status=$?
[[ $linux_status == "$windows_status" ]] || fail "copy exit status: $linux_status, $windows_status"
[[ $(tail -1 "$work/linux/copy.out") == $(tail -1 "$work/windows/copy.out" | tr -d '\r') ]] ||
  fail "copy caption: $(tail -1 "$work/linux/copy.out")"
linux_copy=$(summary "$work/linux/out"; iconv -f CP1251 -t UTF-8 "$work/linux/fp.log" | sort)
windows_copy=$(summary "$work/windows/out"; iconv -f CP1251 -t UTF-8 "$work/windows/fp.log" | tr '\\' '/' | sort)
[[ $(grep -c '\.jpg$' <<<"$linux_copy") -ge 6 ]] || fail "the copy run wrote too few files"
if [[ $linux_copy != "$windows_copy" ]]; then
  fail "the copy runs differ"
  diff <(echo "$linux_copy") <(echo "$windows_copy")
fi

# The repack over the sample tree's scans and the corpus's TIFF files, save
# those whose codec the Windows build's libtiff leaves out (LZMA, ZSTD, WebP,
# JBIG, LERC), which only the Linux build can read.
find "$work/linux/src" -iname '*.tif' -exec cp -p {} "$work/linux/tiff" \;
if [[ -n ${SHIFRODEL_CORPUS:-} && -d $SHIFRODEL_CORPUS/tiff ]] && command -v tiffdump >/dev/null; then
  cp -rp "$SHIFRODEL_CORPUS/tiff" "$work/linux/tiff/corpus"
  find "$work/linux/tiff/corpus" -type f -print0 | while IFS= read -r -d '' f; do
    if tiffdump "$f" 2>/dev/null |
      grep -qE '^Compression \(259\) SHORT \(3\) 1<(34925|50000|50001|34661|34887)>'; then
      rm "$f"
    fi
  done
fi
chmod -R u+w "$work/linux/tiff"
cp -a "$work/linux/tiff/." "$work/windows/tiff"
(cd "$work/linux" && "$linux_batch" repack tiff >repack.out 2>&1)
(cd "$work/windows" && "${emulator[@]}" "$windows_batch" repack tiff >repack.out 2>&1)
[[ $(tail -1 "$work/linux/repack.out") == $(tail -1 "$work/windows/repack.out" | tr -d '\r') ]] ||
  fail "repack caption: $(tail -1 "$work/linux/repack.out"), $(tail -1 "$work/windows/repack.out")"
stamps() {
  (cd "$1" && find . -type f -print0 | sort -z | while IFS= read -r -d '' f; do
    echo "$(md5sum "$f") $(stat -c %Y "$f")"
  done)
}
if [[ $(stamps "$work/linux/tiff") != $(stamps "$work/windows/tiff") ]]; then
  fail "the repacks differ"
  diff <(stamps "$work/linux/tiff") <(stamps "$work/windows/tiff")
fi
cmp -s "$work/linux/tiff/обложка.tif" "$work/linux/src/Опись 2/обложка.tif" &&
  fail "the repack replaced nothing"

echo "$failures failed"
exit $((failures > 0))
