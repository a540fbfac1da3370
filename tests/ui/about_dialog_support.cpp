// SPDX-License-Identifier: MIT
#include "tests/ui/about_dialog_support.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// The window headers come before Xlib's, which defines None as a macro.
#include <gtest/gtest.h>

#include "forms/application.h"
#include "tests/forms/gui_support.h"
#include "tests/program/program_fixture.h"
#include "ui/about_dialog.h"
#include "ui/main_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace about_test {
namespace {

// A modal loop still running this many ticks (20 ms each) after the step
// finished is a close that did not work.
constexpr int kHangTicks = testing_gui::kHangLimitMs / 20;

// WhileModal objects alive now.
int live_drivers = 0;

// Works only when GDK runs on its X11 backend and has already opened the default display.
Display* XDisplay() {
  return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

// The widget must be realized first: until then it has no GdkWindow to take an id from.
Window XidOf(GtkWidget* window) {
  return GDK_WINDOW_XID(gtk_widget_get_window(window));
}

// The ancestor of `w` that is a child of the root window.
Window OuterWindow(Window w) {
  Display* d = XDisplay();
  // A window manager usually wraps a client window in a frame of its own, so the walk goes up
  // until the parent is the root. With no manager the client is already a child of the root and
  // comes back unchanged.
  for (;;) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count) == 0) return w;
    if (children != nullptr) XFree(children);
    if (parent == root || parent == 0) return w;
    w = parent;
  }
}

// The position is that of the window's top left corner on the screen, while width and height leave
// out the X border.
Rect GeometryInRoot(Window w) {
  Display* d = XDisplay();
  Window root = 0;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned border = 0;
  unsigned depth = 0;
  XGetGeometry(d, w, &root, &x, &y, &width, &height, &border, &depth);
  Window child = 0;
  int root_x = 0;
  int root_y = 0;
  // XGetGeometry gives x and y relative to the parent, which inside a frame is not the screen, so
  // the window's own (0, 0) is translated to root coordinates instead.
  XTranslateCoordinates(d, w, root, 0, 0, &root_x, &root_y, &child);
  return Rect{root_x, root_y, static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace

void CreateProgramWindows() {
  // The font is set only while neither window exists, so that both are built with it; later calls
  // leave the setting alone.
  if (ui::fMain == nullptr && ui::fAbout == nullptr) testing_gui::SetDesktopFont(kDesktopFont);
  program_fixture::CreateWindows();
}

// The timer keeps a bare pointer to this object, so the object must stay in place until the
// destructor removes the timer. Counting it in live_drivers keeps the stray dialog watch quiet
// meanwhile.
WhileModal::WhileModal(std::function<bool()> step) : step_(std::move(step)) {
  ++live_drivers;
  source_ = g_timeout_add(20, &WhileModal::Tick, this);
}

WhileModal::~WhileModal() {
  --live_drivers;
  // Tick zeroes source_ when it ends the timer itself, since GLib complains about removing a
  // source that is already gone.
  if (source_ != 0) g_source_remove(source_);
  EXPECT_TRUE(done_) << "the About dialog's modal loop never ran the step to its end";
  EXPECT_FALSE(hung_) << "the About dialog was still modal long after the step closed it";
}

// Works in two phases: it repeats the step until that returns true, then watches whether the modal
// loop really ends.
gboolean WhileModal::Tick(gpointer self) {
  auto* w = static_cast<WhileModal*>(self);
  if (!w->done_) {
    // Only from inside the modal loop: a step that ran earlier could let a
    // late click start that loop inside itself, where this timer cannot
    // reach it.
    if (ui::fAbout != nullptr && ui::fAbout->InModal()) w->done_ = w->step_();
    // The timer goes on even when the step has just succeeded, because the following ticks have to
    // see the dialog close.
    return TRUE;
  }
  if (ui::fAbout == nullptr || !ui::fAbout->InModal()) {
    w->source_ = 0;
    return FALSE;
  }
  if (++w->ticks_after_done_ > kHangTicks) {
    w->hung_ = true;
    // Ending the loop by force lets ShowModal return, so the test fails in the destructor instead
    // of blocking the whole run.
    ui::fAbout->SetModalResult(forms::mrAbort);
  }
  return TRUE;
}

void WatchForStrayModal() {
  static guint source = 0;
  // One watch serves the whole process: repeated calls add no second timer, and it is never
  // removed.
  if (source != 0) return;
  // Ticks of 100 ms that the dialog has been modal with nobody driving it.
  static int unattended = 0;
  source = g_timeout_add(
      100,
      [](gpointer) -> gboolean {
        bool stray = ui::fAbout != nullptr && ui::fAbout->InModal() && live_drivers == 0;
        unattended = stray ? unattended + 1 : 0;
        // These ticks are five times as long as WhileModal's, so a fifth of the count gives the
        // same time limit.
        if (unattended > kHangTicks / 5) {
          ADD_FAILURE() << "the About dialog was shown with nobody to close it";
          ui::fAbout->SetModalResult(forms::mrAbort);
          unattended = 0;
        }
        return TRUE;
      },
      nullptr);
}

// Waits in two stages, first for the window to be mapped, then for it to be active, and returns
// false if either wait fails. A WhileModal step can pass that false on to be called again at the
// next tick.
bool AboutIsUp(bool give_focus) {
  GtkWidget* window = forms::gtk::WidgetOf(ui::fAbout);
  if (!testing_gui::RunUntil([window] { return gtk_widget_get_mapped(window) != FALSE; })) {
    return false;
  }
  if (give_focus) return testing_gui::FocusWindow(window);
  return testing_gui::RunUntil([window] { return gtk_window_is_active(GTK_WINDOW(window)); });
}

void AltKey(const char* key) {
  Display* d = XDisplay();
  KeyCode alt = XKeysymToKeycode(d, XK_Alt_L);
  KeyCode code = XKeysymToKeycode(d, XStringToKeysym(key));
  // Alt goes down first and comes up last, so the other key arrives with the modifier held. The
  // events enter at the server like real typing and reach whichever window has the focus.
  XTestFakeKeyEvent(d, alt, True, CurrentTime);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  XTestFakeKeyEvent(d, alt, False, CurrentTime);
  testing_gui::Settle();
}

// Delivers the close request a window manager would send, directly to the window, so it needs no
// manager running.
void SendDeleteWindow(GtkWidget* window) {
  Display* d = XDisplay();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = XidOf(window);
  event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server hands the event to the client that created the window.
  XSendEvent(d, XidOf(window), False, NoEventMask, &event);
  testing_gui::Settle();
}

Rect FrameRect(GtkWidget* window) {
  // Waits until the server has handled the requests sent so far, so that an earlier move or resize
  // is included in the answer.
  XSync(XDisplay(), False);
  return GeometryInRoot(OuterWindow(XidOf(window)));
}

Rect ClientRect(GtkWidget* window) {
  XSync(XDisplay(), False);
  return GeometryInRoot(XidOf(window));
}

bool MoveWindowTo(GtkWidget* window, int x, int y) {
  gtk_window_move(GTK_WINDOW(window), x, y);
  // The server and GTK learn of the move at different times; waiting for both keeps later code
  // from working with an outdated position in either.
  return testing_gui::RunUntil([window, x, y] {
    Rect r = FrameRect(window);
    int gx = 0;
    int gy = 0;
    gtk_window_get_position(GTK_WINDOW(window), &gx, &gy);
    return r.x == x && r.y == y && gx == x && gy == y;
  });
}

namespace {

// A window's property as read: its type (None when the window has none),
// and its items when they are 32-bit ones, which Xlib hands over as longs.
struct Property {
  Atom type = None;
  std::vector<unsigned long> items;
};

// Up to `length` 32-bit items of the property, of this type or of any
// (AnyPropertyType).
Property ReadProperty(Window window, const char* name, long length, Atom type) {
  Display* d = XDisplay();
  Property property;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, window, XInternAtom(d, name, False), 0, length, False, type,
                         &property.type, &format, &items, &after, &data) != Success) {
    property.type = None;
  } else if (data != nullptr && format == 32) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    property.items.assign(values, values + items);
  }
  if (data != nullptr) XFree(data);
  return property;
}

}  // namespace

std::vector<std::pair<int, int>> WindowIconSizes(GtkWidget* window) {
  const std::vector<unsigned long> values =
      ReadProperty(XidOf(window), "_NET_WM_ICON", 1 << 20, XA_CARDINAL).items;
  std::vector<std::pair<int, int>> sizes;
  // Width, height, then width x height pixels, for each icon.
  for (size_t i = 0; i + 2 <= values.size();) {
    const auto width = static_cast<int>(values[i]);
    const auto height = static_cast<int>(values[i + 1]);
    sizes.emplace_back(width, height);
    i += 2 + static_cast<size_t>(width) * static_cast<size_t>(height);
  }
  return sizes;
}

bool HasProperty(GtkWidget* window, const char* property) {
  return ReadProperty(XidOf(window), property, 1, AnyPropertyType).type != None;
}

bool HintsNameAnIcon(GtkWidget* window) {
  XWMHints* hints = XGetWMHints(XDisplay(), XidOf(window));
  if (hints == nullptr) return false;
  bool icon = (hints->flags & (IconPixmapHint | IconWindowHint)) != 0;
  XFree(hints);
  return icon;
}

bool FixedSizeHints(GtkWidget* window, int width, int height) {
  XSizeHints hints{};
  long supplied = 0;
  if (XGetWMNormalHints(XDisplay(), XidOf(window), &hints, &supplied) == 0) return false;
  // The size is fixed only if minimum and maximum are both supplied and equal; the flags are
  // checked because fields without their flag carry no meaning.
  return (hints.flags & PMinSize) != 0 && (hints.flags & PMaxSize) != 0 &&
         hints.min_width == width && hints.max_width == width && hints.min_height == height &&
         hints.max_height == height;
}

namespace {

// The one item of a window's property of this type (an atom, a window), or
// 0 when the window has no such property.
unsigned long OneItemProperty(Window window, const char* name, Atom type) {
  const Property property = ReadProperty(window, name, 1, type);
  return property.type == type && property.items.size() == 1 ? property.items[0] : 0;
}

}  // namespace

bool HasWindowState(GtkWidget* window, const char* state) {
  Display* d = XDisplay();
  const Atom wanted = XInternAtom(d, state, False);
  const Property states = ReadProperty(XidOf(window), "_NET_WM_STATE", 64, XA_ATOM);
  return states.type == XA_ATOM &&
         std::find(states.items.begin(), states.items.end(), wanted) != states.items.end();
}

// Returns the atom's name, such as _NET_WM_WINDOW_TYPE_DIALOG, or an empty string without the
// property. If several types are listed, only the first is read.
std::string WindowType(GtkWidget* window) {
  Display* d = XDisplay();
  const unsigned long atom = OneItemProperty(XidOf(window), "_NET_WM_WINDOW_TYPE", XA_ATOM);
  std::string name;
  if (atom == 0) return name;
  if (char* atom_name = XGetAtomName(d, static_cast<Atom>(atom))) {
    name = atom_name;
    XFree(atom_name);
  }
  return name;
}

namespace {

// The window named by the window's _NET_SUPPORTING_WM_CHECK, or 0.
Window SupportingWmCheck(Window window) {
  return static_cast<Window>(OneItemProperty(window, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW));
}

}  // namespace

// A running manager keeps a check window, named by the root's property, which carries the same
// property naming itself. Both links must hold.
bool WindowManagerRuns() {
  Display* d = XDisplay();
  XSync(d, False);
  Window check = SupportingWmCheck(DefaultRootWindow(d));
  if (check == 0) return false;
  // A manager that has gone leaves the root's property naming a window that
  // no longer exists; asking that window is an X error, caught here.
  gdk_error_trap_push();
  bool alive = SupportingWmCheck(check) == check;
  // The pop comes first in the condition so that it always runs; after a false alive it would be
  // skipped and the trap left in place.
  return gdk_error_trap_pop() == 0 && alive;
}

// Unlike SendDeleteWindow, this goes through the window manager. The result is the command's exit
// status and does not tell whether the window closed.
bool WindowManagerClose(GtkWidget* window) {
  std::string command = "wmctrl -i -c " + std::to_string(XidOf(window));
  bool ok = std::system(command.c_str()) == 0;
  testing_gui::Settle();
  return ok;
}

bool SaveScreen(const Rect& rect, const std::string& path) {
  testing_gui::Settle();
  // The pixels are taken from the root window, so anything lying over the rectangle is in the
  // picture too.
  GdkPixbuf* shot = testing_gui::ScreenPixels(gdk_get_default_root_window(), rect.x, rect.y,
                                              rect.width, rect.height);
  if (shot == nullptr) return false;
  gchar* folder = g_path_get_dirname(path.c_str());
  // An existing folder is fine here; if it cannot be created, the save below fails and the
  // function returns false.
  g_mkdir_with_parents(folder, 0755);
  g_free(folder);
  gboolean saved = gdk_pixbuf_save(shot, path.c_str(), "png", nullptr, nullptr);
  g_object_unref(shot);
  return saved != FALSE;
}

}  // namespace about_test
