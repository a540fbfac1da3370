// SPDX-License-Identifier: MIT
// The header of pictures stored ready to draw: what the build tool writes
// reads back, and a header that would let the pixels run past their data,
// or that no pixbuf could take, is refused.
#include "forms/picture_pixels.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace pp = forms::picture_pixels;

std::string Picture(const pp::Header& h, std::size_t pixel_bytes) {
  return pp::WriteHeader(h) + std::string(pixel_bytes, '\x7f');
}

std::optional<pp::Header> Read(const std::string& data) {
  return pp::ReadHeader(reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

TEST(PicturePixels, HeaderWrittenReadsBack) {
  // 5 x 3 RGB: rows of 15 bytes padded to 16, the last one unpadded.
  pp::Header h{5, 3, 16, 3};
  EXPECT_EQ(h.PixelBytes(), 16U * 2 + 15);
  std::string data = Picture(h, h.PixelBytes());
  ASSERT_EQ(pp::WriteHeader(h).size(), pp::kHeaderSize);
  auto read = Read(data);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->width, 5U);
  EXPECT_EQ(read->height, 3U);
  EXPECT_EQ(read->rowstride, 16U);
  EXPECT_EQ(read->channels, 3U);
}

TEST(PicturePixels, RefusesHeadersThatDoNotFitTheirData) {
  struct Case {
    const char* what;
    pp::Header header;
    std::size_t pixel_bytes;
  };
  const Case kCases[] = {
      {"one byte of pixels missing", {5, 3, 16, 3}, 16 * 2 + 14},
      {"no width", {0, 3, 16, 3}, 64},
      {"no height", {5, 0, 16, 3}, 64},
      {"two samples a pixel", {5, 3, 16, 2}, 64},
      {"rows shorter than their pixels", {5, 3, 14, 3}, 64},
      {"rows padded past a whole word", {5, 3, 19, 3}, 64},
      {"wider than any window", {pp::kMaxSide + 1, 1, (pp::kMaxSide + 1) * 4, 4}, 0},
      {"height that would overflow", {1, 0xFFFFFFFFU, 4, 4}, 64},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Read(Picture(c.header, c.pixel_bytes)).has_value());
  }
  std::string good = Picture({5, 3, 16, 3}, 47);
  EXPECT_FALSE(Read(good.substr(0, pp::kHeaderSize - 1)).has_value());  // header cut short
  std::string png = "\x89PNG\r\n\x1a\n" + good.substr(8);
  EXPECT_FALSE(pp::HasMagic(reinterpret_cast<const unsigned char*>(png.data()), png.size()));
  EXPECT_FALSE(Read(png).has_value());
}

}  // namespace
