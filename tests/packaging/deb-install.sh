#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian package with dpkg, runs both installed programs from
# /usr/bin (the window program under a private Xvfb with a window manager,
# until its window maps, then closed as a user closes it) and removes the
# package again, checking that none of its files is left behind. The package
# is removed even when a check fails, so the machine ends as it started.
#   deb-install.sh OUT_DIR WITH_XVFB
set -euo pipefail
. "$(dirname "$0")/common.sh"
out=$1
with_xvfb=$2
here=$(cd "$(dirname "$0")" && pwd)
skip_while_programs_missing
[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
debs=("$out"/chokecalc_*.deb)
[ -e "${debs[0]}" ] || fail "no chokecalc_*.deb in $out; the package build must run first"
[ ${#debs[@]} -eq 1 ] || fail "more than one chokecalc_*.deb in $out: ${debs[*]}"
deb=${debs[0]}

installed() {
  dpkg-query -W -f='${db:Status-Abbrev}' chokecalc 2>/dev/null | grep -q '^.i'
}
known() {
  [ -n "$(dpkg-query -W -f='${db:Status-Abbrev}' chokecalc 2>/dev/null || true)" ]
}
# Someone's own installation is not ours to replace or remove.
if known; then
  skip "a chokecalc package is already known to dpkg on this machine; not touching it"
fi

# Runs dpkg, waiting while another program (apt, say) holds dpkg's lock.
run_dpkg() {
  local attempt log status
  log=$(mktemp)
  for attempt in $(seq 1 600); do
    status=0
    dpkg "$@" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ] && grep -q 'locked by another process' "$log"; then
      [ "$attempt" -eq 1 ] && echo "dpkg is locked by another process; waiting for it"
      sleep 1
      continue
    fi
    break
  done
  cat "$log"
  rm -f "$log"
  return "$status"
}

cleanup() {
  if known; then
    echo "cleanup: purging chokecalc"
    run_dpkg --purge chokecalc >/dev/null 2>&1 || true
  fi
}
trap cleanup EXIT

echo "== dpkg -i $(basename "$deb")"
run_dpkg -i "$deb" || fail "dpkg -i failed (are the dependencies installed?)"
installed || fail "dpkg does not report chokecalc as installed"

mapfile -t owned < <(dpkg -L chokecalc)
files=()
for path in "${owned[@]}"; do
  if [ -f "$path" ] || [ -L "$path" ]; then files+=("$path"); fi
done
for path in /usr/bin/chokecalc /usr/bin/chokecalc-cli /usr/share/man/man1/chokecalc.1.gz \
  /usr/share/man/man1/chokecalc-cli.1.gz /usr/share/doc/chokecalc/copyright; do
  [[ " ${files[*]} " == *" $path "* ]] || fail "the package does not install $path"
done
entries=()
for path in "${files[@]}"; do
  [[ "$path" == /usr/share/applications/*.desktop ]] && entries+=("$path")
done
[ ${#entries[@]} -eq 1 ] || fail "the package installs ${#entries[@]} desktop entries, expected one"
echo "installed ${#files[@]} files; desktop entry ${entries[0]}"

echo "== /usr/bin/chokecalc-cli -d 4 10"
output=$(/usr/bin/chokecalc-cli -d 4 10) || fail "chokecalc-cli ended with status $?"
echo "$output"
# 10 µH on a 4 mm former, the five MLT bodies and the ferrite rod.
mapfile -t numbers < <(grep -oE '[0-9]+' <<<"$output")
next=0
for wanted in 51 78 72 58 43 38 27; do
  while [ "$next" -lt ${#numbers[@]} ] && [ "${numbers[$next]}" != "$wanted" ]; do next=$((next + 1)); done
  [ "$next" -lt ${#numbers[@]} ] || fail "the counts 51 78 72 58 43 38 27 are not in the output, in this order"
  next=$((next + 1))
done

echo "== /usr/bin/chokecalc under Xvfb"
status=0
wm_class=$(sed -n 's/^StartupWMClass=//p' "${entries[0]}")
timeout 300 "$with_xvfb" --wm -- bash "$here/open-and-close.sh" /usr/bin/chokecalc "$wm_class" || status=$?
[ "$status" -eq 0 ] || fail "the window program did not open and close cleanly (status $status)"

echo "== dpkg -r chokecalc"
run_dpkg -r chokecalc || fail "dpkg -r failed"
if installed; then fail "chokecalc is still installed after dpkg -r"; fi
left=()
for path in "${files[@]}"; do
  if [ -e "$path" ] || [ -L "$path" ]; then left+=("$path"); fi
done
[ ${#left[@]} -eq 0 ] || fail "files left behind after dpkg -r: ${left[*]}"
[ ! -e /usr/share/doc/chokecalc ] || fail "/usr/share/doc/chokecalc is left behind"
run_dpkg --purge chokecalc >/dev/null
if known; then fail "dpkg still knows chokecalc after purging it"; fi
echo "removed: none of the ${#files[@]} files is left"
