// SPDX-License-Identifier: MIT
#include "calc/choke_formula.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "calc/number_syntax.h"

namespace calc {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TurnCountTexts Texts(std::vector<std::string> texts) {
  TurnCountTexts result;
  EXPECT_EQ(texts.size(), result.size());
  for (std::size_t i = 0; i < result.size() && i < texts.size(); ++i) result[i] = texts[i];
  return result;
}

// Window order: own former (d = 4 here), MLT-0.125, -0.25, -0.5, -1, -2, ferrite rod.
TEST(ChokeFormula, WorkedExamples) {
  struct Row {
    double inductance;
    TurnCountTexts counts;
  };
  const std::vector<Row> rows = {
      {1.0, Texts({"16", "25", "23", "18", "14", "12", "8"})},
      {10.0, Texts({"51", "78", "72", "58", "43", "38", "27"})},
      {100.0, Texts({"160", "245", "226", "185", "136", "119", "85"})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.inductance);
    EXPECT_EQ(CalcAllTurns(row.inductance, 4.0), row.counts);
  }
}

TEST(ChokeFormula, StandardFormersInWindowOrder) {
  const double expected[] = {1.7, 2.0, 3.0, 5.5, 7.2};
  ASSERT_EQ(kStandardFormers.size(), std::size(expected));
  for (std::size_t i = 0; i < kStandardFormers.size(); ++i) {
    EXPECT_EQ(kStandardFormers[i].diameter_mm, expected[i]) << kStandardFormers[i].name;
    EXPECT_EQ(CalcAllTurns(10.0, 4.0)[i + 1], CalcTurns(10.0, expected[i]));
  }
  EXPECT_EQ(kStandardFormers.front().name, "MLT-0.125");
  EXPECT_EQ(kStandardFormers.back().name, "MLT-2");
}

TEST(ChokeFormula, TiesRoundToEven) {
  // Ferrite rod: 8.5 * sqrt(L) lands exactly on .5 for square L.
  EXPECT_EQ(CalcFerriteTurns(1.0), "8");    // 8.5
  EXPECT_EQ(CalcFerriteTurns(9.0), "26");   // 25.5
  EXPECT_EQ(CalcFerriteTurns(25.0), "42");  // 42.5
  EXPECT_EQ(CalcFerriteTurns(49.0), "60");  // 59.5
  // Former: 32 * sqrt(q) = 16.5 for q = (16.5/32)^2, 17.5 for q = (17.5/32)^2,
  // both exact in binary.
  EXPECT_EQ(CalcTurns(0.265869140625, 1.0), "16");
  EXPECT_EQ(CalcTurns(0.299072265625, 1.0), "18");
  EXPECT_EQ(CalcTurns(0.53173828125, 2.0), "16");
  // Directly, including the top of the range where .5 still exists.
  const std::vector<std::pair<double, std::string>> cases = {
      {0.5, "0"},
      {1.5, "2"},
      {2.5, "2"},
      {16.5, "16"},
      {17.5, "18"},
      {-16.5, "-16"},
      {-17.5, "-18"},
      {-0.5, "0"},
      {0.49999999999999994, "0"},
      {16.500000000000004, "17"},
      {4503599627370495.5, "4503599627370496"},
      {4503599627370494.5, "4503599627370494"},
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(TurnCountText(x), text) << x;
}

TEST(ChokeFormula, ZeroDiameterGivesZeroText) {
  for (double L : {10.0, 0.0, -0.0, kInf, kNaN, 1e300}) {
    EXPECT_EQ(CalcTurns(L, 0.0), "0") << L;
    EXPECT_EQ(CalcTurns(L, -0.0), "0") << L;
  }
  // The zero test is an equality: a NaN diameter is not zero.
  EXPECT_EQ(CalcTurns(10.0, kNaN), "\u2014");
}

TEST(ChokeFormula, ZeroInductance) {
  const TurnCountTexts zeros = Texts({"0", "0", "0", "0", "0", "0", "0"});
  EXPECT_EQ(CalcAllTurns(0.0, 4.0), zeros);
  // sqrt(-0) is -0, which must not show as "-0".
  EXPECT_EQ(CalcAllTurns(-0.0, 4.0), zeros);
  EXPECT_EQ(CalcAllTurns(-0.0, -0.0), zeros);
  EXPECT_EQ(CalcAllTurns(0.0, kNaN), Texts({"\u2014", "0", "0", "0", "0", "0", "0"}));
}

TEST(ChokeFormula, InfiniteDiameterGivesZeroForFiniteInductance) {
  EXPECT_EQ(CalcTurns(10.0, kInf), "0");
  EXPECT_EQ(CalcTurns(1e308, kInf), "0");
  EXPECT_EQ(CalcTurns(kInf, kInf), "\u2014");  // inf / inf
}

// Counts with no signed 64-bit value, reached from what the entries accept.
TEST(ChokeFormula, CountsOutsideTheIntegerRange) {
  struct Case {
    const char* inductance;
    const char* diameter;
    TurnCountTexts counts;
  };
  const std::vector<Case> cases = {
      {"1e300", "4",
       Texts({"1.60e+151", "2.45e+151", "2.26e+151", "1.85e+151", "1.36e+151", "1.19e+151",
              "8.50e+150"})},
      {"inf", "4", Texts({"\u221e", "\u221e", "\u221e", "\u221e", "\u221e", "\u221e", "\u221e"})},
      {"nan", "4", Texts({"\u2014", "\u2014", "\u2014", "\u2014", "\u2014", "\u2014", "\u2014"})},
      {"10", "nan", Texts({"\u2014", "78", "72", "58", "43", "38", "27"})},
      // L / d beyond the double range.
      {"1e300", "1e-300",
       Texts({"\u221e", "2.45e+151", "2.26e+151", "1.85e+151", "1.36e+151", "1.19e+151",
              "8.50e+150"})},
      // Some counts inside the integer range, some beyond it.
      {"3.3e35", "4",
       Texts({"9191300234460846080", "1.41e+19", "1.30e+19", "1.06e+19", "7838367176906170368",
              "6850790708621402112", "4882878249557324800"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inductance) + " / " + c.diameter);
    EXPECT_EQ(CalcAllTurns(*ParseNumber(c.inductance), *ParseNumber(c.diameter)), c.counts);
  }
}

TEST(ChokeFormula, IntegerRangeBoundary) {
  EXPECT_EQ(TurnCountText(0x1p63), "9.22e+18");
  EXPECT_EQ(TurnCountText(0x1p63 - 1024), "9223372036854774784");
  EXPECT_EQ(TurnCountText(-0x1p63), "-9223372036854775808");
  EXPECT_EQ(TurnCountText(-0x1p63 - 2048), "-9.22e+18");
  EXPECT_EQ(TurnCountText(0x1p64), "1.84e+19");
  EXPECT_EQ(TurnCountText(kInf), "\u221e");
  EXPECT_EQ(TurnCountText(-kInf), "-\u221e");
  EXPECT_EQ(TurnCountText(-kNaN), "\u2014");
  EXPECT_EQ(TurnCountText(std::numeric_limits<double>::max()), "1.80e+308");
}

}  // namespace
}  // namespace calc
