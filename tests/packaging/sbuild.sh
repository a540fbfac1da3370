#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds a Debian source package with sbuild in a clean chroot of a Debian
# release (bookworm, the default, trixie or sid; unshare mode, from the buildd
# tarball that chroot.sh makes or keeps): its
# build dependencies come only from Debian's archive, nothing from this
# machine. Builds the architecture-dependent and the architecture-independent
# packages, with 2 jobs, with the build profiles given (a comma list such as
# pkg.chokecalc.nogtk2,nocheck; nocheck also sets DEB_BUILD_OPTIONS=nocheck,
# so the package's own tests are left out). Lintian, piuparts and autopkgtest
# are not run inside sbuild: the package checks run them. Copies the .deb,
# .changes and .buildinfo files and the build log (SOURCE_VERSION_ARCH.build)
# to OUT_DIR; on a failed build prints the end of the log and fails.
# The chroot tarballs are kept in $CHOKECALC_CHROOT_DIR (default
# ~/.cache/chokecalc/chroots). sbuild (0.85) builds in unshare mode as root
# too, as under CI, once root has subordinate ids, which this gives it.
#   sbuild.sh [--release RELEASE] DSC OUT_DIR [PROFILES]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
. "$here/unshare-ids.sh"
release=bookworm
if [ "${1:-}" = --release ]; then
  release=${2:-}
  shift 2 || true
fi
if [ $# -lt 2 ] || [ $# -gt 3 ]; then fail "usage: sbuild.sh [--release RELEASE] DSC OUT_DIR [PROFILES]"; fi
dsc=$(realpath "$1")
[ -f "$dsc" ] || fail "no source package $1"
mkdir -p "$2"
out=$(cd "$2" && pwd)
profiles=${3:-}
chroots=${CHOKECALC_CHROOT_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/chokecalc/chroots}
command -v sbuild >/dev/null || fail "sbuild is not installed"

start=$SECONDS
bash "$here/chroot.sh" --release "$release" "$chroots" buildd
[ "$release" != unstable ] || release=sid
tarball=$chroots/$release-$(dpkg --print-architecture)-buildd.tar
ensure_subids "$(id -un)"

# DEB_BUILD_OPTIONS and DEB_BUILD_PROFILES reach the build; only what is
# asked for here may.
build_options="parallel=2"
unset DEB_BUILD_PROFILES
profile_option=()
if [ -n "$profiles" ]; then
  profile_option=(--profiles="$profiles")
  case ",$profiles," in
    *,nocheck,*) build_options="$build_options nocheck" ;;
  esac
fi
export DEB_BUILD_OPTIONS=$build_options

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The .changes names the distribution the change log's newest entry is for
# (sbuild would put the chroot's there otherwise); the chroot is given
# explicitly and does not depend on it.
debian_tarball=$(dirname "$dsc")/$(sed -n 's/^ [0-9a-f]\{40\} [0-9]* \(.*\.debian\.tar\.[a-z]*\)$/\1/p' "$dsc" | head -n 1)
[ -f "$debian_tarball" ] || fail "the Debian changes of $(basename "$dsc") are not beside it"
distribution=$(tar -xOf "$debian_tarball" debian/changelog | dpkg-parsechangelog -l - -SDistribution)
status=0
echo "sbuild: $(basename "$dsc") in $(basename "$tarball")," \
  "profiles '${profiles:-none}', DEB_BUILD_OPTIONS '$DEB_BUILD_OPTIONS'"
# A personal ~/.sbuildrc does not change the build: sbuild reads this empty
# configuration instead.
echo '1;' >"$work/sbuildrc"
SBUILD_CONFIG=$work/sbuildrc sbuild --chroot-mode=unshare --chroot="$tarball" \
  --dist="$distribution" --arch-any --arch-all --no-source --jobs=2 \
  "${profile_option[@]}" --no-run-lintian --no-run-piuparts \
  --no-run-autopkgtest --bd-uninstallable-explainer=apt \
  --build-dir="$work" --nolog "$dsc" >"$work/sbuild.out" 2>&1 || status=$?

# With --nolog sbuild writes its whole log to standard output, and no file.
source_name=$(sed -n 's/^Source: //p' "$dsc")
version=$(sed -n 's/^Version: //p' "$dsc")
log=$out/${source_name}_${version#*:}_$(dpkg --print-architecture).build
cp "$work/sbuild.out" "$log"
if [ "$status" -ne 0 ]; then
  echo "== end of the build log (all of it: $log)" >&2
  # The build's own last lines, then sbuild's summary of where it stopped.
  sed -n '/^Build finished at/q;p' "$log" | tail -n 60 >&2
  grep -E '^(Fail-Stage|Status):' "$log" >&2 || true
  fail "sbuild ended with status $status after $((SECONDS - start)) s"
fi

copied=()
for f in "$work"/*.deb "$work"/*.changes "$work"/*.buildinfo; do
  [ -e "$f" ] || continue
  cp "$f" "$out/"
  copied+=("$(basename "$f")")
done
[ ${#copied[@]} -gt 0 ] || fail "sbuild succeeded but left no package in $work"
printf 'built %s\n' "${copied[@]}"
echo "sbuild: done in $((SECONDS - start)) s"
