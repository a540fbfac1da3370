#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders every installed manual page with groff's warnings all switched on
# (-ww) and fails on any diagnostic; also checks that each page's NAME line
# names its own program, alone or among the other names the same page
# documents ("chokecalc, chokecalc-gtk3 - ...").
#   manpages.sh INSTALL_ROOT [PROGRAM...]
# PROGRAM...: the programs whose pages must be there; by default the two of
# the build tree's install, chokecalc and chokecalc-cli.
set -euo pipefail
. "$(dirname "$0")/common.sh"
root=$1
shift
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(chokecalc chokecalc-cli)
pages=("$root"/usr/share/man/man1/*.1.gz)
[ -e "${pages[0]}" ] || fail "no manual pages under $root/usr/share/man/man1"
for program in "${programs[@]}"; do
  [ -f "$root/usr/share/man/man1/$program.1.gz" ] || fail "no manual page for $program"
done
for page in "${pages[@]}"; do
  name=$(basename "$page" .1.gz)
  diagnostics=$(gzip -dc "$page" | groff -ww -z -man 2>&1) || fail "groff failed on $page: $diagnostics"
  if [ -n "$diagnostics" ]; then
    echo "$diagnostics" >&2
    fail "groff -ww -z -man warns about $name(1)"
  fi
  text=$(gzip -dc "$page" | groff -man -Tutf8 -P-bcu 2>/dev/null)
  grep -qE "^ *([^ ,]+, )*$name(, [^ ,]+)* - " <<<"$text" \
    || fail "the NAME section of $name(1) does not name $name"
  for section in NAME SYNOPSIS DESCRIPTION 'EXIT STATUS' 'SEE ALSO'; do
    grep -q "^$section\$" <<<"$text" || fail "$name(1) has no $section section"
  done
  echo "$name(1): groff -ww -z -man without warnings"
done
