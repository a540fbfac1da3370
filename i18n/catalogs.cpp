// SPDX-License-Identifier: MIT
#include "i18n/catalogs.h"

#include <span>
#include <string>

#include "base/compiled_in.h"
#include "base/exception.h"
#include "base/resource_list.h"

// The catalogs' own bundle (i18n/CMakeLists.txt); not registered, so the
// window layer's resources never see them.
std::span<const base::CompiledInFile> chokecalc_catalog_files();

namespace i18n {
namespace {

// The compiled-in text of the catalog `name`.
std::string_view CatalogText(std::string_view name) {
  const std::string path = "/org/chokecalc/i18n/" + std::string(name) + ".po";
  const base::CompiledInFile* file = base::FindCompiledIn(chokecalc_catalog_files(), path);
  // For the program's own two catalogs only a broken build gets here: they
  // are part of the binary.
  if (file == nullptr)
    throw base::EResNotFound("Catalog " + std::string(name) + " is not compiled in");
  return file->bytes;
}

}  // namespace

std::string CompiledInCatalog(std::string_view name) {
  return std::string(CatalogText(name));
}

void RegisterCatalogs() {
  // Each one straight from the data compiled into the program.
  for (const std::string_view name : {kRussianCatalog, kEnglishCatalog}) {
    base::Resources().Register(name, kCatalogType, {CatalogText(name)});
  }
}

}  // namespace i18n
