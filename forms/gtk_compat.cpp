// SPDX-License-Identifier: MIT
#include "forms/gtk_compat.h"

#include "forms/exception.h"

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

}  // namespace

ObjectRef<GdkPixbuf> LoadPixbuf(std::string_view path) {
  std::string full = std::string(kResourceRoot) + std::string(path);
  GBytes* bytes = g_resources_lookup_data(full.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (bytes == nullptr) throw EResNotFound("Resource " + std::string(path) + " not found");
  gsize size = 0;
  const auto* data = static_cast<const guint8*>(g_bytes_get_data(bytes, &size));
  ErrorPtr error;
  const char* type = PictureType(data, size);
  GdkPixbufLoader* loader = type != nullptr ? gdk_pixbuf_loader_new_with_type(type, &error.error)
                                            : gdk_pixbuf_loader_new();
  GdkPixbuf* pixbuf = nullptr;
  if (loader != nullptr) {
    if (gdk_pixbuf_loader_write(loader, data, size, &error.error) &&
        gdk_pixbuf_loader_close(loader, &error.error)) {
      pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
      if (pixbuf != nullptr) g_object_ref(pixbuf);
    } else {
      gdk_pixbuf_loader_close(loader, nullptr);
    }
    g_object_unref(loader);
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

}  // namespace forms::gtk
