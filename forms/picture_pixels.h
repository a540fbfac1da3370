// SPDX-License-Identifier: MIT
// Pictures stored ready to draw. The build decodes each JPEG and PNG picture
// once (forms/tools/picture_pixels.cpp) and compiles in its pixels, so that
// showing a window decodes nothing: the toolkit draws straight from the
// program's read-only data.
//
// Layout: a 24-byte header, then the pixel rows exactly as GdkPixbuf keeps
// them (8 bits a sample, RGB or RGBA with straight alpha, rows `rowstride`
// bytes apart, the last row without padding). Header fields are unsigned
// 32-bit little-endian numbers:
//
//   bytes 0-7    "RAWPIX01"
//   bytes 8-11   width in pixels
//   bytes 12-15  height in pixels
//   bytes 16-19  rowstride in bytes
//   bytes 20-23  samples a pixel: 3 (RGB) or 4 (RGBA)
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace forms::picture_pixels {

inline constexpr std::string_view kMagic = "RAWPIX01";
inline constexpr std::size_t kHeaderSize = 24;
// Larger pictures are refused: no window shows one, and the sizes below
// stay far from overflow.
inline constexpr std::uint32_t kMaxSide = 16384;

struct Header {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t rowstride = 0;
  std::uint32_t channels = 0;

  // Bytes of pixel data after the header.
  std::size_t PixelBytes() const noexcept {
    return static_cast<std::size_t>(height - 1) * rowstride +
           static_cast<std::size_t>(width) * channels;
  }
};

namespace detail {
inline std::uint32_t ReadLe32(const unsigned char* p) noexcept {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline void AppendLe32(std::string& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xFFU);
}
}  // namespace detail

// Whether the data starts like a picture stored ready to draw.
inline bool HasMagic(const unsigned char* data, std::size_t size) noexcept {
  return size >= kMagic.size() &&
         std::string_view(reinterpret_cast<const char*>(data), kMagic.size()) == kMagic;
}

// The header of a picture stored ready to draw, when it is one whose
// pixels all lie within `size` bytes; nothing otherwise.
inline std::optional<Header> ReadHeader(const unsigned char* data, std::size_t size) noexcept {
  if (size < kHeaderSize || !HasMagic(data, size)) return std::nullopt;
  Header h{detail::ReadLe32(data + 8), detail::ReadLe32(data + 12), detail::ReadLe32(data + 16),
           detail::ReadLe32(data + 20)};
  if (h.width == 0 || h.height == 0 || h.width > kMaxSide || h.height > kMaxSide) {
    return std::nullopt;
  }
  if (h.channels != 3 && h.channels != 4) return std::nullopt;
  // Rows are padded to whole 4-byte words at most, as GdkPixbuf pads them.
  if (h.rowstride < h.width * h.channels || h.rowstride > h.width * h.channels + 3) {
    return std::nullopt;
  }
  if (h.PixelBytes() > size - kHeaderSize) return std::nullopt;
  return h;
}

// The header bytes for a picture.
inline std::string WriteHeader(const Header& h) {
  std::string out(kMagic);
  detail::AppendLe32(out, h.width);
  detail::AppendLe32(out, h.height);
  detail::AppendLe32(out, h.rowstride);
  detail::AppendLe32(out, h.channels);
  return out;
}

}  // namespace forms::picture_pixels
