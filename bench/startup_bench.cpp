// SPDX-License-Identifier: MIT
// Start-up of chokecalc next to a bare GTK+ 2 program (one 578 x 401 window
// with one label): time from process start until the main window is mapped,
// and peak resident memory. Run on an X server without a window manager, or
// with one:
//
//   tests/with-xvfb -- build/bench/startup_bench
//   tests/with-xvfb --wm -- build/bench/startup_bench
//
// Each iteration starts the program, waits for the MapNotify of its window
// on the root window, closes it with WM_DELETE_WINDOW and reads the peak
// RSS from wait4. Under a window manager (tests/with-xvfb --wm) the window
// that maps on the root is the manager's frame, which appears together with
// the program's window; the close goes to the program's window inside it.
// Besides the wall-clock time to map (which a busy machine stretches) it
// reports the CPU time of each run.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct RunResult {
  double map_seconds;  // process start until the window is mapped
  double cpu_seconds;  // user + system time of the whole run
  double peak_mib;
};

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// The program's own top-level window: `window` itself, or the one inside it
// (a window manager's frame) that carries the process id GTK sets.
Window ProgramWindow(Display* display, Window window, pid_t pid) {
  const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr) {
    const bool ours = format == 32 && count == 1 &&
                      static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
    XFree(data);
    if (ours) return window;
  }
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int n = 0;
  Window found = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &n) != 0) {
    for (unsigned int i = 0; i < n && found == 0; ++i) {
      found = ProgramWindow(display, children[i], pid);
    }
    if (children != nullptr) XFree(children);
  }
  return found;
}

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
  if (Window own = ProgramWindow(display, mapped, pid); own != 0) mapped = own;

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
  return RunResult{seconds, Seconds(usage.ru_utime) + Seconds(usage.ru_stime),
                   static_cast<double>(usage.ru_maxrss) / 1024.0};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Samples {
  std::vector<double> map_ms, cpu_ms, peak_mib;
  void Add(const RunResult& r) {
    map_ms.push_back(r.map_seconds * 1e3);
    cpu_ms.push_back(r.cpu_seconds * 1e3);
    peak_mib.push_back(r.peak_mib);
  }
};

// The two programs take turns, so a busy machine slows both alike; the
// figures are medians. The iteration time is chokecalc's time to map.
void BM_StartupSideBySide(benchmark::State& state) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    state.SkipWithError("no X display (run under tests/with-xvfb)");
    return;
  }
  Samples bare;
  Samples ours;
  for (auto _ : state) {
    bare.Add(StartAndClose(display, BARE_PROGRAM));
    RunResult r = StartAndClose(display, CHOKECALC_PROGRAM);
    ours.Add(r);
    state.SetIterationTime(r.map_seconds);
  }
  XCloseDisplay(display);
  state.counters["bare_map_ms"] = Median(bare.map_ms);
  state.counters["map_ms"] = Median(ours.map_ms);
  state.counters["map_ratio"] = Median(ours.map_ms) / Median(bare.map_ms);
  state.counters["bare_cpu_ms"] = Median(bare.cpu_ms);
  state.counters["cpu_ms"] = Median(ours.cpu_ms);
  state.counters["bare_peak_MiB"] = Median(bare.peak_mib);
  state.counters["peak_MiB"] = Median(ours.peak_mib);
  state.counters["peak_ratio"] = Median(ours.peak_mib) / Median(bare.peak_mib);
  std::printf(
      "time to map (median): chokecalc %.1f ms, bare GTK+ 2 %.1f ms, ratio %.2f\n"
      "CPU time of a run:    chokecalc %.1f ms, bare GTK+ 2 %.1f ms, ratio %.2f\n"
      "peak RSS (median):    chokecalc %.1f MiB, bare GTK+ 2 %.1f MiB, ratio %.2f\n",
      Median(ours.map_ms), Median(bare.map_ms), Median(ours.map_ms) / Median(bare.map_ms),
      Median(ours.cpu_ms), Median(bare.cpu_ms), Median(ours.cpu_ms) / Median(bare.cpu_ms),
      Median(ours.peak_mib), Median(bare.peak_mib), Median(ours.peak_mib) / Median(bare.peak_mib));
}

}  // namespace

BENCHMARK(BM_StartupSideBySide)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(25);

BENCHMARK_MAIN();
