#!/usr/bin/env bash
# Pictures of the native Windows window at work, under wine on a virtual X
# screen inside wine's own desktop (which draws the frame and the caption):
# makes the sample tree under build/screenshots/windows/sample, lets the
# window probe drive shifrodel.exe through a copy run and writes idle,
# running, question, done and about pictures into build/screenshots/windows
# (PNG where python3 is at hand, else BMP).
#   screenshot-windows.sh MINGW_BUILD_DIR HOST_BUILD_DIR
set -euo pipefail
tools=$(realpath "$(dirname "$0")")
mingw=$(realpath "${1:?usage: screenshot-windows.sh MINGW_BUILD_DIR HOST_BUILD_DIR}")
host=$(realpath "${2:?usage: screenshot-windows.sh MINGW_BUILD_DIR HOST_BUILD_DIR}")
out=$(realpath -m build/screenshots/windows)
rm -rf "$out"
mkdir -p "$out/app" "$out/sample"
cp "$mingw/src/win32/shifrodel.exe" "$out/app/"
"$host/tools/sample_tree/shifrodel-sample-tree" "$out/sample/source" >/dev/null
windows() { printf 'Z:%s' "${1//\//\\}"; }

export WINEPREFIX=$mingw/wine-window WINEDEBUG=-all WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d"
cd "$out/sample"
xvfb-run -a -s "-screen 0 1024x768x24" \
  bash -c 'timeout 300 "$0" explorer /desktop=shifrodel,1024x768 "$@"; wineserver -k; wineserver -w' \
  /usr/lib/wine/wine64 "$mingw/tests/windows/shifrodel-window-probe.exe" pictures \
  "$(windows "$out/app/shifrodel.exe")" "$(windows "$out/sample/source")" \
  "$(windows "$out/sample/archive")" "$(windows "$out/sample/misc")" "$(windows "$out")"
if command -v python3 >/dev/null; then
  python3 "$tools/bmp_to_png.py" "$out"/*.bmp
fi
ls "$out"
