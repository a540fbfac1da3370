// SPDX-License-Identifier: MIT
// The program's compiled-in data (window layouts, pictures), found by path
// in the GResource bundles that the build links in.
#pragma once

#include <string>
#include <string_view>

namespace forms {

// Resources compiled into the program live below this path.
inline constexpr std::string_view kResourceRoot = "/chokecalc/";

// The full path of a resource: `path` below kResourceRoot, unless it is
// absolute already.
std::string ResourcePath(std::string_view path);

// Whether a compiled-in resource of this path exists; when it does, its
// bytes.
bool LookupResource(std::string_view path, std::string* contents);

// Throws EResNotFound ("Resource <path> not found") unless a compiled-in
// resource of this path exists; reads none of it.
void RequireResource(std::string_view path);
[[noreturn]] void ThrowResourceNotFound(std::string_view path);

}  // namespace forms
