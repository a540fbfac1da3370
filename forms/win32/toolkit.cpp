// SPDX-License-Identifier: MIT
// The toolkit itself on Win32: set-up, the screen, the event loop and the
// message dialogs.
#include <iterator>
#include <string>
#include <utility>

#include "base/exception.h"
#include "forms/application.h"
#include "forms/form.h"
#include "forms/native.h"
#include "forms/win32/win32.h"
// after the layer's headers
#include "forms/win32/internal.h"

namespace forms::win32 {
namespace {

DWORD ui_thread = 0;
HICON big_icon = nullptr;
HICON small_icon = nullptr;

LRESULT CALLBACK WakeProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

DWORD UiThread() {
  return ui_thread != 0 ? ui_thread : GetCurrentThreadId();
}

HWND WakeWindow() {
  static HWND wake = [] {
    WNDCLASSEXW wake_class{};
    wake_class.cbSize = sizeof(wake_class);
    wake_class.lpfnWndProc = &WakeProc;
    wake_class.hInstance = GetModuleHandleW(nullptr);
    wake_class.lpszClassName = L"ChokecalcWake";
    RegisterClassExW(&wake_class);
    return CreateWindowExW(0, L"ChokecalcWake", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  }();
  return wake;
}

HICON ApplicationIcon(bool big) {
  return big ? big_icon : small_icon;
}

}  // namespace forms::win32

namespace forms::native {
namespace {

// The window that is active now, for message boxes to stay above: else the
// main window, when it shows.
HWND ActiveWindow() {
  HWND active = GetActiveWindow();
  if (active != nullptr && win32::ControlOf(active) != nullptr) return active;
  if (Application::Exists() && App().MainForm() != nullptr) {
    auto* main = static_cast<HWND>(App().MainForm()->NativeHandle());
    if (main != nullptr && IsWindowVisible(main)) return main;
  }
  return nullptr;
}

UINT IconFlags(DialogIcon icon) {
  switch (icon) {
    case DialogIcon::Error:
      return MB_ICONERROR;
    case DialogIcon::Question:
      return MB_ICONQUESTION;
    case DialogIcon::Warning:
      return MB_ICONWARNING;
    case DialogIcon::Information:
      return MB_ICONINFORMATION;
    case DialogIcon::None:
      break;
  }
  return 0;
}

PCWSTR TaskIcon(DialogIcon icon) {
  switch (icon) {
    case DialogIcon::Error:
      return TD_ERROR_ICON;
    case DialogIcon::Warning:
      return TD_WARNING_ICON;
    case DialogIcon::Information:
    case DialogIcon::Question:
      return TD_INFORMATION_ICON;
    case DialogIcon::None:
      break;
  }
  return nullptr;
}

using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// Version 6 of the common controls, which the program's manifest asks for,
// has the task dialog.
TaskDialogIndirectFn TaskDialogFunction() {
  static const TaskDialogIndirectFn function = [] {
    HMODULE comctl32 = GetModuleHandleW(L"comctl32.dll");
    return comctl32 != nullptr ? reinterpret_cast<TaskDialogIndirectFn>(reinterpret_cast<void*>(
                                     GetProcAddress(comctl32, "TaskDialogIndirect")))
                               : nullptr;
  }();
  return function;
}

constexpr int kFirstButtonId = 100;

HRESULT CALLBACK TaskDialogCallback(HWND hwnd, UINT notification, WPARAM, LPARAM, LONG_PTR data) {
  const auto* stop = reinterpret_cast<const bool*>(data);
  if (notification == TDN_TIMER && stop != nullptr && *stop) {
    SendMessageW(hwnd, TDM_CLICK_BUTTON, IDCANCEL, 0);
  }
  return S_OK;
}

// The standard buttons' labels as Windows' own message boxes write them.
std::wstring ButtonLabel(const DialogButton& button) {
  switch (button.kind) {
    case DialogButton::Kind::Ok:
      return L"OK";
    case DialogButton::Kind::Cancel:
      return L"Cancel";
    case DialogButton::Kind::Text:
      break;
  }
  return win32::Wide(button.text);
}

// A dialog with buttons of the program's own: the task dialog.
int RunTaskDialog(const MessageDialog& spec, const bool* stop, TaskDialogIndirectFn run) {
  std::vector<std::wstring> labels;
  for (const DialogButton& button : spec.buttons) labels.push_back(ButtonLabel(button));
  std::vector<TASKDIALOG_BUTTON> buttons;
  int default_id = 0;
  for (std::size_t i = 0; i < spec.buttons.size(); ++i) {
    const int id = kFirstButtonId + static_cast<int>(i);
    buttons.push_back({id, labels[i].c_str()});
    if (spec.buttons[i].response == spec.default_response) default_id = id;
  }
  const std::wstring text = win32::Wide(spec.text);
  const std::wstring title = win32::Wide(spec.title);
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof(config);
  config.hwndParent = ActiveWindow();
  config.hInstance = GetModuleHandleW(nullptr);
  // Closing the dialog by its frame or Escape is allowed: that answers
  // closed_response.
  config.dwFlags =
      TDF_ALLOW_DIALOG_CANCELLATION | TDF_CALLBACK_TIMER | TDF_POSITION_RELATIVE_TO_WINDOW;
  if (config.hwndParent == nullptr) config.dwFlags &= ~TDF_POSITION_RELATIVE_TO_WINDOW;
  config.pszWindowTitle = title.c_str();
  config.pszMainIcon = TaskIcon(spec.icon);
  config.pszContent = text.c_str();
  config.cButtons = static_cast<UINT>(buttons.size());
  config.pButtons = buttons.data();
  config.nDefaultButton = default_id;
  config.pfCallback = &TaskDialogCallback;
  config.lpCallbackData = reinterpret_cast<LONG_PTR>(stop);
  int pressed = 0;
  if (FAILED(run(&config, &pressed, nullptr, nullptr))) return spec.closed_response;
  const int index = pressed - kFirstButtonId;
  if (index >= 0 && index < static_cast<int>(spec.buttons.size())) {
    return spec.buttons[static_cast<std::size_t>(index)].response;
  }
  return spec.closed_response;
}

// The stop flag of the message box open now.
const bool* box_stop = nullptr;

BOOL CALLBACK CloseMessageBox(HWND hwnd, LPARAM) {
  wchar_t name[16];
  // Only the innermost modal box is enabled.
  if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd) &&
      GetClassNameW(hwnd, name, static_cast<int>(std::size(name))) > 0 &&
      std::wstring_view(name) == L"#32770") {
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
  }
  return TRUE;
}

void CALLBACK CloseBoxOnStop(HWND, UINT, UINT_PTR, DWORD) {
  if (box_stop != nullptr && *box_stop) {
    EnumThreadWindows(GetCurrentThreadId(), &CloseMessageBox, 0);
  }
}

}  // namespace

void Initialize(int&, char**&) {
  win32::ui_thread = GetCurrentThreadId();
  // Per-monitor resolution awareness is the program's manifest's; a program
  // without one (a test) asks for the same here.
  using SetContextFn = BOOL(WINAPI*)(HANDLE);
  auto set_context = reinterpret_cast<SetContextFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
  if (set_context != nullptr) {
    set_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  } else {
    SetProcessDPIAware();
  }
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  win32::RegisterClasses();
  win32::ParkingWindow();
  win32::WakeWindow();
}

double ScreenResolution() {
  return static_cast<double>(win32::SystemDpi());
}

void LoadApplicationIcon(std::string_view resource_path) {
  // The frame's small icon and the task bar's large one, each resampled
  // from the picture drawn nearest above its size.
  const win32::Pixels normal = win32::LoadPixels(resource_path);
  win32::Pixels large = win32::LoadScaledPixels(resource_path, 2);
  if (large.argb.empty()) large = normal;
  auto icon = [&](int side) {
    const win32::Pixels& source = side <= normal.width ? normal : large;
    return win32::CreateIconFrom(win32::Resampled(source, side, side));
  };
  const UINT dpi = win32::SystemDpi();
  // The icons' sizes at the system's resolution, which a program aware of
  // resolutions gets from GetSystemMetrics already scaled.
  using MetricsFn = int(WINAPI*)(int, UINT);
  auto metrics_for_dpi = reinterpret_cast<MetricsFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi")));
  auto metric = [&](int index) {
    return metrics_for_dpi != nullptr ? metrics_for_dpi(index, dpi) : GetSystemMetrics(index);
  };
  const int big_side = metric(SM_CXICON);
  const int small_side = metric(SM_CXSMICON);
  if (win32::big_icon != nullptr) DestroyIcon(win32::big_icon);
  if (win32::small_icon != nullptr) DestroyIcon(win32::small_icon);
  win32::big_icon = icon(big_side);
  win32::small_icon = icon(small_side);
}

bool HasApplicationIcon() {
  return win32::big_icon != nullptr;
}

bool Iterate(bool may_block) {
  MSG message;
  if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) == FALSE) {
    if (!may_block) return false;
    MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) == FALSE) return false;
  }
  if (message.message == WM_QUIT) {
    // Not the program's: someone asked the thread to end.
    if (Application::Exists()) App().Terminate();
    return true;
  }
  // Tab, the arrows, Enter and the Alt mnemonics in the layer's windows.
  HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  if (root != nullptr && win32::ControlOf(root) != nullptr && IsDialogMessageW(root, &message)) {
    return true;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
  return true;
}

void Wakeup() {
  PostMessageW(win32::WakeWindow(), WM_NULL, 0, 0);
}

int RunMessageDialog(const MessageDialog& spec, const bool* stop) {
  if (stop != nullptr && *stop) return spec.closed_response;
  const bool only_ok = spec.buttons.size() == 1 && spec.buttons[0].kind == DialogButton::Kind::Ok;
  const TaskDialogIndirectFn task_dialog = TaskDialogFunction();
  if (!only_ok && task_dialog != nullptr) return RunTaskDialog(spec, stop, task_dialog);
  // One OK button: Windows' own message box, closed by a timer of the
  // thread once `*stop` turns true.
  const std::wstring text = win32::Wide(spec.text);
  const std::wstring title = win32::Wide(spec.title);
  HWND owner = ActiveWindow();
  const UINT type = (only_ok ? MB_OK : MB_OKCANCEL) | IconFlags(spec.icon) |
                    (owner != nullptr ? MB_APPLMODAL : MB_TASKMODAL);
  const bool* outer_stop = std::exchange(box_stop, stop);
  const UINT_PTR timer = stop != nullptr ? SetTimer(nullptr, 0, 100, &CloseBoxOnStop) : 0;
  const int answer = MessageBoxW(owner, text.c_str(), title.c_str(), type);
  if (timer != 0) KillTimer(nullptr, timer);
  box_stop = outer_stop;
  if (stop != nullptr && *stop) return spec.closed_response;
  for (const DialogButton& button : spec.buttons) {
    if ((answer == IDOK && button.kind == DialogButton::Kind::Ok) ||
        (answer == IDCANCEL && button.kind != DialogButton::Kind::Ok)) {
      return button.response;
    }
  }
  return spec.closed_response;
}

}  // namespace forms::native
