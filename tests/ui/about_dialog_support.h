// SPDX-License-Identifier: MIT
// Helpers shared by the About dialog's tests: the program's windows created
// as start-up creates them, work done while a modal loop runs, the window
// manager's close request, and window geometry as the X server sees it.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace about_test {

// The desktop font the windows' sizes are checked under: Debian's default.
inline constexpr char kDesktopFont[] = "DejaVu Sans 10";
inline constexpr char kDesktopFontFamily[] = "DejaVu Sans";

// Creates fMain and then fAbout through the application, as start-up does
// (program_fixture::CreateWindows), unless they exist already, under the
// desktop font kDesktopFont. They stay for the rest of the test program.
void CreateProgramWindows();

// Runs `step` from a timer while the About dialog's modal loop runs: once
// the loop has begun, the step is called again and again until it returns
// true. If the loop still runs long after that, the dialog is ended with
// mrAbort so that a broken close cannot hang the suite (Hung() tells).
// When it goes, it fails the running test if the step never finished (the
// dialog did not come up, or its loop ended first) or the dialog hung, so
// checks inside the step cannot be skipped without a failure.
class WhileModal {
 public:
  explicit WhileModal(std::function<bool()> step);
  ~WhileModal();
  WhileModal(const WhileModal&) = delete;
  WhileModal& operator=(const WhileModal&) = delete;

  bool Done() const { return done_; }
  bool Hung() const { return hung_; }

 private:
  static gboolean Tick(gpointer self);

  std::function<bool()> step_;
  guint source_ = 0;
  int ticks_after_done_ = 0;
  bool done_ = false;
  bool hung_ = false;
};

// Installs, once, a watch that ends a modal showing of the About dialog that
// runs with no WhileModal alive (a click that arrived after its test gave up
// waiting) and reports it as a failure, instead of hanging the suite.
void WatchForStrayModal();

// Waits until the About dialog is mapped and has the keyboard focus. With
// `give_focus` the focus is handed to it (no window manager does that);
// without, the window manager must have given it.
bool AboutIsUp(bool give_focus = true);

// A real key press with Alt held ("o" for Alt+O), through the X server.
void AltKey(const char* key);

// What the title bar's close control does: the ICCCM WM_DELETE_WINDOW
// message, sent through the X server to the window.
void SendDeleteWindow(GtkWidget* window);

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The window's outer rectangle on the screen (its window-manager frame,
// or the window itself without one) and its client area, in root
// coordinates, read from the X server.
Rect FrameRect(GtkWidget* window);
Rect ClientRect(GtkWidget* window);

// Moves a top-level window to (x, y) and waits until the X server reports
// it there.
bool MoveWindowTo(GtkWidget* window, int x, int y);

// The sizes of the icons the X window hands the window manager
// (_NET_WM_ICON), width x height each, in the order given.
std::vector<std::pair<int, int>> WindowIconSizes(GtkWidget* window);
// Whether the X window carries the property (e.g. "_NET_WM_ICON").
bool HasProperty(GtkWidget* window, const char* property);
// Whether its WM_HINTS name an icon picture or icon window.
bool HintsNameAnIcon(GtkWidget* window);
// Whether its WM_NORMAL_HINTS pin the size at width x height.
bool FixedSizeHints(GtkWidget* window, int width, int height);
// Whether the window's _NET_WM_STATE, which the window manager keeps, holds
// the state (e.g. "_NET_WM_STATE_MODAL").
bool HasWindowState(GtkWidget* window, const char* state);
// The first atom of its _NET_WM_WINDOW_TYPE ("_NET_WM_WINDOW_TYPE_DIALOG").
std::string WindowType(GtkWidget* window);

// Whether a window manager manages the screen: the root window names its
// EWMH check window, and that window names itself.
bool WindowManagerRuns();

// Asks the window manager to close the window as its close control does
// (wmctrl -c); the manager sends WM_DELETE_WINDOW.
bool WindowManagerClose(GtkWidget* window);

// Saves what the screen shows of `rect` as a PNG; false on failure.
bool SaveScreen(const Rect& rect, const std::string& path);

}  // namespace about_test
