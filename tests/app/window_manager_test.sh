#!/usr/bin/env bash
# The real window under Xvfb with a window manager (openbox) framing it: it
# starts, Esc closes it and the INI file holds the fourteen keys; a stored
# place comes back where it was, start after start (a window placed before
# its frame was known crept up by the title bar at every start); a place far
# outside the screen comes back snapped to the edge.
# usage: window_manager_test.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$program" "$work/shifrodel"

# Starts the window once under openbox, presses Esc, and prints the INI file.
start() {
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    openbox >/dev/null 2>&1 &
    sleep 1
    QT_QPA_PLATFORM=xcb "$1/shifrodel" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 50); do
      id=$(xdotool search --onlyvisible --name "Шифродел" 2>/dev/null | head -1) && [ -n "$id" ] && break
      sleep 0.1
    done
    sleep 1
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
    xdotool mousemove --window "$id" 20 20 key Escape
    for _ in $(seq 50); do kill -0 $pid 2>/dev/null || exit 0; sleep 0.1; done
    echo "Esc did not close the window" >&2
    kill $pid
    exit 1
  ' _ "$work"
  tr -d '\r' <"$work/shifrodel.ini"
}

check() {  # check WHAT EXPECTED ACTUAL
  if [[ "$2" != "$3" ]]; then
    echo "$1: expected [$2], got [$3]" >&2
    exit 1
  fi
}

printf '[Main]\r\nLeft=300\r\nTop=200\r\n' >"$work/shifrodel.ini"
for round in 1 2 3; do
  ini=$(start)
  check "keys after start $round" 15 "$(wc -l <<<"$ini")"
  check "place after start $round" "Left=300 Top=200" "$(grep -E '^(Left|Top)=' <<<"$ini" | tr '\n' ' ' | sed 's/ $//')"
done

printf '[Main]\r\nLeft=-5000\r\nTop=-5000\r\n' >"$work/shifrodel.ini"
ini=$(start)
check "place from far outside" "Left=0 Top=0" "$(grep -E '^(Left|Top)=' <<<"$ini" | tr '\n' ' ' | sed 's/ $//')"
echo "ok"
