// SPDX-License-Identifier: MIT
// Start-up of chokecalc.exe under Wine next to a bare Win32 window with one
// label (bare_win32_window.exe). Runs in the same Wine prefix as the
// programs, on a display with a window manager:
//
//   tests/with-xvfb --wm -- wine win32_startup_bench.exe CHOKECALC BARE [RUNS [BARE_MANIFEST]]
//
// BARE_MANIFEST, for information, is the bare window with chokecalc's
// manifest (version 6 of the common controls, per-monitor resolution
// awareness): what the manifest alone costs under Wine. The programs take
// turns, RUNS times each (default 15). Each run starts the program with
// CreateProcessW, waits until its first top-level window is visible (the
// time to show; told by a WinEvent hook where the window system sends one,
// else looked for every 10 ms, seldom enough to load the Wine server the
// program is using hardly at all), waits until it is idle for input and
// reads the peak working set of the process (PeakWorkingSetSize, which Wine
// takes from the Linux peak resident size of the program's process), then
// closes the window with WM_CLOSE and checks that the program ends with
// status 0.
// It prints the medians and chokecalc's ratios to the bare window; it never
// fails on a figure, only when a program does not show a window, does not
// end within a time limit or ends with another status (then status 1).
#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Guards against a hang, far above any real start-up or close.
constexpr DWORD kLimitMs = 30000;
// The longest wait for an event before the program's windows are looked
// for anyway. Wine 8 sends no EVENT_OBJECT_SHOW (only EVENT_OBJECT_CREATE,
// and EVENT_OBJECT_FOCUS for some windows, after their showing), so there
// every window is found by such a look: one every 10 ms loads the Wine
// server a tenth as much as one every millisecond, and the midpoint
// between the last look without the window and the first with it is within
// 5 ms of its showing.
constexpr DWORD kLookMs = 10;

struct Run {
  double show_ms;
  double peak_mib;
};

struct Find {
  DWORD pid;
  HWND window;
};

BOOL CALLBACK VisibleWindowOf(HWND h, LPARAM arg) {
  auto* find = reinterpret_cast<Find*>(arg);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  if (pid == find->pid && IsWindowVisible(h) && GetWindow(h, GW_OWNER) == nullptr) {
    find->window = h;
    return FALSE;
  }
  return TRUE;
}

// Set by the WinEvent hook: the program has shown a window since the last
// look.
bool shown_since_look = false;

void CALLBACK WindowShown(HWINEVENTHOOK, DWORD, HWND, LONG object, LONG, DWORD, DWORD) {
  if (object == OBJID_WINDOW) shown_since_look = true;
}

// Runs in which the window was found by the look every kLookMs, not by an
// event.
int found_by_looking = 0;

double Now(LARGE_INTEGER frequency) {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

bool RunOnce(const std::wstring& program, Run& run) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::wstring command = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  double start = Now(frequency);
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::fwprintf(stderr, L"cannot start %ls (error %lu)\n", program.c_str(), GetLastError());
    return false;
  }
  Find find{process.dwProcessId, nullptr};
  bool ok = false;
  double last_look = start;
  // The benchmark is told of each window the program shows (Wine's server
  // posts the event to this thread) where the window system tells it, and
  // looks for the window every kLookMs otherwise, not every millisecond:
  // every look is several requests to the same Wine server the program is
  // making its windows with, and could slow the program that makes more
  // requests the more. It looks once right after the hook is set too, for a
  // window shown before it was.
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_SHOW, nullptr, &WindowShown,
                                       process.dwProcessId, 0, WINEVENT_OUTOFCONTEXT);
  if (hook == nullptr) {
    std::fwprintf(stderr, L"cannot watch the windows of %ls (error %lu)\n", program.c_str(),
                  GetLastError());
    TerminateProcess(process.hProcess, 1);
    goto done;
  }
  shown_since_look = true;
  for (bool timed_out = false;;) {
    const double look = Now(frequency);
    const bool told = std::exchange(shown_since_look, false);
    if (told || timed_out) {
      EnumWindows(VisibleWindowOf, reinterpret_cast<LPARAM>(&find));
      if (find.window) {
        // Found by a look after a quiet wait: shown at some time since the
        // last look, taken as the middle of that wait.
        run.show_ms = (told ? look : (last_look + look) / 2.0) - start;
        if (!told) ++found_by_looking;
        break;
      }
      last_look = look;
    }
    if (look - start > kLimitMs) {
      std::fwprintf(stderr, L"%ls showed no window within %lu ms\n", program.c_str(), kLimitMs);
      TerminateProcess(process.hProcess, 1);
      goto done;
    }
    const DWORD woken =
        MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, kLookMs, QS_ALLINPUT);
    if (woken == WAIT_OBJECT_0) {
      std::fwprintf(stderr, L"%ls ended before it showed a window\n", program.c_str());
      goto done;
    }
    timed_out = woken == WAIT_TIMEOUT;
    // The hook's events come as messages; dispatching calls WindowShown.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  WaitForInputIdle(process.hProcess, kLimitMs);
  {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(process.hProcess, &counters, sizeof counters)) {
      std::fwprintf(stderr, L"cannot read the memory of %ls\n", program.c_str());
      TerminateProcess(process.hProcess, 1);
      goto done;
    }
    run.peak_mib = static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
  }
  PostMessageW(find.window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess, kLimitMs) != WAIT_OBJECT_0) {
    std::fwprintf(stderr, L"%ls did not end after WM_CLOSE\n", program.c_str());
    TerminateProcess(process.hProcess, 1);
    goto done;
  }
  {
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    if (status != 0) {
      std::fwprintf(stderr, L"%ls ended with status %lu\n", program.c_str(), status);
      goto done;
    }
  }
  ok = true;
done:
  if (hook != nullptr) UnhookWinEvent(hook);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return ok;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fwprintf(
        stderr, L"usage: win32_startup_bench CHOKECALC.EXE BARE.EXE [RUNS [BARE_MANIFEST.EXE]]\n");
    return 2;
  }
  int runs = argc > 3 ? _wtoi(argv[3]) : 15;
  if (runs < 1) runs = 1;
  const int count = argc > 4 ? 3 : 2;
  const std::wstring programs[3] = {argv[1], argv[2], argc > 4 ? argv[4] : L""};
  std::vector<double> show[3], peak[3];
  // One unmeasured run of each first: the first start of a program in a
  // prefix pays for Wine reading the file and its DLLs from disk.
  for (int p = 0; p < count; ++p) {
    Run run{};
    if (!RunOnce(programs[p], run)) return 1;
  }
  found_by_looking = 0;
  for (int i = 0; i < runs; ++i) {
    for (int p = 0; p < count; ++p) {
      Run run{};
      if (!RunOnce(programs[p], run)) return 1;
      show[p].push_back(run.show_ms);
      peak[p].push_back(run.peak_mib);
    }
  }
  const wchar_t* names[3] = {L"chokecalc", L"bare window", L"bare window + manifest"};
  std::wprintf(L"%d runs each, taking turns; medians:\n", runs);
  std::wprintf(L"%-24ls %14ls %16ls\n", L"program", L"time to show", L"peak memory");
  for (int p = 0; p < count; ++p) {
    std::wprintf(L"%-24ls %11.1f ms %12.1f MiB\n", names[p], Median(show[p]), Median(peak[p]));
  }
  std::wprintf(L"chokecalc / bare window: time %.2f x, memory %.2f x\n",
               Median(show[0]) / Median(show[1]), Median(peak[0]) / Median(peak[1]));
  if (found_by_looking > 0) {
    std::wprintf(L"%d runs found the window by the look every %lu ms, not by an event\n",
                 found_by_looking, kLookMs);
  }
  if (count > 2) {
    // For information only: the yardstick stays the bare window.
    std::wprintf(L"bare window + manifest / bare window: time %.2f x, memory %.2f x\n",
                 Median(show[2]) / Median(show[1]), Median(peak[2]) / Median(peak[1]));
  }
  return 0;
}
