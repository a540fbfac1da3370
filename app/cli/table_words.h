// SPDX-License-Identifier: MIT
// Every word of chokecalc-cli's table, in one place, so that a language can be
// chosen for all of them together.
#pragma once

#include <array>
#include <string>

#include "calc/choke_formula.h"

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

}  // namespace cli
