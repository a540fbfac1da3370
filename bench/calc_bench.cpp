// SPDX-License-Identifier: MIT
// Speed of number entry and of one recalculation of the main window.
// Reference: the C library's strtod on the same texts (which does not check
// the entry's syntax and rounds once, straight to double).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <string>
#include <string_view>

#include "calc/choke_formula.h"
#include "calc/number_syntax.h"
#include "calc/read_number.h"

namespace {

// What people type: inductances in microhenries (up to the entry's nine
// characters) and former diameters in millimetres (up to three).
constexpr std::array<const char*, 12> kTypicalTexts = {
    "10", "4", "100", "2.5", "0.47", "1000", "22", "4.7", "150", "1e3", "123456789", "5.5",
};

// Texts people rarely type: far exponents, double-rounding cases, subnormals.
constexpr std::array<const char*, 6> kUnusualTexts = {
    "7527e30", "1973e-311", "1e300", "0.000000001", "9007199254740993.0000000001", "2.5e-30",
};

// Texts that take the exact big-integer path: more than 19 significant
// digits, or exponents beyond the power-of-ten table, up to the ends of the
// extended range and the 255-byte bound.
constexpr std::array<const char*, 5> kExactPathTexts = {
    "9007199254740993.0000000001",
    "123456789012345678901234567890e-300",
    "1.18973149535723176502e4932",
    "3.64519953188247460253e-4951",
    "3.14159265358979323846264338327950288419716939937510582097494459230781640628620899862803482534"
    "211706798214808651328230664709384460955058223172535940812848111745028410270193852110555964462"
    "294895493038196442881097566593344612847564823378678316527120190914",
};

template <std::size_t N>
void ParseAll(benchmark::State& state, const std::array<const char*, N>& texts) {
  for (auto _ : state) {
    for (const char* text : texts) benchmark::DoNotOptimize(calc::ParseNumber(text));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<benchmark::IterationCount>(N));
}

template <std::size_t N>
void StrtodAll(benchmark::State& state, const std::array<const char*, N>& texts) {
  for (auto _ : state) {
    for (const char* text : texts) benchmark::DoNotOptimize(strtod(text, nullptr));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<benchmark::IterationCount>(N));
}

void BM_ParseNumber_Typical(benchmark::State& state) {
  ParseAll(state, kTypicalTexts);
}
void BM_Strtod_Typical(benchmark::State& state) {
  StrtodAll(state, kTypicalTexts);
}
void BM_ParseNumber_Unusual(benchmark::State& state) {
  ParseAll(state, kUnusualTexts);
}
void BM_Strtod_Unusual(benchmark::State& state) {
  StrtodAll(state, kUnusualTexts);
}
void BM_ParseNumber_ExactPath(benchmark::State& state) {
  ParseAll(state, kExactPathTexts);
}
void BM_Strtod_ExactPath(benchmark::State& state) {
  StrtodAll(state, kExactPathTexts);
}

// One run of the window's recalculation: both entries read, seven counts
// and their texts made.
void Recalculate(benchmark::State& state, std::string_view inductance, std::string_view diameter) {
  for (auto _ : state) {
    const double L = calc::ReadNumber(inductance);
    const double d = calc::ReadNumber(diameter);
    std::array<std::string, calc::kResultCount> texts;
    texts[0] = calc::CalcTurns(L, d);
    for (std::size_t i = 0; i < calc::kStandardFormers.size(); ++i) {
      texts[i + 1] = calc::CalcTurns(L, calc::kStandardFormers[i].diameter_mm);
    }
    texts[6] = calc::CalcFerriteTurns(L);
    benchmark::DoNotOptimize(texts);
  }
}

void BM_Recalculate_10_4(benchmark::State& state) {
  Recalculate(state, "10", "4");
}
void BM_Recalculate_Longest(benchmark::State& state) {
  Recalculate(state, "123456789", "5.5");
}
void BM_Recalculate_Huge(benchmark::State& state) {
  Recalculate(state, "1e300", "nan");
}

}  // namespace

BENCHMARK(BM_ParseNumber_Typical);
BENCHMARK(BM_Strtod_Typical);
BENCHMARK(BM_ParseNumber_Unusual);
BENCHMARK(BM_Strtod_Unusual);
BENCHMARK(BM_ParseNumber_ExactPath);
BENCHMARK(BM_Strtod_ExactPath);
BENCHMARK(BM_Recalculate_10_4);
BENCHMARK(BM_Recalculate_Longest);
BENCHMARK(BM_Recalculate_Huge);

BENCHMARK_MAIN();
