// SPDX-License-Identifier: MIT
#include "app/cli/cli.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <iconv.h>
#include <langinfo.h>
#endif

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sstream>
#include <utility>

#include "base/json.h"
#include "calc/read_number.h"
#include "i18n/catalogs.h"
#include "i18n/message_reset.h"
#include "i18n/po_catalog.h"

namespace cli {
namespace {

// Turns a command line into a table or JSON of turn counts and an exit status. Run drives it:
// ParseArguments yields options or a usage error, the language picks a catalog, and each number is
// read through StderrMessageBox, which notes whether the reader complained. The readings and their
// counts gather in a Report, which FormatTable or FormatJson turns into text without further
// calculation. Text is UTF-8 inside; the conversions at the edges depend on the C library's
// locale, so setlocale has to run before they are called.
constexpr std::string_view kEndOfOptions = "--";
constexpr std::string_view kColumnGap = "  ";

// Columns on a terminal: one per UTF-8 code point (continuation bytes take none).
std::size_t DisplayWidth(std::string_view text) {
  std::size_t width = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  }
  return width;
}

// Control bytes would break the table's lines; show them as \xNN.
std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    // The cast matters where char is signed: a byte of a UTF-8 letter would otherwise be negative,
    // pass the `< 0x20` test and be escaped.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      // Backslash, x, two hex digits and the terminating zero make exactly five; byte 0x1B becomes
      // \x1B.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

// `width` must be at least the cell's display width, as the subtraction is unsigned and would wrap
// to a huge fill. FormatTable ensures this by taking the widest cell of each column. "51" in a
// column of width 5, right-aligned, gets three blanks in front.
void Pad(std::string& out, std::string_view cell, std::size_t width, bool right) {
  const std::size_t fill = width - DisplayWidth(cell);
  if (right) out.append(fill, ' ');
  out += cell;
  if (!right) out.append(fill, ' ');
}

// to_chars writes the shortest digits that read back as the same double and ignores the locale, so
// the decimal point stays "." as JSON requires. It adds no terminating zero, hence the string is
// built from the end pointer.
std::string JsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Leaves the object open: the caller adds further members or the closing brace. `unit_key` goes in
// unescaped, so it must be a plain key such as "mm" or "uH".
std::string JsonReading(const Reading& reading, std::string_view unit_key) {
  std::string out = "{\"input\": " + base::JsonString(reading.input) + ", \"";
  out += unit_key;
  out += "\": " + JsonNumber(reading.value);
  out += ", \"accepted\": ";
  out += reading.accepted ? "true" : "false";
  return out;
}

// Replaces the first "{}" and does not scan the inserted value, so a value that itself contains
// "{}" is shown as it is. A pattern without the placeholder comes back unchanged.
std::string ReplacePlaceholder(std::string pattern, std::string_view value) {
  const std::size_t at = pattern.find("{}");
  if (at != std::string::npos) pattern.replace(at, 2, value);
  return pattern;
}

// A text in double quotes for a message line; quotes and backslashes inside
// are escaped so that where it ends is plain.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    // One byte at a time is enough: Printable leaves bytes from 0x80 up alone, so a multi-byte
    // letter comes out whole.
    out += Printable(std::string_view(&c, 1));
  }
  return out + "\"";
}

#if !defined(_WIN32)
// The C library's character set conversion; characters the target cannot
// hold are transliterated where the conversion knows how, otherwise written
// as `replacement`. Without such a conversion the text stays as it is.
std::string Convert(std::string_view text, const std::string& to, const char* from,
                    std::string_view replacement) {
  iconv_t cd = iconv_open(to.c_str(), from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
  std::string out;
  std::string input(text);
  char* in = input.data();
  std::size_t in_left = input.size();
  char buffer[256];
  // Each pass has a fresh output buffer. While input is left it is converted; after that, calls
  // with a null input make iconv emit whatever returns the target to its initial shift state.
  // Empty text goes straight to that second phase.
  for (;;) {
    char* next = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t result =
        in_left > 0 ? iconv(cd, &in, &in_left, &next, &out_left)
                    : iconv(cd, nullptr, nullptr, &next, &out_left);  // the final shift state
    // Saved at once, since append may allocate and change errno.
    const int error = errno;
    out.append(buffer, static_cast<std::size_t>(next - buffer));
    if (result != static_cast<std::size_t>(-1)) {
      // Done when the input is used up and the last call produced nothing; a pass that did produce
      // output is followed by another to flush the state.
      if (in_left == 0 && next == buffer) break;
      continue;
    }
    // The buffer was full, not the input wrong: what fitted is already in `out`, and iconv has
    // moved `in` past what it converted.
    if (error == E2BIG) continue;
    // A byte that does not belong to the source character set, or a
    // sequence cut off at the end.
    out += replacement;
    // Skipping a single byte guarantees progress and lets conversion resume at the next byte that
    // starts a valid character.
    ++in;
    --in_left;
  }
  iconv_close(cd);
  return out;
}

// The character set of the C library's current locale, or empty where the
// program's UTF-8 is written unconverted: UTF-8 itself, and the C locale's
// plain ASCII, which would lose every Russian letter.
std::string LocaleCharset() {
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") == 0 ||
      std::strcmp(codeset, "ANSI_X3.4-1968") == 0) {
    return {};
  }
  return codeset;
}
#endif

// Shows ReadNumber's boxes as lines on standard error while it exists.
class StderrMessageBox {
 public:
  explicit StderrMessageBox(std::ostream& err)
      : previous_(calc::SetMessageBox(
            [this, &err](const std::string& text, const std::string& caption, int) {
              shown_ = true;
              std::ostringstream line;
              line << kProgramName << ": " << symbol_ << ' ' << Quoted(input_) << ": " << caption
                   << ": " << text << '\n';
              err << ToLocaleCharset(line.str());
              return 1;
            })) {}
  ~StderrMessageBox() { calc::SetMessageBox(std::move(previous_)); }
  StderrMessageBox(const StderrMessageBox&) = delete;
  StderrMessageBox& operator=(const StderrMessageBox&) = delete;

  // ReadNumber reports a rejection through the message box and not in its return value, so
  // `shown_` is cleared before the call and tested after it. A rejected number and a typed "0" may
  // both give 0; `accepted` tells them apart.
  Reading Read(std::string_view symbol, const std::string& input) {
    symbol_ = symbol;
    input_ = input;
    shown_ = false;
    const double value = calc::ReadNumber(input);
    return {input, value, !shown_};
  }

 private:
  calc::MessageBoxFunction previous_;
  // Views of Read's arguments, set just before ReadNumber runs so that the callback can name the
  // value; they are not to be used once Read has returned.
  std::string_view symbol_;
  std::string_view input_;
  bool shown_ = false;
};

}  // namespace

std::variant<Options, UsageError> ParseArguments(std::span<const std::string_view> args) {
  Options options;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // An empty argument is also a value, and is left for the number reader to judge. After "--"
    // everything is a value, so "-- -5" passes "-5" on.
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      options.inductances.emplace_back(arg);  // "-" alone is a value too
    } else if (arg == kEndOfOptions) {
      options_ended = true;
    } else if (arg == "-h" || arg == "--help") {
      // Parsing goes on after this, so a bad option later in the line is still a usage error
      // rather than help.
      options.help = true;
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "-d" || arg == "--diameter") {
      if (i + 1 == args.size()) return UsageError{"option " + std::string(arg) + " needs a value"};
      // The next argument is taken whatever it looks like, so "-d -5" sets the diameter to "-5".
      // When the option is repeated, the last one wins.
      options.diameter = args[++i];
    } else if (arg.starts_with("--diameter=")) {
      options.diameter = arg.substr(std::string_view("--diameter=").size());
    } else if (arg == "--lang" || arg.starts_with("--lang=")) {
      std::string_view language;
      if (arg != "--lang") {
        language = arg.substr(std::string_view("--lang=").size());
      } else if (i + 1 == args.size()) {
        return UsageError{"option --lang needs a value"};
      } else {
        language = args[++i];
      }
      // Checked here because Run builds the catalog's name from this text. An empty "--lang=" is
      // refused too, which keeps an empty Options::language free to mean "from the locale".
      if (language != "ru" && language != "en") {
        return UsageError{"unknown language " + Quoted(language) + " (use ru or en)"};
      }
      options.language = language;
    } else if (arg.starts_with("-d")) {
      options.diameter = arg.substr(2);
    } else {
      std::string message = "unknown option " + Quoted(arg);
      // For something like "-5" or "-.5" the user probably meant a number, so the message says how
      // to pass one.
      if (arg.size() > 1 && (std::isdigit(static_cast<unsigned char>(arg[1])) || arg[1] == '.')) {
        message += " (put -- before a value that begins with \"-\")";
      }
      return UsageError{std::move(message)};
    }
  }
  if (!options.help && options.inductances.empty()) return UsageError{"no inductance given"};
  return options;
}

std::string FormatTable(const Report& report, const TableWords& words) {
  std::vector<std::vector<std::string>> lines;
  std::vector<std::string> header = {
      words.inductance, ReplacePlaceholder(words.own_former, Printable(report.diameter.input))};
  header.insert(header.end(), words.standard_formers.begin(), words.standard_formers.end());
  header.push_back(words.ferrite_rod);
  lines.push_back(std::move(header));
  for (const Row& row : report.rows) {
    std::vector<std::string> line = {Printable(row.inductance.input)};
    line.insert(line.end(), row.counts.begin(), row.counts.end());
    lines.push_back(std::move(line));
  }

  // Sized from the header and indexed by each row's column, so a row must not have more cells than
  // the header: the inductance, the own former, the standard formers and the rod.
  std::vector<std::size_t> widths(lines.front().size(), 0);
  for (const auto& line : lines) {
    for (std::size_t column = 0; column < line.size(); ++column) {
      widths[column] = std::max(widths[column], DisplayWidth(line[column]));
    }
  }
  std::string out;
  for (const auto& line : lines) {
    std::string text;
    for (std::size_t column = 0; column < line.size(); ++column) {
      if (column > 0) text += kColumnGap;
      // The first column is aligned left, the others right, so that the digits of the counts line
      // up.
      Pad(text, line[column], widths[column], column > 0);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out += text + '\n';
  }
  return out;
}

std::string FormatJson(const Report& report) {
  std::string out = "{\n  \"diameter\": " + JsonReading(report.diameter, "mm") + "},\n";
  out += "  \"inductances\": [";
  for (std::size_t i = 0; i < report.rows.size(); ++i) {
    const Row& row = report.rows[i];
    out += i == 0 ? "\n    " : ",\n    ";
    out += JsonReading(row.inductance, "uH") + ", \"turns\": {";
    for (std::size_t column = 0; column < row.counts.size(); ++column) {
      std::string_view key = "own";
      // The counts are in window order: the own former first, the ferrite rod last, the standard
      // formers between. As column 0 has no entry in kStandardFormers, column 1 takes index 0.
      if (column == row.counts.size() - 1) {
        key = "ferrite";
      } else if (column > 0) {
        key = calc::kStandardFormers[column - 1].name;
      }
      if (column > 0) out += ", ";
      out += base::JsonString(key) + ": " + base::JsonString(row.counts[column]);
    }
    out += "}}";
  }
  out += report.rows.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

#if defined(_WIN32)
// On Windows the text stays UTF-8 until it is written (WindowsOutput), and
// the arguments come from the UTF-16 command line.
std::string ToLocaleCharset(std::string_view utf8) {
  return std::string(utf8);
}

std::string FromLocaleCharset(std::string_view text) {
  return std::string(text);
}
#else
std::string ToLocaleCharset(std::string_view utf8) {
  const std::string charset = LocaleCharset();
  if (charset.empty()) return std::string(utf8);
  return Convert(utf8, charset + "//TRANSLIT", "UTF-8", "?");
}

std::string FromLocaleCharset(std::string_view text) {
  const std::string charset = LocaleCharset();
  if (charset.empty()) return std::string(text);
  return Convert(text, "UTF-8", charset.c_str(), "\uFFFD");
}
#endif

std::string_view LanguageOfLocale(std::string_view locale) {
  // Cuts off territory, character set and modifier: "ru_RU.UTF-8" gives "ru". Without a separator
  // `end` is npos and the whole name is compared, so "ru" matches; an empty name gives "en".
  const std::size_t end = locale.find_first_of("_.@");
  return locale.substr(0, end) == "ru" ? "ru" : "en";
}

std::string_view SystemLanguage() {
#if defined(_WIN32)
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN ? "ru" : "en";
#else
  return LanguageOfLocale({});
#endif
}

std::string_view DefaultLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // The first non-empty variable settles it, even when it names neither language: with LC_ALL=C
    // and LANG=ru_RU.UTF-8 the answer is "en".
    if (value != nullptr && *value != '\0') return LanguageOfLocale(value);
  }
  return SystemLanguage();
}

std::string UsageLine() {
  return "usage: " + std::string(kProgramName) +
         " [-d DIAMETER] [--lang ru|en] [--json] [--] L [L ...]";
}

std::string HelpText() {
  // The raw string opens with a line break, which ends the usage line. The Windows paragraph
  // further down is an adjacent literal that the compiler joins on.
  return UsageLine() + R"(

Turn counts for home-made chokes wound with enamelled wire. For each
inductance L in microhenries, prints the number of turns on your own former
of DIAMETER millimetres, on the bodies of MLT-0.125, MLT-0.25, MLT-0.5,
MLT-1 and MLT-2 resistors (1.7, 2, 3, 5.5 and 7.2 mm) and on a 2.8 mm
ferrite rod, in that order. The counts are approximations:
32 * sqrt(L / d) on a former, 8.5 * sqrt(L) on the rod.

Options:
  -d, --diameter DIAMETER  own former diameter in mm (default 4)
      --lang ru|en         language of the table and of the messages (default:
                           Russian when the locale's language is Russian,
                           English otherwise)
      --json               print JSON instead of a table
  -h, --help               print this help and exit
  --                       end of options, so that an L may begin with "-"

Numbers are read as the program's window reads them: "." is the decimal
point, a "," anywhere is an error, an exponent (1e3), inf and nan are
allowed. A number that is rejected is reported on standard error, counts as
0 (as in the window), and makes the exit status 1. Usage errors exit with
status 2.

Example: chokecalc-cli -d 4 10
)"
#if defined(_WIN32)
                       R"(
On Windows the language is, unless LC_ALL, LC_MESSAGES or LANG names one,
that of the Windows display. In a console window (cmd.exe, PowerShell,
Windows Terminal) every letter shows whatever the console's code page.
Redirected to a file or a pipe, the output is UTF-8 without a byte-order
mark, lines ending with CR LF; before piping it into a PowerShell command,
set [Console]::OutputEncoding = [Text.Encoding]::UTF8 there, as PowerShell
otherwise reads a program's output in the console's code page.
)"
#endif
      ;
}

int Run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  const std::variant<Options, UsageError> parsed = ParseArguments(args);
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    err << ToLocaleCharset(std::string(kProgramName) + ": " + error->message + '\n' + UsageLine() +
                           '\n');
    return kExitUsage;
  }
  const Options& options = std::get<Options>(parsed);
  int status = kExitOk;
  if (options.help) {
    out << HelpText();
  } else {
    // The window's catalogs: the message texts are re-set from the chosen
    // one as the window's EN and RU buttons do, and the table's words are
    // its texts of the window's headings.
    const std::string_view language =
        options.language.empty() ? DefaultLanguage() : std::string_view(options.language);
    const i18n::PoCatalog catalog(i18n::CompiledInCatalog("project1." + std::string(language)));
    if (!i18n::ResetMessageTexts(catalog)) {
      err << ToLocaleCharset(std::string(kProgramName) + ": cannot switch to the language " +
                             Quoted(language) + '\n');
      return kExitRejectedNumber;
    }
    Report report;
    {
      // The scope limits the replaced message box to the reading; the former one is back before
      // any formatting starts.
      StderrMessageBox boxes(err);
      // The diameter is read once, before the inductances, so a rejected
      // one is reported once.
      report.diameter = boxes.Read("d", options.diameter);
      for (const std::string& input : options.inductances) {
        Reading inductance = boxes.Read("L", input);
        // A rejected number does not stop the run: its value goes into the formula like any other,
        // the row is still printed, and the exit status tells of the rejection.
        const calc::TurnCountTexts counts =
            calc::CalcAllTurns(inductance.value, report.diameter.value);
        report.rows.push_back({std::move(inductance), counts});
      }
    }
    bool all_accepted = report.diameter.accepted;
    for (const Row& row : report.rows) all_accepted = all_accepted && row.inductance.accepted;
    if (!all_accepted) status = kExitRejectedNumber;
    // JSON is UTF-8 by definition; the table is for the terminal.
    out << (options.json ? FormatJson(report)
                         : ToLocaleCharset(FormatTable(report, CatalogTableWords(catalog))));
  }
  // Buffered text may fail to be written only at this point, so the flush must precede the test of
  // the stream. A failed write overrides the status worked out above.
  out.flush();
  if (!out) {
    err << kProgramName << ": cannot write the output\n";
    return kExitRejectedNumber;
  }
  return status;
}

}  // namespace cli
