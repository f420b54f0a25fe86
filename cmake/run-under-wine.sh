#!/usr/bin/env bash
# Runs a Windows program of the build under wine for the tests:
#   run-under-wine.sh WINE64 PROGRAM.exe [ARGUMENTS...]
# Now and then wine's own link between a program and its server breaks
# under load ("wine client error:... Connection reset by peer") and the
# program ends without having run its test. That is not the program's
# answer, so it is run again, three times at most; any other outcome,
# passed or failed, stands as it is.
set -u
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2 3; do
  "$@" >"$out" 2>"$err"
  status=$?
  if [ "$status" -eq 0 ] || ! grep -q '^wine client error:' "$err"; then
    break
  fi
  echo "run-under-wine.sh: wine lost its server (attempt $attempt): $(head -n 1 "$err")" >&2
done
cat "$out"
cat "$err" >&2
exit "$status"
