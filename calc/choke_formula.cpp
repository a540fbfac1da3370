// SPDX-License-Identifier: MIT
#include "calc/choke_formula.h"

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace calc {
namespace {

// Every operation of the formulas must give the double nearest to its exact
// result. Most processors do that as they are. The x87 unit of 32-bit x86,
// whose SSE2 is not part of the Debian i386 baseline, computes with the 64-bit
// significand it is set to and keeps results in its registers; storing them
// as double afterwards rounds a second time, which can land on the other
// neighbour (division, square root) or keep a value beyond the double range
// (L / d = 1e600). So there, while the formulas run, the unit's precision is
// set to 53 bits with rounding to nearest, and each result is stored to a
// double in memory before the next operation uses it. (GCC 12 has no
// -fexcess-precision=standard for C++, and -ffloat-store alone leaves the
// first of the two roundings in place.) The exponent range stays the
// unit's own, so a quotient in or next to double's subnormal range would
// still be rounded twice; that one is computed from the operands' bits.
#if defined(__i386__) && FLT_EVAL_METHOD != 0

// |a / b| for finite, non-zero a and b whose quotient is at most 2^-1022,
// rounded to a multiple of 2^-1074 (ties to even), with the sign of a / b.
double SmallQuotient(double a, double b) {
  struct Parts {
    std::uint64_t m;  // 2^52 <= m < 2^53
    std::int64_t e;   // value = m * 2^e
  };
  const auto parts = [](double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    const auto biased = static_cast<std::int64_t>((bits >> 52) & 0x7ff);
    Parts p{bits & 0xfffffffffffffu, biased == 0 ? -1074 : biased - 1075};
    if (biased != 0) p.m |= std::uint64_t{1} << 52;
    while (p.m < (std::uint64_t{1} << 52)) {
      p.m <<= 1;
      --p.e;
    }
    return p;
  };
  const Parts x = parts(a);
  const Parts y = parts(b);
  // |a / b| / 2^-1074 = (x.m / y.m) * 2^s, and x.m / y.m lies in (1/2, 2).
  const std::int64_t s = x.e - y.e + 1074;
  std::uint64_t units = 0;  // the quotient in units of 2^-1074, rounded down
  if (s >= -1) {
    std::uint64_t divisor = s == -1 ? y.m << 1 : y.m;
    std::uint64_t remainder = x.m;
    units = remainder / divisor;
    remainder %= divisor;
    for (std::int64_t i = 0; i < s; ++i) {  // at most 53 more bits
      remainder <<= 1;
      units <<= 1;
      if (remainder >= divisor) {
        remainder -= divisor;
        units |= 1;
      }
    }
    const std::uint64_t twice = remainder << 1;
    if (twice > divisor || (twice == divisor && (units & 1) != 0)) ++units;
  }
  // Below 2^52 units the bits are those of a subnormal; 2^52 is 2^-1022.
  const std::uint64_t sign = (std::bit_cast<std::uint64_t>(a) ^ std::bit_cast<std::uint64_t>(b)) &
                             (std::uint64_t{1} << 63);
  return std::bit_cast<double>(sign | units);
}

class DoubleArithmetic {
 public:
  DoubleArithmetic() {
    __asm__ __volatile__("fnstcw %0" : "=m"(saved_) : : "memory");
    // Precision control (bits 8-9) 10 = 53 bits, rounding control (bits
    // 10-11) 00 = to nearest.
    const std::uint16_t control = static_cast<std::uint16_t>((saved_ & ~0x0f00u) | 0x0200u);
    __asm__ __volatile__("fldcw %0" : : "m"(control) : "memory");
  }
  ~DoubleArithmetic() { __asm__ __volatile__("fldcw %0" : : "m"(saved_) : "memory"); }
  DoubleArithmetic(const DoubleArithmetic&) = delete;
  DoubleArithmetic& operator=(const DoubleArithmetic&) = delete;

  // The value as a double in memory; the memory access also keeps the
  // operations between the two control-word changes.
  static double Stored(double x) {
    volatile double stored = x;
    return stored;
  }

  static double Divide(double a, double b) {
    const double q = Stored(Stored(a) / Stored(b));
    if (std::fabs(q) <= DBL_MIN && a != 0 && b != 0 && std::isfinite(a) && std::isfinite(b)) {
      return SmallQuotient(a, b);
    }
    return q;
  }

 private:
  std::uint16_t saved_ = 0;
};
#else
static_assert(FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1,
              "double operations carried out with excess precision");
struct DoubleArithmetic {
  static double Stored(double x) { return x; }
  static double Divide(double a, double b) { return a / b; }
};
#endif

// Round half to even without relying on the current rounding mode.
double RoundHalfEven(double x) {
  if (!(std::fabs(x) < 0x1p52)) return x;  // already integral, or inf/NaN
  double floor = std::floor(x);
  const double fraction = x - floor;  // exact below 2^52
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) floor += 1.0;
  return floor;
}

}  // namespace

std::string TurnCountText(double x) {
  const double rounded = RoundHalfEven(x);
  char buffer[32];
  // Converting a double outside [-2^63, 2^63) to int64 is undefined; those
  // counts (and NaN, which fails both comparisons) get a text of their own.
  if (rounded >= -0x1p63 && rounded < 0x1p63) {
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(rounded));
    return std::string(buffer, result.ptr);
  }
  if (std::isnan(rounded)) return "\u2014";
  if (std::isinf(rounded)) return rounded > 0 ? "\u221e" : "-\u221e";
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::scientific, 2);
  return std::string(buffer, result.ptr);
}

double FormerTurns(double L, double d) {
  const DoubleArithmetic arithmetic;
  const double q = arithmetic.Divide(L, d);
  const double r = arithmetic.Stored(std::sqrt(q));
  return arithmetic.Stored(r * kFormerCoefficient);
}

double FerriteTurns(double L) {
  const DoubleArithmetic arithmetic;
  const double r = arithmetic.Stored(std::sqrt(arithmetic.Stored(L)));
  return arithmetic.Stored(r * kFerriteCoefficient);
}

std::string CalcTurns(double L, double d) {
  if (d == 0.0) return std::string(kZeroDiameterText);
  return TurnCountText(FormerTurns(L, d));
}

std::string CalcFerriteTurns(double L) {
  return TurnCountText(FerriteTurns(L));
}

TurnCountTexts CalcAllTurns(double L, double d) {
  TurnCountTexts texts;
  std::size_t i = 0;
  texts[i++] = CalcTurns(L, d);
  for (const StandardFormer& former : kStandardFormers)
    texts[i++] = CalcTurns(L, former.diameter_mm);
  texts[i] = CalcFerriteTurns(L);
  return texts;
}

}  // namespace calc
