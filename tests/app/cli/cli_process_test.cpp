// SPDX-License-Identifier: MIT
// Runs the built chokecalc-cli and checks its output, error output and exit
// status, the way a script at a terminal would see them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Starts the program as a child process for each case and compares its exit status, output and
// error output with fixed texts. RunCli copies the environment from environ, sends both streams to
// temporary files, waits for the child and only then reads the files back through Slurp. Words
// cuts one table row into cells, so that most tests need not depend on column widths. The file
// names carry only the process id, so runs within one test process must follow one another.
extern char** environ;

namespace {

// The status stays -1 when the program could not be started or was ended by a signal, which no
// expected exit status equals.
struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const std::string& path) {
  std::string text;
  const int fd = open(path.c_str(), O_RDONLY);
  // A file that cannot be opened reads as empty text, so the comparison in the test fails and not
  // the helper.
  if (fd < 0) return text;
  char buffer[4096];
  // Ends at 0 (end of file) and at -1 (error) alike. The bytes are added by count and unchanged,
  // so KOI8-R output arrives as it was written.
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return text;
}

// Runs the program with `args`; `locale`, when given, is put in LC_ALL.
Result RunCli(const std::vector<std::string>& args, const std::string& locale = "") {
  const std::string dir = ::testing::TempDir();
  // TempDir ends with a separator, so the name is simply appended. The process id keeps test
  // programs running side by side out of each other's files.
  const std::string out_path = dir + "cli_out_" + std::to_string(getpid());
  const std::string err_path = dir + "cli_err_" + std::to_string(getpid());

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With an empty standard input the child can never wait for a terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Files, unlike pipes, need no reader while the child runs, so long output cannot stall it.
  // O_TRUNC drops whatever an earlier run left under the same name.
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);

  std::vector<std::string> env_strings;
  for (char** e = environ; *e != nullptr; ++e) {
    // The inherited LC_ALL is left out when a locale is given, because with two entries it would
    // be open which one the child sees. An empty locale means "leave the environment as it is",
    // not an empty LC_ALL.
    if (locale.empty() || !std::string_view(*e).starts_with("LC_ALL="))
      env_strings.emplace_back(*e);
  }
  if (!locale.empty()) env_strings.push_back("LC_ALL=" + locale);
  std::vector<char*> envp;
  // Taken only after env_strings is complete: another push_back could move the strings and leave
  // these pointers dangling. The same holds for argv below. Both lists must end with a null
  // pointer.
  for (std::string& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> argv_strings = {CHOKECALC_CLI_PATH};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  Result result;
  pid_t pid = 0;
  // Reports failure by its return value and not through errno. The program is started by its path,
  // without a search through PATH.
  const int spawn_error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawn_error != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    return result;
  }
  int wait_status = 0;
  // Waiting comes before the files are read, so they are complete, and it leaves no zombie process
  // behind.
  waitpid(pid, &wait_status, 0);
  EXPECT_TRUE(WIFEXITED(wait_status)) << "the program did not exit normally";
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  result.out = Slurp(out_path);
  result.err = Slurp(err_path);
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  return result;
}

// The blank-separated words of one line of the table.
std::vector<std::string> Words(const std::string& text, std::size_t line_index) {
  std::size_t begin = 0;
  // Steps over line_index line breaks, leaving begin at the start of the wanted line, counted from
  // 0. It stops early when the text has fewer.
  for (std::size_t i = 0; i < line_index && begin != std::string::npos; ++i) {
    begin = text.find('\n', begin);
    if (begin != std::string::npos) ++begin;
  }
  std::vector<std::string> words;
  if (begin == std::string::npos) return words;
  // On a last line without a line break the length comes out far too large, and substr cuts it at
  // the end of the text.
  const std::string line = text.substr(begin, text.find('\n', begin) - begin);
  for (std::size_t i = 0; i < line.size();) {
    // With no further blank, find gives npos and min turns it into the line's end. In "10  51" the
    // ends are 2, 3 and 6: the one at 3 equals i, so the second blank adds no empty word.
    const std::size_t end = std::min(line.find(' ', i), line.size());
    if (end > i) words.push_back(line.substr(i, end - i));
    i = end + 1;
  }
  return words;
}

// The expected messages are written out here and not taken from the program's sources, so a
// changed text is noticed.
const std::string kInputError =
    "\u041e\u0448\u0438\u0431\u043a\u0430 \u0432\u0432\u043e\u0434\u0430";
const std::string kNumAllowed =
    "\u0414\u043e\u043f\u0443\u0441\u0442\u0438\u043c\u044b \u043b\u0438\u0448\u044c "
    "\u0447\u0438\u0441\u043b\u0430!";
const std::string kPositiveNumAllowed =
    "\u0414\u043e\u043f\u0443\u0441\u0442\u0438\u043c\u044b \u043b\u0438\u0448\u044c "
    "\u043f\u043e\u0437\u0438\u0442\u044b\u0432\u043d\u044b\u0435 \u0447\u0438\u0441\u043b\u0430!";
// Ends the error output of every refused command line tested here and begins the help text.
const std::string kUsage =
    "usage: chokecalc-cli [-d DIAMETER] [--lang ru|en] [--json] [--] L [L ...]\n";

TEST(CliProcess, TheWindowsExampleInWindowOrder) {
  // No language is given, so the headings follow the surroundings; only the numbers and the "L,",
  // which both languages share, are checked.
  const Result result = RunCli({"-d", "4", "10"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Words(result.out, 1),
            (std::vector<std::string>{"10", "51", "78", "72", "58", "43", "38", "27"}));
  EXPECT_EQ(Words(result.out, 0).front(), "L,");  // the header row comes first
}

TEST(CliProcess, DefaultDiameterAndSeveralInductances) {
  // Without -d the diameter is 4 mm. The turns grow with the square root of the inductance, so 100
  // μH needs about ten times those of 1 μH: 16 and 160 on the own former.
  const Result result = RunCli({"1", "100"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(Words(result.out, 1),
            (std::vector<std::string>{"1", "16", "25", "23", "18", "14", "12", "8"}));
  EXPECT_EQ(Words(result.out, 2),
            (std::vector<std::string>{"100", "160", "245", "226", "185", "136", "119", "85"}));
}

TEST(CliProcess, RejectedNumbersGoToStandardErrorAndCountAsZero) {
  // The diameter's message comes first, then those of the inductances. A comma is not a decimal
  // sign here, so "1,5" is no number.
  const Result result = RunCli({"--lang", "ru", "-d", "-4", "--", "10", "1,5"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "chokecalc-cli: d \"-4\": " + kInputError + ": " + kPositiveNumAllowed +
                            "\nchokecalc-cli: L \"1,5\": " + kInputError + ": " + kNumAllowed +
                            "\n");
  // A refused diameter zeroes only the own former's count, while a refused inductance, as in the
  // next row, zeroes all seven.
  EXPECT_EQ(Words(result.out, 1),
            (std::vector<std::string>{"10", "0", "78", "72", "58", "43", "38", "27"}));
  EXPECT_EQ(Words(result.out, 2),
            (std::vector<std::string>{"1,5", "0", "0", "0", "0", "0", "0", "0"}));
}

TEST(CliProcess, AValidInductanceAfterARejectedOneKeepsTheStatus) {
  // The refused value stands first on purpose: the good 10 after it must neither clear the status
  // nor lose its own counts.
  const Result result = RunCli({"--lang", "en", "--", "-1", "10"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "chokecalc-cli: L \"-1\": Input error: Only positive numbers are allowed!\n");
  EXPECT_EQ(Words(result.out, 1),
            (std::vector<std::string>{"-1", "0", "0", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(Words(result.out, 2),
            (std::vector<std::string>{"10", "51", "78", "72", "58", "43", "38", "27"}));
}

TEST(CliProcess, DoubleDashLetsANegativeNumberThrough) {
  const Result dashed = RunCli({"--lang", "ru", "--", "-5"});
  EXPECT_EQ(dashed.status, 1);
  EXPECT_EQ(dashed.err,
            "chokecalc-cli: L \"-5\": " + kInputError + ": " + kPositiveNumAllowed + "\n");
  // Without "--" the same value is taken for an option. Nothing is calculated, and the status is 2
  // (usage) instead of 1 (refused number).
  const Result bare = RunCli({"-5"});
  EXPECT_EQ(bare.status, 2);
  EXPECT_EQ(bare.out, "");
  EXPECT_EQ(bare.err,
            "chokecalc-cli: unknown option \"-5\" (put -- before a value that begins "
            "with \"-\")\n" +
                kUsage);
}

TEST(CliProcess, UsageErrorsAndHelp) {
  // No arguments, -d without a value alone and after an inductance, an unknown option, and options
  // without any inductance.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"-d"}, {"10", "-d"}, {"--bogus", "10"}, {"--json"}}) {
    const Result result = RunCli(args);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.ends_with(kUsage)) << result.err;
  }
  // Help that was asked for goes to the standard output with status 0, unlike the usage line after
  // an error.
  const Result help = RunCli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_TRUE(help.out.starts_with(kUsage)) << help.out;
  EXPECT_NE(help.out.find("--json"), std::string::npos);
  EXPECT_NE(help.out.find("-d, --diameter"), std::string::npos);
}

TEST(CliProcess, Json) {
  // "nan" is accepted as a number, so the status stays 0. JSON has no such value: uH becomes null
  // and each count a dash.
  const Result result = RunCli({"--json", "-d", "4", "10", "nan"});
  EXPECT_EQ(result.status, 0);
  // Compared whole, which fixes the order of the keys, the indentation and the last line break
  // too. The counts are strings because some of them are not numbers.
  EXPECT_EQ(result.out,
            "{\n"
            "  \"diameter\": {\"input\": \"4\", \"mm\": 4, \"accepted\": true},\n"
            "  \"inductances\": [\n"
            "    {\"input\": \"10\", \"uH\": 10, \"accepted\": true, \"turns\": {\"own\": \"51\", "
            "\"MLT-0.125\": \"78\", \"MLT-0.25\": \"72\", \"MLT-0.5\": \"58\", \"MLT-1\": \"43\", "
            "\"MLT-2\": \"38\", \"ferrite\": \"27\"}},\n"
            "    {\"input\": \"nan\", \"uH\": null, \"accepted\": true, \"turns\": {\"own\": "
            "\"\u2014\", \"MLT-0.125\": \"\u2014\", \"MLT-0.25\": \"\u2014\", \"MLT-0.5\": "
            "\"\u2014\", \"MLT-1\": \"\u2014\", \"MLT-2\": \"\u2014\", \"ferrite\": \"\u2014\"}}\n"
            "  ]\n"
            "}\n");
}

// The program takes its locale from the environment, like the window; the
// numbers must not follow it.
TEST(CliProcess, LocaleDoesNotChangeTheNumbers) {
  // The values are chosen for what a locale could upset: 5.5 and 1.5e3 where the decimal sign is a
  // comma, and INF under Turkish rules, where "I" is not the capital of "i". A fixed language
  // keeps the words alike, so whole outputs can be compared.
  const Result reference = RunCli({"--lang", "en", "-d", "5.5", "1.5e3", "8609e26", "INF"}, "C");
  EXPECT_EQ(reference.status, 0);
  EXPECT_EQ(Words(reference.out, 1),
            (std::vector<std::string>{"1.5e3", "528", "951", "876", "716", "528", "462", "329"}));
  for (const char* locale : {"ru_RU.UTF-8", "tr_TR.UTF-8"}) {
    const Result result = RunCli({"--lang", "en", "-d", "5.5", "1.5e3", "8609e26", "INF"}, locale);
    EXPECT_EQ(result.status, 0) << locale;
    EXPECT_EQ(result.err, "") << locale;
    EXPECT_EQ(result.out, reference.out) << locale;
  }
}

std::string Koi8ToUtf8(const std::string& koi8) {
  iconv_t cd = iconv_open("UTF-8", "KOI8-R");
  std::string input = koi8;
  // Two bytes for each byte read are enough for ASCII and Cyrillic letters. The line-drawing
  // characters of KOI8-R need three and could make iconv fail for lack of room.
  std::string out(input.size() * 2, '\0');
  char* in = input.data();
  std::size_t in_left = input.size();
  char* next = out.data();
  std::size_t out_left = out.size();
  EXPECT_NE(iconv(cd, &in, &in_left, &next, &out_left), static_cast<std::size_t>(-1));
  iconv_close(cd);
  // iconv lowers out_left by what it wrote, so this cuts the unused end off: "10" gets four bytes,
  // leaves two and keeps two.
  out.resize(out.size() - out_left);
  return out;
}

// Under a KOI8-R locale the table and the messages are KOI8-R, as the
// terminal shows them, and an argument typed there is read as KOI8-R; JSON
// stays UTF-8.
TEST(CliProcess, TextInTheTerminalsCharacterSet) {
  // The same words as kInputError, one byte a letter.
  const std::string koi8_input_error = "\xEF\xDB\xC9\xC2\xCB\xC1 \xD7\xD7\xCF\xC4\xC1";
  const std::string koi8_letters = "\xC1\xC2";  // а, б
  const std::vector<std::string> args = {"--lang", "ru", "-d", "4", "10"};

  const Result utf8 = RunCli(args, "ru_RU.UTF-8");
  const Result koi8 = RunCli(args, "ru_RU.KOI8-R");
  EXPECT_EQ(koi8.status, 0);
  EXPECT_EQ(koi8.err, "");
  // Same columns, one byte per Cyrillic letter instead of two.
  EXPECT_EQ(Words(koi8.out, 1), Words(utf8.out, 1));
  const std::vector<std::string> header = Words(koi8.out, 0);
  // Stops the test here if there is no header, since the next lines read its first two words.
  ASSERT_FALSE(header.empty());
  EXPECT_EQ(header.front(), "L,");
  EXPECT_EQ(Words(utf8.out, 0)[1], "\u043c\u043a\u0413\u043d");  // мкГн
  EXPECT_EQ(header[1], "\xCD\xCB\xE7\xCE");
  // The whole output must turn back into the UTF-8 one. Padding counted in bytes would give the
  // two different numbers of blanks.
  EXPECT_EQ(Koi8ToUtf8(koi8.out), utf8.out);

  // The letters are no number, so they are echoed in both the message and the table, and must come
  // out as the very bytes that were typed.
  const Result rejected = RunCli({"--lang", "ru", "--", koi8_letters}, "ru_RU.KOI8-R");
  EXPECT_EQ(rejected.status, 1);
  EXPECT_EQ(rejected.err, "chokecalc-cli: L \"" + koi8_letters + "\": " + koi8_input_error +
                              ": \xE4\xCF\xD0\xD5\xD3\xD4\xC9\xCD\xD9 \xCC\xC9\xDB\xD8 "
                              "\xDE\xC9\xD3\xCC\xC1!\n");
  EXPECT_EQ(Words(rejected.out, 1).front(), koi8_letters);

  // In JSON the same two bytes appear as UTF-8 letters, so the argument was read in the terminal's
  // character set first.
  const Result json = RunCli({"--json", "--lang", "ru", "--", koi8_letters}, "ru_RU.KOI8-R");
  EXPECT_NE(json.out.find("{\"input\": \"\u0430\u0431\", \"uH\": 0, \"accepted\": false"),
            std::string::npos)
      << json.out;
  const Result json_utf8 = RunCli({"--json", "--", "10"}, "ru_RU.UTF-8");
  EXPECT_EQ(RunCli({"--json", "--", "10"}, "ru_RU.KOI8-R").out, json_utf8.out);
}

TEST(CliProcess, OutOfRangeCountsAreShownNotConverted) {
  // Both are accepted numbers, so the status is 0 although neither gives a count that fits an
  // integer.
  const Result result = RunCli({"1e300", "inf"});
  EXPECT_EQ(result.status, 0);
  // The square root again: 1 μH takes 16 turns, so 1e300 takes 16 times 1e150, shown as 1.60e+151.
  EXPECT_EQ(Words(result.out, 1),
            (std::vector<std::string>{"1e300", "1.60e+151", "2.45e+151", "2.26e+151", "1.85e+151",
                                      "1.36e+151", "1.19e+151", "8.50e+150"}));
  EXPECT_EQ(Words(result.out, 2),
            (std::vector<std::string>{"inf", "\u221e", "\u221e", "\u221e", "\u221e", "\u221e",
                                      "\u221e", "\u221e"}));
}

}  // namespace
