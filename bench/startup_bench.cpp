// SPDX-License-Identifier: MIT
// Start-up of chokecalc next to a bare GTK+ 2 program (one 578 x 401 window
// with one label): time from process start until the main window is mapped,
// and peak resident memory. Run on an X server without a window manager:
//
//   tests/with-xvfb -- build/bench/startup_bench
//
// Each iteration starts the program, waits for the MapNotify of its window
// on the root window, closes it with WM_DELETE_WINDOW and reads the peak
// RSS from wait4. The closing line gives both ratios.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

extern char** environ;

namespace {

struct Totals {
  double map_seconds = 0;
  double peak_kib = 0;
  int runs = 0;
};
Totals chokecalc_totals;
Totals bare_totals;

struct RunResult {
  double map_seconds;
  long peak_kib;
};

RunResult StartAndClose(Display* display, const char* program) {
  Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, True);  // drop anything older than this run

  char* argv[] = {const_cast<char*>(program), nullptr};
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
    throw std::runtime_error(std::string("cannot start ") + program);
  }
  Window mapped = 0;
  while (mapped == 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify && event.xmap.event == root) mapped = event.xmap.window;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = mapped;
  close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, mapped, False, NoEventMask, &close);
  XFlush(display);

  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  XSelectInput(display, root, NoEventMask);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(std::string(program) + " did not end normally");
  }
  return RunResult{seconds, usage.ru_maxrss};
}

void Measure(benchmark::State& state, const char* program, Totals* totals) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    state.SkipWithError("no X display (run under tests/with-xvfb)");
    return;
  }
  double peak = 0;
  for (auto _ : state) {
    RunResult r = StartAndClose(display, program);
    state.SetIterationTime(r.map_seconds);
    totals->map_seconds += r.map_seconds;
    totals->peak_kib += static_cast<double>(r.peak_kib);
    ++totals->runs;
    peak = static_cast<double>(r.peak_kib);
  }
  state.counters["peak_rss_MiB"] = peak / 1024.0;
  XCloseDisplay(display);
}

void BM_StartupBareGtk(benchmark::State& state) {
  Measure(state, BARE_PROGRAM, &bare_totals);
}
void BM_StartupChokecalc(benchmark::State& state) {
  Measure(state, CHOKECALC_PROGRAM, &chokecalc_totals);
}

}  // namespace

BENCHMARK(BM_StartupBareGtk)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartupChokecalc)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (bare_totals.runs > 0 && chokecalc_totals.runs > 0) {
    double bare_map = bare_totals.map_seconds / bare_totals.runs;
    double ours_map = chokecalc_totals.map_seconds / chokecalc_totals.runs;
    double bare_rss = bare_totals.peak_kib / bare_totals.runs / 1024.0;
    double ours_rss = chokecalc_totals.peak_kib / chokecalc_totals.runs / 1024.0;
    std::printf(
        "time to map: chokecalc %.1f ms, bare GTK+ 2 %.1f ms, ratio %.2f\n"
        "peak RSS:    chokecalc %.1f MiB, bare GTK+ 2 %.1f MiB, ratio %.2f\n",
        ours_map * 1e3, bare_map * 1e3, ours_map / bare_map, ours_rss, bare_rss,
        ours_rss / bare_rss);
  }
  return 0;
}
