// SPDX-License-Identifier: MIT
// Driving real GTK windows (GTK+ 2 or GTK 3) from inside the test process: key presses and
// clicks go through the X server (XTest), dialogs are found among the
// toolkit's top-level windows and answered while their modal loop runs.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/gtk/widgets.h"

namespace testing_gui {

// How long a wait for something that follows at once (a window mapped, a
// dialog up and focused, a key's effect, a process ending) may take before
// the test gives up, in milliseconds. It only keeps a broken test from
// hanging: on a loaded machine the toolkit can take seconds for a first
// paint, and no test passes or fails on the time things take.
inline constexpr int kHangLimitMs = 60000;

// Runs the event loop until `done` holds or `limit_ms` pass; returns done().
// The limit only keeps a broken test from hanging.
bool RunUntil(const std::function<bool()>& done, int limit_ms = kHangLimitMs);
// Delivers everything that is pending now, after a round trip to the server;
// on GTK 3 also what follows from it until the loop has been idle a moment.
void Settle();
// Whether Settle waits for that idle moment on GTK 3 (it does unless told):
// a long run of keys that checks the effect of each itself may do without.
void SetSettleWaitsForIdle(bool wait);

// Gives the window the X input focus and waits until GTK sees it active.
bool FocusWindow(GtkWidget* window);

// Real key events through the X server. `text` is typed character by
// character (ASCII); Key takes an X keysym name ("Tab", "Return",
// "BackSpace", "ctrl+a", "ctrl+v", "shift+Tab").
void Type(const std::string& text);
// The keysym (an X KeySym) that types the ASCII character `c` on a US
// keyboard map.
unsigned long SymForChar(char c);
void Key(const std::string& combo);
// A real left click in the middle of the widget (or at x, y inside it).
void Click(GtkWidget* widget);
void ClickAt(GtkWidget* widget, int x, int y);

// Places text on the clipboard, owned by this process.
void SetClipboard(const std::string& text);

// A message dialog as the user sees it.
struct SeenDialog {
  std::string title;
  std::string text;
  GtkMessageType type = GTK_MESSAGE_OTHER;
  std::vector<std::string> buttons;  // labels, left to right
  std::string default_button;
  bool modal = false;
  std::string transient_for;  // title of the window it stays above
};

enum class Answer {
  ReturnKey,    // a real Return key press
  ClickOk,      // a real click on the button labelled "OK"
  ClickAbort,   // a real click on the button labelled "Abort"
  CloseWindow,  // the window manager's close request (delete event)
};

// Watches for message dialogs while the code under test runs; each one that
// appears is recorded and answered with the next answer (the last answer
// repeats). Stops watching when destroyed.
class DialogWatcher {
 public:
  explicit DialogWatcher(std::vector<Answer> answers);
  ~DialogWatcher();
  DialogWatcher(const DialogWatcher&) = delete;
  DialogWatcher& operator=(const DialogWatcher&) = delete;

  const std::vector<SeenDialog>& Seen() const { return seen_; }
  // Runs while a dialog is open, before it is answered.
  void SetOnDialog(std::function<void(GtkWidget* dialog)> hook) { on_dialog_ = std::move(hook); }

 private:
  static gboolean Tick(gpointer self);
  void Check();

  std::vector<Answer> answers_;
  std::vector<SeenDialog> seen_;
  std::function<void(GtkWidget*)> on_dialog_;
  guint source_ = 0;
};

// The text of a label or entry widget.
std::string WidgetText(GtkWidget* widget);
// Position of a widget relative to its window's client area.
GdkRectangle WidgetRect(GtkWidget* widget);

// Makes `font` ("DejaVu Sans 10") the desktop's font for the windows created
// from now on, as the gtk-font-name line of a user's ~/.gtkrc-2.0 does.
void SetDesktopFont(const char* font);
// The family of the font the text library really loads for the widget's
// font: the family asked for, or the one fontconfig falls back to when that
// one is not installed.
std::string LoadedFontFamily(GtkWidget* widget);

// The X window id of a realised widget's window.
unsigned long WindowXid(GtkWidget* widget);

// Colour of one pixel of a realised window, as 0xRRGGBB.
unsigned PixelAt(GtkWidget* window, int x, int y);

// ---- What the tests read differently on GTK+ 2 and GTK 3

// The pixels of an area of a window as the screen shows them (on a screen
// with a scale factor, its device pixels); null where they cannot be read.
GdkPixbuf* ScreenPixels(GdkWindow* window, int x, int y, int width, int height);
// Device pixels to the logical pixel where the widget is shown (1 on
// GTK+ 2, which knows no scale factor).
int ScaleFactor(GtkWidget* widget);
// The font the toolkit draws a widget's text in.
struct FontFree {
  void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};
using Font = std::unique_ptr<PangoFontDescription, FontFree>;
Font DrawnFont(GtkWidget* widget);
// The size a widget asks for by its content alone, whatever size is set.
GtkRequisition NaturalRequest(GtkWidget* widget);
// The size of the picture a GtkImage shows, in logical pixels (a picture
// drawn for a scale factor counts at its size on screen); 0 x 0 for none or
// for a named icon.
GtkRequisition ShownPictureSize(GtkWidget* image);
// The box that holds a picture button's picture and caption.
GtkWidget* ButtonContentBox(GtkWidget* button);
// The room between a widget's edge and its content on each side: on GTK+ 2
// a label's padding, a button's style thickness; on GTK 3 border and
// padding.
GtkRequisition FrameThickness(GtkWidget* widget);

}  // namespace testing_gui
