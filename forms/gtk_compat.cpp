// SPDX-License-Identifier: MIT
#include "forms/gtk_compat.h"

#include <cstring>

#include "forms/exception.h"
#include "forms/picture_pixels.h"

namespace forms::gtk {

double ScreenResolution() {
  // GTK+ 2 hands the desktop's resolution (Xft.dpi) to the screen only when
  // its settings object is first created, which no widget may have done yet.
  gtk_settings_get_default();
  return gdk_screen_get_resolution(gdk_screen_get_default());
}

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

void UnpinInputMethod(GtkIMContext* context) {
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

bool CurrentEventIsClick() {
  GdkEvent* event = gtk_get_current_event();
  if (event == nullptr) return false;
  bool click = event->type == GDK_BUTTON_PRESS || event->type == GDK_2BUTTON_PRESS ||
               event->type == GDK_3BUTTON_PRESS;
  gdk_event_free(event);
  return click;
}

bool LookupResource(std::string_view path, std::string* contents) {
  std::string full =
      path.starts_with('/') ? std::string(path) : std::string(kResourceRoot) + std::string(path);
  GBytes* bytes = g_resources_lookup_data(full.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (bytes == nullptr) return false;
  if (contents != nullptr) {
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    contents->assign(data != nullptr ? data : "", size);
  }
  g_bytes_unref(bytes);
  return true;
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

void UnrefBytes(guchar*, gpointer bytes) {
  g_bytes_unref(static_cast<GBytes*>(bytes));
}

// A picture stored ready to draw: a pixbuf over the resource's own bytes,
// which for a compiled-in bundle are the program's read-only data. Nothing
// is decoded or copied; the pixbuf keeps the bytes referenced.
GdkPixbuf* PixbufOverPixels(GBytes* bytes, const guint8* data, gsize size) {
  auto header = picture_pixels::ReadHeader(data, size);
  if (!header) return nullptr;
  return gdk_pixbuf_new_from_data(
      data + picture_pixels::kHeaderSize, GDK_COLORSPACE_RGB, header->channels == 4 ? TRUE : FALSE,
      8, static_cast<int>(header->width), static_cast<int>(header->height),
      static_cast<int>(header->rowstride), &UnrefBytes, g_bytes_ref(bytes));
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
[[noreturn]] void ThrowNotFound(std::string_view path) {
  throw EResNotFound("Resource " + std::string(path) + " not found");
}
}  // namespace

void RequireResource(std::string_view path) {
  std::string full = std::string(kResourceRoot) + std::string(path);
  if (g_resources_get_info(full.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr, nullptr) ==
      FALSE) {
    ThrowNotFound(path);
  }
}

ObjectRef<GdkPixbuf> LoadPixbuf(std::string_view path) {
  std::string full = std::string(kResourceRoot) + std::string(path);
  GBytes* bytes = g_resources_lookup_data(full.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (bytes == nullptr) ThrowNotFound(path);
  gsize size = 0;
  const auto* data = static_cast<const guint8*>(g_bytes_get_data(bytes, &size));
  ErrorPtr error;
  GdkPixbuf* pixbuf = nullptr;
  if (picture_pixels::HasMagic(data, size)) {
    pixbuf = PixbufOverPixels(bytes, data, size);
    if (pixbuf == nullptr) {
      g_set_error_literal(&error.error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_CORRUPT_IMAGE,
                          "its pixels are cut short or its header is damaged");
    }
  } else {
    pixbuf = DecodePicture(data, size, error);
  }
  g_bytes_unref(bytes);
  if (pixbuf == nullptr) {
    throw EFormatError("Picture " + std::string(path) + " cannot be read: " + error.Message());
  }
  return ObjectRef<GdkPixbuf>(pixbuf);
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

GtkRequisition NaturalSize(GtkWidget* widget) {
  gint width = -1;
  gint height = -1;
  gtk_widget_get_size_request(widget, &width, &height);
  GtkRequisition natural{};
  if (width < 0 && height < 0) {
    gtk_widget_size_request(widget, &natural);
    return natural;
  }
  gtk_widget_set_size_request(widget, -1, -1);
  gtk_widget_size_request(widget, &natural);
  gtk_widget_set_size_request(widget, width, height);
  return natural;
}

InkBox LabelInk(GtkWidget* label) {
  // A label drawn at its natural size puts its text layout at its padding
  // from its top-left corner, whatever its alignment.
  gtk_widget_ensure_style(label);
  PangoRectangle ink{};
  pango_layout_get_pixel_extents(gtk_label_get_layout(GTK_LABEL(label)), &ink, nullptr);
  if (ink.width <= 0 || ink.height <= 0) return {0, 0, 0, 0};
  gint xpad = 0;
  gint ypad = 0;
  gtk_misc_get_padding(GTK_MISC(label), &xpad, &ypad);
  return {xpad + ink.x, ypad + ink.y, xpad + ink.x + ink.width, ypad + ink.y + ink.height};
}

}  // namespace forms::gtk
