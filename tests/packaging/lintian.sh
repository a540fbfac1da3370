#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs lintian --pedantic on the .changes of the package build (the .deb
# files, the .buildinfo and the changes themselves) and on the source package
# (.dsc); any error or warning fails. Informational and pedantic tags are
# shown; the package's overrides, each justified where it is made, are in
# debian/*lintian-overrides. Each Debian release's lintian knows other tags
# and holds the package to that release's policy, so the lintian that checks
# a build is the one of the release it was built for (bookworm, the default,
# trixie or sid), run in a root file system of that release (the lintian
# tarball of chroot.sh, unpacked for the run into private mount and pid
# namespaces, the build's files bound in read-only), not this machine's.
# The chroot tarballs are kept in $CHOKECALC_CHROOT_DIR (default
# ~/.cache/chokecalc/chroots).
#   lintian.sh [--release RELEASE] OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
release=bookworm
if [ "${1:-}" = --release ]; then
  release=${2:-}
  shift 2 || true
fi
[ "$release" != unstable ] || release=sid
[ $# -eq 1 ] || fail "usage: lintian.sh [--release RELEASE] OUT_DIR"
out=$(cd "$1" && pwd)
changes=("$out"/chokecalc_*.changes)
[ -e "${changes[0]}" ] || fail "no .changes in $out; the package build must run first"
dsc=("$out"/chokecalc_*.dsc)
[ -e "${dsc[0]}" ] || fail "no .dsc in $out; the package build must run first"

chroots=${CHOKECALC_CHROOT_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/chokecalc/chroots}
bash "$here/chroot.sh" --release "$release" "$chroots" lintian
tarball=$chroots/$release-$(dpkg --print-architecture)-lintian.tar
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/root"

# run_in_release COMMAND...: COMMAND in the release's root file system, in
# /srv/check, where OUT_DIR is. Another user than root is root there through
# a user namespace that maps only itself, so the files are unpacked as its
# own.
run_in_release() {
  local namespaces=(--mount --pid --fork --kill-child)
  [ "$(id -u)" -eq 0 ] || namespaces+=(--map-root-user)
  unshare "${namespaces[@]}" -- sh -c '
    set -e
    root=$1 tarball=$2 out=$3
    shift 3
    tar --extract --file="$tarball" --directory="$root" --no-same-owner \
      --exclude=./dev/*
    mount --rbind /dev "$root/dev"
    mount -t proc proc "$root/proc"
    mkdir -p "$root/srv/check"
    mount --bind "$out" "$root/srv/check"
    mount -o remount,bind,ro "$root/srv/check"
    exec chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
      LC_ALL=C.UTF-8 sh -c "cd /srv/check && exec \"\$@\"" sh "$@"' \
    sh "$work/root" "$tarball" "$out" "$@"
}

# lintian complains on standard error when run as root, which CI does. The
# tags decide, not the exit status: with --show-overrides an overridden
# warning would count towards --fail-on.
version=$(run_in_release dpkg-query -W -f '${Version}' lintian) ||
  fail "no lintian in $(basename "$tarball")"
echo "lintian $version of $release"
status=0
report=$(run_in_release lintian --pedantic --display-info --show-overrides --fail-on none \
  "${changes[@]##*/}" "${dsc[@]##*/}" 2>&1) || status=$?
echo "$report"
if grep -q '^[EW]:' <<<"$report"; then
  fail "lintian reports errors or warnings"
fi
[ "$status" -eq 0 ] || fail "lintian ended with status $status"
count() { grep -c "^$1:" <<<"$report" || true; }
echo "lintian --pedantic: no errors, no warnings ($(count I) informational, $(count P) pedantic," \
  "$(count O) overridden tags)"
