// SPDX-License-Identifier: MIT
// Writes the golden table that calc_tests checks on every architecture
// (tests/calc/golden_table.txt): for a few hundred entry texts, the value
// ParseNumber must give and, for that inductance, the seven counts of the
// window before and after rounding to an integer. Everything here comes from
// the MPFR reference, none of it from calc/.
//
//   make_golden_table > tests/calc/golden_table.txt
#include <inttypes.h>  // before mpfr.h, for mpfr_get_sj
#include <mpfr.h>

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/fuzz/number_cases.h"
#include "tests/fuzz/reference_number.h"

namespace {

constexpr std::uint64_t kSeed = 20261214;
constexpr double kOwnDiameter = 4.0;
constexpr const char* kStandardDiameters[] = {"1.7", "2", "3", "5.5", "7.2"};

// Texts chosen by hand: the examples of the entry's description, cases whose
// result differs between a plain double reading and the two roundings (both
// directions), the ends of both formats, long numerals, and inductances whose
// counts go wrong when the formulas keep excess precision (x87).
const char* const kChosenTexts[] = {
    "", " ", "5", " 5 ", "+5", "5.", ".5", "007", "1.5e3", "1.5E+3", "15e2", "1e-3", "-5", "-inf",
    "-0", "-1e-400", "1,5", "$10", "1e", "1e+", ".", "e5", "inf", "INF", "nan", "-nan", "1e4000",
    "1e-400", "Infinity", "10", "100", "1", "9", "25", "49", "4.7", "0.47", "123456789", "2.5",
    "22", "150", "1000", "0.1", "1.7", "7.2", "5.5", "3.3e35", "1e300",
    // Double rounding, landing below and above the direct result.
    "215761e20", "83e25", "8609e26", "2877e-6", "0.002877", "19915e-27", "581e29", "7527e30",
    "21861e36", "971e-300", "1973e-311", "9007199254740993.0000000001",
    "9.0071992547409930000000001e15",
    // A tie of the extended rounding between two short-numeral products.
    "3e27", "9223372036854776833", "18446744073709551615",
    // Double subnormals and the double range's ends.
    "4.9406564584124654e-324", "2.4703282292062328e-324", "2.4703282292062327e-324",
    "2.2250738585072014e-308", "2.2250738585072011e-308", "1.7976931348623157e308",
    "1.7976931348623158e308", "1.7976931348623159e308", "1e-320", "123e-320",
    // The extended format's ends: the largest finite value and half the
    // smallest subnormal, and their neighbours.
    "1.18973149535723176502e4932", "1.18973149535723176508e4932", "1.1897314953572317651e4932",
    "3.64519953188247460253e-4951", "1.82259976594123730126e-4951", "1.82259976594123730127e-4951",
    "1.8225997659412373012e-4951", "1e-4951", "9.9e4931",
    // Long numerals up to the length bound.
    "1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "00000000000000000000000000000000000000000000000000000000000000000",
    "0."
    "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000005",
    "3.14159265358979323846264338327950288419716939937510582097494459230781640628620899862803482534"
    "211706798214808651328230664709384460955058223172535940812848111745028410270193852110555964462"
    "294895493038196442881097566593344612847564823378678316527120190914",
    // Square roots and quotients that x87 rounds twice.
    "25.000000000000004", "9.000000000000002", "1.0000000000000002", "172.7", "2177", "272.1",
    "345.4", "0.9999999999999999", "48.99999999999999", "2.0000000000000004"};

// Families of the generated set and how many texts of each go into the
// table: those whose two roundings differ from one rounding first.
struct Family {
  const char* name;
  int double_rounding;
  int others;
};
constexpr Family kFamilies[] = {
    {"double-rounding", 40, 5}, {"double-midpoint", 40, 10}, {"extended-midpoint", 20, 20},
    {"boundary", 30, 20},       {"double-value", 10, 10},    {"extended-value", 0, 20},
    {"length", 5, 15},          {"exponent-form", 0, 10},    {"structured-random", 3, 10},
};

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u > 32 && u < 127 && c != '"' && c != '\\') {
      out += c;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      out += buf;
    }
  }
  return out + "\"";
}

std::string Bits(double v) {
  if (std::isnan(v)) return "nan";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, std::bit_cast<std::uint64_t>(v));
  return buf;
}

// One IEEE double operation, rounded to nearest with ties to even, with the
// double format's exponent range and subnormals.
class DoubleOp {
 public:
  DoubleOp() {
    saved_emin_ = mpfr_get_emin();
    saved_emax_ = mpfr_get_emax();
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_inits2(53, a_, b_, r_, static_cast<mpfr_ptr>(nullptr));
  }
  ~DoubleOp() {
    mpfr_clears(a_, b_, r_, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_emin(saved_emin_);
    mpfr_set_emax(saved_emax_);
  }
  double Divide(double x, double y) {
    mpfr_set_d(a_, x, MPFR_RNDN);
    mpfr_set_d(b_, y, MPFR_RNDN);
    return Finish(mpfr_div(r_, a_, b_, MPFR_RNDN));
  }
  double Sqrt(double x) {
    mpfr_set_d(a_, x, MPFR_RNDN);
    return Finish(mpfr_sqrt(r_, a_, MPFR_RNDN));
  }
  double Multiply(double x, double y) {
    mpfr_set_d(a_, x, MPFR_RNDN);
    mpfr_set_d(b_, y, MPFR_RNDN);
    return Finish(mpfr_mul(r_, a_, b_, MPFR_RNDN));
  }
  double FromDecimal(const char* text) { return Finish(mpfr_set_str(r_, text, 10, MPFR_RNDN)); }

 private:
  double Finish(int ternary) {
    ternary = mpfr_check_range(r_, ternary, MPFR_RNDN);
    mpfr_subnormalize(r_, ternary, MPFR_RNDN);
    return mpfr_get_d(r_, MPFR_RNDN);
  }
  mpfr_exp_t saved_emin_;
  mpfr_exp_t saved_emax_;
  mpfr_t a_, b_, r_;
};

// The turn-count text of x: x rounded to an integer, ties to even, in
// decimal, or the texts chosen for counts with no signed 64-bit value.
std::string CountText(double x) {
  if (std::isnan(x)) return "\u2014";
  if (std::isinf(x)) return x > 0 ? "\u221e" : "-\u221e";
  mpfr_t n;
  mpfr_init2(n, 64);
  mpfr_set_d(n, x, MPFR_RNDN);
  mpfr_rint(n, n, MPFR_RNDN);  // ties to even
  std::string out;
  if (mpfr_cmp_si_2exp(n, -1, 63) >= 0 && mpfr_cmp_ui_2exp(n, 1, 63) < 0) {
    out = std::to_string(mpfr_get_sj(n, MPFR_RNDN));
  } else {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2e", x);
    out = buf;
  }
  mpfr_clear(n);
  return out;
}

void WriteLine(const std::string& text) {
  const std::optional<double> value = fuzz::ReferenceParseNumber(text);
  // What the window computes with: the entry's value, or 0 after an error box.
  const double L = value && !(*value < 0) ? *value : 0.0;
  DoubleOp op;
  std::vector<double> counts;
  std::vector<double> diameters = {kOwnDiameter};
  for (const char* d : kStandardDiameters) diameters.push_back(op.FromDecimal(d));
  for (double d : diameters) counts.push_back(op.Multiply(op.Sqrt(op.Divide(L, d)), 32.0));
  counts.push_back(op.Multiply(op.Sqrt(L), 8.5));

  std::string line = Quoted(text) + " " + (value ? Bits(*value) : "-");
  for (double x : counts) line += " " + Bits(x);
  for (double x : counts) line += " " + CountText(x);
  std::printf("%s\n", line.c_str());
}

}  // namespace

int main() {
  std::printf(
      "# Golden table of number entry and turn counts, written by make_golden_table from\n"
      "# the MPFR reference. One text a line:\n"
      "#   \"text\" value x1 .. x7 n1 .. n7\n"
      "# text: the entry's bytes, \\xNN for any byte outside \"!\"..\"~\" and for \" and \\;\n"
      "# value: ParseNumber's double as 16 hex digits of its bits, nan, or - when the\n"
      "# text is not a number; x1 .. x7: the counts before rounding to an integer for\n"
      "# the inductance the window computes with (the value, or 0 when the text is\n"
      "# rejected or negative), own former d = 4, MLT-0.125 .. MLT-2, ferrite rod;\n"
      "# n1 .. n7: the texts of those counts.\n");
  std::vector<std::string> texts(std::begin(kChosenTexts), std::end(kChosenTexts));
  std::map<std::string, Family> wanted;
  for (const Family& f : kFamilies) wanted[f.name] = f;
  for (const fuzz::NumberCase& c : fuzz::GenerateNumberCases(kSeed)) {
    auto it = wanted.find(c.family);
    if (it == wanted.end()) continue;
    const auto numeral = fuzz::ReferenceSyntax(c.text);
    const bool twice_differs = numeral && !fuzz::SameDouble(fuzz::ReferenceValueOf(*numeral).value,
                                                            fuzz::DirectToDouble(*numeral));
    int& left = twice_differs ? it->second.double_rounding : it->second.others;
    if (left > 0) {
      --left;
      texts.push_back(c.text);
    }
  }
  for (const std::string& text : texts) WriteLine(text);
  return 0;
}
