// SPDX-License-Identifier: MIT
// The Win32 backend's controls on the screen, in the test's own process
// under Wine: what a label draws, and what the entry does with the messages
// a key press gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/form.h"
#include "forms/std_controls.h"
#include "tests/windows/win32_application_test.h"
// after the layer's headers
#include <windows.h>

namespace {

// Delivers what is pending, and what follows from it, for a moment.
void Settle() {
  const DWORD end = GetTickCount() + 300;
  while (GetTickCount() < end) {
    forms::App().ProcessMessages();
    Sleep(10);
  }
}

// The rightmost column, plus one, in which a strip of 32-bit pixels has a
// dark pixel (text in the window text colour on the face colour); 0 when
// none.
int InkRight(const std::vector<DWORD>& pixels, int width, int height) {
  int right = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const DWORD p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x)];
      const int luminance = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
      if (luminance < 3 * 128) right = std::max(right, x + 1);
    }
  }
  return right;
}

// A 32-bit top-down DIB. The test fills its own rather than take the
// backend's: what the screen shows is read without the code under test.
BITMAPINFO Info(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// The pixels of a strip of the screen.
std::vector<DWORD> Screen(int left, int top, int width, int height) {
  std::vector<DWORD> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = Info(width, height);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, left, top, SRCCOPY);
  GdiFlush();
  std::copy_n(static_cast<const DWORD*>(bits), pixels.size(), pixels.begin());
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// The same text drawn in the same font with all the room it wants.
std::vector<DWORD> Drawn(HFONT font, const std::wstring& text, int width, int height) {
  std::vector<DWORD> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  HDC memory = CreateCompatibleDC(nullptr);
  BITMAPINFO info = Info(width, height);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  HGDIOBJ old_font = SelectObject(memory, font);
  RECT all{0, 0, width, height};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(memory, TRANSPARENT);
  DrawTextW(memory, text.c_str(), static_cast<int>(text.size()), &all,
            DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS);
  GdiFlush();
  std::copy_n(static_cast<const DWORD*>(bits), pixels.size(), pixels.begin());
  SelectObject(memory, old_font);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  return pixels;
}

class Win32ControlsTest : public win32_test::ApplicationTest {
 protected:
  static void SetUpTestSuite() { StartApplication("win32_controls_test"); }

  void SetUp() override {
    form_ = new forms::Form(&forms::App());
    form_->CreateNew();
    form_->SetClientWidth(520);
    form_->SetClientHeight(120);
  }
  void TearDown() override { delete form_; }

  template <class T>
  T* Add(int left, int top) {
    auto* control = new T(form_);
    control->SetParent(form_);
    control->SetLeft(left);
    control->SetTop(top);
    return control;
  }

  forms::Form* form_ = nullptr;
};

// A label is as wide as its text draws: none of its letters is cut off,
// in either language, in the desktop's font and in a bold one of its own.
TEST_F(Win32ControlsTest, LabelShowsItsWholeText) {
  auto* plain = Add<forms::Label>(8, 8);
  auto* bold = Add<forms::Label>(8, 40);
  bold->Font().SetName("Sans");
  bold->Font().SetHeight(-16);
  bold->Font().SetStyle("fsBold");
  form_->Show();
  for (const char* text : {"Введите требуемую индуктивность, мкГн", "Кол-во витков",
                           "Enter the required inductance, μH", "Turns number"}) {
    for (forms::Label* label : {plain, bold}) {
      SCOPED_TRACE(testing::Message() << text << (label == bold ? " (bold)" : ""));
      label->SetCaption(text);
      Settle();
      auto* hwnd = static_cast<HWND>(label->NativeHandle());
      RECT rect;
      GetWindowRect(hwnd, &rect);
      const int height = rect.bottom - rect.top;
      const int strip = rect.right - rect.left + 60;  // and what lies right of it
      wchar_t wide[256] = {};
      GetWindowTextW(hwnd, wide, 256);
      const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
      const int wanted = InkRight(Drawn(font, wide, strip, height), strip, height);
      const int shown = InkRight(Screen(rect.left, rect.top, strip, height), strip, height);
      ASSERT_GT(wanted, 0);
      EXPECT_GE(shown, wanted - 1) << "label " << rect.right - rect.left << " pixels wide";
    }
  }
}

// What one key press does is one change; Enter selects the whole text.
TEST_F(Win32ControlsTest, EntryReportsOneChangePerKeyAndSelectsAllOnEnter) {
  auto* entry = Add<forms::Edit>(8, 8);
  entry->SetWidth(120);
  entry->SetHeight(31);
  std::vector<std::string> changes;
  entry->SetOnChange([&](forms::Component*) { changes.push_back(entry->Text()); });
  form_->Show();
  Settle();
  auto* hwnd = static_cast<HWND>(entry->NativeHandle());
  for (wchar_t c : std::wstring(L"10")) SendMessageW(hwnd, WM_CHAR, c, 0);
  EXPECT_EQ(changes, (std::vector<std::string>{"1", "10"}));
  // Typing over a selection: one change, to the new text.
  entry->SelectAll();
  SendMessageW(hwnd, WM_CHAR, L'7', 0);
  EXPECT_EQ(changes.back(), "7");
  EXPECT_EQ(changes.size(), 3U);
  // A key that changes nothing reports nothing.
  SendMessageW(hwnd, WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(changes.size(), 3U);
  SendMessageW(hwnd, WM_CHAR, L'5', 0);
  EXPECT_EQ(changes.back(), "57");
  SendMessageW(hwnd, WM_KEYDOWN, VK_RETURN, 0);
  SendMessageW(hwnd, WM_CHAR, L'\r', 0);
  EXPECT_EQ(entry->Text(), "57");
  EXPECT_EQ(entry->SelStart(), 0);
  EXPECT_EQ(entry->SelLength(), 2);
  EXPECT_EQ(changes.size(), 4U);
}

// A window moved to a monitor of another resolution: Windows sends
// WM_DPICHANGED with the new resolution and the place it suggests, and the
// window lays itself out for that resolution by the rule it follows at its
// showing (its layout scaled by new / old); moved back, it is as before.
// Wine has one resolution for every monitor and never sends the message, so
// the test sends it, as Windows would. What it cannot give is the window's
// own new resolution (GetDpiForWindow stays at the system's), from which
// the desktop's font is taken, so the texts' font is not checked here.
TEST_F(Win32ControlsTest, WindowMovedToAMonitorOfAnotherResolutionIsLaidOutForIt) {
  forms::App().SetScaled(true);
  auto* entry = Add<forms::Edit>(8, 10);
  entry->SetWidth(120);
  entry->SetHeight(31);
  auto* label = Add<forms::Label>(8, 60);
  label->SetCaption("Кол-во витков");
  form_->Show();
  Settle();
  auto* window = static_cast<HWND>(form_->NativeHandle());
  auto* edit = static_cast<HWND>(entry->NativeHandle());
  auto* text = static_cast<HWND>(label->NativeHandle());
  // Where a control stands in the window's client area, and how large.
  auto bounds = [window](HWND hwnd) {
    RECT rect;
    GetWindowRect(hwnd, &rect);
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&rect), 2);
    return std::vector<LONG>{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
  };
  auto client = [window] {
    RECT rect;
    GetClientRect(window, &rect);
    return std::vector<LONG>{rect.right, rect.bottom};
  };
  ASSERT_EQ(form_->PixelsPerInch(), 96);
  ASSERT_EQ(client(), (std::vector<LONG>{520, 120}));
  ASSERT_EQ(bounds(edit), (std::vector<LONG>{8, 10, 120, 31}));

  RECT frame;
  GetWindowRect(window, &frame);
  RECT suggested{frame.left + 40, frame.top + 30, frame.left + 40 + 800, frame.top + 30 + 220};
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  Settle();
  EXPECT_EQ(form_->PixelsPerInch(), 144);
  EXPECT_EQ(client(), (std::vector<LONG>{780, 180}));
  // 31 * 1.5 = 46.5, rounded to the even 46.
  EXPECT_EQ(bounds(edit), (std::vector<LONG>{12, 15, 180, 46}));
  EXPECT_EQ(bounds(text)[0], 12);
  EXPECT_EQ(bounds(text)[1], 90);
  GetWindowRect(window, &frame);
  EXPECT_EQ(frame.left, suggested.left);
  EXPECT_EQ(frame.top, suggested.top);

  suggested = RECT{frame.left - 40, frame.top - 30, frame.left - 40 + 540, frame.top - 30 + 160};
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
  Settle();
  EXPECT_EQ(form_->PixelsPerInch(), 96);
  EXPECT_EQ(client(), (std::vector<LONG>{520, 120}));
  EXPECT_EQ(bounds(edit), (std::vector<LONG>{8, 10, 120, 31}));
  forms::App().SetScaled(false);
}

}  // namespace
