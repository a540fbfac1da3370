#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two builds of the same sources in different folders give the same bytes:
# the programs as shipped, the installer and the portable .zip. The sources
# of this build (as they are in the working tree) are copied to a folder of
# another name and depth and built there with the same settings; then every
# file of the two dist/ folders is compared byte for byte.
#
#   reproducible_test.sh SOURCE_DIR BUILD_DIR WORK_DIR BUILD_TYPE
set -euo pipefail
source_dir=$1 build_dir=$2 work=$3 build_type=$4

fail() {
  echo "reproducible_test: $*" >&2
  exit 1
}
rm -rf "$work"
other_source=$work/elsewhere/chokecalc-source
other_build=$work/another-build-folder
mkdir -p "$other_source"
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
    (cd "$source_dir" && xargs -0 cp --parents -a -t "$other_source" 2>/dev/null || true)
else
  (cd "$source_dir" && tar --exclude='./build*' -cf - .) | tar -C "$other_source" -xf -
fi
[ -f "$other_source/CMakeLists.txt" ] || fail "could not copy the sources"

cmake -S "$other_source" -B "$other_build" -DCMAKE_BUILD_TYPE="$build_type" \
  -DCMAKE_TOOLCHAIN_FILE="$other_source/cmake/toolchain-mingw-w64-x86_64.cmake" \
  -DCHOKECALC_BUILD_TESTS=OFF -DCHOKECALC_BUILD_BENCHMARKS=OFF >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; fail "the second build did not configure"; }
cmake --build "$other_build" --target windows_dist -j "${CHOKECALC_BUILD_JOBS:-2}" \
  >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; fail "the second build failed"; }

mine=$(cd "$build_dir/dist" && find . -type f | LC_ALL=C sort)
theirs=$(cd "$other_build/dist" && find . -type f | LC_ALL=C sort)
[ "$mine" = "$theirs" ] || fail "the two builds shipped different files: $mine / $theirs"
[ -n "$mine" ] || fail "nothing shipped in $build_dir/dist"
differ=0
while IFS= read -r file; do
  if cmp -s "$build_dir/dist/$file" "$other_build/dist/$file"; then
    echo "reproducible_test: same bytes: $file ($(stat -c %s "$build_dir/dist/$file") bytes)"
  else
    echo "reproducible_test: differs: $file" >&2
    differ=1
  fi
done <<<"$mine"
[ "$differ" = 0 ] || fail "the two builds differ"
rm -rf "$work"
