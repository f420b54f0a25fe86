#!/usr/bin/env bash
# A copy run over a tree made of the ways a scan could be lost: a damaged
# scan, scans the layer cannot convert, the miscellaneous folder being the
# source folder itself, a pipe, a name with a tab, a link loop. Answering
# "yes" to every question, the run ends, and every source file stays byte
# for byte as it was but the damaged scan, which the user chose to delete.
#   hostile_tree_test.sh SHIFRODEL_BATCH SAMPLE_TREE_GENERATOR [CORPUS]
set -uo pipefail
batch=$1
sample_tree=$2
corpus=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}

"$batch" --help | grep -q '^  copy ' || exit 0
"$sample_tree" sample >/dev/null || exit 1
mkdir src
cp "sample/Опись 1/ф 12 оп 1 д 1 л 1.tif" "src/ф 12 оп 1 д 1 л 1.tif"
cp "sample/Опись 1/ф 12 оп 1 д 1 л 1.tif" "src/фото.tif"
printf 'the original photo' >"src/фото.jpg"
head -c 3000 "src/ф 12 оп 1 д 1 л 1.tif" >"src/ф 12 оп 1 д 1 л 2.tif"  # damaged
mkfifo "src/ф 12 оп 1 д 1 л 4.tif"
cp "src/фото.tif" "src/ф 12 оп 1 д 1 л"$'\t'"5.tif"
ln -s . "src/петля"
if [[ -n "$corpus" && -d "$corpus" ]]; then
  cp "$corpus/tiff/12bit.cropped.tif" "src/ф 12 оп 1 д 2 л 1.tif"
  cp "$corpus/jpeg/monkey12.jpg" "src/ф 12 оп 1 д 2 л 2.jpg"
fi
sums() { find src -type f -print0 | sort -z | xargs -0 sha256sum; }
before=$(sums)

answers=$(yes yes | head -50)
timeout 300 "$batch" copy --existing rewrite --jobs 2 src dst src <<<"$answers" >run.out 2>run.err
status=$?
[[ $status == 124 ]] && fail "the run did not end"
[[ $(tail -1 run.out) == "Готово. Проблем "* ]] || fail "last line: $(tail -1 run.out)"

expected=$(grep -v "л 2.tif$" <<<"$before")
[[ -e "src/ф 12 оп 1 д 1 л 2.tif" ]] && fail "the damaged scan answered Yes is still there"
[[ "$(sums)" == "$expected" ]] || {
  fail "source files changed"
  diff <(echo "$expected") <(sums)
}
[[ -p "src/ф 12 оп 1 д 1 л 4.tif" ]] || fail "the pipe is gone"
[[ -L "src/петля" ]] || fail "the link is gone"
[[ -s fp.log ]] || fail "no fp.log"
grep -q "фото.tif" <(iconv -f CP1251 -t UTF-8 fp.log) || fail "the photo that would replace a source is not logged"
grep -q "л 4.tif" <(iconv -f CP1251 -t UTF-8 fp.log) || fail "the pipe is not logged"
[[ -f "dst/Ф.   12/Оп.   1/Д.     1/Ф.12.Оп.1.Д.1.Л.1.jpg" ]] || fail "the good scan was not converted"
if [[ -n "$corpus" && -d "$corpus" ]]; then
  [[ -f "dst/Ф.   12/Оп.   1/Д.     2/Ф.12.Оп.1.Д.2.Л.1.jpg" ]] || fail "the 12-bit TIFF was not converted"
  grep -q "JPEG с точностью 12 бит" run.err || fail "the 12-bit JPEG is not explained: $(cat run.err)"
fi
(( failures > 0 )) && { echo "--- stdout"; cat run.out; echo "--- stderr"; cat run.err; }
exit $((failures > 0))
