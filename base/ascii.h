// SPDX-License-Identifier: MIT
// ASCII letter case and character classes, whatever the C library's locale
// says: under a single-byte locale such as KOI8-R the <cctype> functions call
// bytes above 127 letters, and resource names, layout identifiers, catalog
// keys and typed numbers are all compared by their ASCII letters alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

constexpr char AsciiLower(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char AsciiUpper(char c) noexcept {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr bool IsAsciiDigit(char c) noexcept {
  return c >= '0' && c <= '9';
}
constexpr bool IsAsciiLetter(char c) noexcept {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The text with its ASCII letters in lower case; other bytes unchanged.
inline std::string AsciiLowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

// Equal when ASCII letter case is ignored.
constexpr bool SameTextAscii(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace base
