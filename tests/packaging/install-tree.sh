#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build tree with DESTDIR into a scratch directory, as a packager
# would, and checks that exactly the expected files arrive there.
#   install-tree.sh BUILD_DIR DESTDIR
set -euo pipefail
. "$(dirname "$0")/common.sh"
build=$1
root=$2

rm -rf "$root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null \
  || fail "cmake --install with DESTDIR=$root failed"
[ -d "$root/usr" ] || fail "DESTDIR was not honoured: nothing under $root/usr"

id=$(app_id_in "$root")
expected=(
  "usr/share/applications/$id.desktop"
  "usr/share/metainfo/$id.metainfo.xml"
  "usr/share/icons/hicolor/64x64/apps/$id.png"
  "usr/share/icons/hicolor/scalable/apps/$id.svg"
  "usr/share/man/man1/chokecalc.1.gz"
  "usr/share/man/man1/chokecalc-cli.1.gz"
)
for program in chokecalc chokecalc-cli; do
  if [[ " ${CHOKECALC_MISSING_TARGETS:-} " == *" $program "* ]]; then
    echo "note: target $program does not exist, usr/bin/$program not expected"
  else
    expected+=("usr/bin/$program")
  fi
done

actual=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [ "$actual" != "$wanted" ]; then
  echo "installed files differ from the expected ones (< installed, > expected):" >&2
  diff <(echo "$actual") <(echo "$wanted") >&2 || true
  fail "unexpected installed tree"
fi
for f in "${expected[@]}"; do
  case "$f" in
    usr/bin/*) [ -x "$root/$f" ] || fail "$f is not executable" ;;
  esac
done
echo "installed tree under $root: ${#expected[@]} files as expected, application id $id"
