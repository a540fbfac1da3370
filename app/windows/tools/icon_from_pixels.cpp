// SPDX-License-Identifier: MIT
// Build tool: the Windows icon file (.ico) of the window program, at every
// size Windows asks an icon for, from the application icon's pictures as
// the build stores them ready to draw (forms/picture_pixels.h), so that no
// image library is needed:
//
//   icon_from_pixels OUT.ico PICTURE.pixels [PICTURE@2x.pixels ...]
//
// Each size is averaged down from the smallest picture at least as large.
// The entries are 32-bit bitmaps with their alpha, which every Windows
// reads. The same pictures always give the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "forms/picture_pixels.h"

namespace {

// Straight RGBA, rows from the top.
struct Picture {
  int side = 0;
  std::vector<std::uint8_t> rgba;
};

bool ReadPicture(const char* path, Picture& out) {
  std::ifstream in(path, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  const auto header = forms::picture_pixels::ReadHeader(bytes, data.size());
  if (!header || header->width != header->height) return false;
  out.side = static_cast<int>(header->width);
  out.rgba.clear();
  const unsigned char* row = bytes + forms::picture_pixels::kHeaderSize;
  for (std::uint32_t y = 0; y < header->height; ++y, row += header->rowstride) {
    for (std::uint32_t x = 0; x < header->width; ++x) {
      const unsigned char* p = row + x * header->channels;
      out.rgba.insert(out.rgba.end(),
                      {p[0], p[1], p[2], header->channels == 4 ? p[3] : std::uint8_t{255}});
    }
  }
  return true;
}

// Averages the source pixels each new pixel covers, weighting colour by
// alpha so that transparent pixels lend no colour.
Picture Resample(const Picture& from, int side) {
  Picture out;
  out.side = side;
  for (int y = 0; y < side; ++y) {
    const int y0 = y * from.side / side;
    const int y1 = std::max(y0 + 1, (y + 1) * from.side / side);
    for (int x = 0; x < side; ++x) {
      const int x0 = x * from.side / side;
      const int x1 = std::max(x0 + 1, (x + 1) * from.side / side);
      unsigned long sum[4] = {0, 0, 0, 0};
      unsigned long count = 0;
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const std::uint8_t* p = &from.rgba[(static_cast<std::size_t>(sy) * from.side + sx) * 4];
          for (int c = 0; c < 3; ++c) sum[c] += static_cast<unsigned long>(p[c]) * p[3];
          sum[3] += p[3];
          ++count;
        }
      }
      for (int c = 0; c < 3; ++c) {
        out.rgba.push_back(sum[3] == 0 ? 0
                                       : static_cast<std::uint8_t>((sum[c] + sum[3] / 2) / sum[3]));
      }
      out.rgba.push_back(static_cast<std::uint8_t>((sum[3] + count / 2) / count));
    }
  }
  return out;
}

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFFU));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFFU));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFFU);
  Put16(out, v >> 16);
}

// One icon image: a BITMAPINFOHEADER of twice the height (colour and mask),
// the BGRA rows from the bottom, then the mask: set where nothing shows.
std::vector<std::uint8_t> IconImage(const Picture& p) {
  const auto side = static_cast<std::uint32_t>(p.side);
  const std::uint32_t mask_stride = (side + 31) / 32 * 4;
  std::vector<std::uint8_t> out;
  Put32(out, 40);
  Put32(out, side);
  Put32(out, side * 2);
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 0);
  Put32(out, side * side * 4 + mask_stride * side);
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  for (std::uint32_t y = side; y-- > 0;) {
    for (std::uint32_t x = 0; x < side; ++x) {
      const std::uint8_t* q = &p.rgba[(y * side + x) * 4];
      out.insert(out.end(), {q[2], q[1], q[0], q[3]});
    }
  }
  for (std::uint32_t y = side; y-- > 0;) {
    std::vector<std::uint8_t> row(mask_stride, 0);
    for (std::uint32_t x = 0; x < side; ++x) {
      if (p.rgba[(y * side + x) * 4 + 3] == 0)
        row[x / 8] |= static_cast<std::uint8_t>(0x80U >> (x % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: icon_from_pixels OUT.ico PICTURE.pixels...\n");
    return 2;
  }
  std::vector<Picture> pictures;
  for (int i = 2; i < argc; ++i) {
    Picture picture;
    if (!ReadPicture(argv[i], picture)) {
      std::fprintf(stderr, "icon_from_pixels: %s is no square picture stored ready to draw\n",
                   argv[i]);
      return 1;
    }
    pictures.push_back(std::move(picture));
  }
  std::sort(pictures.begin(), pictures.end(),
            [](const Picture& a, const Picture& b) { return a.side < b.side; });
  // The sizes of the frame, the task bar and Explorer's views at 96 to
  // 192 pixels per inch.
  const int sizes[] = {16, 20, 24, 32, 40, 48, 64, 96, 128, 256};
  std::vector<std::vector<std::uint8_t>> images;
  std::vector<int> sides;
  for (int side : sizes) {
    const Picture* from = &pictures.back();
    for (const Picture& p : pictures) {
      if (p.side >= side) {
        from = &p;
        break;
      }
    }
    if (from->side < side && side > 128) continue;  // not blown up beyond 128
    images.push_back(IconImage(Resample(*from, side)));
    sides.push_back(side);
  }
  std::vector<std::uint8_t> file;
  Put16(file, 0);
  Put16(file, 1);
  Put16(file, static_cast<unsigned>(images.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    file.push_back(static_cast<std::uint8_t>(sides[i] >= 256 ? 0 : sides[i]));
    file.push_back(static_cast<std::uint8_t>(sides[i] >= 256 ? 0 : sides[i]));
    file.push_back(0);
    file.push_back(0);
    Put16(file, 1);
    Put16(file, 32);
    Put32(file, static_cast<std::uint32_t>(images[i].size()));
    Put32(file, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return out.good() ? 0 : 1;
}
