// SPDX-License-Identifier: MIT
// The value of a decimal numeral, rounded first to the x87 extended format
// (64-bit significand, its exponent range with subnormals) and then to
// double, both times to nearest with ties to even. Computed with integer
// arithmetic only, so it is the same on every machine: no long double, no
// floating-point unit state, no C library conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace calc {

// Most significant digits a numeral can have (the entry's length bound).
inline constexpr std::size_t kMaxSignificantDigits = 255;

// The magnitude digits * 10^exponent, where `digits` is the concatenation of
// `integer_digits` and `fraction_digits`: decimal digits only, at most
// kMaxSignificantDigits of them, the first and the last not "0". Too large
// magnitudes give +infinity, too small ones +0.
double RoundDecimal(std::string_view integer_digits, std::string_view fraction_digits,
                    std::int64_t exponent);

}  // namespace calc
