#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the source package from a clean copy of the source tree (the upstream
# tarball, packed reproducibly, and the Debian changes over it, source format
# 3.0 (quilt)), builds the binary packages from it, then checks their control
# fields and dependencies. The copy is made in a scratch directory:
# dpkg-source and dpkg-buildpackage write their results beside the tree, and
# the tree's own parent is not ours to fill. The .deb files, the .buildinfo,
# the .changes and the source package are copied to OUT_DIR.
#
# BUILDER says how the binary packages are built: "host" (the default) runs
# dpkg-buildpackage -us -uc -b in the copy, on this machine; "chroot" builds
# the .dsc with sbuild in a clean chroot made from Debian's archive
# (sbuild.sh), so that nothing of this machine can stand in for a missing
# build dependency; RELEASE names the Debian release of that chroot (bookworm,
# the default, trixie or sid). DEB_BUILD_PROFILES is honoured by both; the rest of the
# environment (DEB_BUILD_OPTIONS, SOURCE_DATE_EPOCH, ...) passes through to a
# host build. With WORK_DIR the copy is made there and kept.
#   [BUILDER=host|chroot] [RELEASE=...] deb-build.sh SOURCE_DIR OUT_DIR [WORK_DIR]
set -euo pipefail
. "$(dirname "$0")/common.sh"
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$1" && pwd)
out=$2
work=${3:-}
builder=${BUILDER:-host}
version=$(package_version "$src")
upstream=${version%-*}
if [ -z "$work" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"
work=$(cd "$work" && pwd)
tree="$work/chokecalc-$upstream"
clean_copy "$src" "$tree"

make_orig_tarball "$tree" "$work/chokecalc_$upstream.orig.tar.xz"
(cd "$work" && dpkg-source --build "chokecalc-$upstream") || fail "dpkg-source --build failed"
dsc="$work/chokecalc_$version.dsc"
[ -f "$dsc" ] || fail "dpkg-source made no $(basename "$dsc")"

arch=$(dpkg --print-architecture)
profiles=" ${DEB_BUILD_PROFILES:-} "
profiles=${profiles//,/ }
rm -rf "$out"
mkdir -p "$out"
case "$builder" in
  host)
    jobs=$(nproc)
    [ "$jobs" -le 2 ] || jobs=2
    (cd "$tree" && dpkg-buildpackage -us -uc -b -J"$jobs") || fail "dpkg-buildpackage failed"
    cp "$work"/*.deb "$work"/*.buildinfo "$work/chokecalc_${version}_$arch.changes" "$out/"
    ;;
  chroot)
    list=$(echo $profiles | tr ' ' ',')
    bash "$here/sbuild.sh" --release "${RELEASE:-bookworm}" "$dsc" "$out" "$list" || fail "the build in a clean chroot failed"
    ;;
  *) fail "BUILDER is host or chroot, not '$builder'" ;;
esac
cp "$dsc" "$work"/chokecalc_"$upstream".orig.tar.xz "$work"/chokecalc_"$version".debian.tar.* "$out/"

# The binary packages: the GTK+ 2 program only where the profile keeps it.
# Without it GTK+ 2 must not even have been installed for the build (the
# .buildinfo lists every package the build environment had).
expected=(chokecalc chokecalc-gtk3 chokecalc-cli)
if [[ "$profiles" == *" pkg.chokecalc.nogtk2 "* ]]; then
  buildinfo=$(ls "$out"/*.buildinfo)
  installed=$(sed -n '/^Installed-Build-Depends:/,/^[^ ]/p' "$buildinfo")
  [ -n "$installed" ] || fail "$(basename "$buildinfo") lists no installed build dependencies"
  if grep -E '^ libgtk2\.0-(dev|0)( |,|$)' <<<"$installed"; then
    fail "GTK+ 2 was installed for a build with the pkg.chokecalc.nogtk2 profile"
  fi
  echo "built with pkg.chokecalc.nogtk2: no GTK+ 2 package in the build environment"
else
  expected+=(chokecalc-gtk2)
fi
website=$(sed -n 's/^set(CHOKECALC_WEBSITE "\([^"]*\)".*/\1/p' "$src/CMakeLists.txt")
unpacked="$work/unpacked"
for package in "${expected[@]}"; do
  package_arch=$arch
  [ "$package" != chokecalc ] || package_arch=all
  deb="$out/${package}_${version}_$package_arch.deb"
  [ -f "$deb" ] || fail "the build made no $(basename "$deb")"
  field() { dpkg-deb --field "$deb" "$1"; }
  expect() {
    local got
    got=$(field "$1")
    [ "$got" = "$2" ] || fail "$package: field $1 is '$got', expected '$2'"
  }
  expect Package "$package"
  expect Version "$version"
  expect Architecture "$package_arch"
  expect Multi-Arch foreign
  expect Section electronics
  expect Priority optional
  expect Homepage "$website"
  [ -n "$(field Maintainer)" ] || fail "$package: no Maintainer field"
  [ -n "$(field Description)" ] || fail "$package: no Description field"

  depends=$(field Depends)
  # The package names alone, one a line: no versions, alternatives split.
  names=$(sed 's/([^)]*)//g; s/|/,/g' <<<"$depends" | tr ',' '\n' | tr -d ' ')
  # What dpkg-shlibdeps must at least have found in each program: the C
  # library, the C++ run-time library and the toolkit the windows are drawn
  # with; the command-line companion no toolkit and not even GLib, since the
  # catalogs are compiled in without it. Since the 64-bit
  # time_t transition (Debian 13) the libraries whose interface changed with
  # it carry a t64 suffix; either name will do. Each name is a pattern
  # (grep -E) for the whole name.
  case "$package" in
    chokecalc) wanted=(chokecalc-gtk3 chokecalc-gtk2 chokecalc-cli) ;;
    chokecalc-gtk3) wanted=(libc6 'libstdc\+\+6' 'libgtk-3-0(t64)?') ;;
    chokecalc-gtk2) wanted=(libc6 'libstdc\+\+6' 'libgtk2\.0-0(t64)?') ;;
    chokecalc-cli) wanted=(libc6 'libstdc\+\+6') ;;
  esac
  for name in "${wanted[@]}"; do
    grep -qxE "$name" <<<"$names" || fail "$package: Depends ($depends) lacks $name"
  done
  if [ "$package" = chokecalc-cli ] && grep -E '^lib(gtk|gdk|glib)' <<<"$names"; then
    fail "chokecalc-cli depends on a GTK or GLib library: $depends"
  fi
  if [ "$package" != chokecalc ]; then
    [[ "$(field Breaks)" == *"chokecalc (<< 1.1.0~)"* ]] ||
      fail "$package does not break chokecalc << 1.1.0~, from which it takes over"
  fi
  # Every program loads the shared C++ run-time library rather than carry a copy.
  rm -rf "$unpacked"
  dpkg-deb -x "$deb" "$unpacked"
  for program in "$unpacked"/usr/bin/*; do
    [ -e "$program" ] || continue
    dynamic=$(readelf -d "$program")
    grep -q 'NEEDED.*\[libstdc++\.so\.6\]' <<<"$dynamic" ||
      fail "$package: /usr/bin/$(basename "$program") does not load libstdc++.so.6"
  done
  echo "$package: Depends: $depends"
  dpkg-deb --contents "$deb" | awk '{ print "  " $6 }' | grep -v '/$'
done
rm -rf "$unpacked"
[ "$(ls "$out"/*.deb | grep -vc -- '-dbgsym_')" = "${#expected[@]}" ] ||
  fail "the build made other packages than ${expected[*]}: $(cd "$out" && echo *.deb)"
echo "built $(cd "$out" && echo *.deb)"
