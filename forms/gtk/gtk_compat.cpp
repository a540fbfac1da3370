// SPDX-License-Identifier: MIT
#include "forms/gtk/gtk_compat.h"

#include <cstring>

#include "base/exception.h"
#include "forms/application.h"
#include "forms/gtk/widgets.h"
#include "forms/picture_pixels.h"
#include "forms/resources.h"
#include "forms/std_controls.h"

namespace forms::gtk {

namespace {
gboolean ReturnTrue(GtkWidget*, GdkEvent*, gpointer) {
  return TRUE;
}
}  // namespace

void KeepDialogOnDelete(GtkWidget* dialog) {
  // GtkDialog answers a close request with a response and then lets the
  // toolkit destroy the window.
  Connect(dialog, "delete-event", &ReturnTrue, nullptr);
}

void ApplyFontRequest(PangoFontDescription* desc, const FontRequest& font) {
  if (!font.family.empty()) pango_font_description_set_family(desc, font.family.c_str());
  if (font.pixel_size != 0) {
    pango_font_description_set_absolute_size(desc,
                                             static_cast<double>(font.pixel_size) * PANGO_SCALE);
  }
  pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(desc, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
}

bool CurrentEventIsClick() {
  GdkEvent* event = gtk_get_current_event();
  if (event == nullptr) return false;
  bool click = event->type == GDK_BUTTON_PRESS || event->type == GDK_2BUTTON_PRESS ||
               event->type == GDK_3BUTTON_PRESS;
  gdk_event_free(event);
  return click;
}

namespace {

// The decoder for a picture, told by its first bytes. Naming it saves the
// toolkit from guessing the content type, which loads the whole MIME
// database at start-up.
const char* PictureType(const guint8* data, gsize size) {
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return "jpeg";
  if (size >= 8 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') {
    return "png";
  }
  return nullptr;
}

// A picture stored ready to draw: a pixbuf over the resource's own bytes,
// which are the program's read-only data for as long as it runs. Nothing is
// decoded or copied, and nothing needs releasing.
GdkPixbuf* PixbufOverPixels(const guint8* data, gsize size) {
  auto header = picture_pixels::ReadHeader(data, size);
  if (!header) return nullptr;
  return gdk_pixbuf_new_from_data(data + picture_pixels::kHeaderSize, GDK_COLORSPACE_RGB,
                                  header->channels == 4 ? TRUE : FALSE, 8,
                                  static_cast<int>(header->width), static_cast<int>(header->height),
                                  static_cast<int>(header->rowstride), nullptr, nullptr);
}

// An encoded picture (JPEG, PNG), decoded.
GdkPixbuf* DecodePicture(const guint8* data, gsize size, ErrorPtr& error) {
  const char* type = PictureType(data, size);
  ObjectRef<GdkPixbufLoader> loader(type != nullptr
                                        ? gdk_pixbuf_loader_new_with_type(type, &error.error)
                                        : gdk_pixbuf_loader_new());
  if (!loader) return nullptr;
  // A loader is closed exactly once, whether writing failed or not.
  bool written = gdk_pixbuf_loader_write(loader.get(), data, size, &error.error) != FALSE;
  bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &error.error : nullptr) != FALSE;
  if (!written || !closed) return nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  return pixbuf != nullptr ? GDK_PIXBUF(g_object_ref(pixbuf)) : nullptr;
}

}  // namespace

namespace {

// The picture at `path` from the compiled-in resources, or null where the
// bundle has none; throws EFormatError for one that cannot be read.
ObjectRef<GdkPixbuf> ReadPicture(std::string_view path) {
  const std::string_view bytes = ResourceBytes(path);
  if (bytes.empty()) return {};
  const auto* data = reinterpret_cast<const guint8*>(bytes.data());
  const gsize size = bytes.size();
  ErrorPtr error;
  GdkPixbuf* pixbuf = nullptr;
  if (picture_pixels::HasMagic(data, size)) {
    pixbuf = PixbufOverPixels(data, size);
    if (pixbuf == nullptr) {
      g_set_error_literal(&error.error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_CORRUPT_IMAGE,
                          "its pixels are cut short or its header is damaged");
    }
  } else {
    pixbuf = DecodePicture(data, size, error);
  }
  if (pixbuf == nullptr) {
    throw base::EFormatError("Picture " + std::string(path) +
                             " cannot be read: " + error.Message());
  }
  return ObjectRef<GdkPixbuf>(pixbuf);
}

}  // namespace

ObjectRef<GdkPixbuf> LoadPixbuf(std::string_view path) {
  ObjectRef<GdkPixbuf> pixbuf = ReadPicture(path);
  if (!pixbuf) ThrowResourceNotFound(path);
  return pixbuf;
}

ObjectRef<GdkPixbuf> FindPixbuf(std::string_view path) {
  return ReadPicture(path);
}

ObjectRef<GdkPixbuf> LoadScaledPixbuf(std::string_view path, int scale) {
  const std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    dot = path.size();
  }
  std::string scaled(path.substr(0, dot));
  scaled += '@' + std::to_string(scale) + 'x';
  scaled += path.substr(dot);
  return ReadPicture(scaled);
}

void SetImagePicture(GtkWidget* image, std::string_view resource_path) {
  if (resource_path.empty()) {
    gtk_image_clear(GTK_IMAGE(image));
    return;
  }
  // A screen with more device pixels to the pixel takes the picture drawn
  // for it; a picture drawn only once (none is, today) is scaled up.
  const int scale = ScaleFactor(image);
  if (scale > 1) {
    if (ObjectRef<GdkPixbuf> scaled = LoadScaledPixbuf(resource_path, scale)) {
      ShowPixbuf(image, scaled.get(), scale);
      return;
    }
  }
  ObjectRef<GdkPixbuf> pixbuf = LoadPixbuf(resource_path);
  ShowPixbuf(image, pixbuf.get(), 1);
}

namespace {

// An input method may commit text outside any key press: one that composes
// text (a Chinese or Japanese engine under ibus or fcitx) commits when the
// user picks a candidate. GtkEntry then deletes the selection and inserts
// the text as two separate changes, so a commit is gathered into one
// change: the emission hook runs before any handler of the commit, the
// entry's own included, and the handler connected after them ends the
// change.
constexpr char kInputMethodEdit[] = "forms-edit";

gboolean BeginInputMethodCommit(GSignalInvocationHint*, guint n_params, const GValue* params,
                                gpointer) {
  if (n_params == 0 || !G_VALUE_HOLDS_OBJECT(&params[0])) return TRUE;
  GObject* context = G_OBJECT(g_value_get_object(&params[0]));
  if (auto* edit = static_cast<Edit*>(g_object_get_data(context, kInputMethodEdit))) {
    edit->BeginUserChange();
  }
  return TRUE;  // stay installed
}

void EndInputMethodCommit(GtkIMContext*, gchar*, gpointer data) {
  auto* edit = static_cast<Edit*>(data);
  Guard([edit] { edit->EndUserChange(); });
}

}  // namespace

void WatchInputMethodCommits(GtkIMContext* context, Edit& edit) {
  static const gulong hook = g_signal_add_emission_hook(
      g_signal_lookup("commit", GTK_TYPE_IM_CONTEXT), 0, &BeginInputMethodCommit, nullptr, nullptr);
  (void)hook;
  g_object_set_data(G_OBJECT(context), kInputMethodEdit, &edit);
  ConnectAfter(context, "commit", &EndInputMethodCommit, &edit);
}

void ForgetEntryInputMethod(GtkWidget* entry, Edit& edit) {
  // The input method context may outlive the entry by a reference of its
  // own; it must not reach the control any more.
  GtkIMContext* context = EntryInputMethod(entry);
  if (context == nullptr) return;
  g_object_set_data(G_OBJECT(context), kInputMethodEdit, nullptr);
  g_signal_handlers_disconnect_matched(context, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &edit);
}

namespace {

void FillRect(cairo_t* cr, const BevelColour& colour, int x, int y, int w, int h) {
  cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

void DrawBevel(cairo_t* cr, const BevelColour& light, const BevelColour& dark, Bevel bevel, int x,
               int y, int w, int h) {
  if (bevel == Bevel::None || w < 2 || h < 2) return;
  const BevelColour& top_left = bevel == Bevel::Raised ? light : dark;
  const BevelColour& bottom_right = bevel == Bevel::Raised ? dark : light;
  FillRect(cr, top_left, x, y, w - 1, 1);
  FillRect(cr, top_left, x, y, 1, h - 1);
  FillRect(cr, bottom_right, x, y + h - 1, w, 1);
  FillRect(cr, bottom_right, x + w - 1, y, 1, h);
}

}  // namespace

void DrawBevels(cairo_t* cr, const BevelColour& light, const BevelColour& dark, Bevel outer,
                Bevel inner, int x, int y, int w, int h) {
  DrawBevel(cr, light, dark, outer, x, y, w, h);
  DrawBevel(cr, light, dark, inner, x + 1, y + 1, w - 2, h - 2);
}

std::string MnemonicText(std::string_view caption) {
  std::string out;
  out.reserve(caption.size() + 2);
  for (std::size_t i = 0; i < caption.size(); ++i) {
    char c = caption[i];
    if (c == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      } else {
        out += '_';
      }
    } else if (c == '_') {
      out += "__";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace forms::gtk
