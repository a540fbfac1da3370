// SPDX-License-Identifier: MIT
#include "calc/number_syntax.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <clocale>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "test_util.h"

namespace calc {
namespace {

using namespace std::string_view_literals;
using testing::Hex;
using testing::SameDouble;
using testing::Visible;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Accepted {
  std::string_view text;
  double value;
};

void ExpectAccepted(const std::vector<Accepted>& cases) {
  for (const Accepted& c : cases) {
    SCOPED_TRACE(Visible(c.text));
    const std::optional<double> value = ParseNumber(c.text);
    ASSERT_TRUE(value.has_value());
    EXPECT_TRUE(SameDouble(*value, c.value)) << Hex(*value) << " instead of " << Hex(c.value);
  }
}

void ExpectRejected(const std::vector<std::string_view>& texts) {
  for (std::string_view text : texts) {
    const std::optional<double> value = ParseNumber(text);
    EXPECT_FALSE(value.has_value()) << Visible(text) << " gave " << Hex(value.value_or(0));
  }
}

TEST(NumberSyntax, AcceptsPlainNumerals) {
  ExpectAccepted({
      {"5", 5.0},
      {" 5 ", 5.0},
      {"+5", 5.0},
      {"5.", 5.0},
      {".5", 0.5},
      {"007", 7.0},
      {"1.5e3", 1500.0},
      {"1.5E+3", 1500.0},
      {"15e2", 1500.0},
      {"1e-3", 0.001},
      {"-5", -5.0},
      {"10", 10.0},
      {"0.1", 0.1},
      {"4.7", 4.7},
      {"123456789", 123456789.0},
      {"1.7", 1.7},
      {"7.2", 7.2},
      {"000.000100e+0004", 1.0},
  });
}

TEST(NumberSyntax, EmptyDigitRunsGiveSignedZero) {
  ExpectAccepted({
      {".", 0.0},
      {"e5", 0.0},
      {"E+", 0.0},
      {"-.", -0.0},
      {"+.", 0.0},
      {".e1", 0.0},
      {"-e-", -0.0},
      {"-0", -0.0},
      {"000", 0.0},
      {"-0.000e99", -0.0},
  });
}

TEST(NumberSyntax, ExponentLetterMayNotBeLastButItsDigitsMayBeMissing) {
  ExpectAccepted({{"1e+", 1.0}, {"1e-", 1.0}, {"2.5E-", 2.5}, {"1e+0", 1.0}});
  ExpectRejected({"1e", "5e", "e", "E", "-e", "1.e", ".e", " 1e "});
}

TEST(NumberSyntax, WordsInAnyAsciiCase) {
  ExpectAccepted({
      {"inf", kInf},
      {"INF", kInf},
      {"+Inf", kInf},
      {"iNf", kInf},
      {"-inf", -kInf},
      {"-INF", -kInf},
      {"nan", kNaN},
      {"NaN", kNaN},
      {"-nan", kNaN},
      {"+NAN", kNaN},
      {" inf\t", kInf},
  });
  // Turkish dotted capital and dotless small i are not ASCII letters.
  ExpectRejected({"Infinity", "infinity", "INFINITY", "in", "na", "nan(1)", "nan()", "infx",
                  "\xc4\xb0nf", "\xc4\xb1nf", "-\xc4\xb0NF", "inf5", "5inf", "- inf", "--inf"});
}

TEST(NumberSyntax, CommaAnywhereRejects) {
  ExpectRejected({"1,5", "1,000", ",", "5,", ",5", " 5 ,", "inf,", "1e5,", "\t,\t", "1.5,0"});
}

TEST(NumberSyntax, RejectsWhatIsNotTheNumeral) {
  ExpectRejected({
      "",
      " ",
      "\t\n",
      "$10",
      "1 5",
      "--5",
      "+-5",
      "-+5",
      "- 5",
      "-",
      "+",
      "abc",
      "1e5x",
      "1.2.3",
      "1..2",
      "1e5.5",
      "1e++5",
      "1e+-5",
      "1e 5",
      "1 e5",
      "0x10",
      "0X1p3",
      "1_000",
      "1'000",
      "5%",
      "1/2",
      "5d",
      "5f",
      "1e5e5",
      "\xef\xbc\x95",
      "5\xc2\xb5",
      // A no-break space is not stripped: only bytes 0..32 are.
      "\xc2\xa0"
      "5",
      "5\xc2\xa0",
      // DEL and bytes above 127 are neither blanks nor digits.
      "5\x7f",
      "\x7f"
      "5",
      "\x80",
      "5\xff",
  });
}

TEST(NumberSyntax, StripsEveryByteFrom0To32AtBothEnds) {
  std::string all_blanks;
  for (int c = 0; c <= 32; ++c) all_blanks += static_cast<char>(c);
  const std::string text = all_blanks + "12.5" + all_blanks;
  ExpectAccepted({{text, 12.5}, {"\0 5\0"sv, 5.0}, {"\r\n-inf\v\f", -kInf}});
  // Inside the text the same bytes are an error.
  ExpectRejected({"1\t5",
                  "1\0"
                  "5"sv,
                  "-\n5",
                  "1e\x01"
                  "5"});
  ExpectRejected({all_blanks});
}

TEST(NumberSyntax, LengthBoundIsCountedAfterStripping) {
  const std::string longest = "1" + std::string(kMaxNumberBytes - 1, '0');  // 255 bytes: 1e254
  ExpectAccepted({{longest, 1e254}, {"  \t" + longest + "\n ", 1e254}});
  const std::string small = "0." + std::string(kMaxNumberBytes - 3, '0') + "5";  // 5e-253
  ASSERT_EQ(small.size(), kMaxNumberBytes);
  ExpectAccepted({{small, 5e-253}});
  const std::string padded_one = std::string(kMaxNumberBytes - 1, '0') + "1";
  ExpectAccepted({{padded_one, 1.0}});
  ExpectRejected({longest + "0", std::string(kMaxNumberBytes + 1, '0'),
                  "+" + std::string(kMaxNumberBytes, '7')});
}

TEST(NumberSyntax, RangeEndsGiveInfinityOrSignedZeroWithoutError) {
  ExpectAccepted({
      // Inside the extended range but beyond double: still infinity.
      {"1e4000", kInf},
      {"-1e4000", -kInf},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"1e5000", kInf},
      {"1e-5000", 0.0},
      {"1.7976931348623157e308", 0x1.fffffffffffffp+1023},
      {"1.7976931348623159e308", kInf},
      {"4.9406564584124654e-324", 0x0.0000000000001p-1022},
      {"2.4703282292062328e-324", 0x0.0000000000001p-1022},
      {"2.4703282292062327e-324", 0.0},
      {"2.2250738585072014e-308", 0x1p-1022},
  });
}

TEST(NumberSyntax, HugeExponentDigitStrings) {
  ExpectAccepted({
      {"1e000000000000000000000005", 1e5},
      {"1e-000000000000000000000005", 1e-5},
      {"1e99999999999999999999", kInf},
      {"-1e99999999999999999999", -kInf},
      {"1e-99999999999999999999", 0.0},
      {"0e99999999999999999999", 0.0},
      {"0.00000000000000000000000000001e99999999999999999999", kInf},
      // Digits that a narrow exponent counter would wrap around on.
      {"1e18446744073709551617", kInf},
      {"1e-18446744073709551617", 0.0},
      {"1e4294967297", kInf},
      {"12345e-99999", 0.0},
  });
}

// Texts whose value rounded first to the 64-bit significand and then to double
// differs from the value rounded straight to double. They were found by
// tests/calc/find_double_rounding.py, which rounds exactly with rational
// arithmetic; `twice` is what the entry must give, `direct` what a plain
// decimal-to-double conversion (strtod) gives.
struct DoubleRounding {
  std::string_view text;
  double twice;
  double direct;
};
const std::vector<DoubleRounding>& DoubleRoundingCases() {
  static const std::vector<DoubleRounding> cases = {
      // Up to 19 digits and a power of ten up to 27.
      {"215761e20", 0x1.1d8eab9852ae0p+84, 0x1.1d8eab9852ae1p+84},
      {"83e25", 0x1.5747ab143e354p+89, 0x1.5747ab143e353p+89},
      {"8609e26", 0x1.5bb6f942546eep+99, 0x1.5bb6f942546efp+99},
      {"8.609e29", 0x1.5bb6f942546eep+99, 0x1.5bb6f942546efp+99},
      {"2877e-6", 0x1.791819d2391d6p-9, 0x1.791819d2391d5p-9},
      {"0.002877", 0x1.791819d2391d6p-9, 0x1.791819d2391d5p-9},
      {"19915e-27", 0x1.81364db41b89ap-76, 0x1.81364db41b899p-76},
      // Larger powers of ten.
      {"581e29", 0x1.6ea99ccb6f320p+105, 0x1.6ea99ccb6f31fp+105},
      {"7527e30", 0x1.731c18b6afc7ap+112, 0x1.731c18b6afc79p+112},
      {"21861e36", 0x1.00f98dce4256ap+134, 0x1.00f98dce4256bp+134},
      {"971e-300", 0x1.4522c9e2190c0p-987, 0x1.4522c9e2190c1p-987},
      // Into the double subnormals.
      {"1973e-311", 0x0.e2ff9114fca96p-1022, 0x0.e2ff9114fca97p-1022},
      // Many digits: 2^53 + 1 and a little more. Straight to double that is
      // above the midpoint; the extended step drops the little more first.
      {"9007199254740993.0000000001", 0x1p53, 0x1.0000000000001p53},
      {"9.0071992547409930000000001e15", 0x1p53, 0x1.0000000000001p53},
      // Just below the midpoint between the largest double and 2^1024: the
      // extended rounding reaches the midpoint, and the tie goes to 2^1024.
      {"1.797693134862315807912e308", kInf, 0x1.fffffffffffffp+1023},
  };
  return cases;
}

// The C library's own conversions, read in the C locale's number format
// whatever locale the run is in.
#if defined(_WIN32)
// mingw-w64's own (correctly rounded; Windows' msvcrt.dll has no 80-bit long
// double, and its strtod is not correctly rounded), with the C locale in
// force while they read.
class CNumbers {
 public:
  CNumbers() : saved_(std::setlocale(LC_NUMERIC, nullptr)) { std::setlocale(LC_NUMERIC, "C"); }
  ~CNumbers() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
  CNumbers(const CNumbers&) = delete;
  CNumbers& operator=(const CNumbers&) = delete;
  bool Valid() const { return true; }
  double Strtod(const std::string& text) const { return __mingw_strtod(text.c_str(), nullptr); }
  long double Strtold(const std::string& text) const {
    return __mingw_strtold(text.c_str(), nullptr);
  }

 private:
  std::string saved_;
};
#else
class CNumbers {
 public:
  CNumbers() : c_locale_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {}
  ~CNumbers() {
    if (Valid()) freelocale(c_locale_);
  }
  CNumbers(const CNumbers&) = delete;
  CNumbers& operator=(const CNumbers&) = delete;
  bool Valid() const { return c_locale_ != static_cast<locale_t>(nullptr); }
  double Strtod(const std::string& text) const {
    return strtod_l(text.c_str(), nullptr, c_locale_);
  }
  long double Strtold(const std::string& text) const {
    return strtold_l(text.c_str(), nullptr, c_locale_);
  }

 private:
  locale_t c_locale_;
};
#endif

TEST(NumberSyntax, RoundsToExtendedFirstThenToDouble) {
  const CNumbers c_library;
  ASSERT_TRUE(c_library.Valid());
  for (const DoubleRounding& c : DoubleRoundingCases()) {
    SCOPED_TRACE(c.text);
    const std::optional<double> value = ParseNumber(c.text);
    ASSERT_TRUE(value.has_value());
    EXPECT_TRUE(SameDouble(*value, c.twice)) << Hex(*value);
    // The case is a real one: the C library's direct conversion differs.
    const std::string text(c.text);
    EXPECT_TRUE(SameDouble(c_library.Strtod(text), c.direct));
    EXPECT_FALSE(SameDouble(c.twice, c.direct));
  }
}

// Short numerals (the power-of-ten table) against the C library's conversion
// to the x87 extended format, where long double is that format.
TEST(NumberSyntax, ShortNumeralsAgreeWithTheCLibrarysExtendedConversion) {
  if (std::numeric_limits<long double>::digits != 64 ||
      std::numeric_limits<long double>::max_exponent != 16384) {
    GTEST_SKIP() << "long double is not the x87 extended format here";
  }
  const CNumbers c_library;
  ASSERT_TRUE(c_library.Valid());
  std::mt19937_64 random(20261214);
  int mismatches = 0;
  for (int n = 0; n < 50000 && mismatches < 10; ++n) {
    const int digit_count = 1 + static_cast<int>(random() % 19);
    std::string digits;
    for (int i = 0; i < digit_count; ++i) digits += static_cast<char>('0' + random() % 10);
    const auto point = static_cast<std::size_t>(random() % (digits.size() + 1));
    const int exponent = static_cast<int>(random() % 61) - 30;
    const std::string text =
        digits.substr(0, point) + "." + digits.substr(point) + "e" + std::to_string(exponent);
    const double expected = static_cast<double>(c_library.Strtold(text));
    const std::optional<double> value = ParseNumber(text);
    if (!value || !SameDouble(*value, expected)) {
      ++mismatches;
      ADD_FAILURE() << text << ": " << Hex(value.value_or(-1)) << " instead of " << Hex(expected);
    }
  }
}

// What is accepted, against the syntax written as a regular expression.
TEST(NumberSyntax, AcceptsExactlyWhatTheGrammarDescribes) {
  const std::regex grammar(
      "[\\x01- ]*[+-]?(inf|nan|[0-9]*(\\.[0-9]*)?([eE][+-]?[0-9]*)?)[\\x01- ]*",
      std::regex::icase | std::regex::optimize);
  const std::string alphabet = "0123456789.eE+-, \tinfaNIx\x7f";
  std::mt19937 random(42);
  for (int n = 0; n < 30000; ++n) {
    std::string text;
    const std::size_t length = random() % 9;
    for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    const std::string stripped = [&] {
      const std::size_t first = text.find_first_not_of(" \t");
      return first == std::string::npos
                 ? std::string()
                 : text.substr(first, text.find_last_not_of(" \t") - first + 1);
    }();
    const bool expected = std::regex_match(text, grammar) && !stripped.empty() && stripped != "+" &&
                          stripped != "-" && stripped.back() != 'e' && stripped.back() != 'E';
    EXPECT_EQ(ParseNumber(text).has_value(), expected) << Visible(text);
  }
}

TEST(NumberSyntax, NoLocaleChangesTheResult) {
  const std::vector<Accepted> accepted = {
      {"1.5", 1.5},
      {"2.5e-3", 0.0025},
      {"INF", kInf},
      {"iNf", kInf},
      {"NAN", kNaN},
      {"1e+", 1.0},
      {".", 0.0},
      {"7527e30", 0x1.731c18b6afc7ap+112},
      {"1973e-311", 0x0.e2ff9114fca96p-1022},
  };
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  int locales_tried = 0;
#if defined(_WIN32)
  const auto names = {"Russian_Russia.1251", "Turkish_Turkey.1254", "C"};
#else
  const auto names = {"ru_RU.UTF-8", "tr_TR.UTF-8", "C"};
#endif
  for (const char* name : names) {
    if (std::setlocale(LC_ALL, name) == nullptr) continue;
    ++locales_tried;
    SCOPED_TRACE(name);
    ExpectAccepted(accepted);
    ExpectRejected({"1,5", "nIn", "0x10", " -inf x"});
  }
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_GE(locales_tried, 3)
      << "ru_RU.UTF-8 and tr_TR.UTF-8 must be installed (scripts/install-deps)";
}

// When the test run was started under a locale, it must really be in force;
// otherwise the second and third runs of this suite would prove nothing.
TEST(NumberSyntax, EnvironmentLocaleIsInForce) {
  const char* wanted = std::getenv("LC_ALL");
  if (wanted == nullptr || *wanted == '\0') GTEST_SKIP() << "LC_ALL not set";
#if defined(_WIN32)
  // Under Wine, LC_ALL picks the Windows user's locale, which the run-time
  // names in its own way.
  const std::string in_force = std::setlocale(LC_ALL, nullptr);
  if (std::string_view(wanted).starts_with("ru_RU")) {
    ASSERT_TRUE(in_force.starts_with("Russian_")) << in_force;
  } else if (std::string_view(wanted).starts_with("tr_TR")) {
    ASSERT_TRUE(in_force.starts_with("Turkish_")) << in_force;
  }
#else
  ASSERT_STREQ(std::setlocale(LC_ALL, nullptr), wanted);
#endif
  if (std::string_view(wanted).starts_with("ru_RU")) {
    // The C library's own conversion stops at the "." here.
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(std::strtod("1.5", nullptr), 1.0);
  }
  EXPECT_EQ(ParseNumber("1.5"), 1.5);
}

}  // namespace
}  // namespace calc
