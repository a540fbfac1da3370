// SPDX-License-Identifier: MIT
#include "calc/choke_formula.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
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

// Entries whose value or counts came out differently on some processors when
// the reading relied on long double and the formulas on the hardware as it
// is: the two roundings landing below and above a single one, a tie of the
// extended rounding, a double subnormal (whose quotients are subnormal too),
// the double overflow edge (just below the midpoint to 2^1024, which the
// extended rounding reaches), a square root and a quotient that x87
// arithmetic rounds twice. Values, counts before rounding (own former d = 4,
// MLT-0.125 .. MLT-2, ferrite rod) and their texts, as on amd64.
TEST(ChokeFormula, SameValuesOnEveryProcessor) {
  struct Row {
    const char* text;
    double value;
    std::array<double, kResultCount> turns;
    std::array<const char*, kResultCount> counts;
  };
  const std::vector<Row> rows = {
      {"215761e20",
       0x1.1d8eab9852aep+84,
       {0x1.0e600398797e1p+46, 0x1.9ebc84d55d0bbp+46, 0x1.7e5e39cdc9718p+46, 0x1.3833c4c8621b6p+46,
        0x1.cd273aefd364p+45, 0x1.930d2445e1593p+45, 0x1.1f4603d20115fp+45},
       {"74320129171040", "114001874081603", "105104534631004", "85817493166215", "63380419115628",
        "55394953641003", "39482568622115"}},
      {"83e25",
       0x1.5747ab143e354p+89,
       {0x1.a33c9294e8fdep+48, 0x1.418a308aa3996p+49, 0x1.2871eedd3075dp+49, 0x1.e417bde2fdc66p+48,
        0x1.6586b3f9cde5bp+48, 0x1.387b0368d7336p+48, 0x1.bd705bbe378dcp+47},
       {"460955529308414", "707073504790323", "651889561198828", "532265597861318",
        "393104196226534", "343575966046003", "244882624945095"}},
      {"3e27",
       0x1.363156bbee301p+91,
       {0x1.8e8546c7cba4ep+49, 0x1.31a6bf4758425p+50, 0x1.19cbefb9c9d15p+50, 0x1.cc2c05dbc53cbp+49,
        0x1.53dc0973aedbp+49, 0x1.290a2b7773926p+49, 0x1.a76d9b34485f3p+48},
       {"876356092008266", "1344268880666889", "1239354670786373", "1011928851253881",
        "747358986395062", "653197264742181", "465564173879391"}},
      {"1973e-311",
       0x0.e2ff9114fca96p-1022,
       {0x1.e2207706e5dd4p-508, 0x1.71c63e4e5aed9p-507, 0x1.54ea46b070a8ap-507,
        0x1.165b25e773226p-507, 0x1.9b28bcc464fdp-508, 0x1.675b2a21507ccp-508,
        0x1.00213f3baa1d8p-508},
       {"0", "0", "0", "0", "0", "0", "0"}},
      {"1.797693134862315807912e308",
       kInf,
       {kInf, kInf, kInf, kInf, kInf, kInf, kInf},
       {"\u221e", "\u221e", "\u221e", "\u221e", "\u221e", "\u221e", "\u221e"}},
      {"1.0000000000000002",
       0x1.0000000000001p+0,
       {0x1p+4, 0x1.88afa2908d8c5p+4, 0x1.6a09e667f3bcdp+4, 0x1.279a74590331dp+4,
        0x1.b4a293c1d955p+3, 0x1.7d9f4cf754636p+3, 0x1.1p+3},
       {"16", "25", "23", "18", "14", "12", "8"}},
      {"172.7",
       0x1.5966666666666p+7,
       {0x1.a487790613412p+7, 0x1.4287fa7c1bf8fp+8, 0x1.295bea3129085p+8, 0x1.e595d5146906dp+7,
        0x1.66a0e54894232p+7, 0x1.3971a6d85b589p+7, 0x1.becff09674753p+6},
       {"210", "323", "297", "243", "179", "157", "112"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const std::optional<double> value = ParseNumber(row.text);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(row.value));
    const double L = *value;
    std::array<double, kResultCount> turns{};
    turns[0] = FormerTurns(L, 4.0);
    for (std::size_t i = 0; i < kStandardFormers.size(); ++i) {
      turns[i + 1] = FormerTurns(L, kStandardFormers[i].diameter_mm);
    }
    turns[kResultCount - 1] = FerriteTurns(L);
    const TurnCountTexts texts = CalcAllTurns(L, 4.0);
    for (std::size_t i = 0; i < kResultCount; ++i) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(turns[i]), std::bit_cast<std::uint64_t>(row.turns[i]))
          << "count " << i + 1 << ": " << turns[i];
      EXPECT_EQ(texts[i], row.counts[i]) << "count " << i + 1;
    }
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
