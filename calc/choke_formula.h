// SPDX-License-Identifier: MIT
// Turn counts of single-layer chokes: on a former of diameter d and on the
// ferrite rod. The formulas are approximations for hobby use.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace calc {

// Turns on a former: n = 32 * sqrt(L / d), L in microhenries, d in mm.
inline constexpr double kFormerCoefficient = 32.0;
// Turns on the ferrite rod (d = 2.8 mm, which is not part of the formula):
// n = 8.5 * sqrt(L), L in microhenries.
inline constexpr double kFerriteCoefficient = 8.5;
// Diameter of the ferrite rod, in mm; only shown in its label.
inline constexpr double kFerriteRodDiameterMm = 2.8;
// Text of a count on a former of zero diameter.
inline constexpr std::string_view kZeroDiameterText = "0";

// An MLT resistor body used as a former.
struct StandardFormer {
  std::string_view name;  // resistor type, e.g. "MLT-0.125"
  double diameter_mm;     // body diameter, mm
};

// The five resistor bodies, in the order their counts are shown.
inline constexpr std::array<StandardFormer, 5> kStandardFormers = {{
    {"MLT-0.125", 1.7},  // 0.125 W body: 1.7 mm
    {"MLT-0.25", 2.0},   // 0.25 W body: 2 mm
    {"MLT-0.5", 3.0},    // 0.5 W body: 3 mm
    {"MLT-1", 5.5},      // 1 W body: 5.5 mm
    {"MLT-2", 7.2},      // 2 W body: 7.2 mm
}};

// A heading the main window shows with the counts: the language catalogs'
// key of its caption and the caption built into the window (Russian).
struct Heading {
  std::string_view catalog_key;  // e.g. "tfmain.label6.caption"
  std::string_view built_in;     // e.g. "МЛТ-0.125"
};

// The headings of the five bodies' counts, in kStandardFormers' order.
inline constexpr Heading kStandardFormerHeadings[] = {
    {"tfmain.label6.caption", "МЛТ-0.125"}, {"tfmain.label7.caption", "МЛТ-0.25"},
    {"tfmain.label8.caption", "МЛТ-0.5"},   {"tfmain.label9.caption", "МЛТ-1"},
    {"tfmain.label10.caption", "МЛТ-2"},
};
static_assert(std::size(kStandardFormerHeadings) == kStandardFormers.size(),
              "every standard former needs the heading of its count");
// The inductance entry's heading; it ends with ", " and the unit.
inline constexpr Heading kInductanceHeading = {"tfmain.label1.caption",
                                               "Введите требуемую индуктивность, мкГн"};
// The own former's diameter entry's heading; it ends with ", " and the unit.
inline constexpr Heading kOwnFormerHeading = {"tfmain.label2.caption",
                                              "Свое значение диаметра каркаса, мм"};
// The ferrite rod count's heading; its last word names the rod.
inline constexpr Heading kFerriteRodHeading = {"tfmain.label16.caption", "На феррите"};

// Counts shown for one inductance: own former, the five bodies, ferrite rod.
inline constexpr std::size_t kResultCount = kStandardFormers.size() + 2;
using TurnCountTexts = std::array<std::string, kResultCount>;

// The text of a turn count x (a double, not yet rounded): x rounded to the
// nearest integer, ties to even, in plain decimal digits with "-" only when
// negative. A count with no signed 64-bit value reads "∞" (+infinity), "-∞",
// "—" (NaN) or, when finite, three significant digits such as "2.45e+151".
std::string TurnCountText(double x);

// The count on a former before rounding to an integer:
//   q = L / d, r = sqrt(q), x = r * 32, each rounded to the nearest double
// in that order, on every processor.
double FormerTurns(double L, double d);

// The count on the ferrite rod before rounding: r = sqrt(L), x = r * 8.5.
double FerriteTurns(double L);

// Turns on a former of diameter d (mm) for inductance L (microhenries): the
// text of FormerTurns(L, d). A zero diameter (+0 or -0) gives "0".
std::string CalcTurns(double L, double d);

// Turns on the ferrite rod for inductance L (microhenries): the text of
// FerriteTurns(L).
std::string CalcFerriteTurns(double L);

// All counts for inductance L and own diameter d, in the order of the window's
// result labels: own former, MLT-0.125, -0.25, -0.5, -1, -2, ferrite rod.
TurnCountTexts CalcAllTurns(double L, double d);

}  // namespace calc
