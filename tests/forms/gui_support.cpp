// SPDX-License-Identifier: MIT
#include "tests/forms/gui_support.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace testing_gui {
namespace {

// GDK's own X connection, so fake input and the toolkit's requests travel in one stream and keep
// their order. GTK must be initialised first: there is no default display before that.
Display* XDisplay() {
  return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

// Drains the queue without blocking, since FALSE makes an iteration return when nothing is ready.
// Handlers run from here may queue more, which is then handled too.
void Pump() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// Finds the key that carries `sym` and whether Shift must be held for it. Shift is reported when
// the symbol sits in the key's second column and not its first: on a US map the A key lists a, A,
// so 'a' gives false and 'A' gives true. Throws when no key of the current map carries the symbol.
KeyCode CodeFor(KeySym sym, bool* shift) {
  Display* d = XDisplay();
  KeyCode code = XKeysymToKeycode(d, sym);
  if (code == 0) throw std::runtime_error("no key for keysym");
  int per_code = 0;
  KeySym* map = XGetKeyboardMapping(d, code, 1, &per_code);
  *shift = per_code > 1 && map[0] != sym && map[1] == sym;
  // Xlib allocated the list, and `shift` had to be worked out before it goes.
  XFree(map);
  return code;
}

// Modifiers go down before the key and come up after it, in mirrored order, so none is still held
// when the next key is sent. The last argument of the XTest calls is a delay in milliseconds;
// CurrentTime is 0, so the events follow each other at once. Settle then lets the widgets react
// before the caller looks at them.
void PressRelease(KeyCode code, bool shift, bool ctrl) {
  Display* d = XDisplay();
  KeyCode shift_code = XKeysymToKeycode(d, XK_Shift_L);
  KeyCode ctrl_code = XKeysymToKeycode(d, XK_Control_L);
  if (ctrl) XTestFakeKeyEvent(d, ctrl_code, True, CurrentTime);
  if (shift) XTestFakeKeyEvent(d, shift_code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  if (shift) XTestFakeKeyEvent(d, shift_code, False, CurrentTime);
  if (ctrl) XTestFakeKeyEvent(d, ctrl_code, False, CurrentTime);
  Settle();
}

// Button events happen wherever the pointer is, so the pointer is moved first. Screen -1 means the
// one the pointer is already on; the coordinates count from the root window's corner.
void ButtonAtRoot(int root_x, int root_y) {
  Display* d = XDisplay();
  XTestFakeMotionEvent(d, -1, root_x, root_y, CurrentTime);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  Settle();
}

}  // namespace

// X gives Latin-1 characters keysyms equal to their codes ('A' is 0x41), which is why the default
// case can pass the byte through. The cast to unsigned char keeps a byte above 127 from being
// sign-extended into a huge keysym. A newline is not turned into Return; Key("Return") does that.
KeySym SymForChar(char c) {
  switch (c) {
    case ' ':
      return XK_space;
    case '.':
      return XK_period;
    case ',':
      return XK_comma;
    case '-':
      return XK_minus;
    case '+':
      return XK_plus;
    case '$':
      return XK_dollar;
    default:
      return static_cast<KeySym>(static_cast<unsigned char>(c));
  }
}

namespace {
// One setting for the whole process: it stays as last set, across tests too, and only the GTK 3
// part of Settle reads it.
bool settle_waits_for_idle = true;
}  // namespace

void SetSettleWaitsForIdle(bool wait) {
  settle_waits_for_idle = wait;
}

// The order matters: pending layout is done first so its window requests are part of the round
// trip, then the server is waited for, then the events it sent are dispatched. Handlers run inside
// this call, so widgets may be gone when it returns.
void Settle() {
#if GTK_CHECK_VERSION(3, 0, 0)
  // GTK 3 sizes and places widgets at the window's next frame; what is
  // pending is done now, as GTK+ 2 does it at once.
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l != nullptr; l = l->next) {
    // Hidden windows are passed over; for the others the call lays out only what has a resize
    // pending.
    if (gtk_widget_get_visible(GTK_WIDGET(l->data))) {
      gtk_container_check_resize(GTK_CONTAINER(l->data));
    }
  }
  // Frees the list only; the windows in it are not the caller's to release.
  g_list_free(toplevels);
#endif
  // Waits until the server has handled everything sent so far. False keeps the events that arrived
  // meanwhile; True would throw them away.
  XSync(XDisplay(), False);
  gdk_display_flush(gdk_display_get_default());
  Pump();
  // Events the round trip produced arrive now.
  XSync(XDisplay(), False);
  Pump();
#if GTK_CHECK_VERSION(3, 0, 0)
  // GTK 3 takes input through XInput 2 and finishes some of what an event
  // starts from idle and frame-clock sources: the loop runs until it has
  // been idle for a while.
  auto quiet_since = std::chrono::steady_clock::now();
  // The wait ends after more than 15 ms without a dispatched source, or at 200 ms if something
  // keeps the loop busy. A source dispatched at 10 ms restarts the quiet time, so the wait then
  // lasts until about 25 ms. The 15 ms are shorter than DialogWatcher's 20 ms tick, so a watcher's
  // ticks alone need not stretch the wait to its limit.
  const auto limit = quiet_since + std::chrono::milliseconds(200);
  while (settle_waits_for_idle && std::chrono::steady_clock::now() < limit) {
    XSync(XDisplay(), False);
    if (g_main_context_iteration(nullptr, FALSE)) {
      quiet_since = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - quiet_since > std::chrono::milliseconds(15)) {
      break;
    } else {
      // Nothing was ready: sleeping a millisecond keeps the loop from spinning at full load.
      g_usleep(1000);
    }
  }
#endif
}

// The condition is tested before the clock, so one that already holds succeeds even with a limit
// of 0. It is called again on each pass, so it may also do work, as FocusWindow's does.
bool RunUntil(const std::function<bool()>& done, int limit_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
  }
  return true;
}

// Presenting the window is only a request, and without a window manager nobody may act on it, so
// each pass also sets the X focus directly. Returns false if GTK has not seen the window active
// within the default limit.
bool FocusWindow(GtkWidget* window) {
  gtk_window_present(GTK_WINDOW(window));
  Settle();
  return RunUntil([window] {
    if (gtk_window_is_active(GTK_WINDOW(window))) return true;
    GdkWindow* w = gtk_widget_get_window(window);
    if (w != nullptr && gdk_window_is_viewable(w)) {
      // GDK counts a window viewable once it has asked for it to be mapped;
      // a window manager may not have mapped it yet (or a closing box's
      // window may be gone), and the server then refuses the focus with an
      // error that would end the program. Asked again on the next pass.
      gdk_error_trap_push();
      XSetInputFocus(XDisplay(), GDK_WINDOW_XID(w), RevertToParent, CurrentTime);
      // X reports errors asynchronously: the round trip brings a refusal in while the trap is
      // still set.
      XSync(XDisplay(), False);
      const gint refused = gdk_error_trap_pop();
      static_cast<void>(refused);
    }
    // Not yet done even if the server accepted: the window counts as active only after the loop
    // has dispatched the focus event.
    return false;
  });
}

// Each character is settled before the next is sent. A character without a key throws, with those
// before it already typed.
void Type(const std::string& text) {
  for (char c : text) {
    bool shift = false;
    KeyCode code = CodeFor(SymForChar(c), &shift);
    PressRelease(code, shift, false);
  }
}

// Takes the prefixes off in whatever order they come: "ctrl+shift+Tab" sets both flags and leaves
// "Tab". The rest must be an X keysym name in its exact case, otherwise this throws before any key
// is pressed.
void Key(const std::string& combo) {
  bool ctrl = false;
  bool shift = false;
  std::string name = combo;
  for (;;) {
    if (name.rfind("ctrl+", 0) == 0) {
      ctrl = true;
      name = name.substr(5);
    } else if (name.rfind("shift+", 0) == 0) {
      shift = true;
      name = name.substr(6);
    } else {
      break;
    }
  }
  KeySym sym = XStringToKeysym(name.c_str());
  if (sym == NoSymbol) throw std::runtime_error("unknown key " + name);
  bool needs_shift = false;
  KeyCode code = CodeFor(sym, &needs_shift);
  // Shift is held if the caller asked for it or the symbol needs it, so "A" works without
  // "shift+".
  PressRelease(code, shift || needs_shift, ctrl);
}

// A widget without a window of its own is drawn in its parent's, and its allocation is the offset
// there. One with its own window already has its place in the origin, so the allocation must not
// be added again. With origin 100, allocation 30 and x 5 the click lands at 135 without an own
// window, and at 105 with one. The widget must be realised.
void ClickAt(GtkWidget* widget, int x, int y) {
  GdkWindow* w = gtk_widget_get_window(widget);
  int ox = 0;
  int oy = 0;
  gdk_window_get_origin(w, &ox, &oy);
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  if (gtk_widget_get_has_window(widget)) {
    a.x = 0;
    a.y = 0;
  }
  ButtonAtRoot(ox + a.x + x, oy + a.y + y);
}

void Click(GtkWidget* widget) {
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  // Whole-pixel middle: a 75 x 25 widget is clicked at 37, 12.
  ClickAt(widget, a.width / 2, a.height / 2);
}

// This process serves the text to whoever pastes it, so the event loop has to run for a paste to
// get its content.
void SetClipboard(const std::string& text) {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_set_text(clipboard, text.c_str(), static_cast<gint>(text.size()));
  Settle();
}

namespace {

// Walks the containers depth first and stops at a button, whose own label and picture are of no
// interest. The order found is the containers' order, not the one on screen; Check sorts
// afterwards.
void CollectButtons(GtkWidget* widget, std::vector<GtkWidget*>* out) {
  if (GTK_IS_BUTTON(widget)) {
    out->push_back(widget);
    return;
  }
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* l = children; l != nullptr; l = l->next) {
      CollectButtons(GTK_WIDGET(l->data), out);
    }
    g_list_free(children);
  }
}

// Gives the plain caption that Check records and compares with "OK" and "Abort".
std::string ButtonLabel(GtkWidget* button) {
  const gchar* label = gtk_button_get_label(GTK_BUTTON(button));
  if (label == nullptr) return {};
  // A stock button's label is an id such as "gtk-ok"; the caption comes from the stock item, where
  // "_OK" becomes "OK". An id that is not found falls through to the cases below.
  if (gtk_button_get_use_stock(GTK_BUTTON(button))) {
    GtkStockItem item;
    if (gtk_stock_lookup(label, &item)) {
      std::string text;
      for (const char* p = item.label; *p != '\0'; ++p) {
        if (*p != '_') text += *p;
      }
      return text;
    }
  }
  // As the user reads it: without the underscore that marks the mnemonic.
  if (gtk_button_get_use_underline(GTK_BUTTON(button))) {
    std::string text;
    for (const char* p = label; *p != '\0'; ++p) {
      // Skips the marker and keeps what follows: "_Abort" gives "Abort" and "a__b" gives "a_b". An
      // underscore at the very end marks nothing and stays.
      if (*p == '_' && p[1] != '\0') ++p;
      text += *p;
    }
    return text;
  }
  return label;
}

}  // namespace

// The timer runs from whichever main loop is active, including the dialog's own modal loop, which
// is how a dialog gets answered while the code under test is blocked in it. The timer holds a bare
// pointer to this object, so the destructor has to remove it and the object cannot be copied.
DialogWatcher::DialogWatcher(std::vector<Answer> answers) : answers_(std::move(answers)) {
  source_ = g_timeout_add(20, &DialogWatcher::Tick, this);
}

DialogWatcher::~DialogWatcher() {
  if (source_ != 0) g_source_remove(source_);
}

gboolean DialogWatcher::Tick(gpointer self) {
  static_cast<DialogWatcher*>(self)->Check();
  // TRUE keeps the timer alive, so source_ stays valid until the destructor removes it.
  return TRUE;
}

// Handles at most one dialog a tick, in steps kept as marks on the dialog itself: found on one
// tick, recorded and answered on a later one, and after a Return answer counted for as long as it
// stays mapped.
void DialogWatcher::Check() {
  GList* toplevels = gtk_window_list_toplevels();
  GtkWidget* dialog = nullptr;
  GtkWidget* unanswered = nullptr;
  for (GList* l = toplevels; l != nullptr; l = l->next) {
    auto* w = GTK_WIDGET(l->data);
    if (!GTK_IS_MESSAGE_DIALOG(w) || !gtk_widget_get_mapped(w)) continue;
    // Marked on the object: a later dialog may reuse a freed one's address.
    const auto ticks = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(w), "test-ticks-since-return"));
    if (g_object_get_data(G_OBJECT(w), "test-answered") == nullptr) {
      dialog = w;
    } else if (ticks > 0) {
      // The count starts at 1 when Return is pressed; dialogs answered otherwise have none, read
      // as 0, and are left alone. The 25th tick after the press finds 25 and asks for another
      // Return, about half a second later, and so on every 25 ticks.
      g_object_set_data(G_OBJECT(w), "test-ticks-since-return", GINT_TO_POINTER(ticks + 1));
      // A Return that reached no window (without a window manager the X
      // server may refuse GTK 3 the focus it asked for) is pressed again.
      if (ticks % 25 == 0) unanswered = w;
    }
  }
  g_list_free(toplevels);
  // A dialog not yet answered goes before a repeated Return.
  if (dialog == nullptr && unanswered != nullptr) {
    FocusWindow(unanswered);
    Key("Return");
    return;
  }
  if (dialog == nullptr) return;
  // A message dialog re-wraps its text and grows after it is first mapped:
  // answer on the tick after the one that found it, once events are in.
  if (g_object_get_data(G_OBJECT(dialog), "test-found") == nullptr) {
    g_object_set_data(G_OBJECT(dialog), "test-found", GINT_TO_POINTER(1));
    return;
  }
  // Marked before the steps below run the event loop, so the dialog is not recorded or answered a
  // second time.
  g_object_set_data(G_OBJECT(dialog), "test-answered", GINT_TO_POINTER(1));
  Settle();

  SeenDialog seen;
  seen.title = gtk_window_get_title(GTK_WINDOW(dialog)) != nullptr
                   ? gtk_window_get_title(GTK_WINDOW(dialog))
                   : "";
  gchar* text = nullptr;
  // The property is handed out as a fresh copy, freed once it is in `seen`.
  g_object_get(dialog, "text", &text, "message-type", &seen.type, nullptr);
  seen.text = text != nullptr ? text : "";
  g_free(text);
  seen.modal = gtk_window_get_modal(GTK_WINDOW(dialog)) != FALSE;
  GtkWindow* parent = gtk_window_get_transient_for(GTK_WINDOW(dialog));
  if (parent != nullptr && gtk_window_get_title(parent) != nullptr) {
    seen.transient_for = gtk_window_get_title(parent);
  }
  std::vector<GtkWidget*> buttons;
  CollectButtons(gtk_dialog_get_action_area(GTK_DIALOG(dialog)), &buttons);
  // As the user sees them, left to right.
  std::sort(buttons.begin(), buttons.end(), [](GtkWidget* a, GtkWidget* b) {
    GtkAllocation aa;
    GtkAllocation ba;
    gtk_widget_get_allocation(a, &aa);
    gtk_widget_get_allocation(b, &ba);
    return aa.x < ba.x;
  });
  // Labels are added in the sorted order, so seen.buttons[i] is the caption of buttons[i]; the
  // click cases below rely on that.
  for (GtkWidget* b : buttons) {
    seen.buttons.push_back(ButtonLabel(b));
    if (gtk_widget_has_default(b)) seen.default_button = seen.buttons.back();
  }
  // Recorded before the answer is chosen: the new size is this dialog's number, counted from 1.
  seen_.push_back(seen);
  // The answer below still uses the dialog and its buttons, so the hook must leave it open.
  if (on_dialog_) on_dialog_(dialog);

  // With two answers the first dialog takes index min(1, 2) - 1 = 0 and the third min(3, 2) - 1 =
  // 1, the last one again. An empty list means Return for each dialog.
  Answer answer =
      answers_.empty() ? Answer::ReturnKey : answers_[std::min(seen_.size(), answers_.size()) - 1];
  switch (answer) {
    case Answer::ReturnKey:
      FocusWindow(dialog);
      Key("Return");
      g_object_set_data(G_OBJECT(dialog), "test-ticks-since-return", GINT_TO_POINTER(1));
      break;
    case Answer::ClickOk:
      for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (seen.buttons[i] == "OK") Click(buttons[i]);
      }
      break;
    case Answer::ClickAbort:
      for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (seen.buttons[i] == "Abort") Click(buttons[i]);
      }
      break;
    case Answer::CloseWindow: {
      GdkEvent* event = gdk_event_new(GDK_DELETE);
      // Freeing the event releases its window, so the event needs a reference of its own.
      event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(dialog)));
      event->any.send_event = TRUE;
      gtk_main_do_event(event);
      gdk_event_free(event);
      break;
    }
  }
}

// Other kinds of widget give an empty string, the same as an empty label does.
std::string WidgetText(GtkWidget* widget) {
  if (GTK_IS_LABEL(widget)) return gtk_label_get_text(GTK_LABEL(widget));
  if (GTK_IS_ENTRY(widget)) return gtk_entry_get_text(GTK_ENTRY(widget));
  return {};
}

GdkRectangle WidgetRect(GtkWidget* widget) {
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  return GdkRectangle{a.x, a.y, a.width, a.height};
}

void SetDesktopFont(const char* font) {
  gtk_settings_set_string_property(gtk_settings_get_default(), "gtk-font-name", font,
                                   "testing_gui");
}

std::string LoadedFontFamily(GtkWidget* widget) {
  // The temporary Font lives until the end of this full expression, so the bare pointer is valid
  // during the call.
  PangoFont* font =
      pango_context_load_font(gtk_widget_get_pango_context(widget), DrawnFont(widget).get());
  if (font == nullptr) return {};
  PangoFontDescription* loaded = pango_font_describe(font);
  const char* family = pango_font_description_get_family(loaded);
  // The family name belongs to the description and is copied before that is freed.
  std::string out = family != nullptr ? family : "";
  pango_font_description_free(loaded);
  g_object_unref(font);
  return out;
}

unsigned long WindowXid(GtkWidget* widget) {
  return GDK_WINDOW_XID(gtk_widget_get_window(widget));
}

unsigned PixelAt(GtkWidget* window, int x, int y) {
  GdkPixbuf* pixbuf = ScreenPixels(gtk_widget_get_window(window), x, y, 1, 1);
  // No colour can equal this value, as colours use only the low 24 bits: bytes 255, 128, 0 give
  // 0xFF8000.
  if (pixbuf == nullptr) return 0xFFFFFFFFU;
  const guchar* p = gdk_pixbuf_get_pixels(pixbuf);
  unsigned rgb = (unsigned{p[0]} << 16) | (unsigned{p[1]} << 8) | unsigned{p[2]};
  g_object_unref(pixbuf);
  return rgb;
}

// The caller owns the pixbuf and has to unref it.
GdkPixbuf* ScreenPixels(GdkWindow* window, int x, int y, int width, int height) {
#if GTK_CHECK_VERSION(3, 0, 0)
  return gdk_pixbuf_get_from_window(window, x, y, width, height);
#else
  return gdk_pixbuf_get_from_drawable(nullptr, window, nullptr, x, y, 0, 0, width, height);
#endif
}

Font DrawnFont(GtkWidget* widget) {
#if GTK_CHECK_VERSION(3, 0, 0)
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  PangoFontDescription* font = nullptr;
  gtk_style_context_get(context, gtk_style_context_get_state(context), GTK_STYLE_PROPERTY_FONT,
                        &font, nullptr);
  // GTK 3's style hands a size in pixels back in points, at the resolution
  // the text is drawn at: given back here in pixels, as it was set.
  if (font != nullptr && pango_font_description_get_size_is_absolute(font) == FALSE) {
    // Example: a font set to 16 pixels comes back as 12 points at 96 dpi, and 12 * 96 / 72 is 16
    // again. The resolution is negative when none is set, hence the 96. Sizes are in units of
    // 1/PANGO_SCALE, and rounding to whole pixels removes what the two conversions lost.
    double dpi = gdk_screen_get_resolution(gtk_widget_get_screen(widget));
    if (dpi <= 0) dpi = 96;
    const double pixels = pango_font_description_get_size(font) * dpi / 72.0;
    pango_font_description_set_absolute_size(font, std::round(pixels / PANGO_SCALE) * PANGO_SCALE);
  }
  return Font(font);
#else
  gtk_widget_ensure_style(widget);
  // The description in the style belongs to the style, so the returned Font gets a copy it can
  // free.
  return Font(pango_font_description_copy(gtk_widget_get_style(widget)->font_desc));
#endif
}

int ScaleFactor(GtkWidget* widget) {
#if GTK_CHECK_VERSION(3, 0, 0)
  return gtk_widget_get_scale_factor(widget);
#else
  (void)widget;
  return 1;
#endif
}

// A set size would hide the content's own, so it is lifted for the measurement and put back after.
// -1 means "not set" both when read and when written, so a widget without a set size ends as it
// began.
GtkRequisition NaturalRequest(GtkWidget* widget) {
  gint set_width = -1;
  gint set_height = -1;
  gtk_widget_get_size_request(widget, &set_width, &set_height);
  gtk_widget_set_size_request(widget, -1, -1);
  GtkRequisition natural{};
#if GTK_CHECK_VERSION(3, 0, 0)
  gtk_widget_get_preferred_size(widget, nullptr, &natural);
#else
  gtk_widget_size_request(widget, &natural);
#endif
  gtk_widget_set_size_request(widget, set_width, set_height);
  return natural;
}

GtkRequisition ShownPictureSize(GtkWidget* image) {
  switch (gtk_image_get_storage_type(GTK_IMAGE(image))) {
    case GTK_IMAGE_PIXBUF: {
      // Borrowed from the image, so not released here, unlike the surface below.
      GdkPixbuf* pixbuf = gtk_image_get_pixbuf(GTK_IMAGE(image));
      return {gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf)};
    }
#if GTK_CHECK_VERSION(3, 0, 0)
    case GTK_IMAGE_SURFACE: {
      cairo_surface_t* surface = nullptr;
      g_object_get(image, "surface", &surface, nullptr);
      double sx = 1;
      double sy = 1;
      // The surface's size is in device pixels: 64 x 64 at a device scale of 2 is shown as 32 x
      // 32.
      cairo_surface_get_device_scale(surface, &sx, &sy);
      GtkRequisition size{static_cast<int>(cairo_image_surface_get_width(surface) / sx),
                          static_cast<int>(cairo_image_surface_get_height(surface) / sy)};
      cairo_surface_destroy(surface);
      return size;
    }
#endif
    default:
      return {0, 0};
  }
}

GtkWidget* ButtonContentBox(GtkWidget* button) {
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(button));
  // GTK+ 2 centres the box with an alignment; GTK 3 the box itself.
  return GTK_IS_BIN(child) ? gtk_bin_get_child(GTK_BIN(child)) : child;
}

GtkRequisition FrameThickness(GtkWidget* widget) {
#if GTK_CHECK_VERSION(3, 0, 0)
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  const GtkStateFlags state = gtk_style_context_get_state(context);
  GtkBorder border{};
  GtkBorder padding{};
  gtk_style_context_get_border(context, state, &border);
  gtk_style_context_get_padding(context, state, &padding);
  // One number for each axis, so the thicker side counts: 4 + 2 on the left and 5 + 3 on the right
  // give a width of 8.
  return {std::max(border.left + padding.left, border.right + padding.right),
          std::max(border.top + padding.top, border.bottom + padding.bottom)};
#else
  if (GTK_IS_MISC(widget)) {
    GtkRequisition padding{};
    gtk_misc_get_padding(GTK_MISC(widget), &padding.width, &padding.height);
    return padding;
  }
  const GtkStyle* style = gtk_widget_get_style(widget);
  return {style->xthickness, style->ythickness};
#endif
}

}  // namespace testing_gui
