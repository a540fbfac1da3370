#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the package of an earlier release from the source tree's git
# history, for the upgrade check: the tree as it was at the last commit whose
# change log's newest entry is VERSION, built with dpkg-buildpackage, without
# its tests (they say nothing about upgrading). Copies its .deb files to
# OUT_DIR.
#   old-release.sh SOURCE_DIR VERSION OUT_DIR
set -euo pipefail
. "$(dirname "$0")/common.sh"
src=$(cd "$1" && pwd)
version=$2
out=$3
git -C "$src" rev-parse --git-dir >/dev/null 2>&1 || skip "$src is no git work tree"
# The commits that changed the change log, newest first: the first one whose
# newest entry is VERSION.
commit=""
while read -r candidate; do
  top=$(git -C "$src" show "$candidate:debian/changelog" | dpkg-parsechangelog -l - -SVersion)
  if [ "$top" = "$version" ]; then
    commit=$candidate
    break
  fi
done < <(git -C "$src" log --format=%H -- debian/changelog)
[ -n "$commit" ] || skip "no commit in the history of $src releases $version (a shallow clone?)"
# The newest commit of the tree before the change log moved past VERSION.
next=$(git -C "$src" log --format=%H --ancestry-path "$commit..HEAD" -- debian/changelog | tail -n 1)
[ -z "$next" ] || commit=$(git -C "$src" rev-parse "$next^")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/chokecalc-$version"
git -C "$src" archive "$commit" | tar -x -C "$work/chokecalc-$version"
echo "building chokecalc $version from $(git -C "$src" log -1 --format='%h %s' "$commit")"
(
  cd "$work/chokecalc-$version"
  DEB_BUILD_OPTIONS="nocheck parallel=2" dpkg-buildpackage -us -uc -b -Pnocheck >"$work/build.log" 2>&1
) || {
  tail -n 40 "$work/build.log" >&2
  fail "the build of chokecalc $version failed"
}
mkdir -p "$out"
find "$work" -maxdepth 1 -name '*.deb' ! -name '*-dbgsym_*' -exec cp {} "$out/" \;
echo "built $(cd "$out" && echo *.deb)"
