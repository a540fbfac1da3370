#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts a window program, waits until its window is mapped, closes it the way
# the title bar's close button does (WM_DELETE_WINDOW through the window
# manager) and passes on the program's exit status. With WM_CLASS given, the
# window's class (the second WM_CLASS string, which desktops match against a
# desktop entry's StartupWMClass) must be that. Runs inside tests/with-xvfb
# --wm.
#   open-and-close.sh PROGRAM [WM_CLASS]
set -euo pipefail
program=$1
wanted_class=${2:-}

"$program" &
pid=$!
stop() { kill "$pid" 2>/dev/null || true; }
trap stop EXIT

# Wait for a viewable window of the process, or for the process to end.
window=""
while [ -z "$window" ]; do
  if ! kill -0 "$pid" 2>/dev/null; then
    set +e
    wait "$pid"
    status=$?
    trap - EXIT
    echo "$program ended with status $status before its window mapped" >&2
    # Whether the display it was given was still there: a program that lost
    # its X server ends with status 1 as well.
    if xdpyinfo >/dev/null 2>&1; then
      echo "the X server at $DISPLAY still answers; its clients: $(xlsclients 2>&1 | tr '\n' ';')" >&2
    else
      echo "the X server at $DISPLAY no longer answers" >&2
    fi
    exit 1
  fi
  window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] || sleep 0.1
done
xwininfo -id "$window" | grep -q 'Map State: IsViewable' || {
  echo "window $window of $program is not viewable" >&2
  exit 1
}
echo "window $window mapped: $(xprop -id "$window" WM_CLASS _NET_WM_NAME | tr '\n' ' ')"
if [ -n "$wanted_class" ]; then
  class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
  if [ "$class" != "$wanted_class" ]; then
    echo "the window's class is '$class', the desktop entry expects '$wanted_class'" >&2
    exit 1
  fi
fi
wmctrl -i -c "$window"
set +e
wait "$pid"
status=$?
set -e
trap - EXIT
echo "$program ended with status $status"
exit "$status"
