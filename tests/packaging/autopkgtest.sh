#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the package's autopkgtest (debian/tests/control) with the null runner,
# that is on this machine as root, against the built chokecalc .deb:
# autopkgtest installs it and the tests' dependencies with apt, runs every
# test against the installed package, and the package is purged again
# afterwards. Tests run from a clean copy of the source tree.
#   autopkgtest.sh OUT_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/common.sh"
out=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
[ "$(id -u)" -eq 0 ] || skip "the null runner installs packages into this system: it needs root"
debs=("$out"/chokecalc_*.deb)
[ -e "${debs[0]}" ] || fail "no chokecalc_*.deb in $out; the package build must run first"
if [ -n "$(dpkg-query -W -f='${db:Status-Abbrev}' chokecalc 2>/dev/null || true)" ]; then
  skip "a chokecalc package is already known to dpkg on this machine; not touching it"
fi

work=$(mktemp -d)
cleanup() {
  if [ -n "$(dpkg-query -W -f='${db:Status-Abbrev}' chokecalc 2>/dev/null || true)" ]; then
    echo "cleanup: purging chokecalc"
    apt-get -o DPkg::Lock::Timeout=900 purge -y -qq chokecalc >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
version=$(package_version "$src")
clean_copy "$src" "$work/chokecalc-$version"
# apt, which autopkgtest runs, waits for other users of dpkg instead of failing.
printf 'DPkg::Lock::Timeout "900";\n' >"$work/apt.conf"
export APT_CONFIG="$work/apt.conf"

status=0
autopkgtest --output-dir "$work/artifacts" --summary-file "$work/summary" \
  "${debs[@]}" "$work/chokecalc-$version" -- null || status=$?
echo "== autopkgtest summary"
cat "$work/summary" 2>/dev/null || true
[ "$status" -eq 0 ] || fail "autopkgtest ended with status $status"
echo "autopkgtest: every test passed against the installed package"
