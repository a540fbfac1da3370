#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages on this machine with apt as a user would, runs
# the programs from /usr/bin and removes them again, checking that nothing
# is left behind:
#   1. with OLD_DEB (the single package of the previous release, which held
#      both programs): that is installed first and upgraded to the new
#      packages, after which the chokecalc command must be the GTK 3 program;
#   2. `apt install` of chokecalc, chokecalc-gtk3 and chokecalc-cli: one menu
#      entry, the command-line companion's counts, the chokecalc command
#      (the GTK 3 program) opened under Xvfb and closed as a user closes it;
#   3. where the build made it, chokecalc-gtk2 beside it: the command stays
#      on GTK 3, the higher priority; with chokecalc-gtk3 removed it is the
#      GTK+ 2 program, which opens and closes too;
#   4. everything purged: no file, alternative or dpkg record is left.
# The packages are purged even when a check fails, so the machine ends as it
# started.
#   deb-install.sh OUT_DIR WITH_XVFB [OLD_DEB]
set -euo pipefail
. "$(dirname "$0")/common.sh"
out=$(cd "$1" && pwd)
with_xvfb=$2
old_deb=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
[ "$(id -u)" -eq 0 ] || skip "installing packages needs root"
packages=(chokecalc chokecalc-gtk3 chokecalc-gtk2 chokecalc-cli)
deb_of() {
  local debs=("$out/$1"_*_*.deb)
  [ -e "${debs[0]}" ] || return 1
  echo "${debs[0]}"
}
for package in chokecalc chokecalc-gtk3 chokecalc-cli; do
  deb_of "$package" >/dev/null || fail "no ${package}_*.deb in $out; the package build must run first"
done

known() {
  local package
  for package in "${packages[@]}"; do
    [ -z "$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null || true)" ] || return 0
  done
  return 1
}
installed() { dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null | grep -q '^.i'; }
# Someone's own installation is not ours to replace or remove.
if known; then
  skip "a chokecalc package is already known to dpkg on this machine; not touching it"
fi

# apt-get, quiet but for errors and warnings; its notes on files it ignores in
# this machine's sources.list.d say nothing about the packages.
apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -y -q=2 \
    --no-install-recommends "$@" 2> >(grep -v '^N: ' >&2)
}
purge_all() {
  local present=() package
  for package in "${packages[@]}"; do
    [ -z "$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null || true)" ] ||
      present+=("$package")
  done
  [ ${#present[@]} -eq 0 ] || apt_get purge "${present[@]}" >/dev/null
}
cleanup() {
  if known; then
    echo "cleanup: purging the chokecalc packages"
    purge_all 2>/dev/null || true
  fi
}
trap cleanup EXIT

# The files of the installed packages given, one a line.
files_of() {
  local package path
  for package in "$@"; do
    while IFS= read -r path; do
      if [ -f "$path" ] || [ -L "$path" ]; then echo "$path"; fi
    done < <(dpkg -L "$package")
  done
}
# Where /usr/bin/chokecalc leads.
command_target() { readlink -f /usr/bin/chokecalc; }
expect_command() {
  [ "$(command_target)" = "$1" ] || fail "/usr/bin/chokecalc is $(command_target), expected $1"
  echo "/usr/bin/chokecalc -> $1"
}
check_cli() {
  local output numbers next=0 wanted
  output=$(/usr/bin/chokecalc-cli -d 4 10) || fail "chokecalc-cli ended with status $?"
  # 10 µH on a 4 mm former, the five MLT bodies and the ferrite rod.
  mapfile -t numbers < <(grep -oE '[0-9]+' <<<"$output")
  for wanted in 51 78 72 58 43 38 27; do
    while [ "$next" -lt ${#numbers[@]} ] && [ "${numbers[$next]}" != "$wanted" ]; do
      next=$((next + 1))
    done
    [ "$next" -lt ${#numbers[@]} ] ||
      fail "chokecalc-cli -d 4 10 does not print 51 78 72 58 43 38 27 in this order: $output"
    next=$((next + 1))
  done
  echo "chokecalc-cli -d 4 10: the seven counts"
}
open_and_close() {
  local status=0 entry=/usr/share/applications/io.github.chokecalc.desktop
  timeout 300 "$with_xvfb" --wm -- bash "$here/open-and-close.sh" /usr/bin/chokecalc \
    "$(sed -n 's/^StartupWMClass=//p' "$entry")" || status=$?
  [ "$status" -eq 0 ] || fail "the chokecalc command did not open and close cleanly (status $status)"
}

if [ -n "$old_deb" ]; then
  echo "== upgrade from $(basename "$old_deb")"
  apt_get install "$old_deb" >/dev/null || fail "the old package does not install"
  [ -f /usr/bin/chokecalc ] && [ ! -L /usr/bin/chokecalc ] ||
    fail "the old package has no program of its own at /usr/bin/chokecalc"
  apt_get install "$(deb_of chokecalc)" "$(deb_of chokecalc-gtk3)" "$(deb_of chokecalc-cli)" \
    >/dev/null || fail "the upgrade to the new packages failed"
  for package in chokecalc chokecalc-gtk3 chokecalc-cli; do
    installed "$package" || fail "$package is not installed after the upgrade"
  done
  expect_command /usr/bin/chokecalc-gtk3
  check_cli
  purge_all
  known && fail "the packages are still known to dpkg after purging them"
fi

echo "== apt install chokecalc chokecalc-gtk3 chokecalc-cli"
apt_get install "$(deb_of chokecalc)" "$(deb_of chokecalc-gtk3)" "$(deb_of chokecalc-cli)" \
  >/dev/null || fail "apt-get install failed"
mapfile -t entries < <(files_of chokecalc chokecalc-gtk3 chokecalc-cli | grep '^/usr/share/applications/')
[ ${#entries[@]} -eq 1 ] || fail "${#entries[@]} desktop entries installed, expected one: ${entries[*]}"
echo "one menu entry: ${entries[0]}"
expect_command /usr/bin/chokecalc-gtk3
[ "$(readlink -f "$(man -w chokecalc)")" = /usr/share/man/man1/chokecalc-gtk3.1.gz ] ||
  fail "man chokecalc does not show the GTK 3 program's page"
check_cli
open_and_close
echo "the GTK 3 program opened and closed"

if gtk2=$(deb_of chokecalc-gtk2); then
  echo "== the GTK+ 2 program beside it, then alone"
  apt_get install "$gtk2" >/dev/null || fail "chokecalc-gtk2 does not install beside chokecalc-gtk3"
  expect_command /usr/bin/chokecalc-gtk3
  apt_get remove chokecalc-gtk3 >/dev/null || fail "chokecalc-gtk3 does not remove"
  installed chokecalc || fail "removing chokecalc-gtk3 removed chokecalc, though the GTK+ 2 program is there"
  expect_command /usr/bin/chokecalc-gtk2
  open_and_close
  echo "the GTK+ 2 program opened and closed"
  apt_get install "$(deb_of chokecalc-gtk3)" >/dev/null || fail "chokecalc-gtk3 does not install again"
fi

present=()
for package in "${packages[@]}"; do
  if installed "$package"; then present+=("$package"); fi
done
mapfile -t files < <(files_of "${present[@]}")
echo "== purge (${#files[@]} files)"
purge_all
known && fail "the packages are still known to dpkg after purging them"
left=()
for path in "${files[@]}" /usr/bin/chokecalc /usr/share/man/man1/chokecalc.1.gz \
  /etc/alternatives/chokecalc /etc/alternatives/chokecalc.1.gz /var/lib/dpkg/alternatives/chokecalc; do
  if [ -e "$path" ] || [ -L "$path" ]; then left+=("$path"); fi
done
for package in "${packages[@]}"; do
  [ ! -e "/usr/share/doc/$package" ] || left+=("/usr/share/doc/$package")
done
[ ${#left[@]} -eq 0 ] || fail "left behind after purging: ${left[*]}"
echo "installed, upgraded, used and purged: nothing is left"
