#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the installed AppStream metadata with appstreamcli (or, where only
# that one is present, appstream-util) and that it agrees with the desktop
# entry, the project's version and its web site.
#   metainfo.sh INSTALL_ROOT VERSION WEBSITE
set -euo pipefail
. "$(dirname "$0")/common.sh"
root=$1
version=$2
website=$3
id=$(app_id_in "$root")
file="$root/usr/share/metainfo/$id.metainfo.xml"
[ -f "$file" ] || fail "no metainfo file $file for the desktop entry $id.desktop"

if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --explain "$file" || fail "appstreamcli validate --no-net rejected $file"
elif command -v appstream-util >/dev/null; then
  appstream-util validate-relax --nonet "$file" || fail "appstream-util validate-relax rejected $file"
else
  fail "neither appstreamcli nor appstream-util is installed"
fi

xpath() { xmllint --xpath "$1" "$file" 2>/dev/null || true; }
expect() {
  local what=$1 got=$2 wanted=$3
  [ "$got" = "$wanted" ] || fail "$what is '$got', expected '$wanted'"
}
expect "component type" "$(xpath 'string(/component/@type)')" desktop-application
expect id "$(xpath 'string(/component/id)')" "$id"
expect "desktop-id launchable" "$(xpath 'string(/component/launchable[@type="desktop-id"])')" "$id.desktop"
expect "project licence" "$(xpath 'string(/component/project_license)')" MIT
expect "homepage" "$(xpath 'string(/component/url[@type="homepage"])')" "$website"
expect "newest release" "$(xpath 'string(/component/releases/release[1]/@version)')" "$version"
[[ "$(xpath 'string(/component/releases/release[1]/@date)')" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] \
  || fail "the newest release has no date"
[ -n "$(xpath 'string(/component/screenshots/screenshot[1]/caption[not(@xml:lang)])')" ] \
  || fail "the screenshot has no caption"
[ -n "$(xpath 'string(/component/screenshots/screenshot[1]/image)')" ] || fail "the screenshot has no image"
[ -n "$(xpath 'string(/component/name[@xml:lang="ru"])')" ] || fail "no Russian name"
[ -n "$(xpath 'string(/component/summary[@xml:lang="ru"])')" ] || fail "no Russian summary"
[ -n "$(xpath '/component/content_rating')" ] || fail "no content rating"
echo "metainfo $id: valid, release $version, homepage $website, launchable $id.desktop"
