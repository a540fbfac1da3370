#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package with CPack and checks its control fields; the
# dependencies must be the ones dpkg-shlibdeps found in the programs.
#   deb-build.sh BUILD_DIR OUT_DIR VERSION WEBSITE
set -euo pipefail
. "$(dirname "$0")/common.sh"
build=$1
out=$2
version=$3
website=$4
skip_while_programs_missing

rm -rf "$out"
(cd "$build" && cpack -G DEB -B "$out") || fail "cpack -G DEB failed"
debs=("$out"/*.deb)
[ -e "${debs[0]}" ] || fail "cpack made no .deb in $out"
[ ${#debs[@]} -eq 1 ] || fail "cpack made more than one .deb: ${debs[*]}"
deb=${debs[0]}

field() { dpkg-deb --field "$deb" "$1"; }
expect() {
  local got
  got=$(field "$1")
  [ "$got" = "$2" ] || fail "field $1 is '$got', expected '$2'"
}
expect Package chokecalc
expect Version "$version"
expect Architecture "$(dpkg --print-architecture)"
expect Section electronics
expect Homepage "$website"
[ -n "$(field Maintainer)" ] || fail "no Maintainer field"
[ -n "$(field Description)" ] || fail "no Description field"

# What the scan of the two programs must at least have found: the C library
# and GTK+ 2, which the window program is drawn with.
depends=$(field Depends)
for library in libc6 libgtk2.0-0; do
  [[ ", $depends," =~ ,\ $library[\ ,] ]] || fail "Depends ($depends) lacks $library"
done
echo "built $(basename "$deb")"
echo "Depends: $depends"
dpkg-deb --contents "$deb" | awk '{ print $6 }' | grep -v '/$'
