// SPDX-License-Identifier: MIT
// Number entry and turn counts against the golden table written by the MPFR
// reference (tests/fuzz/make_golden_table.cpp). The table is checked on
// every architecture the program is built for (scripts/cross-test), so each
// one gives the same bits and the same texts.
#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calc/choke_formula.h"
#include "calc/number_syntax.h"
#include "test_util.h"

#ifndef CHOKECALC_GOLDEN_TABLE
#error "CHOKECALC_GOLDEN_TABLE must name tests/calc/golden_table.txt"
#endif

namespace calc {
namespace {

using testing::Visible;

// One data line of the table, kept as the strings it was written with, so rows are compared text
// to text. Both vectors run in the order of CalcAllTurns: own former, standard formers, ferrite
// rod.
struct GoldenRow {
  int line = 0;
  std::string text;
  std::string value;  // 16 hex digits, "nan" or "-"
  std::vector<std::string> turns;
  std::vector<std::string> counts;
};

// Drops the first and last character unchecked and turns each \xHH into its byte, so "5\x20" with
// its quotes gives 5 and a space. Blanks need that escape because the reader splits fields at
// whitespace. Any other backslash is copied as it stands.
std::string Unquoted(const std::string& token) {
  std::string out;
  for (std::size_t i = 1; i + 1 < token.size(); ++i) {
    if (token[i] == '\\' && i + 3 < token.size() && token[i + 1] == 'x') {
      out += static_cast<char>(std::stoi(token.substr(i + 2, 2), nullptr, 16));
      // The loop's own increment steps over the fourth character of the escape.
      i += 3;
    } else {
      out += token[i];
    }
  }
  return out;
}

std::vector<GoldenRow> ReadGoldenTable() {
  std::vector<GoldenRow> rows;
  std::ifstream in(CHOKECALC_GOLDEN_TABLE);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Skipped lines count too, so failures name the real line in the table.
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    GoldenRow row;
    row.line = number;
    std::string quoted;
    fields >> quoted >> row.value;
    row.text = Unquoted(quoted);
    // A short line still leaves kResultCount entries, the missing ones empty, so later indexing
    // stays in range.
    for (std::size_t i = 0; i < kResultCount; ++i) fields >> row.turns.emplace_back();
    for (std::size_t i = 0; i < kResultCount; ++i) fields >> row.counts.emplace_back();
    if (!fields) ADD_FAILURE() << "golden table line " << number << " is incomplete";
    rows.push_back(std::move(row));
  }
  return rows;
}

// Every NaN gives the same word, whatever its sign or payload, while 0.0 and -0.0 stay distinct.
// 1.0 gives 3ff0000000000000.
std::string Bits(double v) {
  if (std::isnan(v)) return "nan";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, std::bit_cast<std::uint64_t>(v));
  return buf;
}

TEST(GoldenTable, EveryTextGivesTheReferenceValueAndCounts) {
  const std::vector<GoldenRow> rows = ReadGoldenTable();
  ASSERT_GE(rows.size(), 300u) << CHOKECALC_GOLDEN_TABLE << " is missing or cut short";
  int wrong_rows = 0;
  for (const GoldenRow& row : rows) {
    const std::optional<double> value = ParseNumber(row.text);
    // A rejected text or "-5" counts as 0. The negated comparison lets NaN through, since NaN < 0
    // is false.
    const double L = value && !(*value < 0) ? *value : 0.0;  // as the window computes
    std::vector<std::string> turns;
    turns.push_back(Bits(FormerTurns(L, 4.0)));
    for (const StandardFormer& former : kStandardFormers) {
      turns.push_back(Bits(FormerTurns(L, former.diameter_mm)));
    }
    turns.push_back(Bits(FerriteTurns(L)));
    const TurnCountTexts texts = CalcAllTurns(L, 4.0);
    const std::vector<std::string> counts(texts.begin(), texts.end());

    // Taken from the parsed value, not from L, so a negative entry is still checked bit for bit.
    const std::string got = value ? Bits(*value) : "-";
    if (got != row.value || turns != row.turns || counts != row.counts) {
      ++wrong_rows;
      std::string detail;
      for (std::size_t i = 0; i < kResultCount; ++i) {
        if (turns[i] != row.turns[i] || counts[i] != row.counts[i]) {
          detail += "\n  count " + std::to_string(i + 1) + ": " + turns[i] + " " + counts[i] +
                    " instead of " + row.turns[i] + " " + row.counts[i];
        }
      }
      ADD_FAILURE() << "line " << row.line << ", text " << Visible(row.text) << ": value " << got
                    << (got == row.value ? "" : " instead of " + row.value) << detail;
    }
  }
  std::printf("golden table: %zu texts, %d differ\n", rows.size(), wrong_rows);
}

}  // namespace
}  // namespace calc
