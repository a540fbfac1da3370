// SPDX-License-Identifier: MIT
// Enumerations as the identifiers layouts write them ("bsSingle", "mrOK"):
// a table of name/value pairs per enumeration, read and written by name.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/ascii.h"
#include "base/exception.h"
#include "forms/component.h"

namespace forms {

struct EnumName {
  std::string_view name;
  int value;
};

// The value named `name` (ASCII case ignored); EFormatError when none is.
template <std::size_t N>
int EnumValueOf(const std::array<EnumName, N>& table, std::string_view name) {
  for (const EnumName& n : table) {
    if (base::SameTextAscii(n.name, name)) return n.value;
  }
  throw base::EFormatError("Unknown value " + std::string(name));
}

// The name of `value`; empty when the table has none.
template <std::size_t N>
std::string EnumNameOf(const std::array<EnumName, N>& table, int value) {
  for (const EnumName& n : table) {
    if (n.value == value) return std::string(n.name);
  }
  return {};
}

}  // namespace forms
