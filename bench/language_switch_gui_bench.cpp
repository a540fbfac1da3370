// SPDX-License-Identifier: MIT
// One language switch on the program's real windows (the main window shown,
// the About dialog hidden), as the EN and RU buttons run it. Needs a display:
//   tests/with-xvfb -- build/bench/language_switch_gui_bench
#include <benchmark/benchmark.h>

#include "forms/application.h"
#include "forms/form.h"
#include "i18n/catalogs.h"
#include "i18n/translate.h"
#include "tests/program/program_fixture.h"
#include "ui/about_dialog.h"
#include "ui/main_window.h"

namespace {

void BM_LanguageSwitchRealWindows(benchmark::State& state) {
  bool english = true;
  for (auto _ : state) {
    // Not const: newer Google Benchmarks deprecate DoNotOptimize of a const value.
    bool ok = i18n::TranslateFromResource(english ? i18n::kEnglishCatalog : i18n::kRussianCatalog);
    benchmark::DoNotOptimize(ok);
    english = !english;
  }
  // Let the toolkit draw what changed, outside the measured part.
  forms::App().ProcessMessages();
  if (ui::fMain->Label1->Caption().empty()) state.SkipWithError("the switch lost a text");
}
BENCHMARK(BM_LanguageSwitchRealWindows)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Set up as the program's start-up does, without running its event loop.
  program_fixture::Program program(argc, argv);
  program_fixture::CreateWindows();
  ui::fMain->Show();
  program.Application().ProcessMessages();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
