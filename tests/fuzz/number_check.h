// SPDX-License-Identifier: MIT
// The check both number fuzz targets run on each text: calc::ParseNumber and
// the MPFR reference must agree on the verdict and on the value bits.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "calc/number_syntax.h"
#include "tests/fuzz/reference_number.h"

namespace fuzz {

inline void PrintOutcome(const char* label, const std::optional<double>& v) {
  if (v) {
    std::fprintf(stderr, "  %s %.17g (%a)\n", label, *v, *v);
  } else {
    std::fprintf(stderr, "  %s not a number\n", label);
  }
}

inline void AbortOnDifference(std::string_view text) {
  const std::optional<double> expected = ReferenceParseNumber(text);
  const std::optional<double> actual = calc::ParseNumber(text);
  const bool same =
      expected.has_value() == actual.has_value() && (!expected || SameDouble(*expected, *actual));
  if (!same) {
    std::fprintf(stderr, "ParseNumber differs from the reference on %s\n", Escaped(text).c_str());
    PrintOutcome("expected", expected);
    PrintOutcome("actual  ", actual);
    std::abort();
  }
}

}  // namespace fuzz
