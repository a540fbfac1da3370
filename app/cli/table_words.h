// SPDX-License-Identifier: MIT
// Every word of chokecalc-cli's table, in one place, so that a language can be
// chosen for all of them together.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "calc/choke_formula.h"
#include "forms/component.h"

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

// The main window's texts that the table's words come from, held under the
// main window's keys ("tfmain.label6.caption"): while it exists it is a data
// module, so a language switch re-texts it from the same catalog entries as
// the window, and both programs always use the same words. It starts with
// the window's built-in Russian texts.
class WindowWords : public forms::Component {
 public:
  WindowWords();
  ~WindowWords() override;

  // Label1 (inductance, ends with its unit), Label2 (own former, ends with
  // its unit), Label6 to Label10 (the resistor bodies), Label16 (ferrite).
  std::string_view Text(std::string_view label) const;

  // "L, <unit of Label1>", "d = {} <unit of Label2>", the five bodies, and
  // the last word of Label16 ("ferrite" in English).
  TableWords Table() const;

  const forms::ClassInfo& GetClassInfo() const noexcept override { return class_info; }
  static const forms::ClassInfo class_info;
};

}  // namespace cli
