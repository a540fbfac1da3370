// SPDX-License-Identifier: MIT
#include "forms/resources.h"

#include <gio/gio.h>

#include "base/exception.h"

namespace forms {

// Finds compiled-in data in GResource bundles by path. Lookup and existence check both go through
// ResourcePath, so a relative path and its absolute form name the same resource: "a.png" becomes
// "/chokecalc/a.png".
std::string ResourcePath(std::string_view path) {
  return path.starts_with('/') ? std::string(path) : std::string(kResourceRoot) + std::string(path);
}

bool LookupResource(std::string_view path, std::string* contents) {
  const std::string full = ResourcePath(path);
  GBytes* bytes = g_resources_lookup_data(full.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (bytes == nullptr) return false;
  if (contents != nullptr) {
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    // A GBytes of size 0 may give a null data pointer, which assign must not receive even with a
    // zero length.
    contents->assign(data != nullptr ? data : "", size);
  }
  g_bytes_unref(bytes);
  return true;
}

void ThrowResourceNotFound(std::string_view path) {
  throw base::EResNotFound("Resource " + std::string(path) + " not found");
}

void RequireResource(std::string_view path) {
  const std::string full = ResourcePath(path);
  if (g_resources_get_info(full.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr, nullptr) ==
      FALSE) {
    ThrowResourceNotFound(path);
  }
}

}  // namespace forms
