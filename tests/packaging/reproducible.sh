#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the package twice, each time from a fresh git clone of the source
# tree's committed state, and fails unless the .deb files are bit for bit the
# same. Both builds get the same SOURCE_DATE_EPOCH (the time of the newest
# change log entry, as dpkg-buildpackage would take it) and nothing else in
# common: the clones are made at different times (so their files have other
# modification times) at paths of different lengths, and the builds run in
# other time zones, with other umasks and other numbers of jobs. Both skip the
# tests (DEB_BUILD_OPTIONS=nocheck): they do not change what is shipped, and
# the package check builds with them. On a difference the listings of the
# packages are compared and, where diffoscope is installed, its report shown.
#   reproducible.sh SOURCE_DIR [WORK_DIR]
set -euo pipefail
. "$(dirname "$0")/common.sh"
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$1" && pwd)
work=${2:-}
if [ -z "$work" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"
work=$(cd "$work" && pwd)
# Both clones check out the commit that is current now, whatever happens to
# the tree during the builds.
commit=$(git -C "$src" rev-parse HEAD)
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$src/debian/changelog" -STimestamp)
export SOURCE_DATE_EPOCH
# dpkg-deb clamps the packages' file times to SOURCE_DATE_EPOCH; an entry
# dated in the future clamps nothing, and the build's own times go in.
[ "$SOURCE_DATE_EPOCH" -le "$(date +%s)" ] ||
  fail "the change log's newest entry is dated in the future ($(date -u -d "@$SOURCE_DATE_EPOCH")): file times would not be clamped"

# build NAME CLONE_PARENT TZ UMASK JOBS
build() {
  local name=$1 parent=$2 tz=$3 mask=$4 jobs=$5
  mkdir -p "$parent"
  git clone --quiet --no-hardlinks --no-checkout "$src" "$parent/chokecalc"
  git -C "$parent/chokecalc" checkout --quiet --detach "$commit"
  echo "== build $name in $parent (TZ=$tz, umask $mask, $jobs jobs) at $(date -u '+%H:%M:%S')"
  (
    umask "$mask"
    export TZ=$tz DEB_BUILD_OPTIONS="nocheck parallel=$jobs"
    bash "$here/deb-build.sh" "$parent/chokecalc" "$work/out-$name" "$parent/build"
  ) >"$work/build-$name.log" 2>&1 || {
    tail -n 50 "$work/build-$name.log" >&2
    fail "build $name failed; its log is $work/build-$name.log"
  }
}
build 1 "$work/1" UTC 0022 2
build 2 "$work/second/build/path/that/is/longer" Asia/Vladivostok 0002 1

arch=$(dpkg --print-architecture)
different=0
for first in "$work"/out-1/*.deb; do
  name=$(basename "$first")
  second="$work/out-2/$name"
  [ -f "$second" ] || fail "the second build made no $name"
  if cmp -s "$first" "$second"; then
    echo "identical: $name $(sha256sum <"$first" | cut -c1-16) ($(stat -c %s "$first") bytes)"
    continue
  fi
  different=1
  echo "DIFFERENT: $name" >&2
  diff <(dpkg-deb --contents "$first" | sed 's/  */ /g') \
    <(dpkg-deb --contents "$second" | sed 's/  */ /g') >&2 || true
  for dir in 1 2; do
    mkdir -p "$work/unpacked-$dir-$name"
    dpkg-deb -R "$work/out-$dir/$name" "$work/unpacked-$dir-$name"
  done
  diff -r "$work/unpacked-1-$name" "$work/unpacked-2-$name" >&2 || true
  if command -v diffoscope >/dev/null; then
    diffoscope --no-progress "$first" "$second" >&2 || true
  fi
done
# The upstream tarball too: made from the same files, it must be the same.
for first in "$work"/out-1/*.orig.tar.*; do
  name=$(basename "$first")
  if cmp -s "$first" "$work/out-2/$name"; then
    echo "identical: $name $(sha256sum <"$first" | cut -c1-16) ($(stat -c %s "$first") bytes)"
  else
    different=1
    echo "DIFFERENT: $name" >&2
    diff <(tar -tvJf "$first") <(tar -tvJf "$work/out-2/$name") >&2 || true
  fi
done
[ "$(ls "$work"/out-1/*.deb | wc -l)" = "$(ls "$work"/out-2/*.deb | wc -l)" ] ||
  fail "the two builds made different sets of .deb files"
[ "$different" = 0 ] || fail "the two builds differ (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH, arch $arch)"
echo "reproducible: both builds of $commit gave the same .deb files, SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH"
