// SPDX-License-Identifier: MIT
// The main window's entries and the user's input method: the module (such as
// ibus's im-ibus.so) is not loaded while the window comes up, and is in use
// from an entry's first focus or key on, unless the user chose another input
// method before. Real GTK widgets under Xvfb, real X events, the real
// input method modules installed on the machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "forms/form.h"
#include "tests/forms/gui_support.h"
#include "tests/program/program_test.h"
#include "ui/main_window.h"

// Last: Xlib's macros (None, Bool) would rename names in the headers above.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace {

using ui::fMain;

constexpr char kSimple[] = "gtk-im-context-simple";

struct InputMethod {
  std::string id;
  std::string module;  // the file of the module that holds it
};

// The input methods of the installed modules, from the toolkit's module
// list: a line with the module's file, then a line per input method, each
// field a quoted string, the id first.
std::vector<InputMethod> InstalledInputMethods() {
  gchar* file = gtk_rc_get_im_module_file();
  std::ifstream in(file);
  g_free(file);
  std::vector<InputMethod> found;
  std::string module;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '"') continue;
    std::vector<std::string> fields;
    for (std::size_t at = 0; (at = line.find('"', at)) != std::string::npos;) {
      const std::size_t end = line.find('"', at + 1);
      if (end == std::string::npos) break;
      fields.push_back(line.substr(at + 1, end - at - 1));
      at = end + 1;
    }
    if (fields.size() == 1) {
      module = fields[0];
    } else if (!fields.empty() && !module.empty()) {
      found.push_back({fields[0], module});
    }
  }
  return found;
}

bool Mapped(const std::string& path) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.ends_with(path)) return true;
  }
  return false;
}

std::string InputMethodOf(forms::Edit* edit) {
  const char* id = gtk_im_multicontext_get_context_id(
      GTK_IM_MULTICONTEXT(forms::gtk::EntryInputMethod(forms::gtk::WidgetOf(edit))));
  return id != nullptr ? id : "(none)";
}

Display* XDisplay() {
  return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

// A key press and release sent by the X server straight to the window,
// which gets no focus for it: what a window without a window manager may
// receive (xdotool type --window does the same).
void SendKeyTo(GtkWidget* window, KeySym sym) {
  Display* d = XDisplay();
  XEvent event{};
  event.xkey.display = d;
  event.xkey.window = testing_gui::WindowXid(window);
  event.xkey.root = DefaultRootWindow(d);
  event.xkey.subwindow = None;
  event.xkey.time = CurrentTime;
  event.xkey.same_screen = True;
  event.xkey.keycode = XKeysymToKeycode(d, sym);
  for (int type : {KeyPress, KeyRelease}) {
    event.type = type;
    XSendEvent(d, event.xkey.window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
               &event);
  }
  testing_gui::Settle();
}

class MainWindowInputMethodTest : public program_fixture::WindowsTest {
 protected:
  // The input method GTK is to choose by itself: ibus where it is
  // installed, as on a desktop with IBus, else another installed module.
  // GTK reads GTK_IM_MODULE when an entry first asks for the desktop's
  // choice, which none has done yet in this process.
  static void SetUpTestSuite() {
    for (const InputMethod& m : InstalledInputMethods()) {
      if (m.id == kSimple) continue;
      if (automatic_.id.empty() || m.id == "ibus") automatic_ = m;
    }
    // Preferably one that passes digits on as they are typed.
    for (const InputMethod& m : InstalledInputMethods()) {
      if (m.id == kSimple || m.module == automatic_.module) continue;
      if (other_.id.empty() || m.id == "cedilla" || (m.id == "xim" && other_.id != "cedilla")) {
        other_ = m;
      }
    }
    if (!automatic_.id.empty()) g_setenv("GTK_IM_MODULE", automatic_.id.c_str(), TRUE);
  }

  void SetUp() override {
    if (automatic_.id.empty()) {
      GTEST_SKIP() << "no input method module is installed besides GTK's own simple one "
                      "(Debian's ibus-gtk has one)";
    }
    // Nothing has the X input focus, not even the window under the pointer,
    // so the window comes up without the focus, as it may under a window
    // manager that does not focus new windows.
    XSetInputFocus(XDisplay(), None, RevertToNone, CurrentTime);
    ASSERT_NO_FATAL_FAILURE(WindowsTest::SetUp());
    fMain->Show();
    ASSERT_TRUE(
        testing_gui::RunUntil([] { return gtk_widget_get_mapped(forms::gtk::WidgetOf(fMain)); }));
    testing_gui::Settle();
    ASSERT_FALSE(gtk_window_has_toplevel_focus(GTK_WINDOW(forms::gtk::WidgetOf(fMain))));
    for (forms::Edit* edit : {fMain->CustomD, fMain->LDest}) {
      ASSERT_FALSE(gtk_widget_has_focus(forms::gtk::WidgetOf(edit)));
    }
    // CustomD is the window's focus widget, with its text selected.
    ASSERT_EQ(gtk_window_get_focus(GTK_WINDOW(forms::gtk::WidgetOf(fMain))),
              forms::gtk::WidgetOf(fMain->CustomD));
  }

  static bool HandedBack(forms::Edit* edit) {
    return testing_gui::RunUntil([edit] { return InputMethodOf(edit) == automatic_.id; });
  }

  static InputMethod automatic_;
  static InputMethod other_;  // another module's, for the user's own choice
};

InputMethod MainWindowInputMethodTest::automatic_;
InputMethod MainWindowInputMethodTest::other_;

// Run first in its process (CTest runs each test alone): nothing has loaded
// a module before it.
TEST_F(MainWindowInputMethodTest, ShownWithoutModuleWhichLoadsAtTheFirstFocus) {
  for (forms::Edit* edit : {fMain->CustomD, fMain->LDest}) {
    EXPECT_EQ(InputMethodOf(edit), kSimple) << edit->Name();
  }
  for (const InputMethod& m : InstalledInputMethods()) {
    EXPECT_FALSE(Mapped(m.module)) << m.module << " was loaded before any focus";
  }

  ASSERT_TRUE(testing_gui::FocusWindow(forms::gtk::WidgetOf(fMain)));
  ASSERT_TRUE(gtk_widget_has_focus(forms::gtk::WidgetOf(fMain->CustomD)));
  EXPECT_TRUE(HandedBack(fMain->CustomD)) << InputMethodOf(fMain->CustomD);
  EXPECT_TRUE(Mapped(automatic_.module)) << automatic_.module;
  // Each entry hands back at its own first focus.
  EXPECT_EQ(InputMethodOf(fMain->LDest), kSimple);
  testing_gui::Click(forms::gtk::WidgetOf(fMain->LDest));
  ASSERT_TRUE(gtk_widget_has_focus(forms::gtk::WidgetOf(fMain->LDest)));
  EXPECT_TRUE(HandedBack(fMain->LDest)) << InputMethodOf(fMain->LDest);

  // Typing and the input method's own commits reach the entries as before:
  // a commit of the module's context now in use is still one change.
  testing_gui::Type("10");
  EXPECT_EQ(fMain->LDest->Text(), "10");
  std::vector<std::string> changes;
  fMain->LDest->SetOnChange([&](forms::Component*) { changes.push_back(fMain->LDest->Text()); });
  fMain->LDest->SelectAll();
  GtkIMMulticontext* multi =
      GTK_IM_MULTICONTEXT(forms::gtk::EntryInputMethod(forms::gtk::WidgetOf(fMain->LDest)));
#if GTK_CHECK_VERSION(3, 0, 0)
  // GTK 3 keeps the module's context to itself; the multicontext passes its
  // commits on as they are.
  g_signal_emit_by_name(multi, "commit", "25");
#else
  ASSERT_NE(multi->slave, nullptr);
  g_signal_emit_by_name(multi->slave, "commit", "25");
#endif
  EXPECT_EQ(fMain->LDest->Text(), "25");
  EXPECT_EQ(changes, std::vector<std::string>{"25"});

  // A choice the user makes afterwards stays through later focus changes,
  // GTK's own simple input method included.
  gtk_im_multicontext_set_context_id(multi, kSimple);
  testing_gui::Click(forms::gtk::WidgetOf(fMain->CustomD));
  testing_gui::Click(forms::gtk::WidgetOf(fMain->LDest));
  ASSERT_TRUE(gtk_widget_has_focus(forms::gtk::WidgetOf(fMain->LDest)));
  EXPECT_EQ(InputMethodOf(fMain->LDest), kSimple);
}

TEST_F(MainWindowInputMethodTest, KeyWithoutFocusReachesTheEntryAndHandsBack) {
#if GTK_CHECK_VERSION(3, 0, 0)
  // GTK 3 takes keys through XInput 2 only, which the X server delivers to
  // the window with the input focus: its windows select no core key events
  // (xwininfo -events), so no key reaches them without the focus.
  GTEST_SKIP() << "GTK 3 gets no key without the focus";
#endif
  forms::Edit* custom_d = fMain->CustomD;
  ASSERT_EQ(custom_d->Text(), "4");
  ASSERT_EQ(custom_d->SelLength(), 1);
  SendKeyTo(forms::gtk::WidgetOf(fMain), XK_7);
  ASSERT_TRUE(testing_gui::RunUntil([custom_d] { return custom_d->Text() != "4"; }));
  EXPECT_EQ(custom_d->Text(), "7");
  EXPECT_FALSE(gtk_widget_has_focus(forms::gtk::WidgetOf(custom_d)));  // the key came without it
  EXPECT_TRUE(HandedBack(custom_d)) << InputMethodOf(custom_d);
  SendKeyTo(forms::gtk::WidgetOf(fMain), XK_5);
  EXPECT_EQ(custom_d->Text(), "75");
}

TEST_F(MainWindowInputMethodTest, InputMethodChosenBeforeTheFocusStays) {
  if (other_.id.empty()) {
    GTEST_SKIP() << "only one input method module is installed: no other one to choose";
  }
  // What the entry's context menu does when the user picks an input method.
  gtk_im_multicontext_set_context_id(
      GTK_IM_MULTICONTEXT(forms::gtk::EntryInputMethod(forms::gtk::WidgetOf(fMain->CustomD))),
      other_.id.c_str());
  ASSERT_TRUE(testing_gui::FocusWindow(forms::gtk::WidgetOf(fMain)));
  ASSERT_TRUE(gtk_widget_has_focus(forms::gtk::WidgetOf(fMain->CustomD)));
  testing_gui::Type("3");
  EXPECT_EQ(fMain->CustomD->Text(), "3");
  EXPECT_EQ(InputMethodOf(fMain->CustomD), other_.id);
  // The other entry, where nobody chose, goes to GTK's choice.
  testing_gui::Click(forms::gtk::WidgetOf(fMain->LDest));
  EXPECT_TRUE(HandedBack(fMain->LDest)) << InputMethodOf(fMain->LDest);
  EXPECT_EQ(InputMethodOf(fMain->CustomD), other_.id);
}

}  // namespace
