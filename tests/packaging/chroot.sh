#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the Debian root file systems, as tarballs, that the package is built,
# checked and tested in, away from this machine's own packages, for one
# release (bookworm, the default, trixie or sid):
#   DIR/RELEASE-ARCH-buildd.tar    the buildd set (essential, required,
#                                   build-essential) for sbuild.sh
#   DIR/RELEASE-ARCH-testbed.tar   essential and apt only, the testbed of
#                                   autopkgtest.sh, which installs each
#                                   test's dependencies into it
#   DIR/RELEASE-ARCH-lintian.tar   essential, apt and the release's own
#                                   lintian, for lintian.sh
# KINDs (buildd, testbed, lintian) name the ones wanted; without any, buildd
# and testbed. They come from Debian's archive (RELEASE, RELEASE-updates and
# RELEASE-security, the mirror this machine uses; unstable has neither of the
# last two) through mmdebstrap. Unstable's Release file may be past its
# Valid-Until date, which apt then refuses; those tarballs tell apt not to
# check it, as Debian's own build daemons do. A tarball younger than a day is
# kept; an older one is made anew, so the builds see the archive's updates.
# Within a day, tarballs made from the same archive state are the same byte
# for byte (SOURCE_DATE_EPOCH is the day's start unless the caller sets it).
# Prints how long it took.
#   chroot.sh [--release RELEASE] DIR [KIND...]
set -euo pipefail
here=$(dirname "$0")
. "$here/common.sh"
. "$here/unshare-ids.sh"
suite=bookworm
if [ "${1:-}" = --release ]; then
  suite=${2:-}
  shift 2 || true
fi
[ $# -ge 1 ] || fail "usage: chroot.sh [--release RELEASE] DIR [KIND...]"
mkdir -p "$1"
dir=$(cd "$1" && pwd)
shift
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(buildd testbed)

arch=$(dpkg --print-architecture)
mirror=${CHOKECALC_DEBIAN_MIRROR:-http://deb.debian.org/debian}
security=${CHOKECALC_DEBIAN_SECURITY:-http://deb.debian.org/debian-security}
release_options=()
case "$suite" in
  bookworm | trixie)
    sources=(
      "deb $mirror $suite main"
      "deb $mirror $suite-updates main"
      "deb $security $suite-security main"
    )
    ;;
  sid | unstable)
    suite=sid
    sources=("deb $mirror sid main")
    release_options=(--aptopt='Acquire::Check-Valid-Until "false"')
    ;;
  *) fail "the release is bookworm, trixie or sid, not '$suite'" ;;
esac
max_age_minutes=1440
: "${SOURCE_DATE_EPOCH:=$(date -u -d "$(date -u +%F)" +%s)}"
export SOURCE_DATE_EPOCH

command -v mmdebstrap >/dev/null || fail "mmdebstrap is not installed"
# mmdebstrap run by another user than root works in a user namespace.
ensure_subids "$(id -un)"

# Settings of both tarballs. They are thrown away after each build or test
# run, so dpkg need not sync every file it unpacks (as on Debian's build
# daemons), and man-db does not index the manual pages each package brings.
common_options=(
  --arch="$arch" --format=tar
  # No device nodes go in: sbuild and autopkgtest unpack the tarball in a
  # user namespace, which cannot make them, and bind the host's instead.
  --skip=output/mknod
  --aptopt='Acquire::Languages "none"'
  --dpkgopt=force-unsafe-io
  --essential-hook='echo "man-db man-db/auto-update boolean false" | chroot "$1" debconf-set-selections'
  --customize-hook='echo chokecalc-build >"$1/etc/hostname"'
  "${release_options[@]}"
)

# make_tarball NAME VARIANT [OPTION...]: DIR/NAME unless a fresh one made the
# same way is there (NAME.options holds how it was made).
make_tarball() {
  local name=$1 variant=$2 tarball=$dir/$1 start options
  shift 2
  local extra=("$@")
  options=$(printf '%s\n' "--variant=$variant" "${common_options[@]}" "${extra[@]}" "$suite" "${sources[@]}")
  if [ -s "$tarball" ] && [ -n "$(find "$tarball" -mmin -"$max_age_minutes")" ] &&
    [ "$(cat "$tarball.options" 2>/dev/null)" = "$options" ]; then
    echo "$name: kept, made $(date -r "$tarball" '+%F %T')"
    return 0
  fi
  start=$SECONDS
  rm -f "$tarball.new" "$tarball.options"
  if ! mmdebstrap --quiet --variant="$variant" "${common_options[@]}" "${extra[@]}" \
    "$suite" "$tarball.new" "${sources[@]}" >"$dir/$name.log" 2>&1; then
    tail -n 30 "$dir/$name.log" >&2
    rm -f "$tarball.new"
    fail "mmdebstrap could not make $name (log: $dir/$name.log)"
  fi
  mv "$tarball.new" "$tarball"
  echo "$options" >"$tarball.options"
  echo "$name: made in $((SECONDS - start)) s, $(du -m "$tarball" | cut -f1) MB"
}

# One maker of a tarball at a time; a second waits and then keeps what the
# first made. Other tarballs are made meanwhile.
start=$SECONDS
for kind in "${kinds[@]}"; do
  name=$suite-$arch-$kind.tar
  exec 9>"$dir/.$name.lock"
  flock 9
  case "$kind" in
    buildd) make_tarball "$name" buildd ;;
    testbed) make_tarball "$name" apt ;;
    lintian) make_tarball "$name" apt --include=lintian ;;
    *) fail "a tarball is buildd, testbed or lintian, not '$kind'" ;;
  esac
  exec 9>&-
done
echo "chroot tarballs ($suite: ${kinds[*]}) ready in $dir after $((SECONDS - start)) s"
