// SPDX-License-Identifier: MIT
#include "app/cli/table_words.h"

#include <cstddef>
#include <string_view>

#include "i18n/po_catalog.h"

namespace cli {
namespace {

// The part after the last ", " (the unit of "..., mm"); all of it when none.
std::string_view Unit(std::string_view text) {
  const std::size_t comma = text.rfind(", ");
  return comma == std::string_view::npos ? text : text.substr(comma + 2);
}

std::string_view LastWord(std::string_view text) {
  const std::size_t blank = text.rfind(' ');
  return blank == std::string_view::npos ? text : text.substr(blank + 1);
}

}  // namespace

std::string HeadingText(const i18n::PoCatalog& catalog, const calc::Heading& heading) {
  // Looked up by key alone, as the window's texts are: a heading without a
  // usable entry keeps its built-in text.
  std::string text = catalog.Lookup(heading.catalog_key, {});
  return text.empty() ? std::string(heading.built_in) : text;
}

TableWords CatalogTableWords(const i18n::PoCatalog& catalog) {
  TableWords words;
  words.inductance = "L, " + std::string(Unit(HeadingText(catalog, calc::kInductanceHeading)));
  words.own_former = "d = {} " + std::string(Unit(HeadingText(catalog, calc::kOwnFormerHeading)));
  for (std::size_t i = 0; i < words.standard_formers.size(); ++i) {
    words.standard_formers[i] = HeadingText(catalog, calc::kStandardFormerHeadings[i]);
  }
  words.ferrite_rod = LastWord(HeadingText(catalog, calc::kFerriteRodHeading));
  return words;
}

}  // namespace cli
