#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the installed desktop entry with desktop-file-validate (no error,
# warning or hint at all) and for what the menus need: both languages, the
# search words, the icon that is installed beside it, no terminal.
#   desktop-entry.sh INSTALL_ROOT
set -euo pipefail
. "$(dirname "$0")/common.sh"
root=$1
id=$(app_id_in "$root")
entry="$root/usr/share/applications/$id.desktop"

report=$(desktop-file-validate "$entry" 2>&1) || {
  echo "$report" >&2
  fail "desktop-file-validate rejected $entry"
}
if [ -n "$report" ]; then
  echo "$report" >&2
  fail "desktop-file-validate has remarks on $entry"
fi
echo "desktop-file-validate: $entry passes without remarks"

# The value of KEY in the [Desktop Entry] group.
value() {
  awk -v key="$1" '
    /^\[/ { group = $0; next }
    group == "[Desktop Entry]" && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
  ' "$entry"
}
expect() {
  local key=$1 wanted=$2 got
  got=$(value "$key")
  [ "$got" = "$wanted" ] || fail "$key is '$got', expected '$wanted'"
}
expect_nonempty() {
  [ -n "$(value "$1")" ] || fail "$1 is missing or empty"
}
expect_words() {
  local key=$1 got word
  shift
  got=";$(value "$key")"
  for word in "$@"; do
    [[ "$got" == *";$word;"* ]] || fail "$key lacks '$word' (it is '${got#;}')"
  done
}

expect Type Application
expect Exec chokecalc
expect Terminal false
expect Icon "$id"
for key in Name 'Name[ru]' Comment 'Comment[ru]'; do expect_nonempty "$key"; done
[ "$(value Name)" != "$(value 'Name[ru]')" ] || fail "Name[ru] is not translated"
[ "$(value Comment)" != "$(value 'Comment[ru]')" ] || fail "Comment[ru] is not translated"
expect_words Keywords inductor choke coil turns MLT
expect_words 'Keywords[ru]' дроссель индуктивность витки
categories=";$(value Categories)"
[[ "$categories" =~ \;(Education|Science|Electronics|Engineering)\; ]] \
  || fail "Categories '$(value Categories)' are outside Education/Science/Electronics"

for icon in "64x64/apps/$id.png" "scalable/apps/$id.svg"; do
  [ -f "$root/usr/share/icons/hicolor/$icon" ] || fail "icon $icon named by Icon=$id is not installed"
done
echo "desktop entry $id: names, comments, keywords, categories and icon as expected"
