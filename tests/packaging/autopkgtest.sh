#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the package's autopkgtest (debian/tests/control) against the built
# .deb files in a testbed of its own, not on this machine: a clean Debian
# release (bookworm, the default, or trixie or sid; essential packages and
# apt, the tarball chroot.sh makes or keeps) unpacked
# for the run into user, mount, pid and ipc namespaces (autopkgtest's
# unshare runner), thrown away afterwards. autopkgtest installs the packages
# under test from OUT_DIR (every .deb there) and each test's other
# dependencies from Debian's archive, then runs the tests from a clean copy of
# the source tree. A failed test, a testbed failure, or a run in which no
# test ran at all fails; a test that autopkgtest skips (a restriction the
# testbed cannot meet) is listed as skipped. The chroot tarballs are kept in
# $CHOKECALC_CHROOT_DIR (default ~/.cache/chokecalc/chroots). With TESTs,
# only those run; the tests after --skipped must be among them and must be
# reported skipped.
#   autopkgtest.sh [--release RELEASE] OUT_DIR SOURCE_DIR [TEST... [--skipped TEST...]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
. "$here/unshare-ids.sh"
release=bookworm
if [ "${1:-}" = --release ]; then
  release=${2:-}
  shift 2 || true
fi
[ "$release" != unstable ] || release=sid
[ $# -ge 2 ] || fail "usage: autopkgtest.sh [--release RELEASE] OUT_DIR SOURCE_DIR [TEST... [--skipped TEST...]]"
out=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
shift 2
# The tests to run (all without any), and those that must be skipped.
only=()
must_skip=()
while [ $# -gt 0 ] && [ "$1" != --skipped ]; do
  only+=(--test-name "$1")
  shift
done
if [ "${1:-}" = --skipped ]; then
  shift
  must_skip=("$@")
fi
chroots=${CHOKECALC_CHROOT_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/chokecalc/chroots}
debs=("$out"/*.deb)
[ -e "${debs[0]}" ] || fail "no .deb in $out; the package build must run first"

bash "$here/chroot.sh" --release "$release" "$chroots" testbed
tarball=$chroots/$release-$(dpkg --print-architecture)-testbed.tar
# The runner maps the subordinate ids of whoever runs it, root's as well.
ensure_subids "$(id -un)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(package_version "$src")
clean_copy "$src" "$work/chokecalc-$version"

# The testbed has a network of its own (testbed-virt.sh), whose name server
# is slirp4netns's forwarder to this machine's.
echo 'nameserver 10.0.2.3' >"$work/resolv.conf"

status=0
start=$SECONDS
# --apt-upgrade: the tarball carries no package lists; this fetches them and
# brings the testbed up to the archive's state.
autopkgtest --output-dir "$work/artifacts" --summary-file "$work/summary" \
  --apt-upgrade --copy="$work/resolv.conf:/etc/resolv.conf" "${only[@]}" \
  "${debs[@]}" "$work/chokecalc-$version" \
  -- "$here/testbed-virt.sh" --release "$release" --arch "$(dpkg --print-architecture)" \
  --tarball "$tarball" --prefix "${TMPDIR:-/tmp}/chokecalc-testbed." || status=$?
echo "== autopkgtest summary ($((SECONDS - start)) s)"
cat "$work/summary" 2>/dev/null || true

# 0: every test passed; 2: at least one was skipped, the rest passed.
# 8: no test ran at all; 4, 6 and 12: a test failed; 16 and above: the
# testbed or autopkgtest itself failed.
case "$status" in
  0) echo "autopkgtest: every test passed against the installed packages" ;;
  2)
    echo "autopkgtest: the tests that ran passed; skipped:"
    grep -E ' SKIP' "$work/summary" || true
    ;;
  8) fail "autopkgtest ran no test (status 8): nothing was checked" ;;
  *) fail "autopkgtest ended with status $status" ;;
esac
for test in "${must_skip[@]}"; do
  grep -qE "^$test +SKIP" "$work/summary" || fail "$test was not skipped"
done
