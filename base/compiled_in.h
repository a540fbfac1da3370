// SPDX-License-Identifier: MIT
// Files compiled into the program (window layouts, pictures, catalogs): the
// build assembles each one's bytes into the read-only data of a generated
// source (cmake/CompiledIn.cmake), so every build, Linux or Windows, carries
// them the same way and nothing loads or decodes a bundle at run time.
#pragma once

#include <span>
#include <string_view>

namespace base {

struct CompiledInFile {
  std::string_view path;   // "/chokecalc/forms/tfmain.layout"
  std::string_view bytes;  // the file as it was when the program was built
};

// A bundle made with REGISTER puts its files here from a constructor, so
// that the window layer finds them by path without knowing the bundle.
void RegisterCompiledIn(std::span<const CompiledInFile> files);

// The file of this exact path among the registered bundles; null when none.
const CompiledInFile* FindCompiledIn(std::string_view path);
// Searches one bundle only.
const CompiledInFile* FindCompiledIn(std::span<const CompiledInFile> files, std::string_view path);

// Every registered file, in registration order.
template <typename Visit>
void ForEachCompiledIn(Visit visit);

namespace compiled_in_detail {
std::span<const std::span<const CompiledInFile>> Bundles();
}  // namespace compiled_in_detail

template <typename Visit>
void ForEachCompiledIn(Visit visit) {
  for (std::span<const CompiledInFile> bundle : compiled_in_detail::Bundles()) {
    for (const CompiledInFile& file : bundle) visit(file);
  }
}

}  // namespace base
