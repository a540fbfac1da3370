// SPDX-License-Identifier: MIT
// calc::ParseNumber against an independent reading of the same syntax with
// MPFR doing the rounding, on a large generated set of texts.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "calc/number_syntax.h"
#include "tests/fuzz/number_cases.h"
#include "tests/fuzz/reference_number.h"

namespace {

using fuzz::Escaped;
using fuzz::ReferenceNumeral;
using fuzz::SameDouble;

constexpr std::uint64_t kSeed = 20261214;
constexpr int kMismatchesShown = 20;

std::string Describe(const std::optional<double>& v) {
  if (!v) return "not a number";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g (%a)", *v, *v);
  return buf;
}

bool SameLongDouble(long double a, long double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

// The reference itself, against glibc's strtold (correctly rounded to the
// extended format) and the hardware's extended -> double conversion: two
// independent routes to the same two roundings. False when they disagree.
bool ReferenceMatchesLibc(const ReferenceNumeral& n, const fuzz::ReferenceValue& ref) {
  if (n.kind != ReferenceNumeral::Kind::kDigits) return true;
  if (n.int_digits.empty() && n.frac_digits.empty()) return true;  // strtold reads no number
  std::string numeral = (n.negative ? "-" : "") + n.int_digits + "." + n.frac_digits;
  if (!n.exp_digits.empty()) numeral += (n.exp_negative ? "e-" : "e") + n.exp_digits;
  char* end = nullptr;
  const long double via_libc = std::strtold(numeral.c_str(), &end);
  return end == numeral.c_str() + numeral.size() && SameLongDouble(ref.extended, via_libc) &&
         SameDouble(ref.value, static_cast<double>(ref.extended));
}

TEST(NumberSyntaxDifferential, AgreesWithReferenceOnGeneratedSet) {
  struct Tally {
    std::size_t compared = 0;
    std::size_t numbers = 0;
    std::size_t double_rounding = 0;
    std::size_t mismatches = 0;
  };
  std::map<std::string, Tally> families;
  Tally total;
  std::size_t reference_faults = 0;
  const std::vector<fuzz::NumberCase> cases = fuzz::GenerateNumberCases(kSeed);
  std::vector<std::optional<double>> expectations;
  expectations.reserve(cases.size());
  for (const fuzz::NumberCase& c : cases) {
    Tally& family = families[c.family];
    const auto numeral = fuzz::ReferenceSyntax(c.text);
    std::optional<double> expected;
    if (numeral) {
      const fuzz::ReferenceValue ref = fuzz::ReferenceValueOf(*numeral);
      expected = ref.value;
      ++family.numbers;
      ++total.numbers;
      if (!SameDouble(ref.value, fuzz::DirectToDouble(*numeral))) {
        ++family.double_rounding;
        ++total.double_rounding;
      }
      if (!ReferenceMatchesLibc(*numeral, ref) && reference_faults++ < kMismatchesShown) {
        ADD_FAILURE() << "the reference disagrees with strtold on " << Escaped(c.text);
      }
    }
    expectations.push_back(expected);
    const std::optional<double> actual = calc::ParseNumber(c.text);
    ++family.compared;
    ++total.compared;
    const bool same =
        expected.has_value() == actual.has_value() && (!expected || SameDouble(*expected, *actual));
    if (!same) {
      ++family.mismatches;
      if (total.mismatches++ < kMismatchesShown) {
        ADD_FAILURE() << "input " << Escaped(c.text) << " (" << c.family << ")\n  expected "
                      << Describe(expected) << "\n  actual   " << Describe(actual);
      }
    }
  }
  for (const auto& [name, t] : families) {
    std::printf("%-18s %7zu compared, %7zu numbers, %6zu double-rounding, %zu mismatches\n",
                name.c_str(), t.compared, t.numbers, t.double_rounding, t.mismatches);
  }
  std::printf("%-18s %7zu compared, %7zu numbers, %6zu double-rounding, %zu mismatches\n", "total",
              total.compared, total.numbers, total.double_rounding, total.mismatches);
  EXPECT_EQ(total.mismatches, 0u);
  EXPECT_EQ(reference_faults, 0u);
  // The set must keep reaching the places it is built for.
  EXPECT_GE(total.compared, 200000u);
  EXPECT_GE(total.double_rounding, 1000u);
  EXPECT_GE(total.numbers, total.compared / 2);
  EXPECT_GE(total.compared - total.numbers, 20000u);

  // The user's locale must not matter: a decimal comma (Russian) or the
  // Turkish dotless i in "inf" and "nan". Every fifth case, and all of the
  // short hand-written ones, again under each.
  for (const char* name : {"ru_RU.UTF-8", "tr_TR.UTF-8", "ru_RU.KOI8-R"}) {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, name) == nullptr) {
      ADD_FAILURE() << "locale " << name << " is missing (scripts/install-deps makes it)";
      continue;
    }
    std::size_t compared = 0;
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
      if (i % 5 != 0 && cases[i].text.size() > 24) continue;
      const std::optional<double> actual = calc::ParseNumber(cases[i].text);
      ++compared;
      const std::optional<double>& expected = expectations[i];
      if (expected.has_value() != actual.has_value() ||
          (expected && !SameDouble(*expected, *actual))) {
        if (mismatches++ < kMismatchesShown) {
          ADD_FAILURE() << "under " << name << ", input " << Escaped(cases[i].text)
                        << "\n  expected " << Describe(expected) << "\n  actual   "
                        << Describe(actual);
        }
      }
    }
    std::setlocale(LC_ALL, saved.c_str());
    std::printf("under %-12s %7zu compared, %zu mismatches\n", name, compared, mismatches);
    EXPECT_EQ(mismatches, 0u) << name;
  }
}

struct Known {
  const char* text;
  double value;  // used when `number`
  bool number;
};

// Facts that follow from the syntax rules alone, to pin the reference down.
TEST(NumberSyntaxDifferential, ReferenceKnowsTheRules) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const Known table[] = {
      {" 5 ", 5, true},
      {"+5", 5, true},
      {".5", 0.5, true},
      {"1.5E+3", 1500, true},
      {"1e+", 1, true},
      {"1e-", 1, true},
      {".", 0, true},
      {"e5", 0, true},
      {"-.", -0.0, true},
      {"-0", -0.0, true},
      {"-1e-400", -0.0, true},
      {"1e4000", kInf, true},
      {"-InF", -kInf, true},
      {"1e99999999999999999999999999", kInf, true},
      {"1e-99999999999999999999999999", 0, true},
      {"0e99999999999999999999999999", 0, true},
      // 1 + 2^-53 is halfway between 1 and the next double: ties to even.
      {"1.00000000000000011102230246251565404236316680908203125", 1, true},
      // 1 + 2^-53 + 2^-66 lies within half an extended ulp of that halfway
      // point, so the extended value is the halfway point and the second
      // rounding goes to even (a single rounding would go up).
      {"1.000000000000000111035854989671722847788259969092905521392822265625", 1, true},
      {"", 0, false},
      {"+", 0, false},
      {"1e", 0, false},
      {"e", 0, false},
      {"1,5", 0, false},
      {"1 5", 0, false},
      {"- 5", 0, false},
      {"Infinity", 0, false},
      {"\xc2\xa0"
       "5",
       0, false},
  };
  for (const Known& k : table) {
    const std::optional<double> v = fuzz::ReferenceParseNumber(k.text);
    ASSERT_EQ(v.has_value(), k.number) << k.text;
    if (k.number) {
      EXPECT_TRUE(SameDouble(*v, k.value)) << k.text << " gave " << *v;
    }
  }
  const auto nan = fuzz::ReferenceParseNumber("-nAn");
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(*nan));
  const auto double_rounded = fuzz::ReferenceSyntax(table[17].text);
  ASSERT_TRUE(double_rounded.has_value());
  EXPECT_EQ(fuzz::DirectToDouble(*double_rounded), 1 + 0x1p-52);
  const std::string longest(255, '7');
  EXPECT_TRUE(fuzz::ReferenceParseNumber(" " + longest + "\t").has_value());
  EXPECT_FALSE(fuzz::ReferenceParseNumber(longest + "7").has_value());
}

}  // namespace
