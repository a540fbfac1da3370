// SPDX-License-Identifier: MIT
// chokecalc-cli's --lang: the table's words and the messages come from the
// window's catalogs, the messages re-set as the EN and RU buttons do.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <initializer_list>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/cli/cli.h"
#include "app/cli/table_words.h"
#include "base/message_text.h"
#include "calc/choke_formula.h"
#include "calc/message_texts.h"
#include "i18n/catalogs.h"
#include "i18n/po_catalog.h"

namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
 public:
  // For each pair, saves what the variable holds now and then sets the new value; a null value
  // removes the variable for the test. The saved copy is a std::string because the pointer getenv
  // returns may stop being valid once the environment changes. Names are kept as bare pointers, so
  // they must outlive the object; string literals do.
  explicit ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [name, value] : values) {
      const char* old = getenv(name);
      // An unset variable is saved as nullopt and an empty one as "", so that the destructor can
      // tell removing it again from setting it to nothing.
      saved_.emplace_back(name, old == nullptr ? std::nullopt : std::optional<std::string>(old));
      Set(name, value);
    }
  }
  ~ScopedEnvironment() {
    // Restores in the order of saving. A name must therefore be listed once: the second save of a
    // repeated name would hold the test's own first value, and that would be put back last.
    for (const auto& [name, value] : saved_) Set(name, value ? value->c_str() : nullptr);
  }
  // A copy would put the old values back twice, the second time perhaps over a later test's
  // settings.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  // Null removes the variable. (Windows keeps no empty variables: an empty
  // value removes it there too, which DefaultLanguage treats alike.)
  static void Set(const char* name, const char* value) {
#if defined(_WIN32)
    _putenv_s(name, value == nullptr ? "" : value);
#else
    if (value == nullptr) {
      unsetenv(name);
    } else {
      // The last argument lets setenv replace a value that is already there; with 0 it would keep
      // the old one.
      setenv(name, value, 1);
    }
#endif
  }

  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

struct RunResult {
  int status;
  std::string out;
  std::string err;
};

// Runs the program inside the test process, so a language switched by --lang or by the locale
// stays switched after the return. The fixture's TearDown undoes it.
RunResult RunCli(std::vector<std::string_view> args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = cli::Run(args, out, err);
  return {status, out.str(), err.str()};
}

std::string FirstLine(const std::string& text) {
  // Text without a line break comes back whole: find gives npos, which substr takes as "to the
  // end".
  return text.substr(0, text.find('\n'));
}

// The blank-separated words of one line.
std::vector<std::string> Words(const std::string& text, std::size_t line) {
  std::istringstream lines(text);
  std::string wanted;
  for (std::size_t i = 0; i <= line; ++i) std::getline(lines, wanted);
  std::istringstream words(wanted);
  std::vector<std::string> result;
  for (std::string word; words >> word;) result.push_back(word);
  return result;
}

// The words expected both from the Russian catalog and without any catalog. The {} stands where
// the diameter goes, as it was typed: "-d x" gives "d = x мм".
const cli::TableWords kRussianWords = {
    "L, мкГн", "d = {} мм", {"МЛТ-0.125", "МЛТ-0.25", "МЛТ-0.5", "МЛТ-1", "МЛТ-2"}, "феррите"};

// Compares field by field without stopping at the first difference, so a failure shows which words
// differ.
void ExpectWords(const cli::TableWords& actual, const cli::TableWords& expected) {
  EXPECT_EQ(actual.inductance, expected.inductance);
  EXPECT_EQ(actual.own_former, expected.own_former);
  EXPECT_EQ(actual.standard_formers, expected.standard_formers);
  EXPECT_EQ(actual.ferrite_rod, expected.ferrite_rod);
}

class CliLanguage : public ::testing::Test {
 protected:
  void TearDown() override {
    // The message texts are shared by the whole process. Without this reset a test that ran in
    // English would leave "Input error" behind for the next one, and the last test expects the
    // Russian default.
    for (base::MessageText* text : base::MessageTexts()) text->SetCurrent(text->Default());
  }
};

#if !defined(_WIN32)
// Linux has no language without a locale. (Windows has its display's: the
// tests of chokecalc-cli.exe start it under Wine in Russian.)
TEST_F(CliLanguage, SystemLanguage) {
  EXPECT_EQ(cli::SystemLanguage(), "en");
}
#endif

TEST_F(CliLanguage, LanguageOfLocale) {
  // Only a lower-case "ru" that ends there or is followed by "_", "." or "@" means Russian.
  // "rue_UA" and "russian" show that the first two letters are not enough, "RU_RU" that case
  // counts; the other locales here give English.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"ru_RU.UTF-8", "ru"}, {"ru_UA", "ru"},   {"ru", "ru"},
      {"ru.KOI8-R", "ru"},   {"ru@euro", "ru"}, {"rue_UA", "en"},
      {"russian", "en"},     {"RU_RU", "en"},   {"en_US.UTF-8", "en"},
      {"de_DE.UTF-8", "en"}, {"C", "en"},       {"C.UTF-8", "en"},
      {"POSIX", "en"},       {"", "en"},        {"tr_TR.UTF-8", "en"},
  };
  for (const auto& [locale, language] : cases) {
    EXPECT_EQ(cli::LanguageOfLocale(locale), language) << locale;
  }
}

TEST_F(CliLanguage, DefaultFollowsTheMessagesLocaleOfTheEnvironment) {
  {
    const ScopedEnvironment env({{"LC_ALL", nullptr}, {"LC_MESSAGES", nullptr}, {"LANG", nullptr}});
    // Compared with SystemLanguage and not with "en", because with no locale set the answer
    // depends on the platform.
    EXPECT_EQ(cli::DefaultLanguage(), cli::SystemLanguage());
  }
  {
    // An empty LC_ALL counts as unset, so LC_MESSAGES decides, and it does so before LANG, which
    // would give English here.
    const ScopedEnvironment env({{"LC_ALL", ""}, {"LC_MESSAGES", "ru_RU.UTF-8"}, {"LANG", "C"}});
    EXPECT_EQ(cli::DefaultLanguage(), "ru");
  }
  {
    // LC_ALL comes first: it gives English although both other variables name Russian.
    const ScopedEnvironment env(
        {{"LC_ALL", "en_GB.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8"}, {"LANG", "ru_RU.UTF-8"}});
    EXPECT_EQ(cli::DefaultLanguage(), "en");
  }
  {
    // LANG is asked last, when neither of the other two is there.
    const ScopedEnvironment env({{"LC_ALL", nullptr}, {"LC_MESSAGES", nullptr}, {"LANG", "ru_RU"}});
    EXPECT_EQ(cli::DefaultLanguage(), "ru");
  }
}

// The words are the window's: what the catalogs make of its headings.
TEST_F(CliLanguage, TableWordsFollowTheCatalogs) {
  // An empty catalog has no entry for any heading, so each one keeps its built-in text.
  ExpectWords(cli::CatalogTableWords(i18n::PoCatalog()), kRussianWords);  // built in
  const i18n::PoCatalog en(i18n::CompiledInCatalog(i18n::kEnglishCatalog));
  ExpectWords(cli::CatalogTableWords(en), cli::EnglishTableWords());
  EXPECT_EQ(cli::HeadingText(en, calc::kFerriteRodHeading), "On ferrite");
  const i18n::PoCatalog ru(i18n::CompiledInCatalog(i18n::kRussianCatalog));
  // The Russian catalog must give the same words as no catalog at all.
  ExpectWords(cli::CatalogTableWords(ru), kRussianWords);
  EXPECT_EQ(cli::HeadingText(ru, calc::kInductanceHeading),
            "Введите требуемую индуктивность, мкГн");
}

// Every heading's key is in both catalogs, and its built-in text is the one
// the Russian catalog gives the window.
TEST_F(CliLanguage, EveryHeadingHasItsEntryInBothCatalogs) {
  // Collects the headings behind the table: inductance, own former, the standard formers and the
  // ferrite rod. A new kind of heading has to be added here to be checked.
  std::vector<calc::Heading> headings = {calc::kInductanceHeading, calc::kOwnFormerHeading};
  headings.insert(headings.end(), std::begin(calc::kStandardFormerHeadings),
                  std::end(calc::kStandardFormerHeadings));
  headings.push_back(calc::kFerriteRodHeading);
  const i18n::PoCatalog ru(i18n::CompiledInCatalog(i18n::kRussianCatalog));
  const i18n::PoCatalog en(i18n::CompiledInCatalog(i18n::kEnglishCatalog));
  for (const calc::Heading& heading : headings) {
    EXPECT_EQ(ru.Lookup(heading.catalog_key, {}), heading.built_in) << heading.catalog_key;
    const std::string english = en.Lookup(heading.catalog_key, {});
    EXPECT_FALSE(english.empty()) << heading.catalog_key;
    // An English text equal to the built-in one would mean that the heading is still Russian in
    // the English table.
    EXPECT_NE(english, heading.built_in) << heading.catalog_key;
  }
}

// A heading the catalog has no usable entry for keeps its built-in text; a
// matching source text alone does not translate it.
TEST_F(CliLanguage, HeadingsWithoutAnEntryKeepTheirBuiltInText) {
  // Three entries, of which one counts. The first has the ferrite heading's key and gives "Rod".
  // The second has the right key but is marked fuzzy, so it is passed over. The third has a
  // standard former's source text under another key, so it does not apply.
  const i18n::PoCatalog partial(
      "#: tfmain.label16.caption\nmsgid \"На феррите\"\nmsgstr \"Rod\"\n\n"
      "#, fuzzy\n#: tfmain.label6.caption\nmsgid \"МЛТ-0.125\"\nmsgstr \"Body\"\n\n"
      "#: tfmain.other.caption\nmsgid \"МЛТ-2\"\nmsgstr \"Two\"\n");
  cli::TableWords expected = kRussianWords;
  expected.ferrite_rod = "Rod";
  ExpectWords(cli::CatalogTableWords(partial), expected);
  // The fuzzy entry's "Body" must not show; the heading falls back to its built-in text.
  EXPECT_EQ(cli::HeadingText(partial, calc::kStandardFormerHeadings[0]), "МЛТ-0.125");
}

TEST_F(CliLanguage, RunSpeaksTheChosenLanguage) {
  // The -1 after -d is taken as the diameter and not as an option. It is refused as a number, yet
  // the table is still printed, with the diameter in its heading as typed.
  const RunResult en = RunCli({"--lang", "en", "-d", "-1", "10"});
  EXPECT_EQ(en.status, cli::kExitRejectedNumber);
  EXPECT_EQ(FirstLine(en.out),
            "L, μH  d = -1 mm  MLT-0.125  MLT-0.25  MLT-0.5  MLT-1  MLT-2  ferrite");
  EXPECT_EQ(en.err, "chokecalc-cli: d \"-1\": Input error: Only positive numbers are allowed!\n");

  // Also tries the --lang=ru form after an inductance, and a diameter that is no number at all,
  // which has a message of its own.
  const RunResult ru = RunCli({"10", "--lang=ru", "-d", "x"});
  EXPECT_EQ(ru.status, cli::kExitRejectedNumber);
  EXPECT_EQ(FirstLine(ru.out),
            "L, мкГн  d = x мм  МЛТ-0.125  МЛТ-0.25  МЛТ-0.5  МЛТ-1  МЛТ-2  феррите");
  EXPECT_EQ(ru.err, "chokecalc-cli: d \"x\": Ошибка ввода: Допустимы лишь числа!\n");
  // The counts do not depend on the language.
  const RunResult ru_counts = RunCli({"--lang", "ru", "-d", "-1", "10"});
  EXPECT_EQ(Words(ru_counts.out, 1), Words(en.out, 1));
  // The second word is the own former's count: 0, because the refused diameter counts as 0. The
  // other columns do not use it.
  EXPECT_EQ(Words(en.out, 1),
            (std::vector<std::string>{"10", "0", "78", "72", "58", "43", "38", "27"}));
}

TEST_F(CliLanguage, DefaultLanguageComesFromTheLocale) {
  {
    // LC_ALL alone is enough, since it goes before LC_MESSAGES and LANG whatever the surroundings
    // set.
    const ScopedEnvironment env({{"LC_ALL", "ru_RU.UTF-8"}});
    const RunResult result = RunCli({"--", "-5"});
    EXPECT_EQ(result.err,
              "chokecalc-cli: L \"-5\": Ошибка ввода: Допустимы лишь позитывные числа!\n");
    EXPECT_TRUE(result.out.starts_with("L, мкГн")) << result.out;
  }
  {
    // The run before left the messages in Russian, so this one also shows that a run switches them
    // back to English.
    const ScopedEnvironment env({{"LC_ALL", "C"}});
    const RunResult result = RunCli({"--", "-5"});
    EXPECT_EQ(result.err,
              "chokecalc-cli: L \"-5\": Input error: Only positive numbers are allowed!\n");
    EXPECT_TRUE(result.out.starts_with("L, μH")) << result.out;
  }
  // JSON keys stay English whatever the language.
  const ScopedEnvironment env({{"LC_ALL", "ru_RU.UTF-8"}});
  EXPECT_NE(RunCli({"--json", "10"}).out.find("\"MLT-0.125\": \"78\""), std::string::npos);
}

TEST_F(CliLanguage, UnknownLanguageIsAUsageError) {
  // A language that is not offered, an empty one, one in capitals and a missing value are all
  // refused, before anything is written to the output.
  for (std::vector<std::string_view> args : {std::vector<std::string_view>{"--lang", "de", "10"},
                                             {"--lang=", "10"},
                                             {"--lang=EN", "10"},
                                             {"10", "--lang"}}) {
    const RunResult result = RunCli(args);
    EXPECT_EQ(result.status, cli::kExitUsage);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.ends_with(cli::UsageLine() + "\n")) << result.err;
  }
  // A wrong value and a missing one have different first lines, though both end with the usage
  // line.
  EXPECT_TRUE(RunCli({"--lang", "de", "10"})
                  .err.starts_with("chokecalc-cli: unknown language \"de\" (use ru or en)\n"));
  EXPECT_TRUE(
      RunCli({"10", "--lang"}).err.starts_with("chokecalc-cli: option --lang needs a value\n"));
  // Nothing was switched by a refused command line.
  EXPECT_EQ(calc::msginputerror.Current(), "Ошибка ввода");
}

}  // namespace
