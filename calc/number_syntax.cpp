// SPDX-License-Identifier: MIT
#include "calc/number_syntax.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>

namespace calc {
namespace {

// Exponent magnitudes are held at this bound while reading. With at most 255
// digits in the numeral, anything beyond +-100000 is already far outside the
// extended range (about 3.6e-4951 .. 1.19e4932), so the bound changes no result.
constexpr std::int64_t kExponentBound = 100000;

// Numerals of up to 19 significant digits (below 2^64) with a decimal
// exponent in -27..27 are converted with a single extended multiplication or
// division: both operands are exact in the 64-bit significand (5^27 < 2^64),
// so the one rounding of that operation is the correct rounding. This relies
// on the x87 unit's default precision (extended) and rounding (to nearest),
// which nothing in the program changes.
constexpr int kFastMaxDigits = 19;
constexpr int kFastMaxExponent = 27;
constexpr std::array<long double, kFastMaxExponent + 1> kExactPowersOfTen = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

constexpr bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 32;
}
constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// ASCII-only case folding: no locale (a Turkish one folds "I" differently).
constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool EqualsWord(std::string_view text, std::string_view lower_word) {
  if (text.size() != lower_word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (AsciiLower(text[i]) != lower_word[i]) return false;
  }
  return true;
}

std::size_t SkipDigits(std::string_view s, std::size_t i) {
  while (i < s.size() && IsDigit(s[i])) ++i;
  return i;
}

locale_t CLocale() {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c_locale;
}

// The significant digits of a numeral: the integer run followed by the
// fraction run, with the leading and trailing zeros of the whole taken off
// (either run may then be empty, not both).
struct Digits {
  std::string_view integer;
  std::string_view fraction;
  std::size_t size() const { return integer.size() + fraction.size(); }
};

// Value of `digits` times 10^exponent, rounded to extended and then to double.
double ConvertMagnitude(const Digits& digits, std::int64_t exponent) {
  if (digits.size() <= kFastMaxDigits && exponent >= -kFastMaxExponent &&
      exponent <= kFastMaxExponent) {
    std::uint64_t mantissa = 0;
    for (char c : digits.integer) mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    for (char c : digits.fraction) mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    const long double m = static_cast<long double>(mantissa);  // exact
    const long double p =
        kExactPowersOfTen[static_cast<std::size_t>(exponent < 0 ? -exponent : exponent)];
    const long double extended = exponent < 0 ? m / p : m * p;
    return static_cast<double>(extended);
  }
  // Everything else goes to the C library's correctly rounding converter, but
  // only as a normalised "<digits>e<exponent>": no sign, blanks, decimal
  // point, hexadecimal or words, so neither its wider syntax nor the locale's
  // decimal separator can play a part.
  std::array<char, kMaxNumberBytes + 16> buffer;
  std::size_t n = digits.integer.copy(buffer.data(), digits.integer.size());
  n += digits.fraction.copy(buffer.data() + n, digits.fraction.size());
  buffer[n++] = 'e';
  const auto [end, ec] =
      std::to_chars(buffer.data() + n, buffer.data() + buffer.size() - 1, exponent);
  *end = '\0';
  (void)ec;  // cannot fail: the buffer holds any exponent within the bound
  const locale_t c_locale = CLocale();
  const long double extended = c_locale != static_cast<locale_t>(nullptr)
                                   ? strtold_l(buffer.data(), nullptr, c_locale)
                                   : strtold(buffer.data(), nullptr);
  return static_cast<double>(extended);
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
  if (text.find(',') != std::string_view::npos) return std::nullopt;

  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  std::string_view s = text.substr(first, last - first);
  if (s.empty() || s.size() > kMaxNumberBytes) return std::nullopt;

  bool negative = false;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
  }

  if (EqualsWord(s, "inf")) {
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  }
  if (EqualsWord(s, "nan")) return std::numeric_limits<double>::quiet_NaN();

  // digits [. digits] [(E|e) [+|-] digits], every run possibly empty.
  const std::size_t int_end = SkipDigits(s, 0);
  std::size_t i = int_end;
  std::size_t frac_begin = i;
  std::size_t frac_end = i;
  if (i < s.size() && s[i] == '.') {
    frac_begin = i + 1;
    frac_end = SkipDigits(s, frac_begin);
    i = frac_end;
  }
  std::int64_t exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    if (i + 1 == s.size()) return std::nullopt;  // "1e": the letter is last
    ++i;
    bool exponent_negative = false;
    if (s[i] == '+' || s[i] == '-') {
      exponent_negative = s[i] == '-';
      ++i;
    }
    const std::size_t exp_end = SkipDigits(s, i);
    for (; i < exp_end; ++i) {
      if (exponent < kExponentBound) exponent = exponent * 10 + (s[i] - '0');
    }
    if (exponent > kExponentBound) exponent = kExponentBound;
    if (exponent_negative) exponent = -exponent;
  }
  if (i != s.size()) return std::nullopt;

  // The value is (integer run, fraction run) as one integer times
  // 10^(exponent - fraction length). Leading zeros do not change it; each
  // trailing zero taken off raises the exponent by one.
  Digits digits{s.substr(0, int_end), s.substr(frac_begin, frac_end - frac_begin)};
  exponent -= static_cast<std::int64_t>(digits.fraction.size());
  const auto strip_leading = [](std::string_view& run) {
    run.remove_prefix(std::min(run.find_first_not_of('0'), run.size()));
    return !run.empty();
  };
  const auto strip_trailing = [&exponent](std::string_view& run) {
    const std::size_t keep = run.find_last_not_of('0') + 1;  // 0 when all zeros
    exponent += static_cast<std::int64_t>(run.size() - keep);
    run.remove_suffix(run.size() - keep);
    return !run.empty();
  };
  if (!strip_leading(digits.integer) && !strip_leading(digits.fraction)) {
    return negative ? -0.0 : 0.0;  // no digit but zeros: ".", "e5", "-.", "000"
  }
  if (!strip_trailing(digits.fraction)) strip_trailing(digits.integer);

  const double magnitude = ConvertMagnitude(digits, exponent);
  return negative ? -magnitude : magnitude;
}

}  // namespace calc
