// SPDX-License-Identifier: MIT
#include "tests/fuzz/reference_number.h"

#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace fuzz {
namespace {

constexpr std::size_t kMaxBytes = 255;

// The x87 extended format in MPFR's terms. MPFR writes a number as
// m * 2^e with 0.5 <= m < 1.
// - Largest finite value: (2 - 2^-63) * 2^16383 = (1 - 2^-64) * 2^16384,
//   so emax = 16384.
// - Smallest normal value: 2^-16382 (biased exponent 1, bias 16383), which is
//   0.5 * 2^-16381. Subnormals keep that scale and have 63 fraction bits, so
//   the smallest subnormal is 2^(-16382 - 63) = 2^-16445 = 0.5 * 2^-16444.
//   mpfr_subnormalize needs emin to be the exponent of that smallest
//   subnormal: emin = -16444. It then rounds a value of exponent e to
//   e - emin + 1 bits when that is below 64, i.e. to a multiple of 2^-16445;
//   the smallest normal (e = -16381) keeps all 64 bits, as it must.
constexpr mpfr_prec_t kExtendedPrecision = 64;
constexpr mpfr_exp_t kExtendedEmin = -16444;
constexpr mpfr_exp_t kExtendedEmax = 16384;

// Powers of ten beyond these decide the outcome on their own: the largest
// extended value is about 1.19e4932 and the smallest subnormal about
// 3.65e-4951. Values are in [10^(m-1), 10^m) for a decimal magnitude m.
constexpr long kInfiniteMagnitude = 5000;
constexpr long kZeroMagnitude = -5000;
// Exponent digits are read up to this bound. A numeral holds at most 255
// digits, so any bigger exponent lands beyond the two magnitudes above.
constexpr long kExponentCap = 1'000'000;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsWord(std::string_view text, std::string_view lower_word) {
  if (text.size() != lower_word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (AsciiLower(text[i]) != lower_word[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<ReferenceNumeral> ReferenceSyntax(std::string_view text) {
  if (text.find(',') != std::string_view::npos) return std::nullopt;

  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  const std::string_view s = text.substr(begin, end - begin);
  if (s.empty() || s.size() > kMaxBytes) return std::nullopt;

  ReferenceNumeral n;
  std::size_t i = 0;
  if (s[0] == '+' || s[0] == '-') {
    n.negative = s[0] == '-';
    i = 1;
  }
  const std::string_view body = s.substr(i);
  if (body.empty()) return std::nullopt;
  if (IsWord(body, "inf")) {
    n.kind = ReferenceNumeral::Kind::kInf;
    return n;
  }
  if (IsWord(body, "nan")) {
    n.kind = ReferenceNumeral::Kind::kNan;
    return n;
  }

  std::size_t p = 0;
  while (p < body.size() && IsDigit(body[p])) n.int_digits += body[p++];
  if (p < body.size() && body[p] == '.') {
    ++p;
    while (p < body.size() && IsDigit(body[p])) n.frac_digits += body[p++];
  }
  if (p < body.size() && (body[p] == 'e' || body[p] == 'E')) {
    if (p + 1 == body.size()) return std::nullopt;  // the letter may not end the text
    ++p;
    if (body[p] == '+' || body[p] == '-') {
      n.exp_negative = body[p] == '-';
      ++p;
    }
    while (p < body.size() && IsDigit(body[p])) n.exp_digits += body[p++];
  }
  if (p != body.size()) return std::nullopt;
  return n;
}

namespace {

struct Format {
  mpfr_prec_t precision;
  mpfr_exp_t emin;
  mpfr_exp_t emax;
};

// The extended format as above; the double format the same way
// (largest (1 - 2^-53) * 2^1024, smallest subnormal 2^-1074 = 0.5 * 2^-1073).
constexpr Format kExtended = {kExtendedPrecision, kExtendedEmin, kExtendedEmax};
constexpr Format kDouble = {53, -1073, 1024};

// Sets `x` (of the format's precision) to the magnitude of a digit numeral,
// rounded to nearest, ties to even, as the format would hold it.
void RoundMagnitude(const ReferenceNumeral& n, const Format& format, mpfr_t x) {
  std::string significant = n.int_digits + n.frac_digits;
  const std::size_t first = significant.find_first_not_of('0');
  if (first == std::string::npos) {
    mpfr_set_zero(x, 1);
    return;
  }
  significant.erase(0, first);

  long exponent = 0;
  for (char c : n.exp_digits) {
    exponent = exponent * 10 + (c - '0');
    if (exponent > kExponentCap) {
      exponent = kExponentCap;
      break;
    }
  }
  if (n.exp_negative) exponent = -exponent;
  // value = significant * 10^scale
  const long scale = exponent - static_cast<long>(n.frac_digits.size());
  const long magnitude = scale + static_cast<long>(significant.size());
  if (magnitude > kInfiniteMagnitude) {
    mpfr_set_inf(x, 1);
    return;
  }
  if (magnitude < kZeroMagnitude) {
    mpfr_set_zero(x, 1);
    return;
  }

  const std::string numeral = significant + "e" + std::to_string(scale);
  const mpfr_exp_t saved_emin = mpfr_get_emin();
  const mpfr_exp_t saved_emax = mpfr_get_emax();
  mpfr_set_emin(format.emin);
  mpfr_set_emax(format.emax);
  char* stop = nullptr;
  int ternary = mpfr_strtofr(x, numeral.c_str(), &stop, 10, MPFR_RNDN);
  if (stop != numeral.c_str() + numeral.size()) {
    std::fprintf(stderr, "reference: MPFR did not read all of %s\n", numeral.c_str());
    std::abort();
  }
  ternary = mpfr_check_range(x, ternary, MPFR_RNDN);
  mpfr_subnormalize(x, ternary, MPFR_RNDN);
  mpfr_set_emin(saved_emin);
  mpfr_set_emax(saved_emax);
}

}  // namespace

ReferenceValue ReferenceValueOf(const ReferenceNumeral& n) {
  ReferenceValue out;
  if (n.kind == ReferenceNumeral::Kind::kNan) {
    out.extended = std::numeric_limits<long double>::quiet_NaN();
    out.value = std::numeric_limits<double>::quiet_NaN();
    return out;
  }
  if (n.kind == ReferenceNumeral::Kind::kInf) {
    out.extended = std::numeric_limits<long double>::infinity();
    out.value = std::numeric_limits<double>::infinity();
  } else {
    mpfr_t x;
    mpfr_init2(x, kExtended.precision);
    RoundMagnitude(n, kExtended, x);
    // Exact: a 64-bit value inside the extended range.
    out.extended = mpfr_get_ld(x, MPFR_RNDN);
    // The second rounding starts from the extended value, not from the decimal.
    out.value = mpfr_get_d(x, MPFR_RNDN);
    mpfr_clear(x);
  }
  if (n.negative) {
    out.extended = -out.extended;
    out.value = -out.value;
  }
  return out;
}

double DirectToDouble(const ReferenceNumeral& n) {
  if (n.kind != ReferenceNumeral::Kind::kDigits) return ReferenceValueOf(n).value;
  mpfr_t x;
  mpfr_init2(x, kDouble.precision);
  RoundMagnitude(n, kDouble, x);
  const double magnitude = mpfr_get_d(x, MPFR_RNDN);
  mpfr_clear(x);
  return n.negative ? -magnitude : magnitude;
}

std::optional<double> ReferenceParseNumber(std::string_view text) {
  const auto numeral = ReferenceSyntax(text);
  if (!numeral) return std::nullopt;
  return ReferenceValueOf(*numeral).value;
}

bool SameDouble(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

std::string Escaped(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u >= 32 && u < 127) {
      out += c;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      out += buf;
    }
  }
  out += '"';
  return out;
}

}  // namespace fuzz
