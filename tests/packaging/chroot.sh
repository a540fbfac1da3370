#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the two Debian 12 root file systems, as tarballs, that the package is
# built and tested in, away from this machine's own packages:
#   DIR/bookworm-amd64-buildd.tar    the buildd set (essential, required,
#                                     build-essential) for sbuild.sh
#   DIR/bookworm-amd64-testbed.tar   essential and apt only, the testbed of
#                                     autopkgtest.sh, which installs each
#                                     test's dependencies into it
# Both come from Debian's archive (bookworm, bookworm-updates and
# bookworm-security, the mirror this machine uses) through mmdebstrap. A
# tarball younger than a day is kept; an older one is made anew, so the
# builds see the archive's updates. Within a day, tarballs made from the same
# archive state are the same byte for byte (SOURCE_DATE_EPOCH is the day's
# start unless the caller sets it). Prints how long it took.
#   chroot.sh DIR
set -euo pipefail
here=$(dirname "$0")
. "$here/common.sh"
. "$here/unshare-ids.sh"
[ $# -eq 1 ] || fail "usage: chroot.sh DIR"
mkdir -p "$1"
dir=$(cd "$1" && pwd)

suite=bookworm
arch=$(dpkg --print-architecture)
mirror=${CHOKECALC_DEBIAN_MIRROR:-http://deb.debian.org/debian}
security=${CHOKECALC_DEBIAN_SECURITY:-http://deb.debian.org/debian-security}
sources=(
  "deb $mirror $suite main"
  "deb $mirror $suite-updates main"
  "deb $security $suite-security main"
)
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
)

# make_tarball NAME VARIANT: DIR/NAME unless a fresh one made the same way is
# there (NAME.options holds how it was made).
make_tarball() {
  local name=$1 variant=$2 tarball=$dir/$1 start options
  options=$(printf '%s\n' "--variant=$variant" "${common_options[@]}" "$suite" "${sources[@]}")
  if [ -s "$tarball" ] && [ -n "$(find "$tarball" -mmin -"$max_age_minutes")" ] &&
    [ "$(cat "$tarball.options" 2>/dev/null)" = "$options" ]; then
    echo "$name: kept, made $(date -r "$tarball" '+%F %T')"
    return 0
  fi
  start=$SECONDS
  rm -f "$tarball.new" "$tarball.options"
  if ! mmdebstrap --quiet --variant="$variant" "${common_options[@]}" \
    "$suite" "$tarball.new" "${sources[@]}" >"$dir/$name.log" 2>&1; then
    tail -n 30 "$dir/$name.log" >&2
    rm -f "$tarball.new"
    fail "mmdebstrap could not make $name (log: $dir/$name.log)"
  fi
  mv "$tarball.new" "$tarball"
  echo "$options" >"$tarball.options"
  echo "$name: made in $((SECONDS - start)) s, $(du -m "$tarball" | cut -f1) MB"
}

# One maker at a time; a second waits and then keeps what the first made.
exec 9>"$dir/.lock"
flock 9
start=$SECONDS
make_tarball "$suite-$arch-buildd.tar" buildd
make_tarball "$suite-$arch-testbed.tar" apt
echo "chroot tarballs ready in $dir after $((SECONDS - start)) s"
