// SPDX-License-Identifier: MIT
// The two language catalogs compiled into the program.
#pragma once

#include <string_view>

namespace i18n {

// Resource type under which the catalogs are registered.
constexpr std::string_view kCatalogType = "PO";
constexpr std::string_view kRussianCatalog = "project1.ru";
constexpr std::string_view kEnglishCatalog = "project1.en";

// Registers "project1.ru" and then "project1.en" (type "PO") in
// base::Resources(). Runs once, at the end of platform set-up, before any
// window exists.
void RegisterCatalogs();

}  // namespace i18n
