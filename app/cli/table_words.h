// SPDX-License-Identifier: MIT
// Every word of chokecalc-cli's table, in one place, so that a language can be
// chosen for all of them together.
#pragma once

#include <array>
#include <string>

#include "calc/choke_formula.h"

namespace i18n {
class PoCatalog;
}  // namespace i18n

namespace cli {

struct TableWords {
  // Heading of the first column, the inductance as typed.
  std::string inductance;
  // Heading of the own former's column; "{}" stands for the diameter as typed.
  std::string own_former;
  // Headings of the five resistor-body columns, in window order.
  std::array<std::string, calc::kStandardFormers.size()> standard_formers;
  // Heading of the ferrite rod's column.
  std::string ferrite_rod;
};

inline TableWords EnglishTableWords() {
  return {
      "L, \u03bcH",
      "d = {} mm",
      {"MLT-0.125", "MLT-0.25", "MLT-0.5", "MLT-1", "MLT-2"},
      "ferrite",
  };
}

// A heading of the main window in a language catalog: the catalog's text for
// its key, or the window's built-in text when the catalog has no usable
// entry. The window takes its texts from the same entries, so both programs
// use the same words.
std::string HeadingText(const i18n::PoCatalog& catalog, const calc::Heading& heading);

// The table's words in a catalog's language: "L, <unit of the inductance
// heading>", "d = {} <unit of the own former's heading>", the five bodies'
// headings, and the last word of the ferrite rod's heading ("ferrite" in
// English). An empty catalog gives the built-in Russian words.
TableWords CatalogTableWords(const i18n::PoCatalog& catalog);

}  // namespace cli
