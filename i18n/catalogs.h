// SPDX-License-Identifier: MIT
// The two language catalogs compiled into the program.
#pragma once

#include <string>
#include <string_view>

namespace i18n {

// Resource type under which the catalogs are registered.
constexpr std::string_view kCatalogType = "PO";
constexpr std::string_view kRussianCatalog = "project1.ru";
constexpr std::string_view kEnglishCatalog = "project1.en";

// The PO text of the compiled-in catalog `name` ("project1.en"), straight
// from the program's data; never read from a file. Throws
// base::EResNotFound when no catalog of that name is compiled in.
std::string CompiledInCatalog(std::string_view name);

// Registers "project1.ru" and then "project1.en" (type "PO") in
// base::Resources(). Runs once, at the end of platform set-up, before any
// window exists.
void RegisterCatalogs();

}  // namespace i18n
