// SPDX-License-Identifier: MIT
#include "calc/choke_formula.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace calc {
namespace {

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

std::string CalcTurns(double L, double d) {
  if (d == 0.0) return std::string(kZeroDiameterText);
  const double q = L / d;
  const double r = std::sqrt(q);
  const double x = r * kFormerCoefficient;
  return TurnCountText(x);
}

std::string CalcFerriteTurns(double L) {
  const double r = std::sqrt(L);
  const double x = r * kFerriteCoefficient;
  return TurnCountText(x);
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
