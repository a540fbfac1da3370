// SPDX-License-Identifier: MIT
// Start-up of chokecalc next to two plain C programs on the same toolkit:
// the same main window written straight on the toolkit (main_window_twin,
// generated from the window's layout file by make_twin.py), and a bare
// window of the same size with one label (bare_gtk_window). For each: the
// time from process start until the main window is mapped, the CPU time of
// the run and the peak resident memory; then chokecalc's figures divided by
// the twin's (what the window layer costs) and by the bare window's. Run on
// an X server without a window manager, or with one:
//
//   tests/with-xvfb -- build/bench/startup_bench
//   tests/with-xvfb --wm -- build/bench/startup_bench
//   build/bench/startup_bench --runs=N   (N runs of each program, default 25)
//
// Each run starts the program, waits for the MapNotify of its window on the
// root window, closes it with WM_DELETE_WINDOW and reads the peak RSS from
// wait4. Under a window manager (tests/with-xvfb --wm) the window that maps
// on the root is the manager's frame, which appears together with the
// program's window; the close goes to the program's window inside it.
// Besides the wall-clock time to map (which a busy machine stretches) it
// reports the CPU time of each run. A program that ends before its window
// maps, maps none, or does not end normally after the close makes the run
// fail with a message and the benchmark exit with status 1.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Guards against a hang, far above any real start-up or close.
constexpr auto kLimit = std::chrono::seconds(30);

struct RunResult {
  double map_seconds;  // process start until the window is mapped
  double cpu_seconds;  // user + system time of the whole run
  double peak_mib;
};

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// The program's own top-level window: `window` itself, or the one inside it
// (a window manager's frame) that carries the process id GTK sets; 0 when
// neither is the program's.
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

[[noreturn]] void GiveUp(pid_t pid, const std::string& what) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  throw std::runtime_error(what);
}

// Waits until a window of process `pid` is mapped on the root window and
// returns it with the seconds since `start` at which the map arrived.
std::pair<Window, double> WaitForMap(Display* display, pid_t pid, const std::string& program,
                                     Clock::time_point start) {
  const Window root = DefaultRootWindow(display);
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != MapNotify || event.xmap.event != root) continue;
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      if (Window own = ProgramWindow(display, event.xmap.window, pid); own != 0) {
        return {own, seconds};
      }
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    if (poll(&connection, 1, 100) > 0) continue;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      throw std::runtime_error(program + " ended before its window was mapped");
    }
    if (Clock::now() - start > kLimit) GiveUp(pid, program + " mapped no window");
  }
}

RunResult StartAndClose(Display* display, const std::string& program) {
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, True);  // drop anything older than this run

  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
    throw std::runtime_error("cannot start " + program);
  }
  const auto [window, seconds] = WaitForMap(display, pid, program, start);

  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &close);
  XFlush(display);

  int status = 0;
  rusage usage{};
  const auto closed = Clock::now();
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    if (Clock::now() - closed > kLimit) GiveUp(pid, program + " did not end after the close");
    const timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
  }
  XSelectInput(display, root, NoEventMask);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(program + " did not end normally");
  }
  return RunResult{seconds, Seconds(usage.ru_utime) + Seconds(usage.ru_stime),
                   static_cast<double>(usage.ru_maxrss) / 1024.0};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Program {
  const char* path;
  std::vector<double> map_ms, cpu_ms, peak_mib;

  double Map() const { return Median(map_ms); }
  double Cpu() const { return Median(cpu_ms); }
  double Peak() const { return Median(peak_mib); }
};

bool failed = false;

// The three programs take turns, so a busy machine slows them alike; the
// figures are medians. The iteration time is chokecalc's time to map.
void BM_StartupSideBySide(benchmark::State& state) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    state.SkipWithError("no X display (run under tests/with-xvfb)");
    failed = true;
    return;
  }
  Program bare{BARE_PROGRAM, {}, {}, {}};
  Program twin{TWIN_PROGRAM, {}, {}, {}};
  Program ours{CHOKECALC_PROGRAM, {}, {}, {}};
  for (auto _ : state) {
    try {
      for (Program* p : {&bare, &twin, &ours}) {
        const RunResult r = StartAndClose(display, p->path);
        p->map_ms.push_back(r.map_seconds * 1e3);
        p->cpu_ms.push_back(r.cpu_seconds * 1e3);
        p->peak_mib.push_back(r.peak_mib);
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "startup_bench: %s\n", e.what());
      state.SkipWithError(e.what());
      failed = true;
      break;
    }
    state.SetIterationTime(ours.map_ms.back() / 1e3);
  }
  XCloseDisplay(display);
  if (failed) return;

  state.counters["map_ms"] = ours.Map();
  state.counters["twin_map_ms"] = twin.Map();
  state.counters["bare_map_ms"] = bare.Map();
  state.counters["cpu_ms"] = ours.Cpu();
  state.counters["twin_cpu_ms"] = twin.Cpu();
  state.counters["bare_cpu_ms"] = bare.Cpu();
  state.counters["peak_MiB"] = ours.Peak();
  state.counters["twin_peak_MiB"] = twin.Peak();
  state.counters["bare_peak_MiB"] = bare.Peak();
  state.counters["map_ratio_twin"] = ours.Map() / twin.Map();
  state.counters["cpu_ratio_twin"] = ours.Cpu() / twin.Cpu();
  state.counters["peak_ratio_twin"] = ours.Peak() / twin.Peak();
  state.counters["map_ratio"] = ours.Map() / bare.Map();
  state.counters["cpu_ratio"] = ours.Cpu() / bare.Cpu();
  state.counters["peak_ratio"] = ours.Peak() / bare.Peak();

  std::printf(
      "%s, medians of %zu runs each: chokecalc | plain C twin | bare window"
      " | chokecalc/twin | chokecalc/bare\n",
      TOOLKIT_NAME, ours.map_ms.size());
  struct Row {
    const char* what;
    double (Program::*figure)() const;
  };
  for (const Row& row :
       {Row{"time to map, ms", &Program::Map}, Row{"CPU time of a run, ms", &Program::Cpu},
        Row{"peak RSS, MiB", &Program::Peak}}) {
    const double c = (ours.*row.figure)();
    const double t = (twin.*row.figure)();
    const double b = (bare.*row.figure)();
    std::printf("  %-21s %7.1f | %7.1f | %7.1f | %5.2f | %5.2f\n", row.what, c, t, b, c / t, c / b);
  }
}

// --runs=N out of the arguments (the rest are Google Benchmark's); 0 when
// it is malformed.
long TakeRuns(int& argc, char** argv) {
  long runs = 25;
  int kept = 0;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--runs=", 7) == 0) {
      char* end = nullptr;
      runs = std::strtol(argv[i] + 7, &end, 10);
      if (end == argv[i] + 7 || *end != '\0' || runs < 1) runs = 0;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return runs;
}

}  // namespace

int main(int argc, char** argv) {
  const long runs = TakeRuns(argc, argv);
  if (runs == 0) {
    std::fprintf(stderr, "startup_bench: --runs wants a whole number of at least 1\n");
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::AddCustomContext("toolkit", TOOLKIT_NAME);
  benchmark::RegisterBenchmark("BM_StartupSideBySide", BM_StartupSideBySide)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(runs);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return failed ? 1 : 0;
}
