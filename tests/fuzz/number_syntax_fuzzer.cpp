// SPDX-License-Identifier: MIT
// libFuzzer target: arbitrary bytes through calc::ParseNumber and through the
// MPFR reference; any difference in verdict or value bits aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "calc/number_syntax.h"
#include "tests/fuzz/reference_number.h"

namespace {

void Print(const char* label, const std::optional<double>& v) {
  if (v) {
    std::fprintf(stderr, "  %s %.17g (%a)\n", label, *v, *v);
  } else {
    std::fprintf(stderr, "  %s not a number\n", label);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<double> expected = fuzz::ReferenceParseNumber(text);
  const std::optional<double> actual = calc::ParseNumber(text);
  const bool same = expected.has_value() == actual.has_value() &&
                    (!expected || fuzz::SameDouble(*expected, *actual));
  if (!same) {
    std::fprintf(stderr, "ParseNumber differs from the reference on %s\n",
                 fuzz::Escaped(text).c_str());
    Print("expected", expected);
    Print("actual  ", actual);
    std::abort();
  }
  return 0;
}
