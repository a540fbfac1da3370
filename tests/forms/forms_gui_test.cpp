// SPDX-License-Identifier: MIT
// The GUI layer on real GTK+ 2 widgets under Xvfb, driven with real key
// presses and clicks through the X server.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <gdk/gdkkeysyms.h>

#include "base/exception.h"
#include "forms/application.h"
#include "forms/form.h"
#include "forms/std_controls.h"
#include "tests/forms/gui_support.h"
#include "tests/forms/toolkit_messages.h"

namespace {

using testing_gui::Answer;
using testing_gui::DialogWatcher;

// Windows built from a layout are driven with real keys and clicks, and the tests compare what the
// handlers recorded with what the user did. The tables below let the loader connect controls and
// events to this class by name; the change handlers append the text they see to vectors, which a
// test clears between steps. The fixture makes, shows and focuses a new probe for each test and
// deletes it afterwards. A modal dialog blocks its caller, so a watcher or a timer has to be in
// place before it opens. Cases that end the program run in a child process through EXPECT_EXIT.
class TfProbe : public forms::Form {
 public:
  using Form::Form;

  forms::Panel* Panel1 = nullptr;
  forms::Edit* Inner = nullptr;
  forms::Edit* First = nullptr;
  forms::Label* Status = nullptr;
  forms::Button* Boom = nullptr;
  forms::BitBtn* Glyph = nullptr;
  forms::BitBtn* Okay = nullptr;
  forms::Image* Picture = nullptr;

  std::vector<std::string> first_changes;
  std::vector<std::string> inner_changes;

  void FirstChange(forms::Component*) { first_changes.push_back(First->Text()); }
  void InnerChange(forms::Component*) { inner_changes.push_back(Inner->Text()); }
  // The caption is changed before the error is thrown, so a test can tell that work done up to
  // that point is kept.
  void BoomClick(forms::Component*) {
    Status->SetCaption("before");
    throw base::Exception("Boom happened");
  }

  const forms::ClassInfo& GetClassInfo() const noexcept override { return class_info; }
  static const forms::ClassInfo class_info;
};

// The tests use these members without checking them, so a control they touch needs an entry here;
// without one the pointer would stay null.
constexpr forms::FieldInfo kProbeFields[] = {
    forms::FieldEntry<&TfProbe::Panel1>("Panel1"), forms::FieldEntry<&TfProbe::Inner>("Inner"),
    forms::FieldEntry<&TfProbe::First>("First"),   forms::FieldEntry<&TfProbe::Status>("Status"),
    forms::FieldEntry<&TfProbe::Boom>("Boom"),     forms::FieldEntry<&TfProbe::Glyph>("Glyph"),
    forms::FieldEntry<&TfProbe::Okay>("Okay"),     forms::FieldEntry<&TfProbe::Picture>("Picture"),
};
constexpr forms::MethodInfo kProbeMethods[] = {
    forms::MethodEntry<TfProbe, &TfProbe::FirstChange>("FirstChange"),
    forms::MethodEntry<TfProbe, &TfProbe::InnerChange>("InnerChange"),
    forms::MethodEntry<TfProbe, &TfProbe::BoomClick>("BoomClick"),
};
const forms::ClassInfo TfProbe::class_info{.class_name = "TfProbe",
                                           .parent = &forms::Form::class_info,
                                           .fields = kProbeFields,
                                           .methods = kProbeMethods};

// A window class nobody wrote a layout for.
class TfNoLayout : public forms::Form {
 public:
  using Form::Form;
  const forms::ClassInfo& GetClassInfo() const noexcept override { return class_info; }
  static const forms::ClassInfo class_info;
};
// The class name is what the error for a missing layout quotes, as the resource test below
// expects.
const forms::ClassInfo TfNoLayout::class_info{.class_name = "TfNoLayout",
                                              .parent = &forms::Form::class_info};

class FormsGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // CreateForm fills in the pointer that it is given. The assertion ends the setup early if no
    // window came out of it.
    forms::App().CreateForm(probe_);
    ASSERT_NE(probe_, nullptr);
    probe_->Show();
    // Key presses go through the X server to whichever window has the focus, so no test may type
    // before this has succeeded.
    ASSERT_TRUE(testing_gui::FocusWindow(forms::gtk::WidgetOf(probe_)));
  }
  // Tests that free the probe themselves set the pointer to null, which makes this delete do
  // nothing.
  void TearDown() override { delete probe_; }

  TfProbe* probe_ = nullptr;
};

TEST_F(FormsGuiTest, BuildsFromLayoutWithoutEventsAndFocusesFirstTabStop) {
  EXPECT_EQ(probe_->Name(), "fProbe");
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(forms::gtk::WidgetOf(probe_))), "Probe");
  EXPECT_EQ(probe_->Inner->Text(), "4");
  EXPECT_TRUE(probe_->inner_changes.empty());  // the layout's text raises no event
  EXPECT_EQ(probe_->Inner->Parent(), probe_->Panel1);
  EXPECT_EQ(probe_->Inner->Owner(), probe_);  // owned by the window, not the panel
  EXPECT_TRUE(probe_->First->Focused());
  EXPECT_EQ(probe_->ActiveControl(), probe_->First);
  GdkRectangle r = testing_gui::WidgetRect(forms::gtk::WidgetOf(probe_->Inner));
  EXPECT_EQ(r.x, 16);  // panel 8 + entry 8
  EXPECT_EQ(r.width, 80);
  EXPECT_EQ(r.height, 28);
  EXPECT_EQ(probe_->Picture->PictureWidth(), 167);
  EXPECT_EQ(probe_->Picture->PictureHeight(), 71);
  int w = 0;
  int h = 0;
  gtk_window_get_size(GTK_WINDOW(forms::gtk::WidgetOf(probe_)), &w, &h);
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 200);
}

TEST_F(FormsGuiTest, ChangeEventRunsOncePerUserChange) {
  forms::Edit& first = *probe_->First;
  testing_gui::Type("12");
  // Each key that alters the text gives one entry, and the handler already sees the new text.
  EXPECT_EQ(probe_->first_changes, (std::vector<std::string>{"1", "12"}));

  // Typing over a selection: the toolkit reports the empty text in between,
  // the event does not.
  probe_->first_changes.clear();
  testing_gui::Key("ctrl+a");
  testing_gui::Type("5");
  EXPECT_EQ(probe_->first_changes, (std::vector<std::string>{"5"}));

  probe_->first_changes.clear();
  // A change made by the program raises the event too, but only if the text differs: "5" over "5"
  // adds nothing, "6" adds one entry.
  first.SetText("5");  // the same text
  EXPECT_TRUE(probe_->first_changes.empty());
  first.SetText("6");
  EXPECT_EQ(probe_->first_changes, (std::vector<std::string>{"6"}));

  probe_->first_changes.clear();
  testing_gui::SetClipboard("789");
  testing_gui::Key("ctrl+a");
  testing_gui::Key("ctrl+v");
  // The pasted text arrives through the event loop some time after the key press, so the test
  // waits for it before looking at the record.
  ASSERT_TRUE(testing_gui::RunUntil([&] { return first.Text() == "789"; }));
  EXPECT_EQ(probe_->first_changes, (std::vector<std::string>{"789"}));

  probe_->first_changes.clear();
  testing_gui::Key("ctrl+a");
  testing_gui::Key("Delete");
  testing_gui::Key("BackSpace");  // nothing left to delete: no change
  // Delete empties the entry and is recorded once as the empty text. BackSpace then finds nothing
  // to remove and adds no second entry.
  EXPECT_EQ(probe_->first_changes, (std::vector<std::string>{""}));
}

TEST_F(FormsGuiTest, MaximumLengthCountsCharactersAndRefusedKeysAreNoChange) {
  forms::Edit& inner = *probe_->Inner;
  testing_gui::Key("Tab");
  ASSERT_TRUE(inner.Focused());
  // Inner holds "4", which the Tab into it has selected, so "1" replaces it. The limit is 3, so
  // the fourth key is refused and leaves neither text nor an event.
  testing_gui::Type("1234");
  EXPECT_EQ(inner.Text(), "123");
  EXPECT_EQ(probe_->inner_changes, (std::vector<std::string>{"1", "12", "123"}));

  probe_->inner_changes.clear();
  testing_gui::SetClipboard("абвгд");
  testing_gui::Key("ctrl+a");
  testing_gui::Key("ctrl+v");
  // The wait ends on any new text, not on the expected one. A paste that was cut wrongly then
  // shows up in the comparison below with its actual value.
  ASSERT_TRUE(testing_gui::RunUntil([&] { return inner.Text() != "123"; }));
  EXPECT_EQ(inner.Text(), "абв");  // three characters, six bytes
  EXPECT_EQ(probe_->inner_changes, (std::vector<std::string>{"абв"}));
}

TEST_F(FormsGuiTest, EntrySelectsAllOnKeyboardFocusFirstClickAndEnter) {
  forms::Edit& inner = *probe_->Inner;
  forms::Edit& first = *probe_->First;
  // The first focus came from the program: everything selected.
  first.SetText("abc");
  // First has had the focus since the window was shown. Setting it again must still select the
  // whole of the new text, all three characters.
  first.SetFocus();
  EXPECT_EQ(first.SelLength(), 3);

  testing_gui::Key("Tab");  // into Inner by the keyboard
  ASSERT_TRUE(inner.Focused());
  EXPECT_EQ(inner.SelStart(), 0);
  // The length is 1 because the layout gives Inner the text "4".
  EXPECT_EQ(inner.SelLength(), 1);

  // A click into First (not focused): selects everything.
  testing_gui::ClickAt(forms::gtk::WidgetOf(first), 5, 14);
  ASSERT_TRUE(first.Focused());
  EXPECT_EQ(first.SelLength(), 3);
  // The next click places the cursor (far enough away not to be a double
  // click).
  testing_gui::ClickAt(forms::gtk::WidgetOf(first), 60, 14);
  EXPECT_EQ(first.SelLength(), 0);
  // Enter selects everything again.
  testing_gui::Key("Return");
  EXPECT_EQ(first.SelLength(), 3);
}

TEST_F(FormsGuiTest, TabFollowsTabOrderThroughContainers) {
  std::vector<std::string> order;
  // The active control is noted before Tab is pressed, so six rounds show five different stops and
  // the return to First. The panel is not a stop itself, only the entry inside it.
  for (int i = 0; i < 6; ++i) {
    forms::Control* active = probe_->ActiveControl();
    order.push_back(active != nullptr ? active->Name() : "(none)");
    testing_gui::Key("Tab");
  }
  EXPECT_EQ(order, (std::vector<std::string>{"First", "Inner", "Boom", "Glyph", "Okay", "First"}));
  // The sixth Tab of the loop has moved on from First to Inner. Two steps back lead to First and
  // then, around the end, to Okay.
  testing_gui::Key("shift+Tab");
  testing_gui::Key("shift+Tab");
  EXPECT_EQ(probe_->ActiveControl(), probe_->Okay);
}

TEST_F(FormsGuiTest, MessageBoxIsAnErrorDialogWithLiteralText) {
  // The answers are used in order, one for each dialog. The watcher has to exist first, because
  // MessageBox returns only when its dialog has been answered.
  DialogWatcher watcher({Answer::ReturnKey, Answer::CloseWindow});
  // All three kinds of line end become a single "\n", and the markup and the "%s" must appear as
  // typed. The empty caption is replaced by "Error".
  int ok = forms::App().MessageBox("line1\r\nline2\rline3\nline4 <b>%s</b> & ok", "", 16);
  int closed = forms::App().MessageBox("second", "Caption", 16);
  EXPECT_EQ(ok, base::IDOK);
  // Closing the window counts as cancel, even though the box offers no button but OK.
  EXPECT_EQ(closed, base::IDCANCEL);
  ASSERT_EQ(watcher.Seen().size(), 2u);
  const testing_gui::SeenDialog& box = watcher.Seen()[0];
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(box.text, "line1\nline2\nline3\nline4 <b>%s</b> & ok");
  EXPECT_EQ(box.type, GTK_MESSAGE_ERROR);
  EXPECT_EQ(box.buttons, (std::vector<std::string>{"OK"}));
  EXPECT_EQ(box.default_button, "OK");
  EXPECT_TRUE(box.modal);
  EXPECT_EQ(box.transient_for, "Probe");
  EXPECT_EQ(watcher.Seen()[1].title, "Caption");
}

TEST_F(FormsGuiTest, ErrorInHandlerGivesOneReportAndOkResumes) {
  DialogWatcher watcher({Answer::ClickOk});
  testing_gui::Click(forms::gtk::WidgetOf(probe_->Boom));
  ASSERT_TRUE(testing_gui::RunUntil([&] { return !watcher.Seen().empty(); }));
  // The first report ends the wait above. Settling gives a second one the time to appear, so that
  // the count of exactly one means something.
  testing_gui::Settle();
  ASSERT_EQ(watcher.Seen().size(), 1u);
  const testing_gui::SeenDialog& report = watcher.Seen()[0];
  EXPECT_EQ(report.title, "forms_gui_test");  // the executable's name
  EXPECT_EQ(report.text,
            "Boom happened.\n\nPress OK to ignore and risk data corruption.\n"
            "Press Abort to kill the program.");
  EXPECT_EQ(report.type, GTK_MESSAGE_ERROR);
  EXPECT_EQ(report.buttons, (std::vector<std::string>{"OK", "Abort"}));
  EXPECT_EQ(report.default_button, "OK");
  // What the handler did before the error stays done; the window goes on.
  EXPECT_EQ(probe_->Status->Caption(), "before");
  EXPECT_FALSE(forms::App().Terminated());
  // The report took the keyboard focus away, so the window has to get it back before anything is
  // typed.
  ASSERT_TRUE(testing_gui::FocusWindow(forms::gtk::WidgetOf(probe_)));
  // The click went to the button, so First is focused explicitly to make sure that "7" lands
  // there.
  probe_->First->SetFocus();
  testing_gui::Type("7");
  EXPECT_EQ(probe_->first_changes, (std::vector<std::string>{"7"}));
}

TEST(ErrorReportText, AddsFullStopOnlyWhereMissing) {
  const std::string tail =
      "\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.";
  EXPECT_EQ(forms::Application::ReportText("Failed"), "Failed." + tail);
  EXPECT_EQ(forms::Application::ReportText("Failed."), "Failed." + tail);
  // An empty message gets no full stop, so the text begins with the line breaks.
  EXPECT_EQ(forms::Application::ReportText(""), tail);
}

TEST_F(FormsGuiTest, SilentErrorIsNotReported) {
  DialogWatcher watcher({Answer::ClickOk});
  // Guard has to stop the exception here. If it let the exception through, the test would end at
  // this line.
  forms::Guard([] { throw base::EAbort("quiet"); });
  testing_gui::Settle();
  // The condition never holds, so the loop runs for its full 100 ms and a late report would still
  // be seen.
  testing_gui::RunUntil([] { return false; }, 100);
  EXPECT_TRUE(watcher.Seen().empty());
}

// Runs in the child process of a death test. The Abort button has to end the process inside the
// wait; if it does not, the exit with status 0 makes the parent's check for status 1 fail.
void AbortFromReport() {
  TfProbe* probe = nullptr;
  forms::App().CreateForm(probe);
  probe->Show();
  testing_gui::FocusWindow(forms::gtk::WidgetOf(probe));
  DialogWatcher watcher({Answer::ClickAbort});
  testing_gui::Click(forms::gtk::WidgetOf(probe->Boom));
  testing_gui::RunUntil([] { return false; }, testing_gui::kHangLimitMs);
  std::fprintf(stderr, "still running\n");
  std::exit(0);
}

TEST_F(FormsGuiTest, AbortInReportEndsProgramWithStatus1) {
  // The child process builds a probe of its own, so the fixture's is freed first. The null pointer
  // keeps TearDown from deleting it twice.
  delete probe_;
  probe_ = nullptr;
  EXPECT_EXIT(AbortFromReport(), testing::ExitedWithCode(1), "");
}

// Runs in a child process and raises a second error from within the first report. The callback
// prints how many reports there are at that moment, which is all the parent can see besides the
// exit status.
void ErrorDuringReport() {
  TfProbe* probe = nullptr;
  forms::App().CreateForm(probe);
  probe->Show();
  testing_gui::FocusWindow(forms::gtk::WidgetOf(probe));
  DialogWatcher watcher({Answer::ClickOk});
  watcher.SetOnDialog([&watcher](GtkWidget*) {
    std::fprintf(stderr, "reports open: %zu\n", watcher.Seen().size());
    // Another handler fails while the report is open.
    forms::Guard([] { throw std::runtime_error("second failure"); });
    // Guard must not return here. If it did, this line would follow the count on stderr and break
    // the pattern that the parent expects.
    std::fprintf(stderr, "not reached\n");
  });
  testing_gui::Click(forms::gtk::WidgetOf(probe->Boom));
  testing_gui::RunUntil([] { return false; }, testing_gui::kHangLimitMs);
  std::exit(0);
}

TEST_F(FormsGuiTest, ErrorWhileReportIsOpenEndsProgramAtOnceWithStatus1) {
  delete probe_;
  probe_ = nullptr;
  // The "$" requires the count to be the last output, so both a second report, which would print a
  // line of its own, and a return from Guard would fail the match.
  EXPECT_EXIT(ErrorDuringReport(), testing::ExitedWithCode(1), "reports open: 1\n$");
}

TEST_F(FormsGuiTest, PanelHasRaisedOuterAndLoweredInnerBevel) {
  GtkWidget* w = forms::gtk::WidgetOf(probe_);
  // The background the panel shows inside its bevels.
  ASSERT_TRUE(
      testing_gui::RunUntil([&] { return testing_gui::PixelAt(w, 10, 50) != 0xFFFFFFFFU; }));
  // The panel starts at x = 8 and each of its two bevel rings is one pixel wide, so x = 10 is the
  // first column inside them.
  const unsigned plain = testing_gui::PixelAt(w, 10, 50);
  // The sum of the three colour channels, from 0 for black to 765 for white. It is good enough to
  // order light, plain and dark without fixing the colours of the theme.
  auto lightness = [](unsigned rgb) { return (rgb >> 16) + ((rgb >> 8) & 0xFFU) + (rgb & 0xFFU); };
  // The bevel's light is lighter than the background, its dark darker.
  ASSERT_TRUE(testing_gui::RunUntil(
      [&] { return lightness(testing_gui::PixelAt(w, 8, 8)) > lightness(plain); }));
  const unsigned light = testing_gui::PixelAt(w, 8, 8);
  // The last column of the panel is 8 + 140 - 1 = 147 and its last row 8 + 60 - 1 = 67. The inner
  // ring lies one pixel further in, at 146 and 66.
  const unsigned dark = testing_gui::PixelAt(w, 147, 30);
  EXPECT_LT(lightness(dark), lightness(plain));
  // Panel at 8,8 size 140 x 60: outer ring then inner ring.
  EXPECT_EQ(testing_gui::PixelAt(w, 8, 30), light);    // outer left
  EXPECT_EQ(testing_gui::PixelAt(w, 147, 30), dark);   // outer right
  EXPECT_EQ(testing_gui::PixelAt(w, 60, 67), dark);    // outer bottom
  EXPECT_EQ(testing_gui::PixelAt(w, 9, 30), dark);     // inner left
  EXPECT_EQ(testing_gui::PixelAt(w, 60, 9), dark);     // inner top
  EXPECT_EQ(testing_gui::PixelAt(w, 146, 30), light);  // inner right
  EXPECT_EQ(testing_gui::PixelAt(w, 60, 66), light);   // inner bottom
  EXPECT_NE(plain, light);                             // inside: plain
  EXPECT_NE(plain, dark);
}

TEST_F(FormsGuiTest, PictureButtonsCentreGlyphOrPlaceItLeftOfCaption) {
  testing_gui::Settle();
  GtkWidget* glyph_button = forms::gtk::WidgetOf(probe_->Glyph);
  GList* children =
      gtk_container_get_children(GTK_CONTAINER(testing_gui::ButtonContentBox(glyph_button)));
  GtkWidget* image = GTK_WIDGET(children->data);
  // The list is a new one made for the caller, but the widgets in it still belong to the
  // container. Only the list is freed, and the image pointer stays valid.
  g_list_free(children);
  GdkRectangle b = testing_gui::WidgetRect(glyph_button);
  GdkRectangle i = testing_gui::WidgetRect(image);
  EXPECT_EQ(i.width, 16);
  EXPECT_EQ(i.height, 16);
  // Halving whole pixels can lose half a pixel on either side, so centres that differ by one still
  // count as equal.
  EXPECT_LE(std::abs((i.x + i.width / 2) - (b.x + b.width / 2)), 1);
  EXPECT_LE(std::abs((i.y + i.height / 2) - (b.y + b.height / 2)), 1);

  forms::BitBtn& ok = *probe_->Okay;
  EXPECT_EQ(ok.Caption(), "&OK");
  EXPECT_FALSE(ok.CaptionStored());
  EXPECT_EQ(ok.ModalResult(), forms::mrOK);
  children = gtk_container_get_children(
      GTK_CONTAINER(testing_gui::ButtonContentBox(forms::gtk::WidgetOf(ok))));
  // With a caption there are two children, the glyph first and the label second. The lines below
  // rely on that order.
  ASSERT_EQ(g_list_length(children), 2u);
  GtkWidget* ok_image = GTK_WIDGET(children->data);
  GtkWidget* ok_label = GTK_WIDGET(children->next->data);
  g_list_free(children);
  // The "&" is not shown. It marks the letter after it as the access key, which the toolkit
  // reports in lower case, so "O" is compared with the key value of "o".
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(ok_label)), "OK");
  EXPECT_EQ(gtk_label_get_mnemonic_keyval(GTK_LABEL(ok_label)), guint{GDK_KEY_o});
  GdkRectangle oi = testing_gui::WidgetRect(ok_image);
  GdkRectangle ol = testing_gui::WidgetRect(ok_label);
  // The gap runs from the right edge of the glyph to the left edge of the text, which also shows
  // that the glyph stands on the left.
  EXPECT_EQ(ol.x - (oi.x + oi.width), 4);
  EXPECT_TRUE(gtk_widget_get_visible(ok_image));
}

TEST_F(FormsGuiTest, ShowModalEndsWithButtonResultOrCancelOnClose) {
  // A second window shown modally over the first.
  probe_->SetName("fFirst");
  TfProbe* dialog = nullptr;
  forms::App().CreateForm(dialog);
  // ShowModal does not return until the window is done, so the click is scheduled first and
  // carried out by the modal loop.
  guint click = g_timeout_add(
      100,
      [](gpointer d) -> gboolean {
        auto* f = static_cast<TfProbe*>(d);
        // TRUE keeps the timer going until the window is on the screen. FALSE below removes it, so
        // the click happens once.
        if (!gtk_widget_get_mapped(forms::gtk::WidgetOf(f))) return TRUE;
        testing_gui::FocusWindow(forms::gtk::WidgetOf(f));
        testing_gui::Click(forms::gtk::WidgetOf(f->Okay));
        return FALSE;
      },
      dialog);
  EXPECT_EQ(dialog->ShowModal(), forms::mrOK);
  EXPECT_FALSE(dialog->Showing());
  EXPECT_FALSE(dialog->InModal());
  (void)click;

  g_timeout_add(
      100,
      [](gpointer d) -> gboolean {
        auto* f = static_cast<TfProbe*>(d);
        if (!gtk_widget_get_mapped(forms::gtk::WidgetOf(f))) return TRUE;
        GdkEvent* event = gdk_event_new(GDK_DELETE);
        // Freeing the event drops a reference to its window, so the event gets one of its own.
        // Without it the window would lose a reference that it still needs.
        event->any.window =
            GDK_WINDOW(g_object_ref(gtk_widget_get_window(forms::gtk::WidgetOf(f))));
        event->any.send_event = TRUE;
        gtk_main_do_event(event);
        gdk_event_free(event);
        return FALSE;
      },
      dialog);
  // The same window is shown a second time, so the result of the first showing must not linger: it
  // was mrOK, and closing has to give mrCancel.
  EXPECT_EQ(dialog->ShowModal(), forms::mrCancel);
  EXPECT_FALSE(forms::App().Terminated());  // closing a modal window ends only its showing
  delete dialog;
}

// Runs in a child process, because terminating the application would affect the tests that follow.
// The result and the visibility go to stderr, where the parent compares them.
void TerminateDuringModal() {
  TfProbe* main = nullptr;
  forms::App().CreateForm(main);
  main->SetName("fMainProbe");
  TfProbe* dialog = nullptr;
  forms::App().CreateForm(dialog);
  g_timeout_add(
      50,
      [](gpointer d) -> gboolean {
        // Terminating waits until the dialog is mapped, so that it reaches a modal loop that is
        // already running.
        if (!gtk_widget_get_mapped(forms::gtk::WidgetOf(static_cast<TfProbe*>(d)))) return TRUE;
        forms::App().Terminate();  // as closing the main window does
        return FALSE;
      },
      dialog);
  int result = dialog->ShowModal();
  std::fprintf(stderr, "modal result %d, showing %d\n", result, dialog->Showing() ? 1 : 0);
  std::exit(0);
}

TEST_F(FormsGuiTest, ModalLoopEndsWithCancelWhenTheApplicationTerminates) {
  delete probe_;
  probe_ = nullptr;
  EXPECT_EXIT(TerminateDuringModal(), testing::ExitedWithCode(0), "modal result 2, showing 0\n$");
}

TEST(FormsResource, WindowWithoutLayoutIsResNotFound) {
  TfNoLayout* form = nullptr;
  // The exception is caught by hand, since its message and its class name are checked as well as
  // its type.
  try {
    forms::App().CreateForm(form);
    FAIL() << "no error";
  } catch (const base::EResNotFound& e) {
    EXPECT_EQ(e.Message(),
              "Form resource TfNoLayout not found. For resourceless forms CreateNew constructor "
              "must be used. See the global variable RequireDerivedFormResource.");
    EXPECT_STREQ(e.ClassName(), "EResNotFound");
  }
  EXPECT_EQ(form, nullptr);  // cleared again
  // The window that failed must have left the list of forms too, or the list would keep a pointer
  // to a destroyed object.
  for (forms::Component* c : forms::Forms()) EXPECT_NE(c->ClassName(), "TfNoLayout");
}

TEST(Scaling, RoundsTiesToEven) {
  EXPECT_EQ(forms::RoundScaled(401 * 1.5), 602);
  EXPECT_EQ(forms::RoundScaled(578 * 1.25), 722);
  EXPECT_EQ(forms::RoundScaled(0.5), 0);
  EXPECT_EQ(forms::RoundScaled(1.5), 2);
  EXPECT_EQ(forms::RoundScaled(2.5), 2);
  EXPECT_EQ(forms::RoundScaled(-2.5), -2);
}

}  // namespace

namespace {

TEST_F(FormsGuiTest, PictureThatIsMissingOrNotAPictureIsAnError) {
  forms::Image& image = *probe_->Picture;
  // The two failures are told apart: a name that leads to no resource, and a resource that exists
  // but cannot be read as a picture.
  EXPECT_THROW(image.SetPicture("pictures/nothing.png"), base::EResNotFound);
  EXPECT_THROW(image.SetPicture("forms/tfprobe.layout"), base::EFormatError);
  EXPECT_EQ(image.Picture(), "pictures/former.jpg");  // the old picture stays
  EXPECT_EQ(image.PictureWidth(), 167);
  // After two failures the control still accepts a good picture, and the size follows it from 167
  // to 16.
  image.SetPicture("pictures/close.png");
  EXPECT_EQ(image.PictureWidth(), 16);
}

}  // namespace

namespace {

// The harness's own check on the toolkit's messages: a misuse that GTK
// reports with a CRITICAL fails the test it comes in, unless the test said
// it expects that message.
TEST(ToolkitMessages, AMisuseFailsTheTestUnlessItIsExpected) {
  // The macro catches the failure that the message causes and passes only if that failure contains
  // the given text.
  EXPECT_NONFATAL_FAILURE(gtk_widget_show(nullptr), "toolkit CRITICAL from Gtk: ");
  // The expectation begins after the first misuse, so it covers only the two calls below and
  // counts both of them.
  testing_gui::ExpectToolkitMessage expected("Gtk", "gtk_widget_show: assertion");
  gtk_widget_show(nullptr);
  gtk_widget_show(nullptr);
  EXPECT_EQ(expected.Seen(), 2);
}

TEST_F(FormsGuiTest, ShowingAShowingWindowBringsItToTheFrontQuietly) {
  // A second window covers the probe and takes the focus.
  probe_->SetName("fFirst");
  TfProbe* other = nullptr;
  forms::App().CreateForm(other);
  other->Show();
  ASSERT_TRUE(testing_gui::FocusWindow(forms::gtk::WidgetOf(other)));
  // Quietly: a toolkit warning or critical would fail the test.
  probe_->Show();
  probe_->Show();
  // Activation is confirmed through the event loop and not by Show itself, so the test waits for
  // it.
  EXPECT_TRUE(testing_gui::RunUntil(
      [&] { return gtk_window_is_active(GTK_WINDOW(forms::gtk::WidgetOf(probe_))) != FALSE; }));
  EXPECT_TRUE(probe_->Showing());
  delete other;
}

// The picture a picture button shows: the first child of its box.
GtkImage* ButtonImage(forms::BitBtn& button) {
  GtkWidget* box = testing_gui::ButtonContentBox(forms::gtk::WidgetOf(button));
  GList* children = gtk_container_get_children(GTK_CONTAINER(box));
  GtkImage* image = GTK_IMAGE(children->data);
  g_list_free(children);
  return image;
}

TEST(HiddenWindow, LoadsNoPictureAndNoFontUntilItIsFirstShown) {
  // An empty main window first, unless one exists: the main window gets its
  // native window at once.
  TfNoLayout* first = nullptr;
  // With the flag off, a class without a layout can be created through CreateForm. It goes back on
  // at once, because the test for a missing layout depends on the error.
  forms::RequireDerivedFormResource = false;
  forms::App().CreateForm(first);
  forms::RequireDerivedFormResource = true;
  TfProbe* hidden = nullptr;
  forms::App().CreateForm(hidden);
  // The rest of the test makes sense only for a window that is not the main one, since the main
  // window would already have its native window here.
  ASSERT_NE(forms::App().MainForm(), hidden);
  hidden->Status->Font().SetStyle("fsBold");
  // A height of -20 is expected in the toolkit as a size of 20 * PANGO_SCALE, and -22 further down
  // as 22 * PANGO_SCALE.
  hidden->Status->Font().SetHeight(-20);

  EXPECT_FALSE(hidden->HandleAllocated());
  EXPECT_EQ(gtk_image_get_storage_type(GTK_IMAGE(forms::gtk::WidgetOf(hidden->Picture))),
            GTK_IMAGE_EMPTY);
  EXPECT_EQ(gtk_image_get_storage_type(ButtonImage(*hidden->Glyph)), GTK_IMAGE_EMPTY);
  EXPECT_EQ(gtk_image_get_storage_type(ButtonImage(*hidden->Okay)), GTK_IMAGE_EMPTY);
  {
    const testing_gui::Font font = testing_gui::DrawnFont(forms::gtk::WidgetOf(hidden->Status));
    // Style and height were set above, yet the label must still draw with another font until the
    // window is shown.
    EXPECT_NE(pango_font_description_get_weight(font.get()), PANGO_WEIGHT_BOLD);
    EXPECT_NE(pango_font_description_get_size(font.get()), 20 * PANGO_SCALE);
  }
  // What the layout says is all there, only not handed to the toolkit yet.
  EXPECT_EQ(hidden->Picture->Picture(), "pictures/former.jpg");
  EXPECT_EQ(hidden->Glyph->Glyph(), "pictures/close.png");
  EXPECT_EQ(hidden->Okay->Caption(), "&OK");

  // The first showing hands over everything that was held back: the pictures, the glyphs and the
  // font.
  hidden->Show();
  EXPECT_TRUE(hidden->HandleAllocated());
  EXPECT_EQ(testing_gui::ShownPictureSize(forms::gtk::WidgetOf(hidden->Picture)).width, 167);
  EXPECT_EQ(testing_gui::ShownPictureSize(GTK_WIDGET(ButtonImage(*hidden->Glyph))).width, 16);
  EXPECT_NE(gtk_image_get_storage_type(ButtonImage(*hidden->Okay)), GTK_IMAGE_EMPTY);
  const testing_gui::Font font = testing_gui::DrawnFont(forms::gtk::WidgetOf(hidden->Status));
  EXPECT_EQ(pango_font_description_get_weight(font.get()), PANGO_WEIGHT_BOLD);
  EXPECT_EQ(pango_font_description_get_size(font.get()), 20 * PANGO_SCALE);
  // Once shown, a change reaches the toolkit at once.
  hidden->Status->Font().SetHeight(-22);
  EXPECT_EQ(pango_font_description_get_size(
                testing_gui::DrawnFont(forms::gtk::WidgetOf(hidden->Status)).get()),
            22 * PANGO_SCALE);
  // Replacing the picture after the showing must again leave pixels in the image widget, without
  // another call to Show.
  hidden->Picture->SetPicture("pictures/close.png");
  EXPECT_EQ(gtk_image_get_storage_type(GTK_IMAGE(forms::gtk::WidgetOf(hidden->Picture))),
            GTK_IMAGE_PIXBUF);
  delete hidden;
  delete first;
}

}  // namespace

namespace {

// An input method that composes text commits it through the entry's input
// method context after the key press has been handled (ibus and fcitx
// engines do, when a candidate is chosen). Such a commit is one change,
// as typing is.
TEST_F(FormsGuiTest, InputMethodCommitOutsideAKeyPressIsOneChange) {
  struct Case {
    const char* what;
    bool inner;              // First has no maximum length, Inner 3
    const char* start;       // text before the commit
    bool select_all;         // else the cursor stands at the end
    const char* commit;      // what the input method commits
    const char* text_after;  // the entry's text afterwards
    std::vector<std::string> changes;
  };
  // The limit counts what remains after the selection is gone: "4567" over the selected "123" is
  // cut to "456", while "4" after an unselected "123" finds no room and raises no event.
  const std::vector<Case> cases = {
      {"replace a selection", false, "12", true, "\u4e94", "\u4e94", {"\u4e94"}},
      {"insert at the cursor", false, "12", false, "3", "123", {"123"}},
      {"refused at the maximum length", true, "123", false, "4", "123", {}},
      {"replace a selection, cut to the maximum", true, "123", true, "4567", "456", {"456"}},
      {"an empty commit over a selection deletes it", false, "12", true, "", "", {""}},
  };
  for (const Case& c : cases) {
    forms::Edit& edit = c.inner ? *probe_->Inner : *probe_->First;
    std::vector<std::string>& changes = c.inner ? probe_->inner_changes : probe_->first_changes;
    // Setting the text may raise a change event of its own, so the record is cleared only after
    // the entry has been prepared.
    edit.SetText(c.start);
    edit.SetFocus();
    if (c.select_all) {
      edit.SelectAll();
    } else {
      // Focusing has selected the whole text. Placing both ends at -1 drops the selection and puts
      // the cursor at the end.
      gtk_editable_select_region(GTK_EDITABLE(forms::gtk::WidgetOf(edit)), -1, -1);
    }
    testing_gui::Settle();
    changes.clear();
    // The signal is emitted directly on the input method context, so no key press surrounds the
    // commit and the entry has to recognise the change by itself.
    g_signal_emit_by_name(forms::gtk::EntryInputMethod(forms::gtk::WidgetOf(edit)), "commit",
                          c.commit);
    EXPECT_EQ(edit.Text(), c.text_after) << c.what;
    EXPECT_EQ(changes, c.changes) << c.what;
    // Keys still make changes afterwards: the commit left nothing open.
    changes.clear();
    // BackSpace in an empty entry changes nothing and would record no event, so that case types a
    // character instead.
    if (edit.Text().empty()) {
      testing_gui::Type("1");
    } else {
      testing_gui::Key("BackSpace");
    }
    // The key must add exactly one entry with the final text, such as "12" after BackSpace in
    // "123".
    EXPECT_EQ(changes, (std::vector<std::string>{edit.Text()})) << c.what;
  }
}

}  // namespace
