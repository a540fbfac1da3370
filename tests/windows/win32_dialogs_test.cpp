// SPDX-License-Identifier: MIT
// The Win32 backend's message dialogs as a user meets them: each test opens
// one in this process while a second thread finds it among the top-level
// windows, as any Win32 test tool does (EnumWindows, the dialog class
// #32770, WM_GETTEXT), reads it and presses one of its buttons.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "base/exception.h"
#include "base/message_box.h"
#include "forms/application.h"
#include "forms/form.h"
#include "forms/native.h"
#include "forms/std_controls.h"
#include "tests/windows/win32_application_test.h"

namespace {
// Named before <windows.h> defines the same names as macros.
constexpr int kErrorOk = base::MB_OK | base::MB_ICONERROR;
constexpr int kAnsweredOk = base::IDOK;
}  // namespace

// after the layer's headers
#include <windows.h>
#undef MessageBox

namespace {

// What the dialog showed: its title and the texts of its children by class.
struct SeenDialog {
  std::wstring title;
  std::vector<std::wstring> statics;
  std::vector<std::wstring> buttons;
  bool has_icon = false;
};

std::wstring TextOf(HWND hwnd) {
  wchar_t text[1024] = {};
  DWORD_PTR length = 0;
  SendMessageTimeoutW(hwnd, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text),
                      SMTO_ABORTIFHUNG, 2000, &length);
  return text;
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, static_cast<int>(std::size(name)));
  return name;
}

// Finds this process's visible dialog, reads it and clicks the button with
// `press` as its text (nothing when empty), on a thread of its own while
// the dialog's modal loop runs on the test's.
class DialogAnswerer {
 public:
  explicit DialogAnswerer(std::wstring press)
      : press_(std::move(press)), thread_([this] { Run(); }) {}
  ~DialogAnswerer() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // Waits until the thread has answered (or given up once told to stop).
  const SeenDialog& Seen() {
    if (thread_.joinable()) thread_.join();
    return seen_;
  }
  bool Found() const { return found_; }

 private:
  struct Search {
    HWND found = nullptr;
  };
  static BOOL CALLBACK FindDialog(HWND hwnd, LPARAM data) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == GetCurrentProcessId() && IsWindowVisible(hwnd) && ClassOf(hwnd) == L"#32770") {
      reinterpret_cast<Search*>(data)->found = hwnd;
      return FALSE;
    }
    return TRUE;
  }
  static BOOL CALLBACK ReadChild(HWND hwnd, LPARAM data) {
    auto* seen = reinterpret_cast<SeenDialog*>(data);
    const std::wstring name = ClassOf(hwnd);
    if (name == L"Button") seen->buttons.push_back(TextOf(hwnd));
    if (name == L"Static") {
      if ((GetWindowLongW(hwnd, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        seen->has_icon = true;
      } else if (!TextOf(hwnd).empty()) {
        seen->statics.push_back(TextOf(hwnd));
      }
    }
    return TRUE;
  }
  static BOOL CALLBACK Press(HWND hwnd, LPARAM data) {
    auto* self = reinterpret_cast<DialogAnswerer*>(data);
    if (ClassOf(hwnd) == L"Button" && TextOf(hwnd) == self->press_) {
      PostMessageW(hwnd, BM_CLICK, 0, 0);
      return FALSE;
    }
    return TRUE;
  }
  void Run() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    Search search;
    while (search.found == nullptr && !done_ && std::chrono::steady_clock::now() < limit) {
      EnumWindows(&FindDialog, reinterpret_cast<LPARAM>(&search));
      if (search.found == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (search.found == nullptr) return;
    // The task dialog fills in its controls just after it shows.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    seen_.title = TextOf(search.found);
    EnumChildWindows(search.found, &ReadChild, reinterpret_cast<LPARAM>(&seen_));
    found_ = true;
    if (!press_.empty()) EnumChildWindows(search.found, &Press, reinterpret_cast<LPARAM>(this));
  }

  std::wstring press_;
  SeenDialog seen_;
  std::atomic<bool> done_{false};
  std::atomic<bool> found_{false};
  std::thread thread_;
};

bool Contains(const std::vector<std::wstring>& texts, std::wstring_view part) {
  for (const std::wstring& text : texts) {
    if (text.find(part) != std::wstring::npos) return true;
  }
  return false;
}

class Win32DialogsTest : public win32_test::ApplicationTest {
 protected:
  static void SetUpTestSuite() { StartApplication("win32_dialogs_test"); }
};

TEST_F(Win32DialogsTest, InputErrorIsWindowsMessageBoxWithErrorIconTitleAndOk) {
  DialogAnswerer answerer(L"OK");
  const int answer = forms::App().MessageBox("Допустимы лишь числа!", "Ошибка ввода", kErrorOk);
  const SeenDialog& seen = answerer.Seen();
  ASSERT_TRUE(answerer.Found());
  EXPECT_EQ(answer, kAnsweredOk);
  EXPECT_EQ(seen.title, L"Ошибка ввода");
  EXPECT_TRUE(Contains(seen.statics, L"Допустимы лишь числа!"));
  EXPECT_TRUE(seen.has_icon);
  EXPECT_EQ(seen.buttons, std::vector<std::wstring>{L"OK"});
}

// The default error report: OK goes on, Abort ends the program.
TEST_F(Win32DialogsTest, ErrorReportOffersOkAndAbortAndTellsWhichWasPressed) {
  const auto error = std::make_exception_ptr(base::EConvertError("\"1,\" is an invalid float"));
  for (const wchar_t* press : {L"Abort", L"OK"}) {
    SCOPED_TRACE(testing::Message() << (press[0] == L'A' ? "Abort" : "OK"));
    DialogAnswerer answerer(press);
    const bool aborted = forms::App().ShowException(error);
    const SeenDialog& seen = answerer.Seen();
    ASSERT_TRUE(answerer.Found());
    EXPECT_EQ(aborted, press[0] == L'A');
    EXPECT_EQ(seen.title, L"win32_dialogs_test");
    EXPECT_TRUE(Contains(seen.buttons, L"OK"));
    EXPECT_TRUE(Contains(seen.buttons, L"Abort"));
  }
}

// A message box or report left open when the application terminates
// closes by itself and answers as if closed.
TEST_F(Win32DialogsTest, DialogClosesWhenStopTurnsTrue) {
  using Kind = forms::DialogButton::Kind;
  const std::vector<std::vector<forms::DialogButton>> button_sets = {
      {{.kind = Kind::Ok, .text = {}, .response = 1}},
      {{.kind = Kind::Ok, .text = {}, .response = 1},
       {.kind = Kind::Text, .text = "Abort", .response = 3}},
  };
  for (const auto& buttons : button_sets) {
    SCOPED_TRACE(testing::Message() << buttons.size() << " buttons");
    static bool stop = false;
    stop = false;
    const UINT_PTR timer =
        SetTimer(nullptr, 0, 1500, [](HWND, UINT, UINT_PTR, DWORD) { stop = true; });
    DialogAnswerer watcher(L"");
    const forms::MessageDialog dialog{
        .text = "Text",
        .title = "Title",
        .icon = forms::DialogIcon::Error,
        .buttons = buttons,
        .default_response = 1,
        .closed_response = 7,
    };
    EXPECT_EQ(forms::native::RunMessageDialog(dialog, &stop), 7);
    KillTimer(nullptr, timer);
    EXPECT_EQ(watcher.Seen().title, L"Title");
  }
}

// An input error box opened while the user types leaves the entry as the
// user left it: the next key goes after the text, not over a selection of
// all of it, as the dialog manager would have it when the window is active
// again.
TEST_F(Win32DialogsTest, EntryKeepsCursorAcrossInputErrorBox) {
  auto* form = new forms::Form(&forms::App());
  form->CreateNew();
  form->SetClientWidth(300);
  form->SetClientHeight(80);
  auto* entry = new forms::Edit(form);
  entry->SetParent(form);
  entry->SetBounds(8, 8, 120, 31);
  int boxes = 0;
  entry->SetOnChange([&](forms::Component*) {
    if (entry->Text().find(',') == std::string::npos) return;
    DialogAnswerer answerer(L"OK");
    forms::App().MessageBox("Допустимы лишь числа!", "Ошибка ввода", kErrorOk);
    if (answerer.Found()) ++boxes;
  });
  form->Show();
  entry->SetFocus();
  forms::App().ProcessMessages();
  auto* hwnd = static_cast<HWND>(entry->NativeHandle());
  ASSERT_EQ(GetFocus(), hwnd);
  for (wchar_t c : std::wstring(L"1,5")) {
    SendMessageW(hwnd, WM_CHAR, c, 0);
    forms::App().ProcessMessages();
  }
  EXPECT_EQ(boxes, 2);
  EXPECT_EQ(entry->Text(), "1,5");
  EXPECT_EQ(entry->SelStart(), 3);
  EXPECT_EQ(entry->SelLength(), 0);
  delete form;
}

}  // namespace
