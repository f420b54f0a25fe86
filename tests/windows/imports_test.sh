#!/usr/bin/env bash
# The Windows programs start from a bare folder: each imports only DLLs that
# every Windows has (no C++ runtime, threads, zlib or image library DLLs).
#   imports_test.sh OBJDUMP PROGRAM.exe...
set -uo pipefail
objdump=$1
shift
system_dlls=" $(echo advapi32 bcrypt comctl32 comdlg32 dwmapi gdi32 imm32 kernel32 msvcrt ntdll \
  ole32 oleaut32 shell32 shlwapi user32 uxtheme version winmm ws2_32) "
failures=0
for program in "$@"; do
  dlls=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
  if [[ -z $dlls ]]; then
    echo "FAIL: $program: no import table"
    failures=$((failures + 1))
  fi
  for dll in $dlls; do
    name=$(tr '[:upper:]' '[:lower:]' <<<"${dll%.*}")
    if [[ $system_dlls != *" $name "* ]]; then
      echo "FAIL: $(basename "$program") imports $dll"
      failures=$((failures + 1))
    fi
  done
  echo "$(basename "$program"): $(tr '\n' ' ' <<<"$dlls")"
done
exit $((failures > 0))
