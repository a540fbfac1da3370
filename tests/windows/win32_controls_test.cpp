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
#include "forms/native.h"
#include "forms/std_controls.h"
#include "forms/win32/win32.h"
#include "tests/windows/win32_application_test.h"
// after the layer's headers
#include <windows.h>
// after <windows.h>
#include <commctrl.h>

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

HWND WindowOf(forms::Control* control) {
  return static_cast<HWND>(control->NativeHandle());
}

// A control's window's rectangle in its parent's client area.
RECT PlaceOf(forms::Control* control) {
  HWND hwnd = WindowOf(control);
  RECT rect;
  GetWindowRect(hwnd, &rect);
  MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void ExpectPlace(forms::Control* control, int left, int top, int width, int height) {
  const RECT rect = PlaceOf(control);
  EXPECT_EQ(rect.left, left);
  EXPECT_EQ(rect.top, top);
  EXPECT_EQ(rect.right - rect.left, width);
  EXPECT_EQ(rect.bottom - rect.top, height);
}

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

// A window is built and laid out hidden, and changed while hidden again:
// once it shows, every control is where it was last put, with its last size
// and visibility, on its own container; while it shows, a change is on the
// screen at once.
TEST_F(Win32ControlsTest, ControlsChangedWhileTheWindowIsHiddenShowAsLastSet) {
  auto* panel = Add<forms::Panel>(10, 20);
  panel->SetWidth(300);
  panel->SetHeight(80);
  auto* entry = new forms::Edit(form_);
  entry->SetParent(panel);
  entry->SetBounds(5, 6, 120, 31);
  auto* label = Add<forms::Label>(8, 8);
  label->SetCaption("Кол-во витков");
  auto* hidden = Add<forms::Label>(330, 8);
  hidden->SetCaption("hidden");
  hidden->SetVisible(false);
  entry->SetBounds(7, 9, 140, 27);
  label->SetLeft(12);
  form_->Show();
  Settle();
  {
    SCOPED_TRACE("first showing");
    ExpectPlace(panel, 10, 20, 300, 80);
    ExpectPlace(entry, 7, 9, 140, 27);
    EXPECT_EQ(GetParent(WindowOf(entry)), WindowOf(panel));
    EXPECT_EQ(GetParent(WindowOf(label)), WindowOf(form_));
    EXPECT_EQ(PlaceOf(label).left, 12);
    EXPECT_EQ(PlaceOf(label).top, 8);
    EXPECT_TRUE(IsWindowVisible(WindowOf(panel)));
    EXPECT_TRUE(IsWindowVisible(WindowOf(entry)));
    EXPECT_TRUE(IsWindowVisible(WindowOf(label)));
    EXPECT_FALSE(IsWindowVisible(WindowOf(hidden)));
  }
  const RECT short_text = PlaceOf(label);
  EXPECT_GT(short_text.right - short_text.left, 0);
  EXPECT_GT(short_text.bottom - short_text.top, 0);

  form_->Hide();
  label->SetCaption("Кол-во витков на корпусе резистора");
  label->SetTop(40);
  hidden->SetVisible(true);
  entry->SetVisible(false);
  panel->SetBounds(10, 60, 320, 50);
  form_->Show();
  Settle();
  {
    SCOPED_TRACE("shown again");
    const RECT long_text = PlaceOf(label);
    EXPECT_EQ(long_text.left, 12);
    EXPECT_EQ(long_text.top, 40);
    EXPECT_GT(long_text.right - long_text.left, short_text.right - short_text.left);
    ExpectPlace(panel, 10, 60, 320, 50);
    EXPECT_TRUE(IsWindowVisible(WindowOf(hidden)));
    EXPECT_FALSE(IsWindowVisible(WindowOf(entry)));
  }

  // On the screen: at once, without waiting for any message.
  label->SetLeft(40);
  EXPECT_EQ(PlaceOf(label).left, 40);
  entry->SetVisible(true);
  EXPECT_TRUE(IsWindowVisible(WindowOf(entry)));
  ExpectPlace(entry, 7, 9, 140, 27);
  hidden->SetVisible(false);
  EXPECT_FALSE(IsWindowVisible(WindowOf(hidden)));
}

// The backend finds a control from its window by the window's user data,
// which other windows may use for anything, even the address of another
// window's peer: only a control's own window is taken for it.
TEST_F(Win32ControlsTest, OnlyAControlsOwnWindowBelongsToIt) {
  auto* label = Add<forms::Label>(8, 8);
  HWND own = WindowOf(label);
  EXPECT_EQ(forms::win32::ControlOf(own), label);
  HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(forms::win32::ControlOf(other), nullptr);
  SetWindowLongPtrW(other, GWLP_USERDATA, GetWindowLongPtrW(own, GWLP_USERDATA));
  EXPECT_EQ(forms::win32::ControlOf(other), nullptr);
  SetWindowLongPtrW(other, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&other));
  EXPECT_EQ(forms::win32::ControlOf(other), nullptr);
  DestroyWindow(other);
  EXPECT_EQ(forms::win32::ControlOf(nullptr), nullptr);
}

// A control's window is made on its container when it is put there, or
// wherever it waits when something asks for it sooner; it moves to the
// container then. A control that never needed one goes without.
TEST_F(Win32ControlsTest, AControlsWindowIsMadeWhereItIsNeeded) {
  auto* early = new forms::Button(form_);
  HWND early_window = WindowOf(early);
  ASSERT_NE(early_window, nullptr);
  EXPECT_EQ(forms::win32::ControlOf(early_window), early);
  EXPECT_NE(GetParent(early_window), WindowOf(form_));
  early->SetParent(form_);
  EXPECT_EQ(WindowOf(early), early_window);
  EXPECT_EQ(GetParent(early_window), WindowOf(form_));
  auto* panel = Add<forms::Panel>(0, 0);
  auto* late = new forms::BitBtn(form_);
  late->SetParent(panel);
  EXPECT_EQ(GetParent(WindowOf(late)), WindowOf(panel));
  delete new forms::BitBtn(form_);
  delete early;
  EXPECT_FALSE(IsWindow(early_window));
}

// The controls' windows below this one, in the order of their siblings.
std::vector<HWND> ChildrenOf(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

BOOL CALLBACK FindTooltips(HWND hwnd, LPARAM found) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  if (std::wstring(name) != TOOLTIPS_CLASSW) return TRUE;
  *reinterpret_cast<HWND*>(found) = hwnd;
  return FALSE;
}

// Whether a window has a hint in the thread's tooltip window.
bool HasHint(HWND hwnd) {
  HWND tips = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindTooltips, reinterpret_cast<LPARAM>(&tips));
  if (tips == nullptr) return false;
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = hwnd;
  tool.uId = reinterpret_cast<UINT_PTR>(hwnd);
  return SendMessageW(tips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)) != FALSE;
}

// A window that has never been shown has no windows for its controls: each
// is made when it first shows, with everything set for it until then.
TEST_F(Win32ControlsTest, AWindowNeverShownMakesItsControlsWindowsWhenItShows) {
  auto* panel = Add<forms::Panel>(10, 12);
  panel->SetBounds(10, 12, 300, 90);
  auto* label = new forms::Label(form_);
  label->SetParent(panel);
  label->SetBounds(6, 8, 10, 10);
  label->Font().SetName("Sans");
  label->Font().SetHeight(-16);
  label->Font().SetStyle("fsBold");
  label->SetCaption("Кол-во витков");
  auto* entry = new forms::Edit(form_);
  entry->SetParent(panel);
  entry->SetBounds(6, 40, 140, 27);
  entry->SetMaxLength(7);
  entry->SetText("12,5");
  entry->SetHint("Индуктивность");
  auto* off = Add<forms::Button>(330, 10);
  off->SetBounds(330, 10, 80, 30);
  off->SetCaption("&Выкл.");
  off->SetEnabled(false);
  auto* hidden = Add<forms::Label>(330, 50);
  hidden->SetCaption("hidden");
  hidden->SetVisible(false);
  auto* ok = Add<forms::BitBtn>(420, 10);
  ok->SetBounds(420, 10, 90, 30);
  ok->SetKind(forms::BitBtnKind::OK);
  ok->SetDefault(true);
  // Tab goes to the OK button before the disabled one.
  ok->SetTabOrder(0);
  // A picture alone: the button's window text is the name a screen reader
  // reads.
  auto* check = Add<forms::BitBtn>(420, 50);
  check->SetBounds(420, 50, 30, 30);
  check->SetKind(forms::BitBtnKind::OK);
  check->SetCaption("");
  check->SetAccessibleName("Готово");
  // What the layer reads back needs no window either.
  EXPECT_EQ(entry->Text(), "12,5");

  HWND window = WindowOf(form_);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetWindow(window, GW_CHILD), nullptr) << "controls' windows made before the first show";

  form_->Show();
  Settle();
  HWND panel_window = GetWindow(window, GW_CHILD);
  ASSERT_NE(panel_window, nullptr) << "no control's window after the first show";
  // Made by the showing, not by the test's asking.
  EXPECT_EQ(ChildrenOf(window).size(), 5U);
  EXPECT_EQ(ChildrenOf(WindowOf(panel)).size(), 2U);

  ExpectPlace(panel, 10, 12, 300, 90);
  EXPECT_EQ(GetParent(WindowOf(label)), WindowOf(panel));
  EXPECT_EQ(PlaceOf(label).left, 6);
  EXPECT_EQ(PlaceOf(label).top, 8);
  // As wide as its text in its font, not the 10 pixels set.
  EXPECT_GT(PlaceOf(label).right - PlaceOf(label).left, 10);
  ExpectPlace(entry, 6, 40, 140, 27);
  ExpectPlace(off, 330, 10, 80, 30);
  ExpectPlace(ok, 420, 10, 90, 30);

  auto text_of = [](forms::Control* control) {
    wchar_t text[128] = {};
    GetWindowTextW(WindowOf(control), text, 128);
    return std::wstring(text);
  };
  EXPECT_EQ(text_of(label), L"Кол-во витков");
  EXPECT_EQ(text_of(entry), L"12,5");
  EXPECT_EQ(text_of(off), L"&Выкл.");
  EXPECT_EQ(text_of(ok), L"&OK");
  EXPECT_EQ(text_of(check), L"Готово");

  const auto font = reinterpret_cast<HFONT>(SendMessageW(WindowOf(label), WM_GETFONT, 0, 0));
  LOGFONTW logical{};
  ASSERT_EQ(GetObjectW(font, sizeof(logical), &logical), static_cast<int>(sizeof(logical)));
  EXPECT_EQ(logical.lfWeight, FW_BOLD);
  // The layout measured the text in the font the window now draws it in.
  const RECT place = PlaceOf(label);
  const int strip = place.right - place.left + 60;
  const int height = place.bottom - place.top;
  const int wanted = InkRight(Drawn(font, text_of(label), strip, height), strip, height);
  ASSERT_GT(wanted, 0);
  EXPECT_GE(place.right - place.left, wanted);

  EXPECT_EQ(SendMessageW(WindowOf(entry), EM_GETLIMITTEXT, 0, 0), 7);
  EXPECT_TRUE(HasHint(WindowOf(entry)));
  EXPECT_FALSE(HasHint(WindowOf(label)));
  EXPECT_NE(GetWindowLongPtrW(WindowOf(check), GWL_STYLE) & BS_BITMAP, 0);
  EXPECT_NE(SendMessageW(WindowOf(check), BM_GETIMAGE, IMAGE_BITMAP, 0), 0) << "no picture";
  EXPECT_EQ(GetWindowLongPtrW(WindowOf(ok), GWL_STYLE) & BS_BITMAP, 0);
  EXPECT_NE(GetWindowLongPtrW(WindowOf(ok), GWL_STYLE) & BS_DEFPUSHBUTTON, 0);
  EXPECT_EQ(LOWORD(SendMessageW(window, DM_GETDEFID, 0, 0)), GetDlgCtrlID(WindowOf(ok)));

  EXPECT_FALSE(IsWindowEnabled(WindowOf(off)));
  EXPECT_TRUE(IsWindowEnabled(WindowOf(ok)));
  EXPECT_TRUE(IsWindowVisible(WindowOf(label)));
  EXPECT_TRUE(IsWindowVisible(WindowOf(entry)));
  EXPECT_FALSE(IsWindowVisible(WindowOf(hidden)));

  const std::vector<HWND> order = ChildrenOf(window);
  const auto at = [&order](forms::Control* control) {
    return std::find(order.begin(), order.end(), WindowOf(control)) - order.begin();
  };
  EXPECT_LT(at(ok), at(off)) << "the keyboard order set while hidden is lost";

  // A panel filled on no window and then put on the shown one brings its
  // controls' windows along.
  auto* late = new forms::Panel(form_);
  late->SetBounds(330, 80, 100, 30);
  auto* inside = new forms::Label(form_);
  inside->SetParent(late);
  inside->SetBounds(4, 4, 10, 10);
  inside->SetCaption("мкГн");
  late->SetParent(form_);
  const std::vector<HWND> held = ChildrenOf(WindowOf(late));
  ASSERT_EQ(held.size(), 1U);
  EXPECT_EQ(held[0], WindowOf(inside));
  EXPECT_TRUE(IsWindowVisible(held[0]));
  EXPECT_EQ(PlaceOf(inside).left, 4);
  EXPECT_EQ(text_of(inside), L"мкГн");
}

BOOL CALLBACK CountForm(HWND hwnd, LPARAM count) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  if (std::wstring(name) == forms::win32::kFormClass) ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// The thread's top-level windows of the layer's own class.
int FormWindows() {
  int count = 0;
  EnumThreadWindows(GetCurrentThreadId(), &CountForm, reinterpret_cast<LPARAM>(&count));
  return count;
}

// A window that has never been shown has no native window of its own
// either (as the About dialog until it is opened); at its first showing it
// is made with the caption, frame, client size, place, owner and default
// button set for it until then.
TEST_F(Win32ControlsTest, AWindowNeverShownIsMadeAtItsFirstShowAsSet) {
  form_->Show();
  Settle();
  HWND owner = WindowOf(form_);
  const int before = FormWindows();

  forms::Form dialog(&forms::App());
  dialog.CreateNew();
  dialog.SetPosition(forms::Position::Default);
  dialog.SetBorderStyle(forms::BorderStyle::Dialog);
  dialog.SetCaption("About");
  // A language switch while it has no window.
  dialog.SetCaption("О программе");
  dialog.SetClientWidth(300);
  dialog.SetClientHeight(200);
  dialog.SetClientWidth(320);
  auto* ok = new forms::Button(&dialog);
  ok->SetParent(&dialog);
  ok->SetBounds(120, 160, 80, 30);
  ok->SetCaption("&OK");
  ok->SetDefault(true);
  auto* native = dynamic_cast<forms::NativeWindow*>(dialog.Native());
  ASSERT_NE(native, nullptr);
  native->SetTransientFor(*dynamic_cast<forms::NativeWindow*>(form_->Native()));
  native->Move(130, 90);
  EXPECT_FALSE(dialog.Showing());
  EXPECT_FALSE(dialog.HandleAllocated());
  EXPECT_EQ(FormWindows(), before) << "the window was made before its first showing";

  dialog.Show();
  Settle();
  EXPECT_EQ(FormWindows(), before + 1);
  HWND window = WindowOf(&dialog);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(window));
  wchar_t caption[64] = {};
  GetWindowTextW(window, caption, 64);
  EXPECT_EQ(std::wstring(caption), L"О программе");
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 200);
  RECT frame{};
  GetWindowRect(window, &frame);
  EXPECT_EQ(frame.left, 130);
  EXPECT_EQ(frame.top, 90);
  EXPECT_EQ(GetWindow(window, GW_OWNER), owner);
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  EXPECT_NE(style & WS_CAPTION, 0);
  EXPECT_EQ(style & WS_THICKFRAME, 0) << "a dialog's frame is not sizeable";
  EXPECT_NE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0);
  EXPECT_EQ(GetParent(WindowOf(ok)), window);
  EXPECT_EQ(LOWORD(SendMessageW(window, DM_GETDEFID, 0, 0)), GetDlgCtrlID(WindowOf(ok)));
  dialog.Hide();
}

}  // namespace
