// SPDX-License-Identifier: MIT
// Errors escaping the real handlers of the main window, one of each kind: a
// change of an entry, a click of a picture button and a language switch.
// Each gives exactly one error report; OK resumes with the window usable,
// Abort ends the program with status 1, and a second error while the report
// is open ends it at once without another report.
//
// The errors are real failures of the program's own code, provoked from
// outside through the GUI layer's public interface: the input error box
// fails, the About dialog is already showing when the question-mark button
// asks to show it modally, and the main window owns a component whose texts
// cannot be read when the language switch walks it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/exception.h"
#include "calc/read_number.h"
#include "forms/application.h"
#include "forms/component.h"
#include "forms/form.h"
#include "tests/forms/gui_support.h"
#include "tests/program/program_fixture.h"
#include "tests/program/program_test.h"
#include "ui/about_dialog.h"
#include "ui/main_window.h"

namespace {

using testing_gui::Answer;
using testing_gui::DialogWatcher;
using ui::fAbout;
using ui::fMain;

constexpr char kRussianLabel1[] = "Введите требуемую индуктивность, мкГн";
constexpr char kEnglishLabel1[] = "Enter the required inductance, μH";  // U+03BC, Greek mu
const std::string kReportTail =
    "\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.";

// A component of the main window whose published texts cannot be read.
class TBrokenTexts : public forms::Component {
 public:
  using Component::Component;
  forms::Persistent& Texts() { throw base::Exception("Texts are unavailable"); }
  const forms::ClassInfo& GetClassInfo() const noexcept override { return class_info; }
  static const forms::ClassInfo class_info;
};
constexpr forms::PropertyInfo kBrokenTextsProperties[] = {
    forms::ObjectProperty<TBrokenTexts, &TBrokenTexts::Texts>("Texts"),
};
const forms::ClassInfo TBrokenTexts::class_info{.class_name = "TBrokenTexts",
                                                .parent = &forms::Component::class_info,
                                                .properties = kBrokenTextsProperties};

// Lines that other processes write to the standard error they share with
// the program: gdk-pixbuf 2.44 and later load images through glycin, whose
// loaders run as processes of their own and say so when they cannot be
// sandboxed (in a container without user namespaces, say).
constexpr const char* kOtherProcessLines[] = {
    "WARNING: Glycin running without sandbox.",
};

// Standard error without the lines of other processes: what this process
// wrote, line for line.
std::string OwnLines(const std::string& text) {
  std::string own;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string_view line(text.data() + start, end - start);
    bool other = false;
    for (const char* prefix : kOtherProcessLines) {
      if (line.starts_with(prefix)) other = true;
    }
    if (!other) own += line;
    start = end;
  }
  return own;
}

// Matches a death test's standard error whose own lines are exactly these.
class OwnLinesAre : public testing::MatcherInterface<const std::string&> {
 public:
  explicit OwnLinesAre(std::string expected) : expected_(std::move(expected)) {}
  bool MatchAndExplain(const std::string& text, testing::MatchResultListener* why) const override {
    const std::string own = OwnLines(text);
    if (own != expected_ && own != text) *why << "its own lines are \"" << own << "\"";
    return own == expected_;
  }
  void DescribeTo(std::ostream* os) const override {
    *os << "has the own lines \"" << expected_ << "\"";
  }

 private:
  std::string expected_;
};

testing::Matcher<const std::string&> HasOwnLines(std::string expected) {
  return testing::MakeMatcher(new OwnLinesAre(std::move(expected)));
}

// Other processes' lines are left out wherever they come; every line of
// this one's counts, a toolkit's warning as much as the test's own.
TEST(OwnLinesOfStandardError, LeaveOutOtherProcessesLinesOnly) {
  const std::string glycin =
      "WARNING: Glycin running without sandbox. Bubblewrap (bwrap) doesn't work in the "
      "environment.\n";
  const testing::Matcher<const std::string&> report = HasOwnLines("report 1\n");
  EXPECT_TRUE(report.Matches("report 1\n"));
  EXPECT_TRUE(report.Matches(glycin + "report 1\n"));
  EXPECT_TRUE(report.Matches(glycin + "report 1\n" + glycin));
  EXPECT_FALSE(report.Matches(""));
  EXPECT_FALSE(report.Matches(glycin));
  EXPECT_FALSE(report.Matches("report 1"));
  EXPECT_FALSE(report.Matches("report 1\nstill running\n"));
  EXPECT_FALSE(report.Matches("report 1\nreport 2\n"));
  EXPECT_FALSE(
      report.Matches("\n(app_handler_fault_test:1): Gtk-WARNING **: 12:00:00.000: x\n"
                     "report 1\n"));
  EXPECT_FALSE(report.Matches("  " + glycin + "report 1\n"));
}

// One kind of handler and how to make it fail.
struct Fault {
  const char* name;
  // Makes the real handler fail from now on.
  std::function<void()> arm;
  // What a user does to run the handler: real keys or clicks.
  std::function<void()> trigger;
  // The same handler run by the toolkit without user input (used while a
  // report is open, when the report's grab keeps the user out).
  std::function<void()> dispatch;
  // Lets the handler work again.
  std::function<void()> disarm;
  // The error's message as the report shows it.
  std::string message;
};

const std::vector<Fault>& Faults() {
  static const std::vector<Fault> faults = {
      {
          "Change",
          [] {
            calc::SetMessageBox([](const std::string&, const std::string&, int) -> int {
              throw std::runtime_error("The error box cannot be shown");
            });
          },
          [] {
            testing_gui::Click(forms::gtk::WidgetOf(fMain->LDest));
            testing_gui::Type("z");
          },
          [] { gtk_entry_set_text(GTK_ENTRY(forms::gtk::WidgetOf(fMain->LDest)), "y"); },
          [] { program_fixture::UseApplicationMessageBox(); },
          "The error box cannot be shown.",
      },
      {
          "Click",
          [] { fAbout->Show(); },  // visible, but not modal
          [] {
            ASSERT_TRUE(testing_gui::FocusWindow(forms::gtk::WidgetOf(fMain)));
            fMain->BitBtn2->SetFocus();
            testing_gui::Key("space");
          },
          [] { gtk_button_clicked(GTK_BUTTON(forms::gtk::WidgetOf(fMain->BitBtn2))); },
          [] { fAbout->Hide(); },
          "Cannot make a visible window modal.",
      },
      {
          "LanguageSwitch",
          [] {
            auto* broken = new TBrokenTexts(fMain);
            broken->SetName("BrokenTexts");
          },
          [] { testing_gui::Click(forms::gtk::WidgetOf(fMain->Button1)); },
          [] { gtk_button_clicked(GTK_BUTTON(forms::gtk::WidgetOf(fMain->Button1))); },
          [] { delete fMain->FindComponent("BrokenTexts"); },
          "Texts are unavailable.",
      },
  };
  return faults;
}

// The program's windows, the main window shown and focused.
class ShownMainWindowTest : public program_fixture::WindowsTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WindowsTest::SetUp());
    fMain->Show();
    ASSERT_TRUE(testing_gui::FocusWindow(forms::gtk::WidgetOf(fMain)));
  }
};

class HandlerFaultTest : public ShownMainWindowTest,
                         public ::testing::WithParamInterface<std::size_t> {
 protected:
  static const Fault& Current() { return Faults()[GetParam()]; }

  static std::vector<std::string> Results() {
    return {fMain->CustomResult->Caption(),   fMain->MLT0125Result->Caption(),
            fMain->MLT025Result->Caption(),   fMain->MLT05Result->Caption(),
            fMain->MLT1Result->Caption(),     fMain->MLT2Result->Caption(),
            fMain->Ferrite28Result->Caption()};
  }
};

TEST_P(HandlerFaultTest, OneReportThenOkResumesWithTheWindowUsable) {
  const Fault& fault = Current();
  fault.arm();
  DialogWatcher watcher({Answer::ClickOk});
  fault.trigger();
  ASSERT_TRUE(testing_gui::RunUntil([&] { return !watcher.Seen().empty(); }));
  testing_gui::RunUntil([] { return false; }, 300);  // no second report follows
  ASSERT_EQ(watcher.Seen().size(), 1u);
  const testing_gui::SeenDialog& report = watcher.Seen()[0];
  EXPECT_EQ(report.title, "app_handler_fault_test");  // the executable's name
  EXPECT_EQ(report.text, fault.message + kReportTail);
  EXPECT_EQ(report.type, GTK_MESSAGE_ERROR);
  EXPECT_EQ(report.buttons, (std::vector<std::string>{"OK", "Abort"}));
  EXPECT_EQ(report.default_button, "OK");
  EXPECT_TRUE(report.modal);
  EXPECT_FALSE(forms::App().Terminated());
  EXPECT_TRUE(gtk_widget_get_visible(forms::gtk::WidgetOf(fMain)));

  // The window goes on: the next change is computed as usual, and the
  // language buttons work.
  fault.disarm();
  ASSERT_TRUE(testing_gui::FocusWindow(forms::gtk::WidgetOf(fMain)));
  testing_gui::Click(forms::gtk::WidgetOf(fMain->LDest));
  testing_gui::Key("ctrl+a");
  testing_gui::Type("10");
  EXPECT_EQ(fMain->LDest->Text(), "10");
  EXPECT_EQ(Results(), (std::vector<std::string>{"51", "78", "72", "58", "43", "38", "27"}));
  testing_gui::Click(forms::gtk::WidgetOf(fMain->Button1));
  EXPECT_EQ(fMain->Label1->Caption(), kEnglishLabel1);
  testing_gui::Click(forms::gtk::WidgetOf(fMain->Button2));
  EXPECT_EQ(fMain->Label1->Caption(), kRussianLabel1);
  EXPECT_EQ(watcher.Seen().size(), 1u);
}

// Runs in the death test's child: the user answers the report with Abort.
void AbortTheReport(const Fault& fault) {
  fault.arm();
  DialogWatcher watcher({Answer::ClickAbort});
  watcher.SetOnDialog(
      [&watcher](GtkWidget*) { std::fprintf(stderr, "report %zu\n", watcher.Seen().size()); });
  fault.trigger();
  testing_gui::RunUntil([] { return false; }, testing_gui::kHangLimitMs);
  std::fprintf(stderr, "still running\n");
  std::exit(0);
}

TEST_P(HandlerFaultTest, AbortEndsTheProgramWithStatus1) {
  EXPECT_EXIT(AbortTheReport(Current()), testing::ExitedWithCode(1), HasOwnLines("report 1\n"));
}

// Runs in the death test's child: while the first report is open, the same
// handler fails again.
void FailAgainWhileReportIsOpen(const Fault& fault) {
  fault.arm();
  DialogWatcher watcher({Answer::ClickOk});
  watcher.SetOnDialog([&watcher, &fault](GtkWidget*) {
    std::fprintf(stderr, "report %zu\n", watcher.Seen().size());
    fault.dispatch();
    std::fprintf(stderr, "went on after the second error\n");
  });
  fault.trigger();
  testing_gui::RunUntil([] { return false; }, testing_gui::kHangLimitMs);
  std::fprintf(stderr, "still running\n");
  std::exit(0);
}

TEST_P(HandlerFaultTest, SecondErrorWhileReportIsOpenEndsAtOnceWithStatus1) {
  EXPECT_EXIT(FailAgainWhileReportIsOpen(Current()), testing::ExitedWithCode(1),
              HasOwnLines("report 1\n"));
}

// What was done before the error stays done: the switch re-texted the main
// window's own labels before it met the broken component.
using LanguageSwitchFault = ShownMainWindowTest;

TEST_F(LanguageSwitchFault, TextsSetBeforeTheErrorStaySet) {
  const std::string about_caption = fAbout->Caption();
  (new TBrokenTexts(fMain))->SetName("BrokenTexts");
  {
    DialogWatcher watcher({Answer::ClickOk});
    testing_gui::Click(forms::gtk::WidgetOf(fMain->Button1));
    ASSERT_TRUE(testing_gui::RunUntil([&] { return !watcher.Seen().empty(); }));
  }
  EXPECT_EQ(fMain->Label1->Caption(), kEnglishLabel1);  // re-texted before the error
  EXPECT_EQ(fAbout->Caption(), about_caption);          // the walk ended before it
}

INSTANTIATE_TEST_SUITE_P(Handlers, HandlerFaultTest,
                         ::testing::Values(std::size_t{0}, std::size_t{1}, std::size_t{2}),
                         [](const ::testing::TestParamInfo<std::size_t>& param) {
                           return std::string(Faults()[param.param].name);
                         });

}  // namespace
