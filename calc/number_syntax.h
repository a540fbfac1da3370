// SPDX-License-Identifier: MIT
// The number syntax of the entry boxes, as a pure function: text in, value or
// "not a number" out. No message box, no locale, no global state.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace calc {

// Longest text, after the blanks at both ends are stripped, that can still be
// a number (bytes).
inline constexpr std::size_t kMaxNumberBytes = 255;

// Reads `text` as a number with "." as the decimal separator:
//   [blanks] [+|-] ( Inf | Nan | digits [. digits] [(E|e) [+|-] digits] ) [blanks]
// where blanks are bytes 0..32, words are matched in any ASCII letter case,
// every digit run may be empty and the exponent letter must not be the last
// character. A "," anywhere makes the text not a number. The value is the
// decimal value rounded to the nearest x87 extended value (64-bit
// significand), then rounded again to the nearest double, both times ties to
// even; too large magnitudes give an infinity, too small ones a signed zero.
// Returns std::nullopt when the text is not a number.
std::optional<double> ParseNumber(std::string_view text);

}  // namespace calc
