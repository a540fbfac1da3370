// SPDX-License-Identifier: MIT
// One keystroke in LDest until the seven result labels hold their new texts.
// Run on an X server: tests/with-xvfb -- build/bench/keystroke_bench
//
// BM_KeystrokeThroughX sends a real key press through the X server (XTest)
// and runs the event loop until the last label is written; the keys
// alternate between "1" (counts for 1 uH) and BackSpace (all zeros).
// BM_KeystrokeDispatch hands the same key events to the toolkit directly,
// which leaves out the X server's part.
// The window headers come before Xlib's, whose macros (None, Button1)
// would clash with their names.
#include "forms/form.h"
#include "forms/gtk/widgets.h"
#include "tests/program/program_fixture.h"
#include "ui/main_window.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>
#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <string>

namespace {

bool Holds(const char* ferrite, const char* custom) {
  return ui::fMain->Ferrite28Result->Caption() == ferrite &&
         ui::fMain->CustomResult->Caption() == custom;
}

void BM_KeystrokeThroughX(benchmark::State& state) {
  Display* d = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  KeyCode one = XKeysymToKeycode(d, XK_1);
  KeyCode back = XKeysymToKeycode(d, XK_BackSpace);
  for (auto _ : state) {
    // The benchmark calls this function several times: go by what LDest holds.
    bool type_one = ui::fMain->LDest->Text().empty();
    KeyCode code = type_one ? one : back;
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XFlush(d);
    const char* ferrite = type_one ? "8" : "0";
    const char* custom = type_one ? "16" : "0";
    while (!Holds(ferrite, custom)) g_main_context_iteration(nullptr, TRUE);
  }
}

void SendKey(GtkWidget* window, guint keyval, guint16 keycode) {
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  event->key.send_event = FALSE;
  event->key.time = GDK_CURRENT_TIME;
  event->key.keyval = keyval;
  event->key.hardware_keycode = keycode;
  gtk_main_do_event(event);
  event->type = GDK_KEY_RELEASE;
  gtk_main_do_event(event);
  gdk_event_free(event);
}

void BM_KeystrokeDispatch(benchmark::State& state) {
  Display* d = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  auto one = static_cast<guint16>(XKeysymToKeycode(d, XK_1));
  auto back = static_cast<guint16>(XKeysymToKeycode(d, XK_BackSpace));
  for (auto _ : state) {
    bool type_one = ui::fMain->LDest->Text().empty();
    if (type_one) {
      SendKey(forms::gtk::WidgetOf(ui::fMain), GDK_KEY_1, one);
    } else {
      SendKey(forms::gtk::WidgetOf(ui::fMain), GDK_KEY_BackSpace, back);
    }
    if (!Holds(type_one ? "8" : "0", type_one ? "16" : "0")) {
      state.SkipWithError("labels not updated");
      break;
    }
  }
}

}  // namespace

BENCHMARK(BM_KeystrokeThroughX)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeDispatch)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The program as its start-up makes it, up to the event loop.
  program_fixture::Program program(argc, argv);
  program_fixture::CreateWindows();
  ui::fMain->Show();
  // Without a window manager nothing gives the window the keyboard focus:
  // take it once the server has mapped the window.
  GtkWindow* window = GTK_WINDOW(forms::gtk::WidgetOf(ui::fMain));
  while (!gtk_window_is_active(window)) {
    GdkWindow* w = gtk_widget_get_window(forms::gtk::WidgetOf(ui::fMain));
    if (gdk_window_is_viewable(w)) {
      XSetInputFocus(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()), GDK_WINDOW_XID(w),
                     RevertToParent, CurrentTime);
    }
    g_main_context_iteration(nullptr, TRUE);
  }
  ui::fMain->LDest->SetFocus();
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
