// SPDX-License-Identifier: MIT
// Pictures that cannot be read: a PNG cut short inside its header, whose
// decoder fails only when it is closed, a text that no decoder takes, and
// pixels ready to draw whose rows run past their data. Both are errors that name the picture, and a
// decoder is closed exactly once, whichever way it failed.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <string>

#include "base/exception.h"
#include "forms/std_controls.h"

namespace {
int loader_closes = 0;
}  // namespace

// Counts every close of a GdkPixbufLoader the program makes, then lets the
// toolkit's own function do the work.
extern "C" gboolean gdk_pixbuf_loader_close(GdkPixbufLoader* loader, GError** error) {
  using Close = gboolean (*)(GdkPixbufLoader*, GError**);
  static const auto real = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "gdk_pixbuf_loader_close"));
  ++loader_closes;
  return real(loader, error);
}

namespace {

TEST(PictureLoader, PictureThatCannotBeReadIsAnErrorAndItsDecoderIsClosedOnce) {
  struct Case {
    const char* path;
    int closes;  // decoders closed while trying
  };
  constexpr Case kCases[] = {
      {"pictures/cut_short.png", 1},
      {"forms/tfprobe.layout", 1},
      {"pictures/cut_short.pixels", 0},  // nothing to decode
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    forms::Image image(nullptr);
    image.SetPicture("pictures/close.png");
    loader_closes = 0;
    try {
      image.SetPicture(c.path);
      ADD_FAILURE() << "no error";
    } catch (const base::EFormatError& e) {
      EXPECT_NE(e.Message().find(c.path), std::string::npos) << e.Message();
    }
    EXPECT_EQ(loader_closes, c.closes);
    EXPECT_EQ(image.Picture(), "pictures/close.png");  // the old picture stays
    EXPECT_EQ(image.PictureWidth(), 16);
  }
}

TEST(PictureLoader, GoodPictureClosesItsDecoderOnce) {
  forms::Image image(nullptr);
  loader_closes = 0;
  image.SetPicture("pictures/former.jpg");
  EXPECT_EQ(loader_closes, 1);
  EXPECT_EQ(image.PictureWidth(), 167);
  EXPECT_EQ(image.PictureHeight(), 71);
}

}  // namespace
