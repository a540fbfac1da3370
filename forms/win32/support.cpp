// SPDX-License-Identifier: MIT
// Text, resolution, fonts and pictures for the Win32 backend.
#include <algorithm>
#include <map>

#include "base/exception.h"
#include "forms/picture_pixels.h"
#include "forms/resources.h"
#include "forms/win32/internal.h"

namespace forms::win32 {

std::wstring Wide(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), length);
  return out;
}

std::string Narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), length, nullptr, nullptr);
  return out;
}

// ---- Resolution. The calls of Windows 10 are looked up, so that the
// program still starts where they are missing (it is then scaled by the
// system's resolution alone).

namespace {

template <class Fn>
Fn UserFunction(const char* name) {
  static HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

}  // namespace

UINT SystemDpi() {
  using Fn = UINT(WINAPI*)();
  static const Fn get_dpi_for_system = UserFunction<Fn>("GetDpiForSystem");
  if (get_dpi_for_system != nullptr) return get_dpi_for_system();
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96U;
}

UINT DpiOf(HWND hwnd) {
  using Fn = UINT(WINAPI*)(HWND);
  static const Fn get_dpi_for_window = UserFunction<Fn>("GetDpiForWindow");
  if (hwnd != nullptr && get_dpi_for_window != nullptr) {
    const UINT dpi = get_dpi_for_window(hwnd);
    if (dpi != 0) return dpi;
  }
  return SystemDpi();
}

void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD ex_style, UINT dpi) {
  using Fn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const Fn adjust = UserFunction<Fn>("AdjustWindowRectExForDpi");
  if (adjust == nullptr || adjust(&rect, style, FALSE, ex_style, dpi) == FALSE) {
    AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  }
}

// ---- Fonts

namespace {

LOGFONTW DesktopLogFont(UINT dpi) {
  using Fn = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
  static const Fn for_dpi = UserFunction<Fn>("SystemParametersInfoForDpi");
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (for_dpi != nullptr &&
      for_dpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi) != FALSE) {
    return metrics.lfMessageFont;
  }
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  LOGFONTW font = metrics.lfMessageFont;
  font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
  return font;
}

}  // namespace

HFONT DesktopFont(UINT dpi) {
  static std::map<UINT, HFONT> fonts;
  auto found = fonts.find(dpi);
  if (found != fonts.end()) return found->second;
  LOGFONTW font = DesktopLogFont(dpi);
  HFONT handle = CreateFontIndirectW(&font);
  if (handle == nullptr) handle = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  fonts.emplace(dpi, handle);
  return handle;
}

HFONT CreateRequestedFont(const FontRequest& request, UINT dpi) {
  if (request.desktop_default) return nullptr;
  LOGFONTW font = DesktopLogFont(dpi);
  // Layouts name the families of the Linux desktop; Windows has its own
  // fonts for the same roles.
  const std::string& family = request.family;
  if (family == "Serif") {
    wcscpy_s(font.lfFaceName, L"Times New Roman");
  } else if (family == "Monospace") {
    wcscpy_s(font.lfFaceName, L"Courier New");
  } else if (!family.empty() && family != "Sans" && family != "Sans Serif" &&
             family != "sans-serif") {
    const std::wstring face = Wide(family);
    wcsncpy_s(font.lfFaceName, LF_FACESIZE, face.c_str(), _TRUNCATE);
  }
  // The layouts' sizes are pixel heights of the characters, already scaled
  // to the window's resolution by the window layer.
  if (request.pixel_size != 0) font.lfHeight = -request.pixel_size;
  font.lfWeight = request.bold ? FW_BOLD : FW_NORMAL;
  font.lfItalic = request.italic ? TRUE : FALSE;
  return CreateFontIndirectW(&font);
}

// ---- Text measures
//
// Windows are laid out, scaled and fitted to their texts at start-up and
// after a language switch, which measures the same texts in the same fonts
// many times: each measure is made once, on a memory device context of the
// backend's own (no round trip to the window system), and kept by the
// font's description, the flags and the text.

namespace {

HDC MeasuringDc() {
  static HDC dc = CreateCompatibleDC(nullptr);
  return dc;
}

struct Measures {
  Size extent;
  Ink ink;
  bool has_ink = false;
};

std::wstring MeasureKey(HFONT font, std::wstring_view text, UINT flags) {
  LOGFONTW description{};
  GetObjectW(font, sizeof(description), &description);
  std::wstring key(reinterpret_cast<const wchar_t*>(&description),
                   sizeof(description) / sizeof(wchar_t));
  key += static_cast<wchar_t>(flags & 0xFFFFU);
  key += static_cast<wchar_t>(flags >> 16);
  key += text;
  return key;
}

Measures& MeasuresOf(HFONT font, std::wstring_view text, UINT flags) {
  static std::map<std::wstring, Measures> measures;
  auto [found, added] = measures.try_emplace(MeasureKey(font, text, flags));
  if (added) {
    HDC dc = MeasuringDc();
    HGDIOBJ old = SelectObject(dc, font);
    RECT rect{0, 0, 0, 0};
    if (text.empty()) {
      TEXTMETRICW metrics{};
      GetTextMetricsW(dc, &metrics);
      rect.bottom = metrics.tmHeight;
    } else {
      DrawTextW(dc, text.data(), static_cast<int>(text.size()), &rect, flags | DT_CALCRECT);
    }
    SelectObject(dc, old);
    found->second.extent = {rect.right - rect.left, rect.bottom - rect.top};
  }
  return found->second;
}

// The ink of a text, found by drawing it black on white.
Ink DrawnInk(HFONT font, std::wstring_view text, UINT flags, Size extent) {
  // Italic and some glyphs reach past their advance widths: a margin on
  // every side catches their ink.
  const int margin = std::max(8, extent.height);
  const int width = extent.width + 2 * margin;
  const int height = extent.height + 2 * margin;
  BITMAPINFO info = TopDownInfo(width, height);
  void* bits = nullptr;
  HDC dc = MeasuringDc();
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return {0, 0, extent.width, extent.height};
  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  HGDIOBJ old_font = SelectObject(dc, font);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  RECT place{margin, margin, margin + extent.width, margin + extent.height};
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &place, flags | DT_NOCLIP);
  GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  int left = width;
  int top = height;
  int right = 0;
  int bottom = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if ((pixels[y * width + x] & 0xFFFFFFU) == 0xFFFFFFU) continue;
      left = std::min(left, x);
      right = std::max(right, x + 1);
      top = std::min(top, y);
      bottom = std::max(bottom, y + 1);
    }
  }
  SelectObject(dc, old_font);
  SelectObject(dc, old_bitmap);
  DeleteObject(bitmap);
  if (right <= left) return {};
  return {left - margin, top - margin, right - margin, bottom - margin};
}

}  // namespace

Size TextExtentOf(HFONT font, std::wstring_view text, UINT flags) {
  return MeasuresOf(font, text, flags).extent;
}

Ink TextInkOf(HFONT font, std::wstring_view text, UINT flags) {
  if (text.empty()) return {};
  Measures& measures = MeasuresOf(font, text, flags);
  if (!measures.has_ink) {
    measures.ink = DrawnInk(font, text, flags, measures.extent);
    measures.has_ink = true;
  }
  return measures.ink;
}

// ---- Pictures

namespace {

std::size_t Index(int x, int y, int width) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
         static_cast<std::size_t>(x);
}

Pixels ReadPixels(std::string_view resource_path, bool required) {
  std::string data;
  if (!LookupResource(resource_path, &data)) {
    if (required) ThrowResourceNotFound(resource_path);
    return {};
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  const auto header = picture_pixels::ReadHeader(bytes, data.size());
  if (!header) {
    throw base::EFormatError("Picture " + std::string(resource_path) +
                             " cannot be read: it is not stored as pixels ready to draw");
  }
  Pixels out;
  out.width = static_cast<int>(header->width);
  out.height = static_cast<int>(header->height);
  out.argb.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  const unsigned char* row = bytes + picture_pixels::kHeaderSize;
  for (int y = 0; y < out.height; ++y, row += header->rowstride) {
    for (int x = 0; x < out.width; ++x) {
      const unsigned char* p = row + static_cast<std::size_t>(x) * header->channels;
      const unsigned a = header->channels == 4 ? p[3] : 255U;
      auto premultiply = [a](unsigned c) { return (c * a + 127U) / 255U; };
      out.argb[Index(x, y, out.width)] =
          a << 24 | premultiply(p[0]) << 16 | premultiply(p[1]) << 8 | premultiply(p[2]);
    }
  }
  return out;
}

}  // namespace

Pixels LoadPixels(std::string_view resource_path) {
  return ReadPixels(resource_path, true);
}

Pixels LoadScaledPixels(std::string_view resource_path, int scale) {
  const std::size_t slash = resource_path.rfind('/');
  std::size_t dot = resource_path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    dot = resource_path.size();
  }
  std::string scaled(resource_path.substr(0, dot));
  scaled += '@' + std::to_string(scale) + 'x';
  scaled += resource_path.substr(dot);
  return ReadPixels(scaled, false);
}

Pixels LoadPixelsForDpi(std::string_view resource_path, UINT dpi) {
  Pixels normal = LoadPixels(resource_path);
  if (dpi <= 96) return normal;
  const int width = MulDiv(normal.width, static_cast<int>(dpi), 96);
  const int height = MulDiv(normal.height, static_cast<int>(dpi), 96);
  Pixels large = LoadScaledPixels(resource_path, 2);
  return Resampled(large.argb.empty() ? normal : large, width, height);
}

Pixels OverColour(const Pixels& pixels, COLORREF colour) {
  Pixels out = pixels;
  const unsigned r = GetRValue(colour);
  const unsigned g = GetGValue(colour);
  const unsigned b = GetBValue(colour);
  for (std::uint32_t& p : out.argb) {
    const unsigned rest = 255U - (p >> 24);
    auto blend = [rest](unsigned c, unsigned under) { return c + (under * rest + 127U) / 255U; };
    p = 0xFF000000U | blend((p >> 16) & 0xFFU, r) << 16 | blend((p >> 8) & 0xFFU, g) << 8 |
        blend(p & 0xFFU, b);
  }
  return out;
}

Pixels Resampled(const Pixels& pixels, int width, int height) {
  if (width == pixels.width && height == pixels.height) return pixels;
  Pixels out;
  out.width = width;
  out.height = height;
  out.argb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const int y0 = y * pixels.height / height;
    const int y1 = std::max(y0 + 1, (y + 1) * pixels.height / height);
    for (int x = 0; x < width; ++x) {
      const int x0 = x * pixels.width / width;
      const int x1 = std::max(x0 + 1, (x + 1) * pixels.width / width);
      unsigned long sum[4] = {0, 0, 0, 0};
      unsigned long count = 0;
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const std::uint32_t p = pixels.argb[Index(sx, sy, pixels.width)];
          for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xFFU;
          ++count;
        }
      }
      std::uint32_t p = 0;
      for (int c = 0; c < 4; ++c) {
        p |= static_cast<std::uint32_t>((sum[c] + count / 2) / count) << (8 * c);
      }
      out.argb[Index(x, y, width)] = p;
    }
  }
  return out;
}

BITMAPINFO TopDownInfo(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

HBITMAP CreateBitmap32(const Pixels& pixels) {
  BITMAPINFO info = TopDownInfo(pixels.width, pixels.height);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return nullptr;
  std::copy(pixels.argb.begin(), pixels.argb.end(), static_cast<std::uint32_t*>(bits));
  return bitmap;
}

HICON CreateIconFrom(const Pixels& pixels) {
  // An icon's colour bitmap keeps straight alpha.
  Pixels straight = pixels;
  for (std::uint32_t& p : straight.argb) {
    const unsigned a = p >> 24;
    auto unpremultiply = [a](unsigned c) { return a == 0 ? 0U : (c * 255U + a / 2) / a; };
    p = a << 24 | unpremultiply((p >> 16) & 0xFFU) << 16 | unpremultiply((p >> 8) & 0xFFU) << 8 |
        unpremultiply(p & 0xFFU);
  }
  HBITMAP colour = CreateBitmap32(straight);
  // The mask is all zeros: the alpha channel says what shows.
  const std::vector<unsigned char> zeros(static_cast<std::size_t>((pixels.width + 15) / 16 * 2) *
                                             static_cast<std::size_t>(pixels.height),
                                         0);
  HBITMAP mask = CreateBitmap(pixels.width, pixels.height, 1, 1, zeros.data());
  ICONINFO icon{TRUE, 0, 0, mask, colour};
  HICON handle = colour != nullptr && mask != nullptr ? CreateIconIndirect(&icon) : nullptr;
  if (colour != nullptr) DeleteObject(colour);
  if (mask != nullptr) DeleteObject(mask);
  return handle;
}

void DrawPixels(HDC dc, const Pixels& pixels, int x, int y) {
  if (pixels.argb.empty()) return;
  BITMAPINFO info = TopDownInfo(pixels.width, pixels.height);
  SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(pixels.width), static_cast<DWORD>(pixels.height),
                    0, 0, 0, static_cast<UINT>(pixels.height), pixels.argb.data(), &info,
                    DIB_RGB_COLORS);
}

}  // namespace forms::win32
