#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs lintian --pedantic on the .changes of the package build (both .deb
# files, the .buildinfo and the changes themselves) and on the source package
# (.dsc); any error or warning fails. Informational and pedantic tags are
# shown; the package's overrides, each justified where it is made, are in
# debian/*lintian-overrides.
#   lintian.sh OUT_DIR
set -euo pipefail
. "$(dirname "$0")/common.sh"
out=$1
changes=("$out"/chokecalc_*.changes)
[ -e "${changes[0]}" ] || fail "no .changes in $out; the package build must run first"
dsc=("$out"/chokecalc_*.dsc)
[ -e "${dsc[0]}" ] || fail "no .dsc in $out; the package build must run first"

# lintian complains on standard error when run as root, which CI does. The
# tags decide, not the exit status: with --show-overrides an overridden
# warning would count towards --fail-on.
status=0
report=$(lintian --pedantic --display-info --show-overrides --fail-on none \
  "${changes[@]}" "${dsc[@]}" 2>&1) || status=$?
echo "$report"
if grep -q '^[EW]:' <<<"$report"; then
  fail "lintian reports errors or warnings"
fi
[ "$status" -eq 0 ] || fail "lintian ended with status $status"
count() { grep -c "^$1:" <<<"$report" || true; }
echo "lintian --pedantic: no errors, no warnings ($(count I) informational, $(count P) pedantic," \
  "$(count O) overridden tags)"
