// SPDX-License-Identifier: MIT
#include "forms/resources.h"

#include "base/compiled_in.h"
#include "base/exception.h"

namespace forms {

std::string ResourcePath(std::string_view path) {
  // A leading slash marks a full path, which passes unchanged; anything else goes below the root,
  // so "pictures/close.png" becomes "/chokecalc/pictures/close.png".
  return path.starts_with('/') ? std::string(path) : std::string(kResourceRoot) + std::string(path);
}

std::string_view ResourceBytes(std::string_view path) {
  const base::CompiledInFile* file = base::FindCompiledIn(ResourcePath(path));
  return file != nullptr ? file->bytes : std::string_view();
}

bool LookupResource(std::string_view path, std::string* contents) {
  const base::CompiledInFile* file = base::FindCompiledIn(ResourcePath(path));
  if (file == nullptr) return false;
  // A null `contents` asks only whether the resource exists. On a miss the function has returned
  // already, so the caller's string keeps its old value.
  if (contents != nullptr) contents->assign(file->bytes);
  return true;
}

void ThrowResourceNotFound(std::string_view path) {
  throw base::EResNotFound("Resource " + std::string(path) + " not found");
}

void RequireResource(std::string_view path) {
  if (base::FindCompiledIn(ResourcePath(path)) == nullptr) ThrowResourceNotFound(path);
}

}  // namespace forms
