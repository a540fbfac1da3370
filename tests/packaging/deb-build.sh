#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package as a distribution builds it, with
# dpkg-buildpackage -us -uc -b on a clean copy of the source tree in a
# scratch directory (dpkg-buildpackage writes its results beside the tree,
# and the tree's own parent is not ours to fill), then checks the control
# fields of the .deb. The source package (.dsc and .tar.xz, for lintian) is
# made from the same copy first. The .deb files, the .buildinfo, the .changes
# and the source package are copied to OUT_DIR. With WORK_DIR the copy is made there and kept; the
# environment (DEB_BUILD_OPTIONS, SOURCE_DATE_EPOCH, ...) passes through.
#   deb-build.sh SOURCE_DIR OUT_DIR [WORK_DIR]
set -euo pipefail
. "$(dirname "$0")/common.sh"
src=$(cd "$1" && pwd)
out=$2
work=${3:-}
version=$(package_version "$src")
if [ -z "$work" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
tree="$work/chokecalc-$version"
clean_copy "$src" "$tree"

(cd "$work" && dpkg-source --build "chokecalc-$version") || fail "dpkg-source --build failed"

jobs=$(nproc)
[ "$jobs" -le 2 ] || jobs=2
(cd "$tree" && dpkg-buildpackage -us -uc -b -J"$jobs") || fail "dpkg-buildpackage failed"

arch=$(dpkg --print-architecture)
deb="$work/chokecalc_${version}_$arch.deb"
changes="$work/chokecalc_${version}_$arch.changes"
[ -f "$deb" ] || fail "dpkg-buildpackage made no $(basename "$deb")"
[ -f "$changes" ] || fail "dpkg-buildpackage made no $(basename "$changes")"
rm -rf "$out"
mkdir -p "$out"
cp "$work"/*.deb "$work"/*.buildinfo "$changes" "$work"/*.dsc "$work"/*.tar.* "$out/"
deb="$out/$(basename "$deb")"

field() { dpkg-deb --field "$deb" "$1"; }
expect() {
  local got
  got=$(field "$1")
  [ "$got" = "$2" ] || fail "field $1 is '$got', expected '$2'"
}
website=$(sed -n 's/^set(CHOKECALC_WEBSITE "\([^"]*\)".*/\1/p' "$src/CMakeLists.txt")
expect Package chokecalc
expect Version "$version"
expect Architecture "$arch"
expect Multi-Arch foreign
expect Section electronics
expect Priority optional
expect Homepage "$website"
[ -n "$(field Maintainer)" ] || fail "no Maintainer field"
[ -n "$(field Description)" ] || fail "no Description field"

# What dpkg-shlibdeps must at least have found in the two programs: the C
# library, the C++ run-time library and GTK+ 2, which the window program is
# drawn with.
depends=$(field Depends)
# The package names alone, one a line: no versions, alternatives split.
names=$(sed 's/([^)]*)//g; s/|/,/g' <<<"$depends" | tr ',' '\n' | tr -d ' ')
for library in libc6 libstdc++6 libgtk2.0-0; do
  grep -qxF "$library" <<<"$names" || fail "Depends ($depends) lacks $library"
done
# Both programs load the shared C++ run-time library rather than carry a copy.
unpacked="$work/unpacked"
rm -rf "$unpacked"
dpkg-deb -x "$deb" "$unpacked"
for program in chokecalc chokecalc-cli; do
  dynamic=$(readelf -d "$unpacked/usr/bin/$program")
  grep -q 'NEEDED.*\[libstdc++\.so\.6\]' <<<"$dynamic" ||
    fail "/usr/bin/$program does not load libstdc++.so.6"
done
rm -rf "$unpacked"
echo "built $(cd "$out" && echo *.deb)"
echo "Depends: $depends"
dpkg-deb --contents "$deb" | awk '{ print $6 }' | grep -v '/$'
