#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs lintian on the Debian package; any error (E:) fails, warnings are shown.
#   lintian.sh OUT_DIR
set -euo pipefail
. "$(dirname "$0")/common.sh"
out=$1
skip_while_programs_missing
debs=("$out"/*.deb)
[ -e "${debs[0]}" ] || fail "no .deb in $out; the package build must run first"

# lintian complains on standard error when run as root, which CI does.
status=0
report=$(lintian --fail-on error --display-info "${debs[@]}" 2>&1) || status=$?
echo "$report"
if grep -q '^E:' <<<"$report"; then
  fail "lintian reports errors"
fi
[ "$status" -eq 0 ] || fail "lintian ended with status $status"
echo "lintian: no errors ($(grep -c '^W:' <<<"$report" || true) warnings, $(grep -c '^I:' <<<"$report" || true) informational tags)"
