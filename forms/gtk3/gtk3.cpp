// SPDX-License-Identifier: MIT
// What the GTK backend does its own way on GTK 3 (declared at the end of
// forms/gtk/gtk_compat.h).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "forms/application.h"
#include "forms/gtk/gtk_compat.h"
#include "forms/gtk/widgets.h"
#include "forms/std_controls.h"

namespace forms::gtk {
namespace {

// The style class of the window layer's own controls. Message dialogs and
// everything else the toolkit builds keep the theme's looks.
constexpr char kControlClass[] = "forms-control";

// GTK 3 themes give entries and buttons minimum sizes and paddings made for
// layouts that the toolkit computes (Adwaita: 34 pixels high, an entry 150
// wide); the layouts here place every control at a size of their own,
// designed for a 96-dpi desktop at which an entry is 21 pixels high. So
// the layer's controls lose the theme's minimum sizes and most of its
// paddings, at the priority of an application's own style, above any
// theme's; colours, borders, fonts and everything else stay the theme's.
constexpr char kControlStyle[] =
    "entry.forms-control, button.forms-control {"
    " min-height: 0; min-width: 0; padding-top: 0; padding-bottom: 0; }"
    "entry.forms-control { padding-left: 2px; padding-right: 2px; }"
    "button.forms-control { padding-left: 3px; padding-right: 3px; }";

}  // namespace

void PrepareToolkit() {
  GdkScreen* screen = gdk_screen_get_default();
  if (screen == nullptr) return;
  ObjectRef<GtkCssProvider> provider(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.get(), kControlStyle, -1, nullptr);
  gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider.get()),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

double ScreenResolution() {
  gtk_settings_get_default();
  return gdk_screen_get_resolution(gdk_screen_get_default());
}

void MarkControl(GtkWidget* widget) {
  gtk_style_context_add_class(gtk_widget_get_style_context(widget), kControlClass);
  // An entry asks for room for its width in characters (at least 150
  // pixels); the layout's width is all it gets.
  if (GTK_IS_ENTRY(widget)) gtk_entry_set_width_chars(GTK_ENTRY(widget), 1);
}

Size NaturalSize(GtkWidget* widget) {
  gint width = -1;
  gint height = -1;
  gtk_widget_get_size_request(widget, &width, &height);
  GtkRequisition natural{};
  if (width < 0 && height < 0) {
    gtk_widget_get_preferred_size(widget, nullptr, &natural);
  } else {
    gtk_widget_set_size_request(widget, -1, -1);
    gtk_widget_get_preferred_size(widget, nullptr, &natural);
    gtk_widget_set_size_request(widget, width, height);
  }
  return {natural.width, natural.height};
}

namespace {

// The room a widget's style keeps between its edge and its content: border
// and padding, at its state now.
GtkBorder ContentInset(GtkWidget* widget) {
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  const GtkStateFlags state = gtk_style_context_get_state(context);
  GtkBorder border{};
  GtkBorder padding{};
  gtk_style_context_get_border(context, state, &border);
  gtk_style_context_get_padding(context, state, &padding);
  return {static_cast<gint16>(border.left + padding.left),
          static_cast<gint16>(border.right + padding.right),
          static_cast<gint16>(border.top + padding.top),
          static_cast<gint16>(border.bottom + padding.bottom)};
}

}  // namespace

Ink LabelInk(GtkWidget* label) {
  // A label drawn at its natural size puts its text layout inside its
  // border and padding, whatever its alignment.
  PangoRectangle ink{};
  pango_layout_get_pixel_extents(gtk_label_get_layout(GTK_LABEL(label)), &ink, nullptr);
  if (ink.width <= 0 || ink.height <= 0) return {};
  const GtkBorder inset = ContentInset(label);
  return {inset.left + ink.x, inset.top + ink.y, inset.left + ink.x + ink.width,
          inset.top + ink.y + ink.height};
}

Size ButtonFrame(GtkWidget* button) {
  const GtkBorder inset = ContentInset(button);
  return {std::max(inset.left, inset.right), std::max(inset.top, inset.bottom)};
}

void SetAlignment(GtkWidget* widget, float x, float y) {
  if (GTK_IS_LABEL(widget)) {
    gtk_label_set_xalign(GTK_LABEL(widget), x);
    gtk_label_set_yalign(GTK_LABEL(widget), y);
    return;
  }
  // GtkImage still places its picture by GtkMisc's alignment in GTK 3.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_misc_set_alignment(GTK_MISC(widget), x, y);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void SetFont(GtkWidget* widget, const FontRequest& font) {
  // A font of the widget's own, above any style: GTK 3 has no other call
  // for one font on one widget than the deprecated override (a style
  // provider per widget would do the same through CSS text).
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  if (font.desktop_default) {
    gtk_widget_override_font(widget, nullptr);
    gtk_style_context_invalidate(gtk_widget_get_style_context(widget));
    return;
  }
  // Start from the desktop's font so unset parts keep its values.
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  PangoFontDescription* current = nullptr;
  gtk_style_context_get(context, gtk_style_context_get_state(context), GTK_STYLE_PROPERTY_FONT,
                        &current, nullptr);
  PangoFontDescription* desc =
      current != nullptr ? current : pango_font_description_from_string("Sans");
  ApplyFontRequest(desc, font);
  gtk_widget_override_font(widget, desc);
  pango_font_description_free(desc);
  // GTK 3 restyles the widget at its next frame; the text fit measures the
  // text in its new font before that.
  gtk_style_context_invalidate(context);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

GtkWidget* AddCentredBox(GtkWidget* button, int spacing) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, spacing);
  gtk_widget_set_halign(box, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
  gtk_container_add(GTK_CONTAINER(button), box);
  gtk_widget_show(box);
  return box;
}

void SetFocusChain(GtkWidget* container, GList* chain) {
  // Deprecated for GTK 4's sake; in GTK 3 it is still the way to give a
  // fixed container an order of its own.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_container_set_focus_chain(GTK_CONTAINER(container), chain);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

// ---- Panel bevels

namespace {

// A colour made lighter (k > 1) or darker (k < 1) the way the toolkit's
// classic styles derived their light and dark colours from the background:
// lightness and saturation multiplied by k.
GdkRGBA Shade(const GdkRGBA& c, double k) {
  double r = c.red;
  double g = c.green;
  double b = c.blue;
  const double max = std::max({r, g, b});
  const double min = std::min({r, g, b});
  double l = (max + min) / 2;
  double s = 0;
  double h = 0;
  if (max != min) {
    const double d = max - min;
    s = l <= 0.5 ? d / (max + min) : d / (2 - max - min);
    if (r == max) {
      h = (g - b) / d;
    } else if (g == max) {
      h = 2 + (b - r) / d;
    } else {
      h = 4 + (r - g) / d;
    }
    h *= 60;
    if (h < 0) h += 360;
  }
  l = std::min(1.0, l * k);
  s = std::min(1.0, s * k);
  if (s == 0) return {l, l, l, c.alpha};
  const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
  const double m1 = 2 * l - m2;
  auto value = [m1, m2](double hue) {
    hue = std::fmod(hue + 360, 360);
    if (hue < 60) return m1 + (m2 - m1) * hue / 60;
    if (hue < 180) return m2;
    if (hue < 240) return m1 + (m2 - m1) * (240 - hue) / 60;
    return m1;
  };
  return {value(h + 120), value(h), value(h - 120), c.alpha};
}

gboolean OnPanelDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  auto* panel = static_cast<Panel*>(data);
  // The theme's window background, which the panel shows through.
  GdkRGBA background{0.93, 0.93, 0.92, 1.0};
  gtk_style_context_lookup_color(gtk_widget_get_style_context(widget), "theme_bg_color",
                                 &background);
  const GdkRGBA light = Shade(background, 1.3);
  const GdkRGBA dark = Shade(background, 0.7);
  DrawBevels(cr, {light.red, light.green, light.blue, light.alpha},
             {dark.red, dark.green, dark.blue, dark.alpha}, panel->BevelOuter(),
             panel->BevelInner(), 0, 0, gtk_widget_get_allocated_width(widget),
             gtk_widget_get_allocated_height(widget));
  return FALSE;  // the children draw next
}

}  // namespace

void DrawPanelBevels(GtkWidget* widget, Panel& panel) {
  Connect(widget, "draw", &OnPanelDraw, &panel);
}

// ---- Pictures

int ScaleFactor(GtkWidget* widget) {
  return std::max(1, gtk_widget_get_scale_factor(widget));
}

void WatchScaleFactor(GtkWidget* widget, void (*handler)(GtkWidget*, GParamSpec*, gpointer),
                      gpointer data) {
  Connect(widget, "notify::scale-factor", handler, data);
}

void ShowPixbuf(GtkWidget* image, GdkPixbuf* pixbuf, int scale) {
  if (scale <= 1) {
    gtk_image_set_from_pixbuf(GTK_IMAGE(image), pixbuf);
    return;
  }
  // A surface with a device scale: its pixels are drawn one to one on the
  // screen's device pixels, at the picture's logical size.
  cairo_surface_t* surface = gdk_cairo_surface_create_from_pixbuf(pixbuf, scale, nullptr);
  gtk_image_set_from_surface(GTK_IMAGE(image), surface);
  cairo_surface_destroy(surface);
}

Size ImagePictureSize(GtkWidget* image) {
  switch (gtk_image_get_storage_type(GTK_IMAGE(image))) {
    case GTK_IMAGE_PIXBUF: {
      GdkPixbuf* pixbuf = gtk_image_get_pixbuf(GTK_IMAGE(image));
      return {gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf)};
    }
    case GTK_IMAGE_SURFACE: {
      cairo_surface_t* surface = nullptr;
      g_object_get(image, "surface", &surface, nullptr);
      if (surface == nullptr) return {};
      double sx = 1;
      double sy = 1;
      cairo_surface_get_device_scale(surface, &sx, &sy);
      const Size size{static_cast<int>(cairo_image_surface_get_width(surface) / sx),
                      static_cast<int>(cairo_image_surface_get_height(surface) / sy)};
      cairo_surface_destroy(surface);
      return size;
    }
    default:
      return {};
  }
}

bool SetStandardOkPicture(GtkWidget* image) {
  // GTK 3 draws its stock pictures from the icon theme: themes that keep
  // the classic names have an OK picture (HighContrast does; Adwaita no
  // longer has one).
  constexpr char kOkIcon[] = "gtk-ok";
  if (gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), kOkIcon) == FALSE) return false;
  gtk_image_set_from_icon_name(GTK_IMAGE(image), kOkIcon, GTK_ICON_SIZE_BUTTON);
  gtk_image_set_pixel_size(GTK_IMAGE(image), 16);
  return true;
}

const char* StandardButtonLabel(bool ok) {
  // The toolkit's own translations, as its own dialogs show them.
  return ok ? g_dgettext("gtk30", "_OK") : g_dgettext("gtk30", "_Cancel");
}

// ---- Message dialog icons

namespace {

// The icon theme's name for each kind of message.
const char* MessageIconName(DialogIcon icon) {
  switch (icon) {
    case DialogIcon::Error:
      return "dialog-error";
    case DialogIcon::Question:
      return "dialog-question";
    case DialogIcon::Warning:
      return "dialog-warning";
    case DialogIcon::Information:
      return "dialog-information";
    case DialogIcon::None:
      break;
  }
  return nullptr;
}

// The size of a dialog's icon in logical pixels (GTK_ICON_SIZE_DIALOG).
constexpr int kDialogIconSize = 48;

}  // namespace

void ShowMessageIcon(GtkMessageDialog* dialog, DialogIcon icon, std::string_view own_picture) {
  const char* name = MessageIconName(icon);
  if (name == nullptr) return;
  const int scale = ScaleFactor(GTK_WIDGET(dialog));
  // The theme's drawing where it has one at least as large as the screen
  // needs (or a scalable one): GTK would enlarge a smaller one smoothly,
  // and its own last resort for the name is a 16-pixel picture.
  GtkIconTheme* theme = gtk_icon_theme_get_default();
  ObjectRef<GdkPixbuf> pixbuf;
  ObjectRef<GdkPixbuf> enlarged;
  if (GtkIconInfo* info = gtk_icon_theme_lookup_icon_for_scale(theme, name, kDialogIconSize, scale,
                                                               GTK_ICON_LOOKUP_FORCE_SIZE)) {
    const char* file = gtk_icon_info_get_filename(info);
    const bool scalable = file != nullptr && g_str_has_suffix(file, ".svg");
    const bool large_enough =
        gtk_icon_info_get_base_size(info) * gtk_icon_info_get_base_scale(info) >=
        kDialogIconSize * scale;
    ObjectRef<GdkPixbuf> loaded(gtk_icon_info_load_icon(info, nullptr));
    if (scalable || large_enough) {
      pixbuf = std::move(loaded);
    } else {
      enlarged = std::move(loaded);
    }
    g_object_unref(info);
  }
  int drawn_for = scale;
  if (!pixbuf && icon == DialogIcon::Error && !own_picture.empty()) {
    // A theme without the icon at this size (Adwaita 44 and later keep only
    // the symbolic one, Adwaita 43 none larger than 48 pixels): the
    // program's own picture, drawn for the scale where it has that.
    if (scale > 1) pixbuf = LoadScaledPixbuf(own_picture, scale);
    if (!pixbuf && scale == 1) pixbuf = FindPixbuf(own_picture);
  }
  if (!pixbuf && enlarged) pixbuf = std::move(enlarged);
  if (!pixbuf && icon == DialogIcon::Error && !own_picture.empty()) {
    pixbuf = FindPixbuf(own_picture);
    drawn_for = 1;
  }
  if (!pixbuf) return;
  GtkWidget* image = gtk_image_new();
  ShowPixbuf(image, pixbuf.get(), drawn_for);
  // Where GTK 3.24 puts a picture it is given (gtk_message_dialog_set_image,
  // which also turns the dialog's message type to "other"): left of the
  // texts, at their top.
  GtkWidget* texts = gtk_widget_get_parent(gtk_message_dialog_get_message_area(dialog));
  if (texts == nullptr || !GTK_IS_BOX(texts)) {
    gtk_widget_destroy(image);
    return;
  }
  gtk_widget_set_halign(image, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(image, GTK_ALIGN_START);
  gtk_box_pack_start(GTK_BOX(texts), image, FALSE, FALSE, 0);
  gtk_box_reorder_child(GTK_BOX(texts), image, 0);
  // Named as GTK+ 2 names its icon: by the kind of message, which is the
  // dialog's own accessible name.
  const char* kind = atk_object_get_name(gtk_widget_get_accessible(GTK_WIDGET(dialog)));
  if (kind != nullptr) atk_object_set_name(gtk_widget_get_accessible(image), kind);
  gtk_widget_show(image);
}

// ---- Accessible clicks

namespace {

using DoAction = gboolean (*)(AtkAction*, gint);
AtkActionIface* deferred_actions = nullptr;
DoAction toolkit_do_action = nullptr;

gboolean ClickNow(gpointer data) {
  auto* button = static_cast<GtkWidget*>(data);
  // The button may have gone or been disabled since it was pressed.
  if (ControlOf(button) != nullptr && gtk_widget_is_sensitive(button) &&
      gtk_widget_get_visible(button)) {
    gtk_button_clicked(GTK_BUTTON(button));
  }
  g_object_unref(button);
  return G_SOURCE_REMOVE;
}

// GTK 3's button accessible clicks at once, inside the assistive
// technology's call; a layer's button clicks once the call is answered,
// before the toolkit serves the caller's next request.
gboolean DoActionLater(AtkAction* action, gint index) {
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(action));
  if (index != 0 || widget == nullptr || !GTK_IS_BUTTON(widget) || ControlOf(widget) == nullptr) {
    return toolkit_do_action(action, index);
  }
  if (!gtk_widget_is_sensitive(widget) || !gtk_widget_get_visible(widget)) return FALSE;
  g_idle_add_full(G_PRIORITY_HIGH, &ClickNow, g_object_ref(widget), nullptr);
  return TRUE;
}

}  // namespace

void DeferAccessibleClicks(GtkWidget* button) {
  AtkObject* accessible = gtk_widget_get_accessible(button);
  if (!ATK_IS_ACTION(accessible)) return;
  // The button accessible class's own table of the action interface: every
  // plain button shares it, the toolkit's own (a message dialog's) too,
  // which keep the toolkit's way.
  AtkActionIface* iface = ATK_ACTION_GET_IFACE(accessible);
  if (deferred_actions != nullptr || iface->do_action == nullptr) return;
  deferred_actions = iface;
  toolkit_do_action = std::exchange(iface->do_action, &DoActionLater);
}

void CentreOnScreen(GtkWindow* window) {
  // A display without a seat (a Wayland compositor with no input devices)
  // has no pointer to find the monitor by: asked to centre, GTK would
  // report the missing seat's pointer as failed assertions. The window
  // system places the window then, as a Wayland compositor always does.
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  if (gdk_display_get_default_seat(display) == nullptr) return;
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
}

void ClearWindowIcon(GtkWidget* window) {
  gdk_window_set_icon_list(gtk_widget_get_window(window), nullptr);
}

// ---- Input method

namespace {

// GTK's own input method, built into the toolkit: it loads no module.
constexpr char kSimpleInputMethod[] = "gtk-im-context-simple";

constexpr char kInputMethodKey[] = "forms-input-method";

// Stands in for the multicontext's reset while an entry is pinned: keeps
// the context the entry asked to reset, and resets nothing.
GtkIMContext* reset_asked = nullptr;
void NoteReset(GtkIMContext* context) {
  reset_asked = context;
}

}  // namespace

GtkIMContext* EntryInputMethod(GtkWidget* entry) noexcept {
  if (entry == nullptr) return nullptr;
  return static_cast<GtkIMContext*>(g_object_get_data(G_OBJECT(entry), kInputMethodKey));
}

void PrepareEntryInputMethod(GtkWidget* entry, Edit& edit) {
  // The entry's "im-module" sets the id of its input method context (a
  // GtkIMMulticontext), which first resets the context in use. A
  // multicontext that has none yet creates the desktop's one for that
  // reset, loading its module, only to drop it again; before the entry is
  // realized there is nothing to reset, so the reset is left out of this
  // one call. The call runs no other code (no signal, no handler) while the
  // class is changed. GTK 3 has no accessor for an entry's context: the
  // reset asked for names it.
  //
  auto* klass = static_cast<GtkIMContextClass*>(g_type_class_ref(GTK_TYPE_IM_MULTICONTEXT));
  auto* reset = std::exchange(klass->reset, &NoteReset);
  reset_asked = nullptr;
  g_object_set(entry, "im-module", kSimpleInputMethod, nullptr);
  klass->reset = reset;
  g_type_class_unref(klass);
  if (reset_asked != nullptr) {
    g_object_set_data_full(G_OBJECT(entry), kInputMethodKey, g_object_ref(reset_asked),
                           &g_object_unref);
    WatchInputMethodCommits(reset_asked, edit);
  }
  reset_asked = nullptr;
}

void UnpinInputMethod(GtkWidget* entry) {
  GtkIMContext* context = EntryInputMethod(entry);
  if (context == nullptr || !GTK_IS_IM_MULTICONTEXT(context)) return;
  // The id of the input method in use: the simple one while it stays
  // pinned. A user's choice (the entry's context menu offers them all) is
  // in use at once, and stays.
  const char* id = gtk_im_multicontext_get_context_id(GTK_IM_MULTICONTEXT(context));
  if (id != nullptr && std::strcmp(id, kSimpleInputMethod) != 0) return;
  g_object_set(entry, "im-module", nullptr, nullptr);
}

}  // namespace forms::gtk
