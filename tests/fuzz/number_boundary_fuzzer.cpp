// SPDX-License-Identifier: MIT
// libFuzzer target: the bytes choose a value at or next to a rounding
// boundary of the double or extended format (see BoundaryCases), which
// random bytes alone almost never spell out; each of its spellings goes
// through calc::ParseNumber and the MPFR reference.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/number_cases.h"
#include "tests/fuzz/number_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const fuzz::NumberCase& c : fuzz::BoundaryCases(data, size)) {
    fuzz::AbortOnDifference(c.text);
  }
  return 0;
}
