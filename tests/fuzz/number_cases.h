// SPDX-License-Identifier: MIT
// A deterministic, seeded set of entry texts that probe the number syntax:
// rounding boundaries of the double and extended formats written out as
// exact decimals, their near neighbours, huge and tiny exponents, the length
// bound and random syntax garbage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

struct NumberCase {
  std::string text;
  const char* family;  // which part of the generator made it
};

std::vector<NumberCase> GenerateNumberCases(std::uint64_t seed);

// For a fuzzer: the bytes pick a double or extended value, or a halfway
// point or near-halfway point next to one, and a few ways to spell it and
// its truncations. Any bytes are accepted.
std::vector<NumberCase> BoundaryCases(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
