#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every shipped program needs only DLLs that every Windows has: none of the
# compiler's run-time (libstdc++-6.dll, libgcc_s_seh-1.dll,
# libwinpthread-1.dll), which are linked in, and nothing else to install.
# Read from each program's import table, as Windows' loader reads it.
#
#   dll_imports_test.sh OBJDUMP PROGRAM.exe...
set -euo pipefail
objdump=$1
shift
# Windows' own system DLLs (lower case).
system_dlls=" kernel32.dll msvcrt.dll user32.dll gdi32.dll comctl32.dll advapi32.dll shell32.dll
  ole32.dll oleaut32.dll uxtheme.dll dwmapi.dll shcore.dll comdlg32.dll version.dll shlwapi.dll
  imm32.dll ntdll.dll "
status=0
for program in "$@"; do
  [ -f "$program" ] || { echo "dll_imports_test: no $program" >&2; exit 1; }
  imports=$("$objdump" -p "$program" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | tr -d '\r')
  [ -n "$imports" ] || { echo "dll_imports_test: $program imports nothing?" >&2; status=1; }
  for dll in $imports; do
    case "$system_dlls" in
      *" $dll "*) ;;
      *)
        case "$dll" in
          api-ms-win-*) ;;
          *) echo "dll_imports_test: $(basename "$program") needs $dll, which Windows does not have" >&2; status=1 ;;
        esac
        ;;
    esac
  done
  echo "dll_imports_test: $(basename "$program"): $(echo $imports)"
done
exit "$status"
