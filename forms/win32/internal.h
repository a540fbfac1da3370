// SPDX-License-Identifier: MIT
// What the Win32 backend's own files share. Only forms/win32/*.cpp include
// this header, after every header of the window layer: <windows.h> defines
// macros (CreateWindow, MessageBox, IDOK) that would rename the layer's own
// names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forms/native.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// after <windows.h>
#include <commctrl.h>

#undef CreateWindow
#undef MessageBox

namespace forms::win32 {

// UTF-8 to UTF-16 and back; invalid sequences become U+FFFD.
std::wstring Wide(std::string_view text);
std::string Narrow(std::wstring_view text);

// Registers the layer's window classes and makes the hidden windows the
// backend needs; once.
void RegisterClasses();
// A hidden window that holds the windows of controls on no container,
// for a control whose window is asked for before it is placed.
HWND ParkingWindow();
// The message-only window whose message wakes a blocked Iterate.
HWND WakeWindow();

// The resolution of the monitor a window is on (the system's when the
// window has none yet), in pixels per inch.
UINT DpiOf(HWND hwnd);
UINT SystemDpi();
// AdjustWindowRectExForDpi where Windows has it.
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD ex_style, UINT dpi);

// The desktop's font at a resolution (the one message boxes use); owned by
// the backend, kept for the process's life.
HFONT DesktopFont(UINT dpi);
// A font as a control asks for it, at a resolution; the caller owns it.
// Null for the desktop's font as it is.
HFONT CreateRequestedFont(const FontRequest& request, UINT dpi);

// A compiled-in picture stored ready to draw, as premultiplied BGRA words
// (0xAARRGGBB) in rows from the top.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};
// Throws EResNotFound, and EFormatError for data that is no picture stored
// ready to draw.
Pixels LoadPixels(std::string_view resource_path);
// The picture drawn for `scale` device pixels to the pixel ("@2x"), where
// the program has one; empty otherwise.
Pixels LoadScaledPixels(std::string_view resource_path, int scale);
// The picture at the size for a resolution: its 96 pixels-per-inch size
// scaled by dpi / 96, resampled from the picture drawn at twice the size
// where the program has one and the resolution is above 96.
Pixels LoadPixelsForDpi(std::string_view resource_path, UINT dpi);
// The picture laid over a plain colour, every pixel opaque.
Pixels OverColour(const Pixels& pixels, COLORREF colour);
// The picture resampled to a size by averaging the pixels each new pixel
// covers.
Pixels Resampled(const Pixels& pixels, int width, int height);
// The header of a 32-bit top-down DIB of that size, rows from the top as
// Pixels holds them.
BITMAPINFO TopDownInfo(int width, int height);
// A 32-bit top-down DIB section holding the pixels; the caller owns it.
HBITMAP CreateBitmap32(const Pixels& pixels);
// An icon from a picture, with its alpha; the caller owns it.
HICON CreateIconFrom(const Pixels& pixels);
// Draws pixels (premultiplied) onto a device context at (x, y).
void DrawPixels(HDC dc, const Pixels& pixels, int x, int y);

// The box a text covers with ink when drawn with DrawTextW and these flags
// from (0, 0) in this font: right and bottom one past the last inked pixel.
Ink TextInkOf(HFONT font, std::wstring_view text, UINT flags);
// The size DrawTextW gives a text in this font.
Size TextExtentOf(HFONT font, std::wstring_view text, UINT flags);

// The application icon at the two sizes a window's frame and the task bar
// use, or null.
HICON ApplicationIcon(bool big);

// The thread the windows live on.
DWORD UiThread();

// Background of the layer's windows and panels.
inline HBRUSH FaceBrush() {
  return GetSysColorBrush(COLOR_BTNFACE);
}

// Makes every peer's font and picture below `root` anew after its window
// moved to a monitor of another resolution.
void ResolutionChanged(HWND root);

// Handles what a container (window, panel, the parking window) receives for
// its child controls: their commands and background colours. True when it
// did, with `result` set.
bool HandleChildNotification(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                             LRESULT& result);

}  // namespace forms::win32
