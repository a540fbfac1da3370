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

ObjectRef<GdkPixbuf> LoadPixbuf(std::string_view path) {
  std::string full = std::string(kResourceRoot) + std::string(path);
  ErrorPtr error;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_resource(full.c_str(), &error.error);
  if (pixbuf == nullptr) {
    if (!LookupResource(full, nullptr)) {
      throw EResNotFound("Resource " + std::string(path) + " not found");
    }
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
