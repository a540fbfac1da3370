// SPDX-License-Identifier: MIT
// A Win32 test tool that reads and drives the windows of another program in
// the same Wine prefix, as any Win32 test tool would: it answers one command
// per line on standard input with one line of JSON on standard output, so a
// test keeps one probe running for its whole life instead of starting Wine
// for every look. Texts are UTF-8 both ways.
//
//   find EXE-NAME          the process ids of the running programs of that name
//   windows PID            its top-level windows (PID 0: every process's)
//   children HWND          every descendant of a window, in Z order
//   focus HWND             focus, active and foreground window of its thread
//   selection HWND         an edit's selection (EM_GETSEL)
//   click HWND             posts BM_CLICK (what a press of the button does)
//   settext HWND TEXT      WM_SETTEXT with a short time limit, since a change
//                          that opens a modal box holds the sender until the
//                          box closes; the reply says whether it timed out
//   close HWND             posts WM_CLOSE (what the frame's close control sends)
//   dpi                    LOGPIXELSX of the screen as this process sees it
//   quit
//
// Every window is described by its handle, class, text (WM_GETTEXT through
// SendMessageTimeoutW, so a hung program cannot hang the test), its window
// and client rectangles in screen coordinates, styles, visibility and
// whether it is enabled. The probe declares itself DPI aware so that it sees
// the physical pixels of a program that scales itself.
#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/json.h"

namespace {

// Long enough for a busy machine, short enough that a program stuck in a
// handler is reported rather than waited for.
constexpr UINT kMessageLimitMs = 2000;
// A WM_SETTEXT that opens a modal box returns only when the box is closed:
// the probe gives up waiting after this and the test answers the box.
constexpr UINT kSetTextLimitMs = 200;

std::wstring Widen(const std::string& s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

std::string Narrow(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                      nullptr);
  return s;
}

std::string Handle(HWND h) {
  return std::to_string(static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(h)));
}

HWND ParseHandle(const std::string& s) {
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(s.c_str(), nullptr, 10)));
}

// The text of a window of any process, or nullopt-like "timed out" flag.
bool ReadText(HWND h, std::wstring& text) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(h, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kMessageLimitMs, &length))
    return false;
  std::vector<wchar_t> buf(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(h, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()),
                           SMTO_ABORTIFHUNG, kMessageLimitMs, &copied))
    return false;
  text.assign(buf.data(), copied);
  return true;
}

std::string Rect(const char* name, const RECT& r) {
  return std::string("\"") + name + "\":[" + std::to_string(r.left) + "," + std::to_string(r.top) +
         "," + std::to_string(r.right - r.left) + "," + std::to_string(r.bottom - r.top) + "]";
}

std::string Describe(HWND h) {
  wchar_t cls[256] = {};
  GetClassNameW(h, cls, 256);
  std::wstring text;
  bool answered = ReadText(h, text);
  RECT window{}, client{};
  GetWindowRect(h, &window);
  GetClientRect(h, &client);
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  OffsetRect(&client, origin.x, origin.y);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  std::string d =
      "{\"hwnd\":" + Handle(h) + ",\"class\":" + base::JsonString(Narrow(cls)) +
      ",\"text\":" + base::JsonString(Narrow(text)) +
      ",\"answered\":" + (answered ? "true" : "false") + "," + Rect("rect", window) + "," +
      Rect("client", client) +
      ",\"style\":" + std::to_string(static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE))) +
      ",\"exstyle\":" + std::to_string(static_cast<DWORD>(GetWindowLongPtrW(h, GWL_EXSTYLE))) +
      ",\"id\":" + std::to_string(GetDlgCtrlID(h)) +
      ",\"parent\":" + Handle(GetAncestor(h, GA_PARENT)) +
      ",\"owner\":" + Handle(GetWindow(h, GW_OWNER)) + ",\"pid\":" + std::to_string(pid) +
      ",\"visible\":" + (IsWindowVisible(h) ? "true" : "false") +
      ",\"enabled\":" + (IsWindowEnabled(h) ? "true" : "false") + "}";
  return d;
}

struct Collect {
  DWORD pid;
  std::vector<HWND> found;
};

BOOL CALLBACK TopLevel(HWND h, LPARAM arg) {
  auto* c = reinterpret_cast<Collect*>(arg);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  if (c->pid == 0 || pid == c->pid) c->found.push_back(h);
  return TRUE;
}

BOOL CALLBACK Child(HWND h, LPARAM arg) {
  reinterpret_cast<Collect*>(arg)->found.push_back(h);
  return TRUE;
}

std::string List(const std::vector<HWND>& windows) {
  std::string out = "[";
  for (size_t i = 0; i < windows.size(); ++i) {
    if (i) out += ",";
    out += Describe(windows[i]);
  }
  return out + "]";
}

std::string Error(const std::string& what) {
  return "{\"error\":" + base::JsonString(what) + "}";
}

std::string FindProcesses(const std::wstring& name) {
  std::string pids = "[";
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return pids + "]";
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snap, &entry); more; more = Process32NextW(snap, &entry)) {
    if (_wcsicmp(entry.szExeFile, name.c_str()) == 0) {
      if (pids.size() > 1) pids += ",";
      pids += std::to_string(entry.th32ProcessID);
    }
  }
  CloseHandle(snap);
  return pids + "]";
}

std::string Answer(const std::string& line) {
  size_t space = line.find(' ');
  std::string command = line.substr(0, space);
  std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
  if (command == "find") {
    return "{\"pids\":" + FindProcesses(Widen(rest)) + "}";
  }
  if (command == "windows") {
    Collect c{static_cast<DWORD>(std::strtoul(rest.c_str(), nullptr, 10)), {}};
    EnumWindows(TopLevel, reinterpret_cast<LPARAM>(&c));
    return "{\"foreground\":" + Handle(GetForegroundWindow()) + ",\"windows\":" + List(c.found) +
           "}";
  }
  if (command == "dpi") {
    HDC dc = GetDC(nullptr);
    int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(nullptr, dc);
    return "{\"dpi\":" + std::to_string(dpi) + "}";
  }
  size_t split = rest.find(' ');
  HWND h = ParseHandle(rest.substr(0, split));
  std::string argument = split == std::string::npos ? "" : rest.substr(split + 1);
  if (!IsWindow(h)) return Error("no such window: " + rest.substr(0, split));
  if (command == "children") {
    Collect c{0, {}};
    EnumChildWindows(h, Child, reinterpret_cast<LPARAM>(&c));
    return "{\"children\":" + List(c.found) + "}";
  }
  if (command == "describe") return Describe(h);
  if (command == "focus") {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(h, nullptr), &info))
      return Error("GetGUIThreadInfo failed");
    return "{\"focus\":" + Handle(info.hwndFocus) + ",\"active\":" + Handle(info.hwndActive) +
           ",\"foreground\":" + Handle(GetForegroundWindow()) + "}";
  }
  if (command == "selection") {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(h, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, kMessageLimitMs, &result))
      return Error("EM_GETSEL timed out");
    return "{\"start\":" + std::to_string(LOWORD(result)) +
           ",\"end\":" + std::to_string(HIWORD(result)) + "}";
  }
  if (command == "click") {
    return PostMessageW(h, BM_CLICK, 0, 0) ? "{}" : Error("PostMessage failed");
  }
  if (command == "close") {
    return PostMessageW(h, WM_CLOSE, 0, 0) ? "{}" : Error("PostMessage failed");
  }
  if (command == "settext") {
    std::wstring text = Widen(argument);
    DWORD_PTR result = 0;
    const bool done =
        0 != SendMessageTimeoutW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                                 SMTO_NORMAL, kSetTextLimitMs, &result);
    return std::string("{\"returned\":") + (done ? "true" : "false") + "}";
  }
  return Error("unknown command: " + command);
}

}  // namespace

int main() {
  // Physical pixels whatever the program under test declares.
  SetProcessDPIAware();
  char buf[8192];
  while (std::fgets(buf, sizeof buf, stdin)) {
    std::string line(buf);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line == "quit") break;
    std::string reply = Answer(line);
    std::fwrite(reply.data(), 1, reply.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  return 0;
}
