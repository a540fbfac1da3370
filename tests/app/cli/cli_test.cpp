// SPDX-License-Identifier: MIT
// chokecalc-cli's argument parsing, table and JSON, called in-process.
#include "app/cli/cli.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "calc/read_number.h"

namespace cli {
namespace {

// Calls the argument parser, the two formatters and the whole run directly, without starting a
// program. The parser gives either options or a usage error; the formatters get reports built by
// hand, with counts from the real formula, and are compared with whole texts where layout matters.
// RunInProcess catches both streams of a complete run. Where headings or number messages are
// compared after a run, --lang en is passed so that the machine's locale does not decide. The
// message box is shared by the process, so the test that replaces it puts it back.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Lets the cases pass a braced list. The views point at string literals, which outlive the parsed
// result.
std::variant<Options, UsageError> Parse(std::vector<std::string_view> args) {
  return ParseArguments(args);
}

TEST(CliArguments, AcceptedForms) {
  struct Case {
    std::vector<std::string_view> args;
    // Text and not a number: the parser keeps the diameter as typed and leaves reading it to a
    // later step.
    std::string diameter;
    bool json;
    bool help;
    std::vector<std::string> inductances;
  };
  // Without -d the diameter is "4", and of several the last one counts. The parser does not judge
  // values, so an empty one and "--json" pass as diameters. A lone "-" is a value and no option.
  // Help needs no inductance.
  const std::vector<Case> cases = {
      {{"10"}, "4", false, false, {"10"}},
      {{"-d", "5.5", "10", "100"}, "5.5", false, false, {"10", "100"}},
      {{"-d5", "10"}, "5", false, false, {"10"}},
      {{"--diameter", "3", "10"}, "3", false, false, {"10"}},
      {{"--diameter=3", "10"}, "3", false, false, {"10"}},
      {{"--diameter=", "10"}, "", false, false, {"10"}},
      {{"10", "-d", "2", "--json"}, "2", true, false, {"10"}},
      {{"-d", "1", "-d", "2", "10"}, "2", false, false, {"10"}},
      // The value of -d is taken whatever it looks like.
      {{"-d", "-4", "10"}, "-4", false, false, {"10"}},
      {{"-d", "--json", "10"}, "--json", false, false, {"10"}},
      // After "--" everything is an inductance.
      {{"--", "-5", "--json", "-d"}, "4", false, false, {"-5", "--json", "-d"}},
      {{"--json", "--", "--"}, "4", true, false, {"--"}},
      {{"-", ""}, "4", false, false, {"-", ""}},
      {{"--help"}, "4", false, true, {}},
      {{"-h", "10"}, "4", false, true, {"10"}},
  };
  for (const Case& c : cases) {
    const auto parsed = Parse(c.args);
    // The message is only built when the check fails. On a good result std::get<UsageError> would
    // throw.
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<UsageError>(parsed).message;
    const Options& options = std::get<Options>(parsed);
    EXPECT_EQ(options.diameter, c.diameter);
    EXPECT_EQ(options.json, c.json);
    EXPECT_EQ(options.help, c.help);
    EXPECT_EQ(options.inductances, c.inductances);
  }
}

TEST(CliArguments, UsageErrors) {
  // The hint about "--" is given where a digit or a point follows the "-", as in "-5" and "-.5".
  // "-x" and "-inf" are refused without it.
  const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
      {{}, "no inductance given"},
      {{"--json"}, "no inductance given"},
      {{"-d", "4"}, "no inductance given"},
      {{"10", "-d"}, "option -d needs a value"},
      {{"10", "--diameter"}, "option --diameter needs a value"},
      {{"-5"}, "unknown option \"-5\" (put -- before a value that begins with \"-\")"},
      {{"-.5"}, "unknown option \"-.5\" (put -- before a value that begins with \"-\")"},
      {{"10", "-x"}, "unknown option \"-x\""},
      {{"10", "--jsonx"}, "unknown option \"--jsonx\""},
      {{"-inf"}, "unknown option \"-inf\""},
  };
  for (const auto& [args, message] : cases) {
    const auto parsed = Parse(args);
    // Has to stop this test on failure, because std::get below throws when the parse succeeded.
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << message;
    EXPECT_EQ(std::get<UsageError>(parsed).message, message);
  }
}

// Uses the real calculation, so a change of the formula also changes the tables and JSON expected
// below.
calc::TurnCountTexts Counts(double L, double d) {
  return calc::CalcAllTurns(L, d);
}

TEST(CliTable, AlignsColumnsByCharactersNotBytes) {
  // The diameter comes first, then each inductance with its counts. A number carries its text as
  // typed, its value and whether it was accepted.
  const Report report = {
      {"4", 4.0, true},
      {
          {{"10", 10.0, true}, Counts(10.0, 4.0)},
          {{"inf", kInf, true}, Counts(kInf, 4.0)},
          {{"1e300", 1e300, true}, Counts(1e300, 4.0)},
      },
  };
  // The first column is aligned left, the others right, two blanks apart, and each is as wide as
  // its widest cell: "1.60e+151" makes nine. The sign for infinity takes three bytes but one
  // place, so padding by bytes would pull its row out of line.
  EXPECT_EQ(
      FormatTable(report, EnglishTableWords()),
      "L, \u03bcH   d = 4 mm  MLT-0.125   MLT-0.25    MLT-0.5      MLT-1      MLT-2    ferrite\n"
      "10            51         78         72         58         43         38         27\n"
      "inf            \u221e          \u221e          \u221e          \u221e          \u221e       "
      "   \u221e          \u221e\n"
      "1e300  1.60e+151  2.45e+151  2.26e+151  1.85e+151  1.36e+151  1.19e+151  8.50e+150\n");
}

TEST(CliTable, UsesTheGivenWordsAndShowsControlBytes) {
  // Every English word is replaced below, so one that still showed would not have come from the
  // given words.
  TableWords words = EnglishTableWords();
  words.inductance = "\u0418\u043d\u0434.";
  words.own_former = "\u0441\u0432\u043e\u0439 ({})";
  words.standard_formers = {"a", "b", "c", "d", "e"};
  words.ferrite_rod = "f";
  // A tab or line break inside a typed number would break the table. They are shown as \x09 and
  // \x0A, and the column widths count those four characters.
  const Report report = {{"\t3", 0.0, false}, {{{"1\n", 0.0, false}, Counts(0.0, 0.0)}}};
  EXPECT_EQ(FormatTable(report, words),
            "\u0418\u043d\u0434.   \u0441\u0432\u043e\u0439 (\\x093)  a  b  c  d  e  f\n"
            "1\\x0A             0  0  0  0  0  0  0\n");
}

TEST(CliJson, StructureEscapingAndNonFiniteValues) {
  // The second input puts a quote, a backslash, a control byte, a byte that is not UTF-8 and a
  // valid two-byte letter in one string.
  const Report report = {
      {"-0", -0.0, true},
      {
          {{"nan", kNaN, true}, Counts(kNaN, -0.0)},
          {{"q\"\\\x01\xff\xd0\xb9", 0.0, false}, Counts(0.0, -0.0)},
      },
  };
  // The sign of -0 is kept. With a diameter of zero the own former shows "0" even for a nan
  // inductance, while the other columns show a dash. In the second input the first four bytes are
  // escaped or replaced, and the valid letter passes through unchanged.
  EXPECT_EQ(
      FormatJson(report),
      "{\n"
      "  \"diameter\": {\"input\": \"-0\", \"mm\": -0, \"accepted\": true},\n"
      "  \"inductances\": [\n"
      "    {\"input\": \"nan\", \"uH\": null, \"accepted\": true, \"turns\": {\"own\": \"0\", "
      "\"MLT-0.125\": \"\u2014\", \"MLT-0.25\": \"\u2014\", \"MLT-0.5\": \"\u2014\", "
      "\"MLT-1\": \"\u2014\", \"MLT-2\": \"\u2014\", \"ferrite\": \"\u2014\"}},\n"
      "    {\"input\": \"q\\\"\\\\\\u0001\\ufffd\xd0\xb9\", \"uH\": 0, \"accepted\": false, "
      "\"turns\": {\"own\": \"0\", \"MLT-0.125\": \"0\", \"MLT-0.25\": \"0\", "
      "\"MLT-0.5\": \"0\", \"MLT-1\": \"0\", \"MLT-2\": \"0\", \"ferrite\": \"0\"}}\n"
      "  ]\n"
      "}\n");
}

TEST(CliJson, MalformedUtf8BecomesReplacementCharacters) {
  // Overlong, surrogate, beyond U+10FFFF, truncated; then a valid 4-byte one.
  const Report report = {{"\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80\xe2\x82", 0.0, false}, {}};
  const std::string json = FormatJson(report);
  EXPECT_NE(json.find("\"input\": \"\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd"
                      "\\ufffd\\ufffd\""),
            std::string::npos)
      << json;
  const Report valid = {{"\xf0\x9f\x94\xa7\xe2\x88\x9e", 0.0, false}, {}};
  EXPECT_NE(FormatJson(valid).find("\"\xf0\x9f\x94\xa7\xe2\x88\x9e\""), std::string::npos);
}

struct RunResult {
  int status;
  std::string out;
  std::string err;
};

// Gives the run string streams for both outputs, so a test can look at them after it has ended.
RunResult RunInProcess(std::vector<std::string_view> args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = Run(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(CliRun, RejectedNumbersAreReportedAndCountAsZero) {
  // The "--" is needed for -1, while x is already taken by -d. The messages must come in the order
  // diameter, then inductances from left to right.
  const RunResult result = RunInProcess({"--lang", "en", "-d", "x", "--", "10", "-1", "1,5"});
  EXPECT_EQ(result.status, kExitRejectedNumber);
  EXPECT_EQ(result.err,
            "chokecalc-cli: d \"x\": Input error: Only numbers are allowed!\n"
            "chokecalc-cli: L \"-1\": Input error: Only positive numbers are allowed!\n"
            "chokecalc-cli: L \"1,5\": Input error: Only numbers are allowed!\n");
  // A rejected diameter counts as 0: "0" on the own former, the rest as usual.
  EXPECT_EQ(result.out,
            "L, \u03bcH  d = x mm  MLT-0.125  MLT-0.25  MLT-0.5  MLT-1  MLT-2  ferrite\n"
            "10            0         78        72       58     43     38       27\n"
            "-1            0          0         0        0      0      0        0\n"
            "1,5           0          0         0        0      0      0        0\n");
}

// Whichever number is rejected, wherever it stands among the others, the
// status says so; a valid number after a rejected one does not clear it.
TEST(CliRun, AnyRejectedNumberMakesTheStatusOne) {
  struct Case {
    std::vector<std::string_view> args;
    int status;
  };
  const Case cases[] = {
      {{"--lang", "en", "--", "-1", "10"}, kExitRejectedNumber},
      {{"--lang", "en", "--", "10", "x", "20"}, kExitRejectedNumber},
      {{"--lang", "en", "--", "10", "20", "1,5"}, kExitRejectedNumber},
      {{"--lang", "en", "-d", "x", "--", "10"}, kExitRejectedNumber},
      {{"--lang", "en", "-d", "-4", "--", "10", "20"}, kExitRejectedNumber},
      {{"--lang", "en", "--", "10", "20", ""}, kExitOk},  // empty counts as 0, no error
      {{"--lang", "en", "-d", "2", "--", "10", "20"}, kExitOk},
  };
  for (const Case& c : cases) {
    std::string line;
    // Puts the command line together again so that a failure names the case.
    for (std::string_view arg : c.args) line += " " + std::string(arg);
    EXPECT_EQ(RunInProcess(c.args).status, c.status) << "chokecalc-cli" << line;
  }
}

TEST(CliRun, StatusesAndTheMessageBoxSeam) {
  int calls = 0;
  // The box installed here only counts its calls. It refers to a local variable, so it must not
  // stay installed after this test.
  calc::MessageBoxFunction previous = calc::SetMessageBox(
      [&calls](const std::string&, const std::string&, int) { return ++calls; });

  EXPECT_EQ(RunInProcess({"-d", "4", "10"}).status, kExitOk);
  EXPECT_EQ(RunInProcess({"-d", "4", "10", "--json"}).status, kExitOk);
  const RunResult usage = RunInProcess({"-5"});
  EXPECT_EQ(usage.status, kExitUsage);
  EXPECT_TRUE(usage.out.empty());
  EXPECT_TRUE(usage.err.ends_with(UsageLine() + "\n")) << usage.err;
  const RunResult help = RunInProcess({"--help", "-d"});  // -d lacks its value: still an error
  EXPECT_EQ(help.status, kExitUsage);
  const RunResult help_only = RunInProcess({"--help"});
  EXPECT_EQ(help_only.status, kExitOk);
  EXPECT_EQ(help_only.out, HelpText());
  EXPECT_TRUE(help_only.err.empty());
  EXPECT_EQ(RunInProcess({"--", "-5"}).status, kExitRejectedNumber);

  // Run fills the seam only while it runs; the box that was there before is
  // back afterwards and was never used by Run.
  EXPECT_EQ(calls, 0);
  // A refused number outside a run must reach the counting box, which shows that the runs above
  // put it back. Without this, a count of 0 could also mean that the box had been lost.
  calc::ReadNumber("x");
  EXPECT_EQ(calls, 1);
  // Puts the first box back while calls still exists.
  calc::SetMessageBox(std::move(previous));
}

TEST(CliRun, OutputThatCannotBeWrittenFails) {
  std::ostringstream out;
  // A stream already marked bad ignores what is written to it, as a full disk or a closed pipe
  // might make it do.
  out.setstate(std::ios::badbit);
  std::ostringstream err;
  const std::vector<std::string_view> args = {"10"};
  // The status is 1 although 10 is a good number: a script must not take lost output for success.
  // The error output then holds this one message and nothing about the number.
  EXPECT_EQ(cli::Run(args, out, err), kExitRejectedNumber);
  EXPECT_EQ(err.str(), "chokecalc-cli: cannot write the output\n");
}

}  // namespace
}  // namespace cli
