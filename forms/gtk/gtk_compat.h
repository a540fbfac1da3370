// SPDX-License-Identifier: MIT
// Everything the GTK backends need from the toolkit, and its quirks in one
// place. forms/gtk/ holds the backend both GTK+ 2 and GTK 3 build from; what
// the two versions do differently is declared at the end of this header and
// defined once per version, in forms/gtk2/ and forms/gtk3/. Only the
// backends' own files include this header.
#pragma once

#include <gtk/gtk.h>

#include "forms/native.h"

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

inline GtkAllocation Allocation(GtkWidget* w) {
  GtkAllocation a;
  gtk_widget_get_allocation(w, &a);
  return a;
}

// Stops the toolkit from destroying a dialog when the window manager asks to
// close it, so that the code running the dialog destroys it itself.
void KeepDialogOnDelete(GtkWidget* dialog);

// Whether the event being handled now is a mouse button press.
bool CurrentEventIsClick();

// A picture from the compiled-in resources; throws EResNotFound, and
// EFormatError for a picture that cannot be read.
ObjectRef<GdkPixbuf> LoadPixbuf(std::string_view path);
// The same picture drawn for a screen with `scale` device pixels to the
// pixel: its resource path with "@<scale>x" before the extension
// ("pictures/close@2x.png"), or null where the bundle has none.
ObjectRef<GdkPixbuf> LoadScaledPixbuf(std::string_view path, int scale);
// The picture at `path`, or null where the bundle has none; throws
// EFormatError for one that cannot be read.
ObjectRef<GdkPixbuf> FindPixbuf(std::string_view path);

// Shows a compiled-in picture in a GtkImage, drawn for the screen's scale
// factor where the bundle has it so (throws EResNotFound / EFormatError);
// an empty path clears the image.
void SetImagePicture(GtkWidget* image, std::string_view resource_path);

// Sets the parts of `desc` that the request names (family, pixel size) and
// its weight and slant; the rest stays as it was (the desktop's font).
void ApplyFontRequest(PangoFontDescription* desc, const FontRequest& font);

// Caption with "&" mnemonics ("&OK", "&&" for a literal ampersand) turned
// into GTK's "_" form, with literal underscores doubled.
std::string MnemonicText(std::string_view caption);

// ---- What GTK+ 2 and GTK 3 do differently (forms/gtk2/, forms/gtk3/)

// Sets the toolkit up for the window layer, after gtk_init: GTK 3 gets the
// style that keeps the layer's controls at their layouts' sizes.
void PrepareToolkit();

// The screen's resolution in pixels per inch, as the layouts are scaled by
// it: on a screen with a scale factor, per logical pixel. <= 0 when the
// desktop sets none.
double ScreenResolution();

// Marks a widget as one of the window layer's controls, for the style.
void MarkControl(GtkWidget* widget);

// The size a widget asks for by its content alone, whatever size the
// program has set for it.
Size NaturalSize(GtkWidget* widget);

// The box a label's glyphs really cover with ink (not their advance widths
// nor the line's full height), in pixels from the label's own top-left
// corner as it is drawn at its natural size: right and bottom are one past
// the last inked column and row. All zero for a label without ink.
Ink LabelInk(GtkWidget* label);

// The width and height of a button's frame on each side, inside which its
// caption is laid out.
Size ButtonFrame(GtkWidget* button);

// Aligns a label's or an image's content in its allocation (0 left or top,
// 0.5 centred).
void SetAlignment(GtkWidget* widget, float x, float y);

// A widget's font: the desktop's, or the request applied over it.
void SetFont(GtkWidget* widget, const FontRequest& font);

// A horizontal box for a button's picture and caption, `spacing` pixels
// apart, centred in the button; returns the box to pack them in.
GtkWidget* AddCentredBox(GtkWidget* button, int spacing);

// The order in which the keyboard moves through a container's children.
void SetFocusChain(GtkWidget* container, GList* chain);

// Draws the panel's two bevels under its children from now on.
void DrawPanelBevels(GtkWidget* widget, Panel& panel);

// The screen's scale factor where a widget is: device pixels to the
// logical pixel (1 on GTK+ 2).
int ScaleFactor(GtkWidget* widget);
// Calls `handler` when the widget moves to a screen of another scale
// factor (never on GTK+ 2).
void WatchScaleFactor(GtkWidget* widget, void (*handler)(GtkWidget*, GParamSpec*, gpointer),
                      gpointer data);
// Shows a picture drawn for `scale` device pixels to the pixel in a
// GtkImage, at its logical size.
void ShowPixbuf(GtkWidget* image, GdkPixbuf* pixbuf, int scale);
// The size of the picture an image shows, in logical pixels; 0 x 0 for none.
Size ImagePictureSize(GtkWidget* image);
// Shows the theme's OK picture in a GtkImage; false where the theme has none.
bool SetStandardOkPicture(GtkWidget* image);

// The label of a message dialog's standard OK and Cancel buttons.
const char* StandardButtonLabel(bool ok);

// Shows the picture of its kind in a message dialog's icon place, where the
// toolkit draws none itself (GTK 3): the icon theme's, at the size of a
// dialog's icon and drawn for the dialog's scale factor, else for an error
// the program's own picture `own_picture` (from the compiled-in resources,
// its "@2x" copy at scale 2), else none.
void ShowMessageIcon(GtkMessageDialog* dialog, DialogIcon icon, std::string_view own_picture);

// An assistive technology's click on one of the layer's buttons runs from
// an idle handler, after the caller has its answer, as GTK+ 2 does it: a
// click that opens a modal window must not hold the caller until the
// window closes. Called for each button; the first one sets it up for all.
void DeferAccessibleClicks(GtkWidget* button);

// Takes away the icon GTK gave a realised window from its transient parent
// or the default.
void ClearWindowIcon(GtkWidget* window);

// Asks for a window to be shown in the middle of the monitor that holds
// the pointer (GTK_WIN_POS_CENTER), where the display has a pointer.
void CentreOnScreen(GtkWindow* window);

// An entry's input method. The user's input method module (im-ibus.so,
// which also connects to D-Bus: some 15 ms and 1.6 MiB) would load when the
// entry is realized, before the window is first on screen; so each entry
// starts with GTK's own simple input method, built into the toolkit, and
// hands the choice back just before it first takes the focus or a key.
//
// Makes the entry use GTK's own simple input method without loading the
// module the desktop chose, and gathers each text its input method commits
// into one change of `edit`.
void PrepareEntryInputMethod(GtkWidget* entry, Edit& edit);
// Hands the choice of input method back to GTK (GTK_IM_MODULE, the desktop's
// gtk-im-module setting, the locale's default), unless the entry was set to
// another input method since: that was the user's choice (the entry's
// context menu offers them all) and stays.
void UnpinInputMethod(GtkWidget* entry);
// Gathers each text the input method context commits into one change of
// `edit` (both versions' entries delete a selection and insert the text as
// two changes).
void WatchInputMethodCommits(GtkIMContext* context, Edit& edit);
// The entry's control is going: its input method must not reach it any more.
void ForgetEntryInputMethod(GtkWidget* entry, Edit& edit);

// A colour of the panels' bevels, each channel 0 to 1.
struct BevelColour {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;
};
// Draws a panel's outer bevel along the edge of the rectangle and its inner
// one a pixel inside, each one pixel wide: raised is `light` at the top and
// left and `dark` at the bottom and right, lowered the other way round.
void DrawBevels(cairo_t* cr, const BevelColour& light, const BevelColour& dark, Bevel outer,
                Bevel inner, int x, int y, int w, int h);

}  // namespace forms::gtk
