// SPDX-License-Identifier: MIT
#include "calc/number_syntax.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/ascii.h"
#include "calc/decimal_rounding.h"

namespace calc {
namespace {

// Exponent magnitudes are held at this bound while reading. With at most 255
// digits in the numeral, anything beyond +-100000 is already far outside the
// extended range (about 3.6e-4951 .. 1.19e4932), so the bound changes no result.
constexpr std::int64_t kExponentBound = 100000;
static_assert(kMaxNumberBytes <= kMaxSignificantDigits);

constexpr bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 32;
}
constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool EqualsWord(std::string_view text, std::string_view lower_word) {
  if (text.size() != lower_word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // ASCII-only case folding: no locale (a Turkish one folds "I" differently).
    if (base::AsciiLower(text[i]) != lower_word[i]) return false;
  }
  return true;
}

std::size_t SkipDigits(std::string_view s, std::size_t i) {
  while (i < s.size() && IsDigit(s[i])) ++i;
  return i;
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
  std::string_view integer = s.substr(0, int_end);
  std::string_view fraction = s.substr(frac_begin, frac_end - frac_begin);
  exponent -= static_cast<std::int64_t>(fraction.size());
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
  if (!strip_leading(integer) && !strip_leading(fraction)) {
    return negative ? -0.0 : 0.0;  // no digit but zeros: ".", "e5", "-.", "000"
  }
  if (!strip_trailing(fraction)) strip_trailing(integer);

  const double magnitude = RoundDecimal(integer, fraction, exponent);
  return negative ? -magnitude : magnitude;
}

}  // namespace calc
