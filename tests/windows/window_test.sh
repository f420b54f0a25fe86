#!/usr/bin/env bash
# The native window under wine on a virtual X screen, driven from outside by
# window_probe.exe. Each test has a copy of the program in a folder of its
# own (the INI lies beside it) and a wine prefix that only the window tests
# use, whose server ends with the test, so that the window's display is this
# test's X screen. The screen has 96 dpi, or 144 in the mode hidpi (the
# controls test on a screen of 150 %). Skipped (77) where there is no Xvfb.
#   window_test.sh MODE PROBE.exe PROGRAM.exe PREFIX WINE64 [SAMPLE_TREE_TOOL]
set -uo pipefail
mode=$1 probe=$2 program=$3 prefix=$4 wine=$5 sample_tree=${6:-}
if ! command -v Xvfb >/dev/null || ! command -v xvfb-run >/dev/null; then
  echo "SKIP: no Xvfb"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/app"
cp "$program" "$work/app/shifrodel.exe"
windows() { printf 'Z:%s' "${1//\//\\}"; }

args=(controls "$(windows "$work/app/shifrodel.exe")")
dpi=96
case $mode in
  snap) args[0]=snap ;;
  hidpi)
    dpi=144
    args+=("$dpi")
    ;;
  copy | close-during-run)
    "$sample_tree" "$work/source" >/dev/null || exit 1
    args=("$mode" "$(windows "$work/app/shifrodel.exe")" "$(windows "$work/source")"
          "$(windows "$work/archive")" "$(windows "$work/misc")")
    ;;
esac

export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d"
cd "$work" || exit 1
# The server (and wine's desktop with it) ends with the test's X screen.
export SHIFRODEL_DPI=$dpi
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  dpi_key() { "$0" reg add "HKCU\Control Panel\Desktop" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null; }
  dpi_key "$SHIFRODEL_DPI"
  "$0" "$@"
  status=$?
  dpi_key 96
  wineserver -k
  wineserver -w
  exit $status' "$wine" "$probe" "${args[@]}"
