// SPDX-License-Identifier: MIT
// The program's compiled-in data (window layouts, pictures), found by path
// among the bundles that the build links in (base/compiled_in.h).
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
// The bytes of the compiled-in resource of this path, without a copy: they
// are the program's own read-only data and live as long as it runs. Empty
// when there is none (no resource is empty).
std::string_view ResourceBytes(std::string_view path);

// Throws EResNotFound ("Resource <path> not found") unless a compiled-in
// resource of this path exists; reads none of it.
void RequireResource(std::string_view path);
[[noreturn]] void ThrowResourceNotFound(std::string_view path);

}  // namespace forms
