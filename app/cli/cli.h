// SPDX-License-Identifier: MIT
// chokecalc-cli: the turn counts of the main window at a terminal.
//   chokecalc-cli [-d DIAMETER] [--lang ru|en] [--json] [--] L [L ...]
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
  std::string language;                  // "ru" or "en"; empty: from the locale (DefaultLanguage)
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

// Text for the terminal: the program's UTF-8 in the character set of the C
// library's current locale (KOI8-R under ru_RU.KOI8-R), converted with
// iconv; characters the set lacks are transliterated or become "?". Under a
// UTF-8 locale and under the C locale (plain ASCII) the text is unchanged,
// and on Windows too, where the output stream decides (windows_output.h).
std::string ToLocaleCharset(std::string_view utf8);
// The other way, for the command line's arguments; bytes that are not text
// in the locale's set become U+FFFD.
std::string FromLocaleCharset(std::string_view text);

// "ru" when the language of a locale name such as "ru_RU.UTF-8" is Russian,
// "en" for any other (or no) locale.
std::string_view LanguageOfLocale(std::string_view locale);
// The language of the messages locale from the environment (LC_ALL, then
// LC_MESSAGES, then LANG; the first that is set and not empty); where none
// is set, SystemLanguage().
std::string_view DefaultLanguage();
// "en" on Linux (no locale is the C locale); on Windows "ru" when the
// Windows display language is Russian, else "en".
std::string_view SystemLanguage();

std::string UsageLine();
std::string HelpText();

// The whole program: switches the message texts and the table's words to the
// chosen language through the program's catalogs, reads the numbers
// (messages of rejected ones go to `err`), prints the table or JSON to `out`,
// and returns the exit status. `args` are UTF-8; the table and the messages
// are written in the locale's character set (ToLocaleCharset), JSON in UTF-8.
int Run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace cli
