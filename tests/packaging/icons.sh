#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that the installed icons are what their hicolor folders promise: a
# 64 x 64 PNG with an alpha channel, and a well-formed SVG drawing.
#   icons.sh INSTALL_ROOT
set -euo pipefail
. "$(dirname "$0")/common.sh"
root=$1
id=$(app_id_in "$root")
png="$root/usr/share/icons/hicolor/64x64/apps/$id.png"
svg="$root/usr/share/icons/hicolor/scalable/apps/$id.svg"
[ -f "$png" ] || fail "missing $png"
[ -f "$svg" ] || fail "missing $svg"

kind=$(file -b "$png")
[[ "$kind" == "PNG image data, 64 x 64, 8-bit/color RGBA"* ]] \
  || fail "$id.png is '$kind', expected a 64 x 64 RGBA PNG"
xmllint --noout "$svg" || fail "$id.svg is not well-formed XML"
root_element=$(xmllint --xpath 'local-name(/*)' "$svg")
[ "$root_element" = svg ] || fail "$id.svg has the root element '$root_element', not svg"
echo "icons $id: $kind; scalable drawing well-formed"
