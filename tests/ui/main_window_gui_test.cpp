// SPDX-License-Identifier: MIT
// The main window as a user meets it: real GTK+ 2 widgets under Xvfb, real
// key presses, clicks and pastes, error boxes found and answered.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "calc/read_number.h"
#include "forms/application.h"
#include "forms/form.h"
#include "tests/forms/gui_support.h"
#include "tests/program/program_fixture.h"
#include "tests/program/program_test.h"
#include "ui/main_window.h"

namespace {

using testing_gui::Answer;
using testing_gui::DialogWatcher;
using ui::fMain;

// Both input errors share this title, so the tests tell them apart by the two texts below.
constexpr char kInputError[] = "Ошибка ввода";
constexpr char kNumbersOnly[] = "Допустимы лишь числа!";
constexpr char kPositiveOnly[] = "Допустимы лишь позитывные числа!";
constexpr char kRussianLabel1[] = "Введите требуемую индуктивность, мкГн";
constexpr char kEnglishLabel1[] = "Enter the required inductance, μH";  // U+03BC, Greek mu

class MainWindowTest : public program_fixture::WindowsTest {
 protected:
  void SetUp() override {
    // A fatal failure inside the base SetUp ends only that function. The macro makes it end this
    // one too, before fMain is used.
    ASSERT_NO_FATAL_FAILURE(WindowsTest::SetUp());
    fMain->Show();
    // The tests send real key presses, which reach the entries only while this window has the
    // keyboard focus.
    ASSERT_TRUE(testing_gui::FocusWindow(forms::gtk::WidgetOf(fMain)));
  }

  // The order is the own former first, then the MLT sizes going up, then the ferrite. The literal
  // lists in the tests depend on it.
  static std::vector<std::string> Results() {
    return {fMain->CustomResult->Caption(),   fMain->MLT0125Result->Caption(),
            fMain->MLT025Result->Caption(),   fMain->MLT05Result->Caption(),
            fMain->MLT1Result->Caption(),     fMain->MLT2Result->Caption(),
            fMain->Ferrite28Result->Caption()};
  }
  // The 7 must match the number of captions Results returns, or every comparison with All fails on
  // length alone.
  static std::vector<std::string> All(const char* text) {
    return std::vector<std::string>(7, text);
  }

  // Puts the focus into LDest as a user does: with the mouse.
  static void ClickLDest() {
    testing_gui::Click(forms::gtk::WidgetOf(fMain->LDest));
    // A failure here returns from this helper only; the calling test still goes on.
    ASSERT_TRUE(fMain->LDest->Focused());
  }
};

TEST_F(MainWindowTest, StartsWithQuestionMarksAndFourSelectedInCustomD) {
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(forms::gtk::WidgetOf(fMain))),
               "Расчет простых самодельных дросселей");
  EXPECT_EQ(Results(), All("?"));
  EXPECT_EQ(fMain->LDest->Text(), "");
  EXPECT_EQ(fMain->CustomD->Text(), "4");
  EXPECT_TRUE(fMain->CustomD->Focused());
  EXPECT_EQ(fMain->CustomD->SelStart(), 0);
  EXPECT_EQ(fMain->CustomD->SelLength(), 1);
  EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(forms::gtk::WidgetOf(fMain))));
  GdkPixbuf* icon = gtk_window_get_icon(GTK_WINDOW(forms::gtk::WidgetOf(fMain)));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(icon), 64);
  EXPECT_TRUE(gdk_pixbuf_get_has_alpha(icon));
  EXPECT_EQ(forms::App().MainForm(), fMain);

  // A digit typed at once replaces the 4.
  testing_gui::Type("5");
  EXPECT_EQ(fMain->CustomD->Text(), "5");
  EXPECT_EQ(Results(), All("0"));  // LDest empty: no box, counts for 0
}

TEST_F(MainWindowTest, WorkedExamplesByTyping) {
  ClickLDest();
  testing_gui::Type("1");
  // The first count is 32 * sqrt(L / D) rounded, with CustomD still 4: 32 * sqrt(1 / 4) = 16, then
  // 160 for 100, and 50.6, shown as 51, for 10.
  EXPECT_EQ(Results(), (std::vector<std::string>{"16", "25", "23", "18", "14", "12", "8"}));
  // Without selecting the old text first, the new digits would be added to it and the entry would
  // read 1100.
  testing_gui::Key("ctrl+a");
  testing_gui::Type("100");
  EXPECT_EQ(Results(), (std::vector<std::string>{"160", "245", "226", "185", "136", "119", "85"}));
  testing_gui::Key("ctrl+a");
  testing_gui::Type("10");
  EXPECT_EQ(Results(), (std::vector<std::string>{"51", "78", "72", "58", "43", "38", "27"}));

  // Emptying CustomD changes only the own-former count.
  testing_gui::Click(forms::gtk::WidgetOf(fMain->CustomD));
  // The click that brings the focus also selects the text, so a single key empties the entry.
  testing_gui::Key("Delete");
  EXPECT_EQ(fMain->CustomD->Text(), "");
  EXPECT_EQ(Results(), (std::vector<std::string>{"0", "78", "72", "58", "43", "38", "27"}));
  // Emptying LDest sets every count to 0, without a box.
  DialogWatcher watcher({Answer::ReturnKey});
  ClickLDest();
  // One BackSpace removes both digits of "10", because ClickLDest moved the focus here and so
  // selected them.
  testing_gui::Key("BackSpace");
  EXPECT_EQ(Results(), All("0"));
  EXPECT_TRUE(watcher.Seen().empty());
}

TEST_F(MainWindowTest, LettersBringTheNumbersOnlyBox) {
  ClickLDest();
  testing_gui::Type("1");
  // The watcher has to exist before the bad key is typed, since the box opens while that key is
  // handled and waits for an answer.
  DialogWatcher watcher({Answer::ReturnKey});
  testing_gui::Type("a");
  // Fatal, because the next line takes the first element, which an empty list does not have.
  ASSERT_EQ(watcher.Seen().size(), 1u);
  const testing_gui::SeenDialog& box = watcher.Seen()[0];
  EXPECT_EQ(box.title, kInputError);
  EXPECT_EQ(box.text, kNumbersOnly);
  EXPECT_EQ(box.type, GTK_MESSAGE_ERROR);
  EXPECT_EQ(box.buttons, (std::vector<std::string>{"OK"}));
  EXPECT_EQ(box.transient_for, "Расчет простых самодельных дросселей");
  EXPECT_EQ(Results(), All("0"));
  EXPECT_EQ(fMain->LDest->Text(), "1a");  // the bad text stays
}

TEST_F(MainWindowTest, LoneMinusThenNegativeNumberTypedKeyByKey) {
  ClickLDest();
  DialogWatcher watcher({Answer::ReturnKey});
  testing_gui::Type("-");
  // Each key changes the text and is judged by itself: "-" brings the first box, then "-5" is a
  // number but negative and brings the second.
  testing_gui::Type("5");
  ASSERT_EQ(watcher.Seen().size(), 2u);
  EXPECT_EQ(watcher.Seen()[0].text, kNumbersOnly);  // "-" alone is no number
  EXPECT_EQ(watcher.Seen()[1].text, kPositiveOnly);
  EXPECT_EQ(fMain->LDest->Text(), "-5");
  EXPECT_EQ(Results(), All("0"));
}

TEST_F(MainWindowTest, PastedNegativeNumberBringsOnePositiveOnlyBox) {
  ClickLDest();
  testing_gui::Type("7");
  testing_gui::SetClipboard("-5");
  DialogWatcher watcher({Answer::CloseWindow});
  testing_gui::Key("ctrl+a");
  // The paste replaces the selected 7. Should the entry be empty for a moment in between, that
  // adds no box, as empty text counts for 0.
  testing_gui::Key("ctrl+v");
  ASSERT_TRUE(testing_gui::RunUntil([&] { return !watcher.Seen().empty(); }));
  // The predicate is never true, so this waits out its time and gives an unwanted second box the
  // chance to appear before the boxes are counted.
  testing_gui::RunUntil([] { return false; }, 200);
  ASSERT_EQ(watcher.Seen().size(), 1u);
  EXPECT_EQ(watcher.Seen()[0].title, kInputError);
  EXPECT_EQ(watcher.Seen()[0].text, kPositiveOnly);
  EXPECT_EQ(fMain->LDest->Text(), "-5");
  EXPECT_EQ(Results(), All("0"));
}

TEST_F(MainWindowTest, BothEntriesBadGiveTwoBoxesInductanceFirst) {
  ClickLDest();
  {
    // The inner scope ends this watcher before the second one starts, so the box for "x" alone is
    // not counted again below. CustomD still holds a valid 4 here, hence one box.
    DialogWatcher watcher({Answer::ReturnKey});
    testing_gui::Type("x");
    ASSERT_EQ(watcher.Seen().size(), 1u);
  }
  testing_gui::SetClipboard("-1");
  testing_gui::Click(forms::gtk::WidgetOf(fMain->CustomD));
  DialogWatcher watcher({Answer::ReturnKey});
  testing_gui::Key("ctrl+v");  // the click selected all: the paste replaces it
  // A change in either entry reads both again, so the paste into CustomD reports the "x" left in
  // LDest as well.
  ASSERT_TRUE(testing_gui::RunUntil([&] { return watcher.Seen().size() >= 2; }));
  testing_gui::RunUntil([] { return false; }, 200);
  ASSERT_EQ(watcher.Seen().size(), 2u);
  EXPECT_EQ(watcher.Seen()[0].text, kNumbersOnly);   // LDest "x"
  EXPECT_EQ(watcher.Seen()[1].text, kPositiveOnly);  // CustomD "-1"
  EXPECT_EQ(fMain->CustomD->Text(), "-1");
  EXPECT_EQ(Results(), All("0"));
}

TEST_F(MainWindowTest, MaximumLengthsNineAndThreeCharacters) {
  ClickLDest();
  testing_gui::Type("1234567890");
  // The tenth digit is dropped and the first nine stay.
  EXPECT_EQ(fMain->LDest->Text(), "123456789");
  testing_gui::Click(forms::gtk::WidgetOf(fMain->CustomD));
  testing_gui::Type("12.5");
  EXPECT_EQ(fMain->CustomD->Text(), "12.");
  // The entry is full at three characters, so new ones get in only by replacing selected text.
  testing_gui::Key("ctrl+a");
  testing_gui::Type("999");
  EXPECT_EQ(fMain->CustomD->Text(), "999");
  testing_gui::Key("ctrl+a");
  testing_gui::Type(".25");
  EXPECT_EQ(fMain->CustomD->Text(), ".25");
  // The count follows the entries: 32 * sqrt(123456789 / 0.25) = 711111.108.
  EXPECT_EQ(fMain->CustomResult->Caption(), "711111");
}

TEST_F(MainWindowTest, TabCyclesInTabOrderAndSelectsEntryText) {
  // CustomD has the focus at the start, so it comes last: six Tabs go once round and return to it.
  std::vector<forms::Control*> expected = {fMain->BitBtn1, fMain->BitBtn2, fMain->Button1,
                                           fMain->Button2, fMain->LDest,   fMain->CustomD};
  for (forms::Control* next : expected) {
    testing_gui::Key("Tab");
    EXPECT_EQ(fMain->ActiveControl(), next) << "expected " << next->Name();
  }
  // Keyboard focus selected the whole entry text.
  EXPECT_EQ(fMain->CustomD->SelLength(), 1);
  // Steps back from CustomD to LDest. Leaving and returning after typing 42 then shows that focus
  // gained by keyboard selects both characters.
  testing_gui::Key("shift+Tab");
  testing_gui::Type("42");
  testing_gui::Key("Tab");
  testing_gui::Key("shift+Tab");
  EXPECT_EQ(fMain->LDest->SelLength(), 2);
}

TEST_F(MainWindowTest, ClickAndEnterSelectTheWholeEntry) {
  ClickLDest();
  testing_gui::Type("250");
  testing_gui::ClickAt(forms::gtk::WidgetOf(fMain->LDest), 10, 15);  // already focused: cursor only
  EXPECT_EQ(fMain->LDest->SelLength(), 0);
  testing_gui::Key("Return");
  EXPECT_EQ(fMain->LDest->SelLength(), 3);
  testing_gui::Click(forms::gtk::WidgetOf(fMain->CustomD));  // first click after gaining focus
  EXPECT_EQ(fMain->CustomD->SelLength(), 1);
  testing_gui::Type("8");
  EXPECT_EQ(fMain->CustomD->Text(), "8");
  EXPECT_EQ(fMain->CustomResult->Caption(), "179");  // 32 * sqrt(250 / 8) = 178.885
}

TEST_F(MainWindowTest, ErrorEscapingAHandlerGivesOneReportAndOkResumes) {
  // A failure that is not an input error leaves ReadNumber and the handler.
  calc::SetMessageBox([](const std::string&, const std::string&, int) -> int {
    // Stands in for the input error box, so the "z" typed below makes the handler fail with an
    // exception instead of showing that box.
    throw std::runtime_error("box failed");
  });
  ClickLDest();
  DialogWatcher watcher({Answer::ClickOk});
  testing_gui::Type("z");
  ASSERT_TRUE(testing_gui::RunUntil([&] { return !watcher.Seen().empty(); }));
  testing_gui::RunUntil([] { return false; }, 200);
  ASSERT_EQ(watcher.Seen().size(), 1u);
  // This title is not kInputError: the box is the application's own report of the escaped
  // exception.
  EXPECT_EQ(watcher.Seen()[0].title, "ui_main_window_test");
  EXPECT_EQ(watcher.Seen()[0].text,
            "box failed.\n\nPress OK to ignore and risk data corruption.\n"
            "Press Abort to kill the program.");
  EXPECT_EQ(Results(), All("?"));  // the handler ended before any label
  EXPECT_FALSE(forms::App().Terminated());
  // The next event is handled normally.
  program_fixture::UseApplicationMessageBox();
  // The report took the focus, and the keys below need it back in the main window.
  ASSERT_TRUE(testing_gui::FocusWindow(forms::gtk::WidgetOf(fMain)));
  // Removes the "z", which stayed in the entry, so that the text becomes a plain "1".
  testing_gui::Key("BackSpace");
  testing_gui::Type("1");
  EXPECT_EQ(fMain->Ferrite28Result->Caption(), "8");
}

TEST_F(MainWindowTest, LanguageButtonsKeepEntriesAndCounts) {
  ClickLDest();
  testing_gui::Type("1");
  // Taken before the switch, so the later comparisons show that neither language button changes a
  // count.
  std::vector<std::string> counts = Results();
  DialogWatcher watcher({Answer::ReturnKey});
  testing_gui::Click(forms::gtk::WidgetOf(fMain->Button1));
  EXPECT_EQ(fMain->Label1->Caption(), kEnglishLabel1);
  EXPECT_EQ(Results(), counts);
  EXPECT_EQ(fMain->LDest->Text(), "1");
  // The button's own caption is not translated, so it reads the same in both languages.
  EXPECT_EQ(fMain->Button1->Caption(), "EN");
  testing_gui::Click(forms::gtk::WidgetOf(fMain->Button2));
  EXPECT_EQ(fMain->Label1->Caption(), kRussianLabel1);
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(forms::gtk::WidgetOf(fMain))),
               "Расчет простых самодельных дросселей");
  EXPECT_EQ(Results(), counts);
  EXPECT_TRUE(watcher.Seen().empty());
}

}  // namespace
