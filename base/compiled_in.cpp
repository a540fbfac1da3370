// SPDX-License-Identifier: MIT
#include "base/compiled_in.h"

#include <vector>

namespace base {
namespace {

// Filled by constructors of other translation units before main; a
// function's own static, so it exists whichever runs first.
std::vector<std::span<const CompiledInFile>>& Registered() {
  static std::vector<std::span<const CompiledInFile>> bundles;
  return bundles;
}

}  // namespace

void RegisterCompiledIn(std::span<const CompiledInFile> files) {
  Registered().push_back(files);
}

const CompiledInFile* FindCompiledIn(std::span<const CompiledInFile> files, std::string_view path) {
  for (const CompiledInFile& file : files) {
    if (file.path == path) return &file;
  }
  return nullptr;
}

const CompiledInFile* FindCompiledIn(std::string_view path) {
  for (std::span<const CompiledInFile> bundle : Registered()) {
    if (const CompiledInFile* file = FindCompiledIn(bundle, path)) return file;
  }
  return nullptr;
}

namespace compiled_in_detail {
std::span<const std::span<const CompiledInFile>> Bundles() {
  return Registered();
}
}  // namespace compiled_in_detail

}  // namespace base
