// SPDX-License-Identifier: MIT
// The About dialog on a screen of another resolution: the window, every
// control and the two fonts set by the layout grow by resolution / 96, each
// result rounded to the nearest pixel, ties to even; the pictures keep their
// size. Runs under tests/with-xvfb at the resolution the test registration
// gives, which it hands on in CHOKECALC_XVFB_DPI.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "forms/application.h"
#include "forms/form.h"
#include "forms/std_controls.h"
#include "tests/forms/gui_support.h"
#include "tests/ui/about_dialog_support.h"
#include "ui/about_dialog.h"
#include "ui/main_window.h"

namespace {

using ui::fAbout;

// The layout at the design resolution of 96 pixels per inch.
struct Design {
  const char* name;
  int left, top, width, height;
};
constexpr Design kDesign[] = {
    {"BitBtn1", 176, 400, 75, 30}, {"Panel1", 8, 8, 426, 384},    {"Label1", 32, 8, 373, 18},
    {"Label2", 8, 40, 49, 34},     {"Label3", 72, 40, 158, 38},   {"Image1", 8, 136, 26, 24},
    {"Image2", 8, 104, 28, 30},    {"Image3", 256, 36, 56, 52},   {"Label4", 48, 104, 338, 19},
    {"Label5", 48, 128, 315, 95},  {"Image4", 56, 232, 312, 138},
};

// The dialog's client area at the resolutions the tests run at.
struct DialogSize {
  int dpi, width, height;
};
constexpr DialogSize kDialogSizes[] = {{120, 551, 554}, {144, 662, 664}};

// The resolution the X server was given, or 0.
int ServerDpi() {
  const char* dpi = std::getenv("CHOKECALC_XVFB_DPI");
  return dpi != nullptr ? std::atoi(dpi) : 0;
}

const DialogSize* ExpectedSize() {
  for (const DialogSize& size : kDialogSizes) {
    if (size.dpi == ServerDpi()) return &size;
  }
  return nullptr;
}

class AboutDialogScalingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    about_test::CreateProgramWindows();
    about_test::WatchForStrayModal();
    ui::fMain->Show();
    // Away from the screen's edges, so the dialog centred over it is all
    // on the screen.
    about_test::MoveWindowTo(forms::gtk::WidgetOf(ui::fMain), 100, 100);
  }
  void SetUp() override {
    // The sizes checked here are those of the desktop font asked for, not
    // of a fallback when its font package is missing.
    ASSERT_EQ(testing_gui::LoadedFontFamily(forms::gtk::WidgetOf(ui::fMain->Label1)),
              about_test::kDesktopFontFamily);
  }

  static double Factor() { return ServerDpi() / 96.0; }
  // Nearest whole pixel, ties to even (the default rounding mode).
  static int Scaled(int design) { return static_cast<int>(std::nearbyint(design * Factor())); }

  static void ShowOnceAndClose() {
    about_test::WhileModal driver([] {
      if (!about_test::AboutIsUp()) return false;
      about_test::Rect client = about_test::ClientRect(forms::gtk::WidgetOf(fAbout));
      const DialogSize* size = ExpectedSize();
      EXPECT_EQ(client.width, size != nullptr ? size->width : -1);
      EXPECT_EQ(client.height, size != nullptr ? size->height : -1);
      testing_gui::Key("Return");
      return true;
    });
    EXPECT_EQ(fAbout->ShowModal(), forms::mrOK);
    EXPECT_FALSE(driver.Hung());
  }

  static void ExpectScaledLayout() {
    EXPECT_EQ(fAbout->PixelsPerInch(), ServerDpi());
    const DialogSize* size = ExpectedSize();
    ASSERT_NE(size, nullptr) << "no dialog size known at " << ServerDpi() << " dpi";
    EXPECT_EQ(fAbout->ClientWidth(), size->width);
    EXPECT_EQ(fAbout->ClientHeight(), size->height);
    for (const Design& d : kDesign) {
      SCOPED_TRACE(d.name);
      auto* control = dynamic_cast<forms::Control*>(fAbout->FindComponent(d.name));
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(control->Left(), Scaled(d.left));
      EXPECT_EQ(control->Top(), Scaled(d.top));
      EXPECT_EQ(control->Width(), Scaled(d.width));
      EXPECT_EQ(control->Height(), Scaled(d.height));
    }
    EXPECT_EQ(std::abs(fAbout->Label1->Font().Height()), Scaled(15));
    EXPECT_EQ(std::abs(fAbout->Label2->Font().Height()), Scaled(13));
    EXPECT_TRUE(fAbout->Label3->Font().IsDefault());
  }
};

TEST_F(AboutDialogScalingTest, WindowControlsAndFontsGrowOnceByTheResolution) {
  ASSERT_NE(ExpectedSize(), nullptr) << "run this under tests/with-xvfb --dpi 120 or 144";
  EXPECT_EQ(forms::App().ScreenPixelsPerInch(), ServerDpi());
  ExpectScaledLayout();
  // Showing compares the resolutions again: already scaled, nothing changes.
  ShowOnceAndClose();
  ExpectScaledLayout();
  ShowOnceAndClose();
  ExpectScaledLayout();
}

TEST_F(AboutDialogScalingTest, FontsAreDrawnAtTheScaledHeight) {
  struct Expected {
    forms::Label* label;
    int design_pixels;
  };
  const Expected kFonts[] = {{fAbout->Label1, 15}, {fAbout->Label2, 13}};
  // The fonts are handed to the toolkit when the dialog is first shown.
  ShowOnceAndClose();
  for (const Expected& e : kFonts) {
    SCOPED_TRACE(e.label->Name());
    const testing_gui::Font font = testing_gui::DrawnFont(forms::gtk::WidgetOf(e.label));
    const PangoFontDescription* used = font.get();
    EXPECT_STREQ(pango_font_description_get_family(used), "Sans");
    EXPECT_EQ(pango_font_description_get_weight(used), PANGO_WEIGHT_BOLD);
    EXPECT_TRUE(pango_font_description_get_size_is_absolute(used));
    EXPECT_EQ(pango_font_description_get_size(used), Scaled(e.design_pixels) * PANGO_SCALE);
  }
}

TEST_F(AboutDialogScalingTest, PicturesKeepTheirSizeAndThePhotographStaysCentred) {
  struct Expected {
    forms::Image* image;
    int width, height;
  };
  const Expected kPictures[] = {{fAbout->Image1, 24, 24},
                                {fAbout->Image2, 24, 24},
                                {fAbout->Image3, 48, 48},
                                {fAbout->Image4, 308, 138}};
  for (const Expected& e : kPictures) {
    SCOPED_TRACE(e.image->Name());
    EXPECT_EQ(e.image->PictureWidth(), e.width);
    EXPECT_EQ(e.image->PictureHeight(), e.height);
  }
  EXPECT_TRUE(fAbout->Image4->Center());
  EXPECT_FALSE(fAbout->Image1->Center());
}

TEST_F(AboutDialogScalingTest, LeavesAScreenshot) {
  bool saved = false;
  about_test::WhileModal driver([&] {
    if (!about_test::AboutIsUp()) return false;
    saved =
        about_test::SaveScreen(about_test::ClientRect(forms::gtk::WidgetOf(fAbout)),
                               std::string(CHOKECALC_SCREENSHOT_DIR) + "/about_dialog_" +
                                   std::to_string(forms::App().ScreenPixelsPerInch()) + "dpi.png");
    testing_gui::Key("Return");
    return true;
  });
  fAbout->ShowModal();
  EXPECT_TRUE(saved);
}

}  // namespace
