// SPDX-License-Identifier: MIT
// libFuzzer target: arbitrary bytes through calc::ParseNumber and through the
// MPFR reference; any difference in verdict or value bits aborts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/fuzz/number_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::AbortOnDifference(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
