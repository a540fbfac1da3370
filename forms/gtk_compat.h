// SPDX-License-Identifier: MIT
// Everything forms/ needs from GTK+ 2, and the toolkit's quirks in one place.
// Only forms/*.cpp include this header.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <string_view>
#include <utility>

namespace forms::gtk {

// Owns one reference to a GObject (a pixbuf, a widget kept alive by us).
template <class T>
class ObjectRef {
 public:
  ObjectRef() = default;
  // Adopts a reference the caller already holds (a "new" function's result).
  explicit ObjectRef(T* adopted) noexcept : object_(adopted) {}
  ObjectRef(const ObjectRef&) = delete;
  ObjectRef& operator=(const ObjectRef&) = delete;
  ObjectRef(ObjectRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ObjectRef& operator=(ObjectRef&& other) noexcept {
    if (this != &other) {
      reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  ~ObjectRef() { reset(); }

  void reset(T* adopted = nullptr) noexcept {
    if (object_ != nullptr) g_object_unref(object_);
    object_ = adopted;
  }
  T* get() const noexcept { return object_; }
  [[nodiscard]] T* release() noexcept { return std::exchange(object_, nullptr); }
  explicit operator bool() const noexcept { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

// Owns a GError.
struct ErrorPtr {
  GError* error = nullptr;
  ErrorPtr() = default;
  ErrorPtr(const ErrorPtr&) = delete;
  ErrorPtr& operator=(const ErrorPtr&) = delete;
  ~ErrorPtr() {
    if (error != nullptr) g_error_free(error);
  }
  std::string Message() const { return error != nullptr ? error->message : std::string(); }
};

// Signal connection with a typed handler. The function pointer cast is the
// toolkit's calling convention for every signal; it lives only here.
template <class Fn>
gulong Connect(gpointer instance, const char* signal, Fn* handler, gpointer data) {
  return g_signal_connect_data(instance, signal, reinterpret_cast<GCallback>(handler), data,
                               nullptr, static_cast<GConnectFlags>(0));
}

template <class Fn>
gulong ConnectAfter(gpointer instance, const char* signal, Fn* handler, gpointer data) {
  return g_signal_connect_data(instance, signal, reinterpret_cast<GCallback>(handler), data,
                               nullptr, G_CONNECT_AFTER);
}

// Disconnects every handler of the instance with this function and data,
// whatever signal it was connected to.
template <class Fn>
void Disconnect(gpointer instance, Fn* handler, gpointer data) {
  g_signal_handlers_disconnect_matched(
      instance, static_cast<GSignalMatchType>(G_SIGNAL_MATCH_FUNC | G_SIGNAL_MATCH_DATA), 0, 0,
      nullptr, reinterpret_cast<gpointer>(handler), data);
}

// GTK+ 2 keeps a widget's window and allocation in public fields; the
// accessor functions exist from 2.18/2.14 on and are used where they do.
inline GdkWindow* WidgetWindow(GtkWidget* w) {
  return gtk_widget_get_window(w);
}
inline GtkAllocation Allocation(GtkWidget* w) {
  GtkAllocation a;
  gtk_widget_get_allocation(w, &a);
  return a;
}

// The input method context a GtkEntry commits its typed text through. GTK+ 2
// has no accessor; the field is public unless GSEAL is on.
inline GtkIMContext* EntryInputMethod(GtkEntry* entry) {
  return entry->im_context;
}

// GTK's own input method, built into the toolkit: it loads no module.
inline constexpr char kSimpleInputMethod[] = "gtk-im-context-simple";

// Makes an entry's input method context (a GtkIMMulticontext) use GTK's own
// simple input method, without loading the module the desktop chose.
void PinSimpleInputMethod(GtkIMContext* context);
// Hands the choice of input method back to GTK (GTK_IM_MODULE, the desktop's
// gtk-im-module setting, the locale's default), unless the context was set to
// another input method since it was pinned: that was the user's choice (the
// entry's context menu offers them all) and stays.
void UnpinInputMethod(GtkIMContext* context);

// The size a widget asks for by its content alone, whatever size the
// program has set for it.
GtkRequisition NaturalSize(GtkWidget* widget);

// The box a label's glyphs really cover with ink (not their advance widths
// nor the line's full height), in pixels from the label's own top-left
// corner as it is drawn at its natural size: right and bottom are one past
// the last inked column and row. All zero for a label without ink.
struct InkBox {
  int left;
  int top;
  int right;
  int bottom;
};
InkBox LabelInk(GtkWidget* label);

// The screen's resolution in pixels per inch as GTK reports it; <= 0 when
// the desktop sets none.
double ScreenResolution();

// Stops the toolkit from destroying a dialog when the window manager asks to
// close it, so that the code running the dialog destroys it itself.
void KeepDialogOnDelete(GtkWidget* dialog);

// Whether the event being handled now is a mouse button press.
bool CurrentEventIsClick();

// Resources compiled into the program live below this path.
inline constexpr std::string_view kResourceRoot = "/chokecalc/";

// A picture from the compiled-in resources; throws EResNotFound.
ObjectRef<GdkPixbuf> LoadPixbuf(std::string_view path);
// Throws EResNotFound, as LoadPixbuf would, unless a compiled-in resource of
// this path exists; reads none of it.
void RequireResource(std::string_view path);

// Whether a compiled-in resource of this path exists; when it does, its bytes.
bool LookupResource(std::string_view path, std::string* contents);

// Caption with "&" mnemonics ("&OK", "&&" for a literal ampersand) turned
// into GTK's "_" form, with literal underscores doubled.
std::string MnemonicText(std::string_view caption);

}  // namespace forms::gtk
