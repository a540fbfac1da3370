// SPDX-License-Identifier: MIT
// The About dialog as a user meets it on a desktop (Xvfb with a window
// manager): opened from the main window's question-mark button by mouse or
// keyboard, closed by Enter or the title bar's close control, centred over
// the main window wherever that has been moved. Leaves a screenshot.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/form.h"
#include "forms/std_controls.h"
#include "tests/forms/gui_support.h"
#include "tests/ui/about_dialog_support.h"
#include "ui/about_dialog.h"
#include "ui/main_window.h"

namespace {

using about_test::Rect;
using about_test::WhileModal;
using ui::fAbout;
using ui::fMain;

// Everything the main window shows: its texts, in creation order.
std::vector<std::string> MainWindowState() {
  std::vector<std::string> state;
  for (forms::Component* c : fMain->OwnedComponents()) {
    if (auto* label = dynamic_cast<forms::Label*>(c)) state.push_back(label->Caption());
    if (auto* edit = dynamic_cast<forms::Edit*>(c)) state.push_back(edit->Text());
  }
  state.push_back(fMain->Caption());
  return state;
}

std::vector<std::string> AboutTexts() {
  return {fAbout->Caption(),         fAbout->Label1->Caption(), fAbout->Label2->Caption(),
          fAbout->Label3->Caption(), fAbout->Label4->Caption(), fAbout->Label5->Caption(),
          fAbout->BitBtn1->Caption()};
}

class AboutDialogDesktopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    about_test::CreateProgramWindows();
    about_test::WatchForStrayModal();
    if (!fMain->Showing()) fMain->Show();
    gtk_window_present(GTK_WINDOW(forms::gtk::WidgetOf(fMain)));
  }
  void SetUp() override {
    // Focus, frames and the close control here are the window manager's.
    ASSERT_TRUE(about_test::WindowManagerRuns()) << "run this under tests/with-xvfb --wm";
    ASSERT_TRUE(testing_gui::RunUntil(
        [] { return gtk_window_is_active(GTK_WINDOW(forms::gtk::WidgetOf(fMain))) != FALSE; }));
    ASSERT_FALSE(fAbout->Showing());
    fAbout->SetModalResult(forms::mrNone);
  }

  // Runs `open`, which must show the dialog; once the window manager has
  // given it the focus, `while_up` runs and must close it.
  static void OpenAndThen(const std::function<void()>& open,
                          const std::function<void()>& while_up) {
    bool up = false;
    WhileModal driver([&] {
      up = about_test::AboutIsUp(false);
      if (up) while_up();
      return true;
    });
    open();
    ASSERT_TRUE(testing_gui::RunUntil([&] { return driver.Done() && !fAbout->InModal(); }));
    EXPECT_TRUE(up) << "the dialog did not come up with the focus";
    EXPECT_FALSE(driver.Hung()) << "the dialog did not close";
    testing_gui::Settle();
  }

  static void ClickQuestionMark() { testing_gui::Click(forms::gtk::WidgetOf(fMain->BitBtn2)); }
};

TEST_F(AboutDialogDesktopTest, ClickOpensItModalOverTheMainWindowAndEnterClosesItAtOnce) {
  std::vector<std::string> main_before = MainWindowState();
  bool modal = false;
  bool transient = false;
  bool ok_focused = false;
  std::string ldest_while_open;
  OpenAndThen(&ClickQuestionMark, [&] {
    modal = fAbout->InModal() && gtk_window_get_modal(GTK_WINDOW(forms::gtk::WidgetOf(fAbout)));
    transient = gtk_window_get_transient_for(GTK_WINDOW(forms::gtk::WidgetOf(fAbout))) ==
                GTK_WINDOW(forms::gtk::WidgetOf(fMain));
    ok_focused = fAbout->ActiveControl() == fAbout->BitBtn1;
    // The main window takes no input meanwhile.
    testing_gui::Click(forms::gtk::WidgetOf(fMain->LDest));
    testing_gui::Type("7");
    ldest_while_open = fMain->LDest->Text();
    testing_gui::RunUntil(
        [] { return gtk_window_is_active(GTK_WINDOW(forms::gtk::WidgetOf(fAbout))); });
    testing_gui::Key("Return");
  });
  EXPECT_TRUE(modal);
  EXPECT_TRUE(transient);
  EXPECT_TRUE(ok_focused);
  EXPECT_EQ(ldest_while_open, "");
  EXPECT_EQ(fAbout->ModalResult(), forms::mrOK);
  EXPECT_FALSE(fAbout->Showing());
  EXPECT_FALSE(gtk_widget_get_mapped(forms::gtk::WidgetOf(fAbout)));
  EXPECT_EQ(MainWindowState(), main_before);
  EXPECT_TRUE(testing_gui::RunUntil(
      [] { return gtk_window_is_active(GTK_WINDOW(forms::gtk::WidgetOf(fMain))) != FALSE; }));
}

// Modal to the window manager as well as to the program: the manager marks
// the dialog modal, and a click on a main-window button that the dialog
// leaves uncovered does not reach it.
TEST_F(AboutDialogDesktopTest, MainWindowTakesNoClickWhileItIsUp) {
  const std::vector<std::string> main_before = MainWindowState();
  bool marked_modal = false;
  bool red_cross_uncovered = false;
  bool closed_while_up = false;
  OpenAndThen(&ClickQuestionMark, [&] {
    GtkWidget* about = forms::gtk::WidgetOf(fAbout);
    GtkWidget* main = forms::gtk::WidgetOf(fMain);
    // The red cross lies right of the centred dialog: a click there would
    // reach the main window's button if anything let it through.
    const Rect frame = about_test::FrameRect(about);
    const Rect client = about_test::ClientRect(main);
    const GdkRectangle cross = testing_gui::WidgetRect(forms::gtk::WidgetOf(fMain->BitBtn1));
    red_cross_uncovered = client.x + cross.x >= frame.x + frame.width;
    testing_gui::Click(forms::gtk::WidgetOf(fMain->BitBtn1));
    testing_gui::Settle();
    closed_while_up = !fMain->Showing() || forms::App().Terminated();
    marked_modal = testing_gui::RunUntil(
        [about] { return about_test::HasWindowState(about, "_NET_WM_STATE_MODAL"); });
    if (closed_while_up) return;
    testing_gui::FocusWindow(about);
    testing_gui::Key("Return");
  });
  // The click went to the main window's frame as far as the window manager
  // knows, and openbox, which focused it then, may leave the focus nowhere
  // once the dialog has gone: the user's next click on the main window
  // would give it back, as this does.
  if (!closed_while_up) {
    EXPECT_TRUE(testing_gui::FocusWindow(forms::gtk::WidgetOf(fMain)));
  }
  EXPECT_TRUE(marked_modal) << "the window manager was not told that the dialog is modal";
  ASSERT_TRUE(red_cross_uncovered) << "the dialog covers the red cross: the click tells nothing";
  EXPECT_FALSE(closed_while_up) << "a click on the main window's red cross closed it";
  EXPECT_EQ(MainWindowState(), main_before);
  EXPECT_EQ(fAbout->ModalResult(), forms::mrOK);
  EXPECT_TRUE(fMain->Showing());
}

class AboutDialogKeyboardTest : public AboutDialogDesktopTest,
                                public ::testing::WithParamInterface<const char*> {};

TEST_P(AboutDialogKeyboardTest, TabToTheQuestionMarkButtonAndPressItsKey) {
  const char* key = GetParam();
  // From the first tab stop, CustomD, Tab goes to the red cross, then to
  // the question mark.
  fMain->CustomD->SetFocus();
  testing_gui::Key("Tab");
  testing_gui::Key("Tab");
  ASSERT_EQ(fMain->ActiveControl(), fMain->BitBtn2);
  bool opened = false;
  OpenAndThen([key] { testing_gui::Key(key); },
              [&] {
                opened = fAbout->Showing();
                testing_gui::Key("Return");
              });
  EXPECT_TRUE(opened);
  EXPECT_EQ(fAbout->ModalResult(), forms::mrOK);
  EXPECT_FALSE(fAbout->Showing());
  EXPECT_FALSE(forms::App().Terminated());
}

INSTANTIATE_TEST_SUITE_P(Keys, AboutDialogKeyboardTest, ::testing::Values("space", "Return"));

TEST_F(AboutDialogDesktopTest, CloseControlReturnsToAnUnchangedMainWindow) {
  // Something worth keeping in the main window first.
  ASSERT_TRUE(testing_gui::FocusWindow(forms::gtk::WidgetOf(fMain)));
  testing_gui::Click(forms::gtk::WidgetOf(fMain->LDest));
  // The window manager sees the click first and passes it on.
  ASSERT_TRUE(testing_gui::RunUntil([] { return fMain->LDest->Focused(); }));
  testing_gui::Type("100");
  ASSERT_TRUE(testing_gui::RunUntil([] { return fMain->LDest->Text() == "100"; }));
  ASSERT_EQ(fMain->Ferrite28Result->Caption(), "85");
  std::vector<std::string> main_before = MainWindowState();
  bool closed_by_manager = false;
  OpenAndThen(&ClickQuestionMark, [&] {
    closed_by_manager = about_test::WindowManagerClose(forms::gtk::WidgetOf(fAbout));
  });
  EXPECT_TRUE(closed_by_manager);
  EXPECT_EQ(fAbout->ModalResult(), forms::mrCancel);
  EXPECT_FALSE(fAbout->Showing());
  EXPECT_FALSE(forms::App().Terminated());
  EXPECT_TRUE(fMain->Showing());
  EXPECT_EQ(MainWindowState(), main_before);
  EXPECT_TRUE(testing_gui::RunUntil(
      [] { return gtk_window_is_active(GTK_WINDOW(forms::gtk::WidgetOf(fMain))) != FALSE; }));
  // The focus is back on the button the user pressed.
  EXPECT_EQ(fMain->ActiveControl(), fMain->BitBtn2);
}

// The dialog's place by the rule: the main window's left plus half the
// difference of the widths, each half truncated toward zero (C++ division
// truncates toward zero); top likewise.
int Centred(int main_start, int main_extent, int dialog_extent) {
  return main_start + (main_extent - dialog_extent) / 2;
}

TEST_F(AboutDialogDesktopTest, CentredByTheRuleEachTimeOverWhereverTheMainWindowIs) {
  struct Place {
    int x, y;
  };
  // Far enough from the screen's edges that the window manager keeps the
  // dialog where the program puts it.
  constexpr Place kPlaces[] = {{300, 200}, {40, 420}, {650, 120}, {301, 251}};
  std::vector<std::string> first_texts;
  for (const Place& place : kPlaces) {
    SCOPED_TRACE(std::to_string(place.x) + "," + std::to_string(place.y));
    ASSERT_TRUE(about_test::MoveWindowTo(forms::gtk::WidgetOf(fMain), place.x, place.y));
    Rect main_frame;
    Rect main_client;
    Rect dialog_frame;
    Rect dialog_client;
    std::vector<std::string> texts;
    OpenAndThen(&ClickQuestionMark, [&] {
      main_frame = about_test::FrameRect(forms::gtk::WidgetOf(fMain));
      main_client = about_test::ClientRect(forms::gtk::WidgetOf(fMain));
      dialog_frame = about_test::FrameRect(forms::gtk::WidgetOf(fAbout));
      dialog_client = about_test::ClientRect(forms::gtk::WidgetOf(fAbout));
      texts = AboutTexts();
      testing_gui::Key("Return");
    });
    EXPECT_EQ(main_frame.x, place.x);
    EXPECT_EQ(main_frame.y, place.y);
    EXPECT_EQ(dialog_client.width, 441);
    EXPECT_EQ(dialog_client.height, 443);
    // The window's place is its frame's corner; the sizes are the client
    // areas'.
    EXPECT_EQ(dialog_frame.x, Centred(main_frame.x, main_client.width, dialog_client.width));
    EXPECT_EQ(dialog_frame.y, Centred(main_frame.y, main_client.height, dialog_client.height));
    // Both frames are alike, so the client areas are centred the same way.
    EXPECT_EQ(dialog_client.x, Centred(main_client.x, main_client.width, dialog_client.width));
    EXPECT_EQ(dialog_client.y, Centred(main_client.y, main_client.height, dialog_client.height));
    if (first_texts.empty()) first_texts = texts;
    EXPECT_EQ(texts, first_texts);
  }
}

TEST_F(AboutDialogDesktopTest, DialogFrameWithoutIconAndOfFixedSizeOnEveryShowing) {
  for (int showing = 1; showing <= 2; ++showing) {
    SCOPED_TRACE(showing);
    bool main_has_icon = false;
    bool icon = true;
    bool icon_hint = true;
    bool fixed = false;
    std::string type;
    OpenAndThen(&ClickQuestionMark, [&] {
      main_has_icon = about_test::HasProperty(forms::gtk::WidgetOf(fMain), "_NET_WM_ICON");
      icon = about_test::HasProperty(forms::gtk::WidgetOf(fAbout), "_NET_WM_ICON");
      icon_hint = about_test::HintsNameAnIcon(forms::gtk::WidgetOf(fAbout));
      fixed = about_test::FixedSizeHints(forms::gtk::WidgetOf(fAbout), 441, 443);
      type = about_test::WindowType(forms::gtk::WidgetOf(fAbout));
      testing_gui::Key("Return");
    });
    EXPECT_TRUE(main_has_icon);  // the probe sees icons where there are some
    EXPECT_FALSE(icon);
    EXPECT_FALSE(icon_hint);
    EXPECT_TRUE(fixed);
    EXPECT_EQ(type, "_NET_WM_WINDOW_TYPE_DIALOG");
  }
}

TEST_F(AboutDialogDesktopTest, LeavesAScreenshotOfTheDialogWithItsFrame) {
  ASSERT_TRUE(about_test::MoveWindowTo(forms::gtk::WidgetOf(fMain), 100, 150));
  bool saved = false;
  OpenAndThen(&ClickQuestionMark, [&] {
    // Everything drawn before the picture is taken.
    testing_gui::RunUntil([] { return false; }, 300);
    saved = about_test::SaveScreen(about_test::FrameRect(forms::gtk::WidgetOf(fAbout)),
                                   CHOKECALC_SCREENSHOT_DIR "/about_dialog_96dpi.png");
    testing_gui::Key("Return");
  });
  EXPECT_TRUE(saved);
}

}  // namespace
