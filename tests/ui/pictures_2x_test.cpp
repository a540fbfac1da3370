// SPDX-License-Identifier: MIT
// The pictures for screens at a desktop scale of 2, as the program holds
// them. Beside every picture in the compiled-in bundle lies its 2x one,
// under the same path with "@2x" before the extension: twice as wide and
// high, drawn afresh at that resolution rather than enlarged from the 1x
// one, and showing the same thing. No display is needed.
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/compiled_in.h"
#include "forms/picture_pixels.h"
#include "forms/resources.h"

namespace {

namespace pp = forms::picture_pixels;

// A picture as straight RGBA samples, rows without padding; an opaque
// picture's samples get an alpha of 255.
struct Picture {
  int width = 0;
  int height = 0;
  int channels = 0;  // as stored: 3 or 4
  std::vector<int> rgba;

  const int* At(int x, int y) const { return &rgba[Index(y * width + x) * 4]; }
  static std::size_t Index(int i) { return static_cast<std::size_t>(i); }
};

Picture FromRows(const guint8* rows, int width, int height, int rowstride, int channels) {
  Picture p{width, height, channels, {}};
  p.rgba.reserve(Picture::Index(width * height) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const guint8* s = rows + static_cast<std::ptrdiff_t>(y) * rowstride + x * channels;
      p.rgba.insert(p.rgba.end(), {s[0], s[1], s[2], channels == 4 ? s[3] : 255});
    }
  }
  return p;
}

// A picture of the bundle, read as the program reads it; nothing when the
// path holds no picture.
std::optional<Picture> Held(const std::string& path) {
  std::string data;
  if (!forms::LookupResource(path, &data)) return std::nullopt;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  std::optional<pp::Header> h = pp::ReadHeader(bytes, data.size());
  if (!h) return std::nullopt;
  return FromRows(bytes + pp::kHeaderSize, static_cast<int>(h->width), static_cast<int>(h->height),
                  static_cast<int>(h->rowstride), static_cast<int>(h->channels));
}

// A picture file of the source tree, decoded.
std::optional<Picture> Source(const std::string& relative) {
  std::string path = std::string(CHOKECALC_SOURCE_DIR) + "/" + relative;
  GError* error = nullptr;
  GdkPixbuf* p = gdk_pixbuf_new_from_file(path.c_str(), &error);
  if (p == nullptr) {
    ADD_FAILURE() << path << ": " << (error != nullptr ? error->message : "?");
    if (error != nullptr) g_error_free(error);
    return std::nullopt;
  }
  Picture picture =
      FromRows(gdk_pixbuf_read_pixels(p), gdk_pixbuf_get_width(p), gdk_pixbuf_get_height(p),
               gdk_pixbuf_get_rowstride(p), gdk_pixbuf_get_n_channels(p));
  g_object_unref(p);
  return picture;
}

// Every path of the program's compiled-in files that holds a picture stored
// ready to draw, relative to the resource root.
std::vector<std::string> BundlePictures() {
  std::vector<std::string> paths;
  base::ForEachCompiledIn([&](const base::CompiledInFile& file) {
    if (!file.path.starts_with(forms::kResourceRoot)) return;
    std::string path(file.path.substr(forms::kResourceRoot.size()));
    if (Held(path).has_value()) paths.push_back(std::move(path));
  });
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The path of a picture's 2x one: "@2x" before the extension, or at the end
// of a name without one.
std::string Path2x(const std::string& path) {
  std::size_t name = path.rfind('/');
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (name != std::string::npos && dot < name)) return path + "@2x";
  return path.substr(0, dot) + "@2x" + path.substr(dot);
}

bool Is2x(const std::string& path) {
  return path.find("@2x") != std::string::npos;
}

// The file of the source tree a 2x picture of the bundle is made from.
std::string SourceOf2x(const std::string& path) {
  if (path == "MAINICON@2x") return "data/icons/chokecalc@2x.png";
  if (path == "DIALOGERROR@2x") return "ui/pictures/error@2x.png";
  return "ui/" + path;
}

// The same picture with its colour samples multiplied by its alpha, as it
// looks over any background: where a picture is transparent, its colours
// do not count.
Picture Premultiplied(const Picture& p) {
  Picture out = p;
  for (std::size_t i = 0; i < out.rgba.size(); i += 4) {
    for (std::size_t c = 0; c < 3; ++c) {
      out.rgba[i + c] = (out.rgba[i + c] * out.rgba[i + 3] + 127) / 255;
    }
  }
  return out;
}

// A picture enlarged to twice its size by repeating every pixel in a 2 x 2
// block: what a screen at scale 2 shows of a 1x picture.
Picture PixelDoubled(const Picture& p) {
  Picture out{p.width * 2, p.height * 2, p.channels, {}};
  out.rgba.reserve(p.rgba.size() * 4);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const int* s = p.At(x / 2, y / 2);
      out.rgba.insert(out.rgba.end(), s, s + 4);
    }
  }
  return out;
}

// A picture enlarged to twice its size by bilinear interpolation between
// pixel centres: each new pixel takes 9/16 of its nearest old one, 3/16 of
// the next across and down each, and 1/16 of the diagonal one.
Picture Smoothed(const Picture& p) {
  Picture out{p.width * 2, p.height * 2, p.channels, {}};
  out.rgba.reserve(p.rgba.size() * 4);
  for (int y = 0; y < out.height; ++y) {
    int j = y / 2;
    int jn = std::clamp(y % 2 == 0 ? j - 1 : j + 1, 0, p.height - 1);
    for (int x = 0; x < out.width; ++x) {
      int i = x / 2;
      int in = std::clamp(x % 2 == 0 ? i - 1 : i + 1, 0, p.width - 1);
      for (int c = 0; c < 4; ++c) {
        out.rgba.push_back(
            (9 * p.At(i, j)[c] + 3 * p.At(in, j)[c] + 3 * p.At(i, jn)[c] + p.At(in, jn)[c] + 8) /
            16);
      }
    }
  }
  return out;
}

// A picture of even size brought to half its size, each pixel the mean of
// a 2 x 2 block.
Picture Halved(const Picture& p) {
  Picture out{p.width / 2, p.height / 2, p.channels, {}};
  out.rgba.reserve(p.rgba.size() / 4);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      for (int c = 0; c < 4; ++c) {
        out.rgba.push_back((p.At(2 * x, 2 * y)[c] + p.At(2 * x + 1, 2 * y)[c] +
                            p.At(2 * x, 2 * y + 1)[c] + p.At(2 * x + 1, 2 * y + 1)[c] + 2) /
                           4);
      }
    }
  }
  return out;
}

// The share of the pixels of two pictures of one size in which some sample
// differs by more than `levels`.
double ShareDiffering(const Picture& a, const Picture& b, int levels) {
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
    for (std::size_t c = 0; c < 4; ++c) {
      if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > levels) {
        ++differing;
        break;
      }
    }
  }
  return static_cast<double>(differing) / static_cast<double>(a.rgba.size() / 4);
}

// The mean difference of all samples of two pictures of one size.
double MeanDifference(const Picture& a, const Picture& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.rgba.size(); ++i) sum += std::abs(a.rgba[i] - b.rgba[i]);
  return sum / static_cast<double>(a.rgba.size());
}

// A picture's 1x and 2x forms as the program holds them, premultiplied.
struct Pair {
  std::string path;  // of the 1x one
  Picture one;
  Picture two;
};

class Pictures2x : public ::testing::Test {
 protected:
  // A difference of more than this many levels (of 255) in some sample is
  // one the eye sees, not the JPEG coding's noise or rounding.
  static constexpr int kVisible = 32;

  // Every picture of the bundle whose 2x one is there at twice its size.
  static const std::vector<Pair>& Pairs() {
    static const std::vector<Pair> pairs = [] {
      std::vector<Pair> out;
      for (const std::string& path : BundlePictures()) {
        if (Is2x(path)) continue;
        std::optional<Picture> one = Held(path);
        std::optional<Picture> two = Held(Path2x(path));
        if (!one || !two || two->width != 2 * one->width || two->height != 2 * one->height) {
          continue;
        }
        out.push_back({path, Premultiplied(*one), Premultiplied(*two)});
      }
      return out;
    }();
    return pairs;
  }

  void SetUp() override {
    // The bundle walk and the pairing found the windows' pictures and the
    // icon, so none of the checks below runs over nothing.
    std::vector<std::string> paired;
    for (const Pair& p : Pairs()) paired.push_back(p.path);
    for (const char* path : {"pictures/former.jpg", "pictures/close.png", "MAINICON"}) {
      ASSERT_NE(std::find(paired.begin(), paired.end(), path), paired.end()) << path;
    }
  }
};

TEST_F(Pictures2x, EveryPictureHasA2xOneOfTwiceItsSizeAndEvery2xOneAPicture) {
  const std::vector<std::string> paths = BundlePictures();
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    std::optional<Picture> picture = Held(path);
    ASSERT_TRUE(picture.has_value());
    if (Is2x(path)) {
      std::string one = path;
      one.erase(one.find("@2x"), 3);
      EXPECT_EQ(Path2x(one), path);
      EXPECT_NE(std::find(paths.begin(), paths.end(), one), paths.end()) << "no 1x picture";
      continue;
    }
    std::optional<Picture> two = Held(Path2x(path));
    ASSERT_TRUE(two.has_value()) << "no " << Path2x(path);
    EXPECT_EQ(two->width, 2 * picture->width);
    EXPECT_EQ(two->height, 2 * picture->height);
    EXPECT_EQ(two->channels, picture->channels) << "one has alpha, the other not";
  }
}

TEST_F(Pictures2x, HeldAsTheirSourceFilesDecoded) {
  for (const std::string& path : BundlePictures()) {
    if (!Is2x(path)) continue;  // the window tests check the 1x ones on screen
    SCOPED_TRACE(path + " = " + SourceOf2x(path));
    std::optional<Picture> held = Held(path);
    std::optional<Picture> source = Source(SourceOf2x(path));
    ASSERT_TRUE(held && source);
    EXPECT_EQ(held->width, source->width);
    EXPECT_EQ(held->height, source->height);
    EXPECT_EQ(held->channels, source->channels);
    EXPECT_TRUE(held->rgba == source->rgba) << "pixels differ";
  }
}

// Drawn at twice the resolution, edges, thin lines and texts are sharper
// than in the 1x picture enlarged, whether its pixels are doubled or
// smoothed: in the pictures as drawn, 3.9 % to 24 % of the pixels differ
// visibly from either; in a 1x picture enlarged and stored again as PNG or
// JPEG, none.
TEST_F(Pictures2x, NoneIsIts1xPictureEnlarged) {
  for (const Pair& p : Pairs()) {
    SCOPED_TRACE(Path2x(p.path));
    double doubled = ShareDiffering(p.two, PixelDoubled(p.one), kVisible);
    double smoothed = ShareDiffering(p.two, Smoothed(p.one), kVisible);
    EXPECT_GE(doubled, 0.01) << "looks like the 1x picture with its pixels doubled";
    EXPECT_GE(smoothed, 0.01) << "looks like the 1x picture enlarged smoothly";
  }
}

// Brought back to 1x, each is its 1x picture again, up to the film grain,
// the JPEG coding and texts placed to the nearer pixel at each size: the
// mean difference of the pictures as drawn is under 2.5 levels, and under
// 2 % of their pixels differ visibly.
TEST_F(Pictures2x, HalvedEachIsIts1xPicture) {
  for (const Pair& p : Pairs()) {
    SCOPED_TRACE(Path2x(p.path));
    Picture halved = Halved(p.two);
    EXPECT_LT(MeanDifference(halved, p.one), 4.0);
    EXPECT_LT(ShareDiffering(halved, p.one, kVisible), 0.03);
  }
}

}  // namespace
