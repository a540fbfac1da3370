// SPDX-License-Identifier: MIT
// An independent reading of the entry-box number syntax, used only to check
// calc::ParseNumber. It is written for plainness, not speed: the syntax is
// walked one rule at a time and the value is rounded by GNU MPFR.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fuzz {

struct ReferenceNumeral {
  enum class Kind { kInf, kNan, kDigits };
  Kind kind = Kind::kDigits;
  bool negative = false;
  std::string int_digits;   // may be empty
  std::string frac_digits;  // may be empty
  bool exp_negative = false;
  std::string exp_digits;  // may be empty ("1e+" has exponent 0)
};

// The syntax alone: the parts of the numeral, or nullopt when the text is not
// a number.
std::optional<ReferenceNumeral> ReferenceSyntax(std::string_view text);

struct ReferenceValue {
  long double extended = 0;  // the value rounded to the x87 extended format
  double value = 0;          // `extended` rounded to double
};

// The value of a numeral: decimal -> extended -> double, both roundings to
// nearest with ties to even, overflow to infinity and underflow to a signed
// zero.
ReferenceValue ReferenceValueOf(const ReferenceNumeral& numeral);

// The numeral rounded once, straight to double. Differs from
// ReferenceValueOf(...).value exactly on the double-rounding cases.
double DirectToDouble(const ReferenceNumeral& numeral);

// ReferenceSyntax and ReferenceValueOf together: what ParseNumber must return.
std::optional<double> ReferenceParseNumber(std::string_view text);

// Both doubles NaN, or the same bits (so +0 and -0 differ).
bool SameDouble(double a, double b);

// Printable form of an arbitrary byte string, for failure messages.
std::string Escaped(std::string_view text);

}  // namespace fuzz
