// SPDX-License-Identifier: MIT
// After a successful language switch every window hears the new catalog's
// language (for what it keeps outside the catalogs); after a failed one,
// none does.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/exception.h"
#include "base/message_text.h"
#include "base/resource_list.h"
#include "calc/message_texts.h"
#include "forms/component.h"
#include "i18n/catalogs.h"
#include "i18n/po_catalog.h"
#include "i18n/translate.h"

namespace {

// A window that only notes what it hears.
class ListeningWindow : public forms::Component {
 public:
  // The constructor puts the window on the list of existing windows and the destructor takes it
  // off again, so a window local to a test hears switches for just as long as it lives.
  explicit ListeningWindow(std::vector<std::string>* log, std::string name)
      : forms::Component(nullptr), log_(log), name_(std::move(name)) {
    forms::RegisterForm(this);
  }
  ~ListeningWindow() override { forms::UnregisterForm(this); }
  // Name and language go into one string, so the log shows both the order of the calls and what
  // each window was told. A window named "first" that hears an empty language leaves "first:".
  void LanguageChanged(std::string_view language) override {
    log_->push_back(name_ + ":" + std::string(language));
  }

 private:
  // Not owned. It points at the fixture's log, which outlives the windows because they are locals
  // of the test body.
  std::vector<std::string>* log_;
  std::string name_;
};

struct LanguageCase {
  std::string_view header;
  std::string_view language;
};

TEST(CatalogLanguage, FromTheHeaderField) {
  const LanguageCase cases[] = {
      {"Language: en\n", "en"},
      {"Content-Type: text/plain; charset=UTF-8\nLanguage: ru_RU\nX-Generator: x\n", "ru_RU"},
      {"language:  tr  \n", "tr"},                  // name in any case, blanks around
      {"Language-Team: de\nLanguage: pl\n", "pl"},  // not a field that only begins alike
      {"X-Generator: x\n", ""},
      {"Language:\n", ""},
  };
  for (const LanguageCase& c : cases) {
    std::string po = "msgid \"\"\nmsgstr \"\"\n";
    // Rebuilds the header as PO source: each line becomes a quoted continuation line with its line
    // break written as an escape. Each header in the table must end with a line feed. Without one,
    // find gives npos, end + 1 wraps to 0 and the loop starts over without end.
    for (std::size_t start = 0; start < c.header.size();) {
      const std::size_t end = c.header.find('\n', start);
      po += "\"" + std::string(c.header.substr(start, end - start)) + "\\n\"\n";
      start = end + 1;
    }
    const i18n::PoCatalog catalog(po);
    EXPECT_EQ(i18n::CatalogLanguage(catalog), c.language) << c.header;
  }
  // A catalog without any header gives the same empty answer as a header without the field.
  EXPECT_EQ(i18n::CatalogLanguage(i18n::PoCatalog()), "");
}

class LanguageChanged : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    i18n::RegisterCatalogs();
    // A catalog that has a header but no Language field, so a switch to it succeeds with an empty
    // language.
    base::Resources().Register("nolanguage.en", "PO",
                               {"msgid \"\"\nmsgstr \"\"\n\"X-Generator: test\\n\"\n\n"});
  }
  // The hook and the message texts belong to the whole process. Both are put back here, or a later
  // test would start in the language this one left behind.
  void TearDown() override {
    i18n::testing::SetBeforeMessageTextReset({});
    for (base::MessageText* text : base::MessageTexts()) text->SetCurrent(text->Default());
  }
  std::vector<std::string> log_;
};

TEST_F(LanguageChanged, EveryWindowHearsTheCatalogsLanguageAfterItsTexts) {
  ListeningWindow first(&log_, "first");
  ListeningWindow second(&log_, "second");
  ASSERT_TRUE(i18n::TranslateFromResource(i18n::kEnglishCatalog));
  // The message texts were re-set before the windows heard anything.
  EXPECT_EQ(calc::msginputerror.Current(), "Input error");
  ASSERT_TRUE(i18n::TranslateFromResource(i18n::kRussianCatalog));
  ASSERT_TRUE(i18n::TranslateFromResource("nolanguage.en"));
  // Windows hear in the order they were created, once per switch. The third switch shows that an
  // empty language is still announced and not held back.
  EXPECT_EQ(log_, (std::vector<std::string>{"first:en", "second:en", "first:ru_RU", "second:ru_RU",
                                            "first:", "second:"}));
}

TEST_F(LanguageChanged, NothingIsHeardWhenTheSwitchFails) {
  ListeningWindow window(&log_, "window");
  // Two ways to fail: here the resource does not exist, and below the hook throws at the first
  // message text, before the windows' turn.
  EXPECT_FALSE(i18n::TranslateFromResource("project1.de"));
  i18n::testing::SetBeforeMessageTextReset(
      [](const base::MessageText&) { throw base::EConvertError("no such text"); });
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(i18n::TranslateFromResource(i18n::kEnglishCatalog));
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(log_.empty());
}

}  // namespace
