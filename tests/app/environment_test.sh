#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program in the environments users start it from: no LANG at all, the
# C locale, Russian, English and Turkish UTF-8 locales, Russian KOI8-R, and a
# home directory it cannot write to. In each one it must show the same texts
# and the same numbers, end with status 0, and write nothing of its own to
# standard error. Lines the toolkit, or a toolkit module the process loaded
# (an input method such as ibus, the accessibility bridge), writes about the
# environment are listed in the output, not failed. Run under
# tests/with-xvfb.
#
#   environment_test.sh PROBE CHOKECALC
#
# PROBE is the program's start-up with a simulated user (environment_probe):
# it prints what the windows showed. CHOKECALC is the real program: started,
# given a number and a bad text with real keys, closed by its red cross.
set -uo pipefail

probe=$1
program=$2
title='Расчет простых самодельных дросселей'
# How long the program may take to show a window, open or close a box, or
# end: only a guard against a hang, generous for a loaded machine (seconds).
hang_limit=60
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

tmp=$(mktemp -d)
cleanup() {
  chmod -R u+w "$tmp" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir "$tmp/home" "$tmp/read-only-home"
chmod 0555 "$tmp/read-only-home"

# Nothing of the caller's environment leaks in but the display and the
# sanitizers' settings.
base_env=(env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" NO_AT_BRIDGE=1)
for var in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
  [ -n "${!var:-}" ] && base_env+=("$var=${!var}")
done
# Tests run as root, which may write anywhere: without these capabilities
# the permission bits hold for root too.
read_only=(setpriv --bounding-set=-dac_override,-dac_read_search,-fowner --)

# name | home | variables
environments=(
  "LANG unset|home|"
  "C|home|LANG=C"
  "ru_RU.UTF-8|home|LANG=ru_RU.UTF-8"
  "en_US.UTF-8|home|LANG=en_US.UTF-8"
  "tr_TR.UTF-8|home|LANG=tr_TR.UTF-8"
  "LC_ALL=tr_TR.UTF-8|home|LC_ALL=tr_TR.UTF-8"
  "ru_RU.KOI8-R|home|LANG=ru_RU.KOI8-R"
  "read-only home|read-only-home|LANG=ru_RU.UTF-8"
)

# The command prefix for one environment: sets cmd.
command_for() {
  local home=$1 vars=$2
  cmd=()
  [ "$home" = read-only-home ] && cmd=("${read_only[@]}")
  cmd+=("${base_env[@]}" HOME="$tmp/$home")
  # shellcheck disable=SC2206
  [ -n "$vars" ] && cmd+=($vars)
}

# The read-only home must really be read-only for the program.
command_for read-only-home ""
if "${cmd[@]}" sh -c 'touch "$HOME/written"' 2>/dev/null; then
  fail "the read-only home directory can be written to"
fi

# Every line on standard error must come from the toolkit, the libraries
# under it, or a toolkit module that the process loaded (MODULES: their
# paths, one a line); those are listed, anything else is the program's own
# and fails. A module's messages carry its own GLib log domain ("IBUS" for
# im-ibus.so); the program logs under none.
check_stderr() {
  local name=$1 file=$2 modules=$3 line domain module
  local glib_line='^\([^:]+:[0-9]+\): ([A-Za-z0-9_-]+)-(WARNING|CRITICAL|Message|INFO|DEBUG) '
  while IFS= read -r line; do
    [ -z "$line" ] && continue  # GLib puts a blank line before a warning
    if [[ "$line" =~ ^\([^:]+:[0-9]+\):\ (Gtk|Gdk|GdkPixbuf|GLib|GLib-GObject|GLib-GIO|GModule|Pango|Atk)-(WARNING|CRITICAL|Message|INFO|DEBUG) ]] ||
      [[ "$line" =~ ^(Fontconfig|Xlib|Gtk-Message|Gdk-Message) ]]; then
      echo "  toolkit ($name): $line"
      continue
    fi
    # gdk-pixbuf 2.44 and later load images through glycin, whose loaders
    # run as processes of their own, sharing this standard error, and say
    # so when they cannot be sandboxed.
    if [[ "$line" == "WARNING: Glycin running without sandbox."* ]]; then
      echo "  image loader ($name): $line"
      continue
    fi
    module=""
    if [[ "$line" =~ $glib_line ]]; then
      domain=$(tr 'A-Z' 'a-z' <<<"${BASH_REMATCH[1]}")
      module=$(grep -F "$domain" "$modules" 2>/dev/null | sed 's|.*/||' | head -n1)
    fi
    if [ -n "$module" ]; then
      echo "  toolkit module $module ($name): $line"
    else
      fail "$name: the program wrote to standard error: $line"
    fi
  done <"$file"
}

# What is left in a home directory must be a toolkit module's (MODULES: the
# paths of every module loaded in any run): a directory named after the
# module, such as ibus's .config/ibus/bus, and the empty XDG base
# directories it made on the way. Any file, or any other directory, is the
# program's and fails.
check_home() {
  local name=$1 home=$2 modules=$3 path rel key owner
  local keys
  keys=$(sed 's|.*/||; s|\.so.*||; s|^im-||; s|^lib||' "$modules" 2>/dev/null | sort -u)
  while IFS= read -r path; do
    rel=${path#"$home"/}
    case "$rel" in .cache | .config | .local | .local/share) continue ;; esac
    owner=""
    if [ -d "$path" ]; then
      for key in $keys; do
        case "/$rel/" in */"$key"/*) owner=$key ;; esac
      done
    fi
    if [ -n "$owner" ]; then
      echo "  toolkit module $owner ($name): made $rel"
    else
      fail "$name: the program left $rel in its home"
    fi
  done < <(find "$home" -mindepth 1)
}

# The toolkit modules a running process has loaded, one path a line.
toolkit_modules_of() {
  grep -o '/[^ ]*/gtk-[23]\.0/[^ ]*\.so[^ ]*$' "/proc/$1/maps" 2>/dev/null | sort -u
}

# The program's visible top-level windows, by X id. Titles are not used to
# find them: outside UTF-8 locales the legacy WM_NAME is not the title.
windows_of() {
  xdotool search --all --onlyvisible --pid "$1" '' 2>/dev/null
}

# Starts the real program, types into LDest (a number, then a letter that
# brings the input error box), answers the box with Return and closes the
# program with its red cross; prints the exit status.
run_real_program() {
  local out=$1 modules=$2 pid wid="" count geometry x y deadline
  "${cmd[@]}" "$program" 2>"$out" &
  pid=$!
  deadline=$((SECONDS + hang_limit))
  while [ "$SECONDS" -lt "$deadline" ]; do
    wid=$(windows_of "$pid" | head -n1)
    [ -n "$wid" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.02
  done
  if [ -z "$wid" ]; then
    kill "$pid" 2>/dev/null
    wait "$pid"
    echo "no-window"
    return
  fi
  [ "$(LC_ALL=C.UTF-8 xprop -id "$wid" _NET_WM_NAME | cut -d'"' -f2)" = "$title" ] || echo "title" >&2
  xdotool windowfocus --sync "$wid"
  geometry=$(xwininfo -id "$wid")
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
  # LDest: left 304, top 8, 88 x 31; BitBtn1 (red cross): 533, 8, 35 x 30.
  xdotool mousemove $((x + 348)) $((y + 23)) click 1
  xdotool type --delay 20 "10x"
  deadline=$((SECONDS + hang_limit))
  while [ "$SECONDS" -lt "$deadline" ]; do
    count=$(windows_of "$pid" | wc -l)
    [ "$count" -ge 2 ] && break
    sleep 0.02
  done
  [ "$count" -ge 2 ] || echo "no input error box" >&2
  xdotool key Return
  deadline=$((SECONDS + hang_limit))
  while [ "$SECONDS" -lt "$deadline" ]; do
    count=$(windows_of "$pid" | wc -l)
    [ "$count" -le 1 ] && break
    sleep 0.02
  done
  [ "$count" -le 1 ] || echo "the input error box stayed open" >&2
  toolkit_modules_of "$pid" >"$modules"
  xdotool mousemove $((x + 550)) $((y + 23)) click 1
  deadline=$((SECONDS + hang_limit))
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.02
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    wait "$pid"
    echo "still-running"
    return
  fi
  wait "$pid"
  echo $?
}

reference=""
for entry in "${environments[@]}"; do
  IFS='|' read -r name home vars <<<"$entry"
  echo "== $name"
  command_for "$home" "$vars"
  tag=$(tr -c 'A-Za-z0-9' '_' <<<"$name")

  # The simulated user: texts and numbers, compared with the first run.
  "${cmd[@]}" "$probe" "$tmp/$tag.modules" >"$tmp/$tag.out" 2>"$tmp/$tag.err"
  status=$?
  [ "$status" -eq 0 ] || fail "$name: probe ended with status $status"
  grep -qxF "status 0" "$tmp/$tag.out" || fail "$name: the program's own status was not 0"
  grep -qF "LDest '10' -> '10': 51 78 72 58 43 38 27;" "$tmp/$tag.out" ||
    fail "$name: the worked example for 10 uH did not give 51 78 72 58 43 38 27"
  grep -qF "start: title '$title'" "$tmp/$tag.out" || fail "$name: not the Russian title at start"
  if [ -z "$reference" ]; then
    reference="$tmp/$tag.out"
    sed 's/^/  /' "$reference"
  elif ! diff -u "$reference" "$tmp/$tag.out"; then
    fail "$name: texts or numbers differ from the first environment"
  fi
  check_stderr "$name" "$tmp/$tag.err" "$tmp/$tag.modules"

  # The real program.
  status=$(run_real_program "$tmp/$tag.real.err" "$tmp/$tag.real.modules" 2>"$tmp/$tag.driver")
  [ "$status" = 0 ] || fail "$name: the program ended with '$status', expected status 0"
  [ -s "$tmp/$tag.driver" ] && fail "$name: $(cat "$tmp/$tag.driver")"
  check_stderr "$name (program)" "$tmp/$tag.real.err" "$tmp/$tag.real.modules"
  cat "$tmp/$tag.modules" "$tmp/$tag.real.modules" >>"$tmp/modules" 2>/dev/null
  if [ "$home" = read-only-home ] && [ -n "$(ls -A "$tmp/$home")" ]; then
    fail "$name: something was written to the home directory"
  fi
done

check_home "writable home" "$tmp/home" "$tmp/modules"
if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "PASS: ${#environments[@]} environments"
