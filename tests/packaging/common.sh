# SPDX-License-Identifier: MIT
# Shared by the packaging checks: messages, the skip rule and the look-up of
# the installed desktop entry. Sourced, not run.

# CTest counts this exit status as "skipped" (SKIP_RETURN_CODE), and
# scripts/check-package lists the step as skipped.
readonly skip_status=77

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A check that cannot run here says why and ends with skip_status. Under CI
# (CI=true) every check must run: there a skip is a failure.
skip() {
  if [ "${CI:-}" = true ]; then
    fail "cannot run under CI, where no check may be skipped: $*"
  fi
  echo "SKIPPED: $*"
  exit "$skip_status"
}

# The programs that the build tree does not define (yet), as set by CMake in
# CHOKECALC_MISSING_TARGETS; the package checks make no sense without both.
skip_while_programs_missing() {
  if [ -n "${CHOKECALC_MISSING_TARGETS:-}" ]; then
    skip "the build defines no target ${CHOKECALC_MISSING_TARGETS// / or }; nothing to package yet"
  fi
}

# Prints the application id found in an installed tree (the base name of the
# one desktop entry in share/applications), failing unless there is exactly one.
app_id_in() {
  local root=$1
  local entries=("$root"/usr/share/applications/*.desktop)
  [ -e "${entries[0]}" ] || fail "no desktop entry under $root/usr/share/applications"
  [ ${#entries[@]} -eq 1 ] || fail "more than one desktop entry: ${entries[*]}"
  basename "${entries[0]}" .desktop
}

# Copies the source tree at $1 to $2 as a clean clone would have it: the files
# git tracks, with their changes, and new files git does not ignore; no build
# trees. $2 must not exist yet.
clean_copy() {
  local src=$1 dest=$2
  [ ! -e "$dest" ] || fail "$dest exists already"
  mkdir -p "$dest"
  (
    cd "$src"
    git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' f; do
        if [ -e "$f" ] || [ -L "$f" ]; then printf '%s\0' "$f"; fi
      done |
      tar --null --files-from=- --create --file=-
  ) |
    tar --extract --file=- --directory="$dest"
}

# The version of the source tree at $1 in its Debian change log (upstream
# version and Debian revision), whose upstream part must agree with its CMake
# project().
package_version() {
  local src=$1 deb cmake
  deb=$(dpkg-parsechangelog -l "$src/debian/changelog" -SVersion)
  cmake=$(sed -n 's/^project(chokecalc VERSION \([0-9.]*\) .*/\1/p' "$src/CMakeLists.txt")
  [ "${deb%-*}" = "$cmake" ] || fail "debian/changelog has version $deb, CMakeLists.txt $cmake"
  echo "$deb"
}

# The upstream version of the source tree at $1 (the change log's version
# without its Debian revision).
upstream_version() {
  local version
  version=$(package_version "$1")
  echo "${version%-*}"
}

# Writes the upstream tarball of the source tree at $1 to $2 (.tar.xz): every
# file but debian/, under chokecalc-VERSION/, packed so that the same files
# always give the same bytes: sorted names, no owners, modes 644 or 755,
# and every time stamp the day of the release that the AppStream metadata
# names for this version, so that it stays the same for every Debian revision.
make_orig_tarball() {
  local tree=$1 tarball=$2 version date
  version=$(upstream_version "$tree")
  date=$(sed -n 's/^ *<release version="[^"]*" date="\([0-9-]*\)".*/\1/p' \
    "$tree/data/io.github.chokecalc.metainfo.xml.in" | head -n 1)
  [ -n "$date" ] || fail "the AppStream metadata names no release date"
  tar --create --file=- --directory="$tree" --transform="s,^\.,chokecalc-$version," \
    --exclude=./debian --sort=name --format=gnu --mtime="$date 00:00:00Z" \
    --owner=0 --group=0 --numeric-owner --mode=u=rwX,go=rX,a-s --no-acls --no-xattrs . |
    xz -6 -T1 -c >"$tarball"
}
