// SPDX-License-Identifier: MIT
// chokecalc-cli: the turn counts of the main window at a terminal.
//   chokecalc-cli [-d DIAMETER] [--json] [--] L [L ...]
// Argument parsing and formatting are plain functions so that tests can call
// them without starting the program.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/cli/table_words.h"
#include "calc/choke_formula.h"

namespace cli {

inline constexpr std::string_view kProgramName = "chokecalc-cli";

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRejectedNumber = 1;  // also: output could not be written
inline constexpr int kExitUsage = 2;

struct Options {
  std::string diameter = "4";  // own former diameter as typed, mm
  bool json = false;
  bool help = false;
  std::vector<std::string> inductances;  // as typed, microhenries
};

struct UsageError {
  std::string message;
};

// Parses the arguments after the program name. Options may come before,
// between or after the inductances; "--" ends them.
std::variant<Options, UsageError> ParseArguments(std::span<const std::string_view> args);

// One value read from the command line as the window reads an entry.
struct Reading {
  std::string input;  // as typed
  double value;       // what ReadNumber gave (0 when rejected)
  bool accepted;      // false when ReadNumber showed a box
};

struct Row {
  Reading inductance;
  calc::TurnCountTexts counts;  // window order
};

struct Report {
  Reading diameter;
  std::vector<Row> rows;
};

// Aligned table: a header row, then a row per inductance. Columns are
// separated by two blanks, counts are right-aligned.
std::string FormatTable(const Report& report, const TableWords& words);

// The same as JSON, with fixed English keys (they do not follow the language):
//   {"diameter": {"input": "4", "mm": 4, "accepted": true},
//    "inductances": [{"input": "10", "uH": 10, "accepted": true,
//                     "turns": {"own": "51", "MLT-0.125": "78", ..., "ferrite": "27"}}]}
// Values that JSON cannot hold (infinity, NaN) are null; turn counts are the
// texts the window shows.
std::string FormatJson(const Report& report);

std::string UsageLine();
std::string HelpText();

// The whole program: reads the numbers (messages of rejected ones go to
// `err`), prints the table or JSON to `out`, and returns the exit status.
int Run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace cli
