// SPDX-License-Identifier: MIT
// What the GTK backend does its own way on GTK+ 2 (declared at the end of
// forms/gtk/gtk_compat.h).
#include <cstring>
#include <utility>

#include "forms/application.h"
#include "forms/gtk/gtk_compat.h"
#include "forms/gtk/widgets.h"
#include "forms/std_controls.h"

namespace forms::gtk {

void PrepareToolkit() {}

GtkIMContext* EntryInputMethod(GtkWidget* entry) noexcept {
  // GTK+ 2 has no accessor; the field is public unless GSEAL is on.
  return entry != nullptr && GTK_IS_ENTRY(entry) ? GTK_ENTRY(entry)->im_context : nullptr;
}

double ScreenResolution() {
  // GTK+ 2 hands the desktop's resolution (Xft.dpi) to the screen only when
  // its settings object is first created, which no widget may have done yet.
  gtk_settings_get_default();
  return gdk_screen_get_resolution(gdk_screen_get_default());
}

void MarkControl(GtkWidget*) {}

Size NaturalSize(GtkWidget* widget) {
  gint width = -1;
  gint height = -1;
  gtk_widget_get_size_request(widget, &width, &height);
  GtkRequisition natural{};
  if (width < 0 && height < 0) {
    gtk_widget_size_request(widget, &natural);
  } else {
    gtk_widget_set_size_request(widget, -1, -1);
    gtk_widget_size_request(widget, &natural);
    gtk_widget_set_size_request(widget, width, height);
  }
  return {natural.width, natural.height};
}

Ink LabelInk(GtkWidget* label) {
  // A label drawn at its natural size puts its text layout at its padding
  // from its top-left corner, whatever its alignment.
  gtk_widget_ensure_style(label);
  PangoRectangle ink{};
  pango_layout_get_pixel_extents(gtk_label_get_layout(GTK_LABEL(label)), &ink, nullptr);
  if (ink.width <= 0 || ink.height <= 0) return {};
  gint xpad = 0;
  gint ypad = 0;
  gtk_misc_get_padding(GTK_MISC(label), &xpad, &ypad);
  return {xpad + ink.x, ypad + ink.y, xpad + ink.x + ink.width, ypad + ink.y + ink.height};
}

Size ButtonFrame(GtkWidget* button) {
  const GtkStyle* style = gtk_widget_get_style(button);
  return {style->xthickness, style->ythickness};
}

void SetAlignment(GtkWidget* widget, float x, float y) {
  gtk_misc_set_alignment(GTK_MISC(widget), x, y);
}

void SetFont(GtkWidget* widget, const FontRequest& font) {
  if (font.desktop_default) {
    gtk_widget_modify_font(widget, nullptr);
    return;
  }
  // Start from the desktop's font so unset parts keep its values.
  GtkStyle* style = gtk_widget_get_style(widget);
  PangoFontDescription* desc = pango_font_description_copy(style->font_desc);
  ApplyFontRequest(desc, font);
  gtk_widget_modify_font(widget, desc);
  pango_font_description_free(desc);
}

GtkWidget* AddCentredBox(GtkWidget* button, int spacing) {
  GtkWidget* align = gtk_alignment_new(0.5F, 0.5F, 0.0F, 0.0F);
  GtkWidget* box = gtk_hbox_new(FALSE, spacing);
  gtk_container_add(GTK_CONTAINER(align), box);
  gtk_container_add(GTK_CONTAINER(button), align);
  gtk_widget_show(align);
  gtk_widget_show(box);
  return box;
}

void SetFocusChain(GtkWidget* container, GList* chain) {
  gtk_container_set_focus_chain(GTK_CONTAINER(container), chain);
}

namespace {

BevelColour FromGdk(const GdkColor& c) {
  return {c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0, 1.0};
}

gboolean OnPanelExpose(GtkWidget* widget, GdkEventExpose* event, gpointer data) {
  auto* panel = static_cast<Panel*>(data);
  GtkAllocation a = Allocation(widget);
  cairo_t* cr = gdk_cairo_create(gtk_widget_get_window(widget));
  gdk_cairo_region(cr, event->region);
  cairo_clip(cr);
  GtkStyle* style = gtk_widget_get_style(widget);
  DrawBevels(cr, FromGdk(style->light[GTK_STATE_NORMAL]), FromGdk(style->dark[GTK_STATE_NORMAL]),
             panel->BevelOuter(), panel->BevelInner(), a.x, a.y, a.width, a.height);
  cairo_destroy(cr);
  return FALSE;  // the children draw next
}

}  // namespace

void DrawPanelBevels(GtkWidget* widget, Panel& panel) {
  Connect(widget, "expose-event", &OnPanelExpose, &panel);
}

int ScaleFactor(GtkWidget*) {
  return 1;
}

void WatchScaleFactor(GtkWidget*, void (*)(GtkWidget*, GParamSpec*, gpointer), gpointer) {}

void ShowPixbuf(GtkWidget* image, GdkPixbuf* pixbuf, int) {
  gtk_image_set_from_pixbuf(GTK_IMAGE(image), pixbuf);
}

Size ImagePictureSize(GtkWidget* image) {
  if (gtk_image_get_storage_type(GTK_IMAGE(image)) != GTK_IMAGE_PIXBUF) return {};
  GdkPixbuf* pixbuf = gtk_image_get_pixbuf(GTK_IMAGE(image));
  return {gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf)};
}

bool SetStandardOkPicture(GtkWidget* image) {
  if (gtk_icon_factory_lookup_default(GTK_STOCK_OK) == nullptr) return false;
  gtk_image_set_from_stock(GTK_IMAGE(image), GTK_STOCK_OK, GTK_ICON_SIZE_BUTTON);
  return true;
}

const char* StandardButtonLabel(bool ok) {
  return ok ? GTK_STOCK_OK : GTK_STOCK_CANCEL;
}

void ShowMessageIcon(GtkMessageDialog*, DialogIcon, std::string_view) {
  // GTK+ 2 shows its stock picture for the message type (48 x 48, named
  // as the type for assistive technologies).
}

void DeferAccessibleClicks(GtkWidget*) {
  // The accessibility module (gail) clicks from an idle handler itself.
}

void CentreOnScreen(GtkWindow* window) {
  // An X display always has its core pointer.
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
}

void ClearWindowIcon(GtkWidget* window) {
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  gdk_window_set_icon_list(gdk_window, nullptr);
  gdk_window_set_icon(gdk_window, nullptr, nullptr, nullptr);
}

// ---- Input method

namespace {

// GTK's own input method, built into the toolkit: it loads no module.
constexpr char kSimpleInputMethod[] = "gtk-im-context-simple";

void PinSimpleInputMethod(GtkIMContext* context) {
  if (!GTK_IS_IM_MULTICONTEXT(context)) return;
  GtkIMMulticontext* multi = GTK_IM_MULTICONTEXT(context);
  if (multi->slave != nullptr) {
    gtk_im_multicontext_set_context_id(multi, kSimpleInputMethod);
    return;
  }
  // gtk_im_multicontext_set_context_id resets the context in use first. A
  // multicontext that has none yet creates the desktop's one for that
  // reset, loading its module (im-ibus.so, which also connects to D-Bus),
  // only to drop it again. Without a context in use there is nothing to
  // reset, so the reset is left out of this one call; the call runs no
  // other code (no signal, no handler) while the class is changed.
  GtkIMContextClass* klass = GTK_IM_CONTEXT_GET_CLASS(context);
  auto* reset = std::exchange(klass->reset, nullptr);
  gtk_im_multicontext_set_context_id(multi, kSimpleInputMethod);
  klass->reset = reset;
}

}  // namespace

void PrepareEntryInputMethod(GtkWidget* entry, Edit& edit) {
  GtkIMContext* context = EntryInputMethod(entry);
  WatchInputMethodCommits(context, edit);
  PinSimpleInputMethod(context);
}

void UnpinInputMethod(GtkWidget* entry) {
  GtkIMContext* context = EntryInputMethod(entry);
  if (!GTK_IS_IM_MULTICONTEXT(context)) return;
  GtkIMMulticontext* multi = GTK_IM_MULTICONTEXT(context);
  // The id of the input method in use: none before the entry is realized,
  // the simple one while it stays pinned. A user's choice is in use at once
  // (choosing one makes the entry ask the new input method for its text).
  // Choosing the simple one by name looks the same as the pin and is
  // handed back too.
  const char* id = gtk_im_multicontext_get_context_id(multi);
  if (id != nullptr && std::strcmp(id, kSimpleInputMethod) != 0) return;
  // The new input method gets the entry's window, its cursor place and the
  // focus state from the multicontext (gtk_im_multicontext_set_slave).
  gtk_im_multicontext_set_context_id(multi, nullptr);
}

}  // namespace forms::gtk
