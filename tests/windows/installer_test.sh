#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer as a user at Windows meets it, in a fresh Wine prefix of its
# own: a silent install (/S, no administrator rights), then what it made
# (the files in %LOCALAPPDATA%\Programs\chokecalc, the Start-menu entry, the
# entry in the list of installed programs with every value Windows reads),
# the installed programs at work (chokecalc-cli.exe's worked example; the
# window program, when built, shows its main window on an X display), and
# the silent uninstall that Windows runs (QuietUninstallString): afterwards
# every file, folder and registry key is as before the install.
#
#   installer_test.sh WITH_WINE WITH_XVFB SETUP.exe WORK_DIR
set -euo pipefail
with_wine=$1 with_xvfb=$2 setup=$3 work=$4

fail() {
  echo "installer_test: $*" >&2
  exit 1
}
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
export WINEPREFIX=$prefix
wine() { "$with_wine" --prefix "$prefix" "$@"; }
# Waits until every program of the prefix has ended (an uninstaller runs on
# as a copy of itself after its first process has returned).
settle() { wine --server -w; }
trap '"$with_wine" --prefix "$prefix" --server -k 2>/dev/null || true' EXIT

wine --boot
settle
# What a fresh prefix holds: its files (the user's temporary folder aside)
# and the user's registry keys (HKCU; Wine itself changes some of the
# machine's keys at each start, and a per-user install writes none of them:
# no machine key may name chokecalc). Wine's own records of the menu
# entries and file types it mirrors to the Linux desktop
# (Software\Wine\MenuFiles and FileOpenAssociations, which Wine 10 adds
# while a shortcut is made and removed) are Wine's, not the installer's.
snapshot() {
  (cd "$prefix" && find drive_c -path 'drive_c/users/*/Temp' -prune -o -print | LC_ALL=C sort)
  grep -h '^\[' "$prefix/user.reg" | sed 's/\] [0-9]*$/]/' |
    grep -vxF -e '[Software\\Wine\\MenuFiles]' -e '[Software\\Wine\\FileOpenAssociations]' |
    LC_ALL=C sort
  grep -i chokecalc "$prefix/system.reg" || true
}
snapshot >"$work/before.txt"

wine "$setup" /S || fail "the silent install ended with status $?"
settle

key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\chokecalc'
entry=$(wine reg query "$key" 2>/dev/null | tr -d '\r') || fail "no $key after the install"
value() { sed -n "s/^    $1    REG_[A-Z_]*    //p" <<<"$entry"; }
local_appdata=$(wine cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')
dir="$local_appdata\\Programs\\chokecalc"
[ "$(value InstallLocation)" = "$dir" ] || fail "installed into $(value InstallLocation), not $dir"
unix_dir=$(WINEDEBUG=-all winepath -u "$dir" 2>/dev/null)
[ -d "$unix_dir" ] || fail "no folder $unix_dir"

window=0
[ -f "$unix_dir/chokecalc.exe" ] && window=1
expected_files="LICENSE.txt chokecalc-cli.exe uninstall.exe"
[ "$window" = 1 ] && expected_files="LICENSE.txt chokecalc-cli.exe chokecalc.exe uninstall.exe"
files=$(cd "$unix_dir" && LC_ALL=C ls | tr '\n' ' ' | sed 's/ $//')
[ "$files" = "$expected_files" ] || fail "installed files: $files (wanted: $expected_files)"

main_program=chokecalc-cli.exe
[ "$window" = 1 ] && main_program=chokecalc.exe
check_value() {
  [ "$(value "$1")" = "$2" ] || fail "$key\\$1 is '$(value "$1")', not '$2'"
}
check_value DisplayName chokecalc
check_value DisplayVersion "$CHOKECALC_VERSION"
check_value Publisher Kelvanta
check_value UninstallString "\"$dir\\uninstall.exe\""
check_value QuietUninstallString "\"$dir\\uninstall.exe\" /S"
check_value DisplayIcon "$dir\\$main_program,0"
check_value NoModify 0x1
check_value NoRepair 0x1
size_kib=$(( $(value EstimatedSize) ))
actual_kib=$(( $(du -sk --apparent-size "$unix_dir" | cut -f1) ))
[ "$size_kib" -gt 0 ] && [ $((size_kib * 10)) -ge $((actual_kib * 9)) ] &&
  [ $((size_kib * 10)) -le $((actual_kib * 11)) ] ||
  fail "EstimatedSize $size_kib KiB, but the folder holds $actual_kib KiB"

start_menu=$(WINEDEBUG=-all winepath -u "$(wine cmd /c 'echo %APPDATA%' | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs")
[ -f "$start_menu/chokecalc.lnk" ] || fail "no Start-menu entry in $start_menu"
# The shortcut points at the installed program (a .lnk holds its target's
# whole path in UTF-16). The rest of the file is binary, which iconv -c
# skips; from glibc 2.41 on it then ends with status 1, so its status says
# nothing here and grep alone decides.
{ iconv -f UTF-16LE -t UTF-8 -c <"$start_menu/chokecalc.lnk" || true; } |
  grep -qaF "$dir\\$main_program" ||
  fail "the Start-menu entry does not start $dir\\$main_program"

# The installed companion computes the worked example.
example=$(wine "$dir\\chokecalc-cli.exe" --lang en -d 4 10 | tr -d '\r' | tail -n 1)
[ "$example" = "10           51         78        72       58     43     38       27" ] ||
  fail "the installed chokecalc-cli.exe printed: $example"

if [ "$window" = 1 ]; then
  # The prefix's server ends 3 s after the programs above; a program that
  # starts just then is cut off with it (seen with Wine 10: no window, no
  # process left). So that server ends first.
  settle
  "$with_xvfb" --wm -- bash -c '
    set -euo pipefail
    "$0" --prefix "$1" "$2\\chokecalc.exe" &
    program=$!
    # The main window: a shown X window of the program whose UTF-8 title
    # (_NET_WM_NAME) is the Russian one. Its WM_NAME does not tell: from
    # Wine 10 on that is Latin-1, with a question mark for each Cyrillic
    # letter, and xdotool matches names only there.
    title="_NET_WM_NAME(UTF8_STRING) = \"Расчет простых самодельных дросселей\""
    id=""
    for _ in $(seq 600); do
      for w in $(xdotool search --onlyvisible --class "^chokecalc\.exe$" 2>/dev/null); do
        [ "$(LC_ALL=C.UTF-8 xprop -id "$w" _NET_WM_NAME 2>/dev/null)" = "$title" ] && id=$w
      done
      [ -n "$id" ] && break
      sleep 0.1
    done
    [ -n "$id" ] || { echo "installer_test: the installed chokecalc.exe showed no main window" >&2; exit 1; }
    echo "installer_test: the installed chokecalc.exe shows its main window ($(xdotool getwindowgeometry "$id" | tr "\n" " "))"
    # Closed as a window manager closes it: taskkill without /f posts
    # WM_CLOSE to the windows of the program, which ends with status 0.
    "$0" --prefix "$1" taskkill /im chokecalc.exe >/dev/null
    if ! timeout 30 tail --pid="$program" -f /dev/null; then
      echo "installer_test: chokecalc.exe did not end when its window was closed" >&2
      kill "$program" 2>/dev/null || true
      exit 1
    fi
    status=0
    wait "$program" || status=$?
    [ "$status" = 0 ] || { echo "installer_test: chokecalc.exe ended with status $status" >&2; exit 1; }
  ' "$with_wine" "$prefix" "$dir" || fail "the installed window program did not start and end as it should"
  settle
fi

# The uninstall Windows runs from the list of programs, silently.
eval "quiet=($(value QuietUninstallString | sed 's/\\/\\\\/g'))"
wine "${quiet[@]}" || fail "the silent uninstall ended with status $?"
settle
snapshot >"$work/after.txt"
if ! diff -u "$work/before.txt" "$work/after.txt" >"$work/left.diff"; then
  cat "$work/left.diff" >&2
  fail "the uninstall left the changes above"
fi
echo "installer_test: installed, started and uninstalled without a trace"
