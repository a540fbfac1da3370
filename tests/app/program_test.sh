#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program, out of process. Run under tests/with-xvfb (--wm where a
# window manager is needed).
#
#   program_test.sh wm-close CHOKECALC    closed by the window manager: status 0
#   program_test.sh red-cross CHOKECALC   closed by its red-cross button: status 0
#   program_test.sh no-display CHOKECALC  without a display: no window, status != 0
#   program_test.sh startup-failure PROBE errors escaping start-up: status 217
#   program_test.sh placement-by-wm CHOKECALC
#                                         the window manager places the main
#                                         window (under --wm)
#   program_test.sh placement-without-wm CHOKECALC
#                                         the X server places it (no --wm)
set -uo pipefail

scenario=$1
program=$2
title='Расчет простых самодельных дросселей'
# A window's title (_NET_WM_NAME, in UTF-8). xprop prints it in the locale it
# runs in, which need not be a UTF-8 one (a root shell on a fresh machine
# has none), so it runs under C.UTF-8.
net_wm_name() {
  LC_ALL=C.UTF-8 xprop -id "$1" _NET_WM_NAME 2>/dev/null | cut -d'"' -f2
}
# How long the program may take to show its window or to end: only a guard
# against a hang, generous for a loaded machine (seconds).
hang_limit=60
fail() { echo "FAIL: $*" >&2; exit 1; }

# Whether a window manager manages the screen (tests/with-xvfb --wm).
wm_running() {
  local check
  check=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null |
    sed -n 's/.*window id # \(0x[0-9a-fA-F]*\).*/\1/p')
  [ -n "$check" ] && xprop -id "$check" _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1
}
need_wm() { wm_running || fail "$scenario needs a window manager, and none runs"; }
need_no_wm() { ! wm_running || fail "$scenario needs a screen without a window manager"; }

# Starts the program and waits for its main window; sets pid and wid.
start() {
  "$program" &
  pid=$!
  wid=""
  local deadline=$((SECONDS + hang_limit))
  while [ "$SECONDS" -lt "$deadline" ]; do
    # By its process and its title: the legacy WM_NAME, which xdotool
    # matches, holds the title only where the program runs in a UTF-8 locale.
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      if [ "$(net_wm_name "$w")" = "$title" ]; then wid=$w; fi
    done
    [ -n "$wid" ] && break
    kill -0 "$pid" 2>/dev/null || fail "program ended before showing its window"
    sleep 0.02
  done
  [ -n "$wid" ] || fail "no window titled '$title' within $hang_limit s"
}

# Waits for the program to end; prints its exit status.
finish() {
  local deadline=$((SECONDS + hang_limit))
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.02
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    fail "program still running"
  fi
  wait "$pid"
}

# The program's own lines of its standard error: gdk-pixbuf 2.44 and later
# load images through glycin, whose loaders run as processes of their own,
# share it, and say so when they cannot be sandboxed (a build chroot).
own_lines() {
  grep -v '^WARNING: Glycin running without sandbox\.' || true
}

case "$scenario" in
  wm-close)
    need_wm
    start
    [ "$(net_wm_name "$wid")" = "$title" ] || fail "title"
    # Read the whole property first: grep -q would stop reading early and, with
    # pipefail, xprop's SIGPIPE would fail the check at random.
    icon=$(xprop -id "$wid" _NET_WM_ICON)
    grep -qF 'Icon (64 x 64)' <<<"$icon" || fail "no 64 x 64 window icon"
    # The title bar's close control: WM_DELETE_WINDOW through the window manager.
    wmctrl -i -c "$wid"
    finish; status=$?
    [ "$status" -eq 0 ] || fail "exit status $status after closing, expected 0"
    ;;
  red-cross)
    start
    geometry=$(xwininfo -id "$wid")
    x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
    y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
    # BitBtn1: left 533, top 8, 35 x 30 at 96 dpi.
    xdotool mousemove $((x + 550)) $((y + 23)) click 1
    finish; status=$?
    [ "$status" -eq 0 ] || fail "exit status $status after the red cross, expected 0"
    ;;
  no-display)
    out=$(env -u DISPLAY "$program" 2>&1); status=$?
    [ "$status" -ne 0 ] || fail "status 0 without a display"
    grep -q "cannot open display" <<<"$out" || fail "no toolkit message: $out"
    out=$(DISPLAY=:399 "$program" 2>&1); status=$?
    [ "$status" -ne 0 ] || fail "status 0 with a display that does not exist"
    ;;
  startup-failure)
    # Before initialisation the report is text on standard output, with the
    # error's class and message; a silent error prints nothing.
    out=$("$program" before-init 2>/dev/null); status=$?
    [ "$status" -eq 217 ] || fail "before initialisation: status $status, expected 217"
    expected=$'An unhandled exception occurred during start-up:\nEResNotFound: No catalog here'
    [ "$out" = "$expected" ] || fail "no class and message: $out"
    out=$("$program" before-init-silent 2>/dev/null); status=$?
    [ "$status" -eq 217 ] || fail "silent error before initialisation: status $status, expected 217"
    [ -z "$out" ] || fail "silent error before initialisation printed: $out"
    # The report's first line is EResNotFound's whole message.
    expected="dialog title=startup_probe buttons=2 text=Form resource TfMissing not found."
    expected+=" For resourceless forms CreateNew constructor must be used."
    expected+=" See the global variable RequireDerivedFormResource."
    for answer in ok abort; do
      err=$("$program" "after-init-$answer" 2>&1 >/dev/null); status=$?
      err=$(own_lines <<<"$err")
      [ "$status" -eq 217 ] || fail "after initialisation ($answer): status $status, expected 217"
      grep -qxF "$expected" <<<"$err" || fail "report dialog ($answer): $err"
      grep -qxF "Press OK to ignore and risk data corruption." <<<"$err" ||
        fail "report dialog ($answer) without its instructions: $err"
      [ "$(grep -c '^dialog ' <<<"$err")" -eq 1 ] || fail "not exactly one report: $err"
    done
    # The default report's rules: a silent error shows nothing; an error in a
    # handler while the report is open opens no second one and ends the
    # program at once.
    err=$("$program" after-init-silent 2>&1 >/dev/null); status=$?
    err=$(own_lines <<<"$err")
    [ "$status" -eq 217 ] || fail "silent error: status $status, expected 217"
    ! grep -q '^dialog ' <<<"$err" || fail "silent error reported: $err"
    err=$("$program" after-init-second 2>&1 >/dev/null); status=$?
    err=$(own_lines <<<"$err")
    [ "$status" -eq 217 ] || fail "error during the report: status $status, expected 217"
    [ "$err" = "reports open: 1" ] || fail "error during the report: $err"
    ;;
  placement-by-wm | placement-without-wm)
    if [ "$scenario" = placement-by-wm ]; then need_wm; else need_no_wm; fi
    start
    # The main window's position is the window system's choice: its size
    # hints carry no position of the program's (nor one claimed as the
    # user's), whether or not a window manager runs.
    hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
    grep -q 'size: 578 by 401' <<<"$hints" || fail "size hints: $hints"
    if grep -qE '(program|user) specified location' <<<"$hints"; then
      kill "$pid"
      fail "a position of the program's own: $hints"
    fi
    geometry=$(xwininfo -id "$wid")
    grep -qE 'Width: 578$' <<<"$geometry" || fail "width: $geometry"
    grep -qE 'Height: 401$' <<<"$geometry" || fail "height: $geometry"
    if [ "$scenario" = placement-by-wm ]; then
      # openbox centres a window that brings no position of its own.
      frame=$(xwininfo -id "$wid" -frame)
      x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$frame")
      y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$frame")
      [ "$x,$y" != "0,0" ] || fail "placed in the top-left corner"
    fi
    kill "$pid"
    wait "$pid" 2>/dev/null
    ;;
  *)
    fail "unknown scenario $scenario"
    ;;
esac
echo "PASS: $scenario"
