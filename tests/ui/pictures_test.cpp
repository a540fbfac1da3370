// SPDX-License-Identifier: MIT
// Every picture of both windows and the application icon, as the program
// holds and draws them, against the JPEG and PNG sources decoded here: the
// build compiles the pictures in as pixels ready to draw, and what the user
// sees must not differ from the sources by a single pixel. On a screen with
// a scale factor of 2 (GTK 3 under GDK_SCALE=2) the windows are their
// layouts in logical pixels and the screen shows the pictures drawn at 2x,
// pixel for pixel, not the 1x ones enlarged.
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib/gstdio.h>
#include <signal.h>
#include <sys/wait.h>

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "forms/application.h"
#include "forms/form.h"
#include "forms/std_controls.h"
#include "tests/forms/gui_support.h"
#include "tests/ui/about_dialog_support.h"
#include "ui/about_dialog.h"
#include "ui/main_window.h"

namespace {

using ui::fAbout;
using ui::fMain;

struct Pixbuf {
  GdkPixbuf* p = nullptr;
  explicit Pixbuf(GdkPixbuf* adopted) : p(adopted) {}
  Pixbuf(const Pixbuf&) = delete;
  Pixbuf& operator=(const Pixbuf&) = delete;
  ~Pixbuf() {
    if (p != nullptr) g_object_unref(p);
  }
};

Pixbuf DecodeSource(const std::string& relative) {
  std::string path = std::string(CHOKECALC_SOURCE_DIR) + "/" + relative;
  GError* error = nullptr;
  GdkPixbuf* p = gdk_pixbuf_new_from_file(path.c_str(), &error);
  if (p == nullptr) {
    ADD_FAILURE() << path << ": " << (error != nullptr ? error->message : "?");
    if (error != nullptr) g_error_free(error);
  }
  return Pixbuf(p);
}

// Every difference in size, kind or any sample of any pixel, as text;
// empty when the two pictures are the same.
std::string Compare(GdkPixbuf* held, GdkPixbuf* source) {
  if (held == nullptr || source == nullptr) return "picture missing";
  int w = gdk_pixbuf_get_width(source);
  int h = gdk_pixbuf_get_height(source);
  int n = gdk_pixbuf_get_n_channels(source);
  if (gdk_pixbuf_get_width(held) != w || gdk_pixbuf_get_height(held) != h ||
      gdk_pixbuf_get_n_channels(held) != n ||
      gdk_pixbuf_get_has_alpha(held) != gdk_pixbuf_get_has_alpha(source) ||
      gdk_pixbuf_get_bits_per_sample(held) != 8) {
    return "size or kind differs: " + std::to_string(gdk_pixbuf_get_width(held)) + "x" +
           std::to_string(gdk_pixbuf_get_height(held)) + "x" +
           std::to_string(gdk_pixbuf_get_n_channels(held));
  }
  const guint8* a = gdk_pixbuf_read_pixels(held);
  const guint8* b = gdk_pixbuf_read_pixels(source);
  int differing = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w * n; ++x) {
      if (a[y * gdk_pixbuf_get_rowstride(held) + x] !=
          b[y * gdk_pixbuf_get_rowstride(source) + x]) {
        ++differing;
      }
    }
  }
  return differing == 0 ? std::string() : std::to_string(differing) + " samples differ";
}

// Pixels where the screen, at (x, y) of the window, does not show the
// source picture; transparent and half-transparent pixels are skipped, since
// the background shows through them.
// On a screen with a scale factor, `source` is in device pixels and (x, y)
// in logical ones.
int DifferingOnScreen(GtkWidget* window, int x, int y, GdkPixbuf* source) {
  const int scale = testing_gui::ScaleFactor(window);
  int w = gdk_pixbuf_get_width(source);
  int h = gdk_pixbuf_get_height(source);
  Pixbuf shown(
      testing_gui::ScreenPixels(gtk_widget_get_window(window), x, y, w / scale, h / scale));
  if (shown.p != nullptr &&
      (gdk_pixbuf_get_width(shown.p) != w || gdk_pixbuf_get_height(shown.p) != h)) {
    return w * h;
  }
  if (shown.p == nullptr) return w * h;
  int n = gdk_pixbuf_get_n_channels(source);
  bool alpha = gdk_pixbuf_get_has_alpha(source) != FALSE;
  int differing = 0;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      const guint8* want =
          gdk_pixbuf_read_pixels(source) + j * gdk_pixbuf_get_rowstride(source) + i * n;
      const guint8* got = gdk_pixbuf_read_pixels(shown.p) + j * gdk_pixbuf_get_rowstride(shown.p) +
                          i * gdk_pixbuf_get_n_channels(shown.p);
      if (alpha && want[3] != 255) continue;
      if (want[0] != got[0] || want[1] != got[1] || want[2] != got[2]) ++differing;
    }
  }
  return differing;
}

// The picture widget of a control: an image's own, a picture button's first
// child inside its alignment and box.
GtkWidget* PictureWidget(forms::Control& control) {
  if (dynamic_cast<forms::Image*>(&control) != nullptr) return forms::gtk::WidgetOf(control);
  GtkWidget* box = testing_gui::ButtonContentBox(forms::gtk::WidgetOf(control));
  GList* children = gtk_container_get_children(GTK_CONTAINER(box));
  GtkWidget* image = children != nullptr ? GTK_WIDGET(children->data) : nullptr;
  g_list_free(children);
  return image;
}

struct Picture {
  const char* control;
  const char* source;  // relative to the source tree
  int offset_x;        // where the picture starts inside its box
};

// The source of the picture drawn for `scale` device pixels to the pixel:
// "ui/pictures/former.jpg" at 2 is "ui/pictures/former@2x.jpg".
std::string ScaledSource(const std::string& source, int scale) {
  if (scale == 1) return source;
  const std::size_t dot = source.rfind('.');
  return source.substr(0, dot) + "@" + std::to_string(scale) + "x" + source.substr(dot);
}

// The 1x picture enlarged by repeating each pixel, as a toolkit blows up a
// picture it has no larger copy of.
Pixbuf PixelDoubled(GdkPixbuf* source, int scale) {
  return Pixbuf(gdk_pixbuf_scale_simple(source, gdk_pixbuf_get_width(source) * scale,
                                        gdk_pixbuf_get_height(source) * scale, GDK_INTERP_NEAREST));
}

// Checks every picture of `form` against its source, held and on screen.
void ExpectPictures(forms::Form& form, const std::vector<Picture>& pictures) {
  GtkWidget* window = forms::gtk::WidgetOf(form);
  const int scale = testing_gui::ScaleFactor(window);
  for (const Picture& p : pictures) {
    SCOPED_TRACE(std::string(form.Name()) + "." + p.control + " = " + p.source + " at " +
                 std::to_string(scale) + "x");
    auto* control = dynamic_cast<forms::Control*>(form.FindComponent(p.control));
    ASSERT_NE(control, nullptr);
    GtkWidget* image = PictureWidget(*control);
    ASSERT_NE(image, nullptr);
    Pixbuf source = DecodeSource(ScaledSource(p.source, scale));
    ASSERT_NE(source.p, nullptr);
    if (scale == 1) {
      ASSERT_EQ(gtk_image_get_storage_type(GTK_IMAGE(image)), GTK_IMAGE_PIXBUF);
      EXPECT_EQ(Compare(gtk_image_get_pixbuf(GTK_IMAGE(image)), source.p), "");
    }
    // At its size in logical pixels.
    const GtkRequisition shown = testing_gui::ShownPictureSize(image);
    EXPECT_EQ(shown.width * scale, gdk_pixbuf_get_width(source.p));
    EXPECT_EQ(shown.height * scale, gdk_pixbuf_get_height(source.p));
    // Where GTK drew the picture: a picture box at its top-left corner (or
    // centred), a button's picture centred in the picture widget.
    GtkAllocation a;
    gtk_widget_get_allocation(image, &a);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(gtk_widget_translate_coordinates(image, window, 0, 0, &x, &y));
    if (dynamic_cast<forms::Image*>(control) == nullptr) {
      x += (a.width - shown.width) / 2;
      y += (a.height - shown.height) / 2;
    } else {
      x += p.offset_x;
    }
    EXPECT_TRUE(testing_gui::RunUntil([&] {
      return DifferingOnScreen(window, x, y, source.p) == 0;
    })) << DifferingOnScreen(window, x, y, source.p)
        << " pixels differ on screen";
    if (scale > 1) {
      // Sharp: not the 1x picture with its pixels repeated. Of the pixels
      // the pictures cover, the drawn and the repeated ones differ in some
      // 4 to 24 percent (the 2x pictures' own check); one in a hundred is
      // plenty to tell them apart.
      Pixbuf one = DecodeSource(p.source);
      Pixbuf doubled = PixelDoubled(one.p, scale);
      const int pixels = gdk_pixbuf_get_width(source.p) * gdk_pixbuf_get_height(source.p);
      EXPECT_GT(DifferingOnScreen(window, x, y, doubled.p), pixels / 100)
          << "the screen shows the 1x picture pixel-doubled";
    }
  }
}

// The client area of `form` in device pixels, as the X server has it.
void ExpectDeviceSize(forms::Form& form, int width, int height) {
  GtkWidget* window = forms::gtk::WidgetOf(form);
  const int scale = testing_gui::ScaleFactor(window);
  EXPECT_TRUE(testing_gui::RunUntil([&] {
    const about_test::Rect r = about_test::ClientRect(window);
    return r.width == width * scale && r.height == height * scale;
  })) << form.Name()
      << " is " << about_test::ClientRect(window).width << " x "
      << about_test::ClientRect(window).height << " device pixels at scale " << scale;
}

class PicturesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    about_test::CreateProgramWindows();
    about_test::WatchForStrayModal();
    fMain->Show();
    // Placed by logical pixels, measured by the X server's device pixels.
    if (testing_gui::ScaleFactor(forms::gtk::WidgetOf(fMain)) == 1) {
      about_test::MoveWindowTo(forms::gtk::WidgetOf(fMain), 100, 100);
    }
    testing_gui::Settle();
  }
};

const std::vector<Picture> kMainWindowPictures = {{"Image1", "ui/pictures/former.jpg", 0},
                                                  {"Image2", "ui/pictures/resistors.jpg", 0},
                                                  {"Image3", "ui/pictures/ferrite.jpg", 0},
                                                  {"BitBtn1", "ui/pictures/close.png", 0},
                                                  {"BitBtn2", "ui/pictures/about.png", 0}};

TEST_F(PicturesTest, MainWindowShowsItsSourcePicturesUnchanged) {
  ExpectDeviceSize(*fMain, 578, 401);
  ExpectPictures(*fMain, kMainWindowPictures);
}

TEST_F(PicturesTest, AboutDialogShowsItsSourcePicturesUnchanged) {
  about_test::WhileModal driver([] {
    if (!about_test::AboutIsUp()) return false;
    ExpectDeviceSize(*fAbout, 441, 443);
    // 312 - 308 = 4 pixels around the centred photograph, half on each side.
    ExpectPictures(*fAbout, {{"Image1", "ui/pictures/info.png", 0},
                             {"Image2", "ui/pictures/warning.png", 0},
                             {"Image3", "ui/pictures/emblem.png", 0},
                             {"Image4", "ui/pictures/chokes.jpg", 2}});
    testing_gui::Key("Return");
    return true;
  });
  EXPECT_EQ(fAbout->ShowModal(), forms::mrOK);
  EXPECT_TRUE(driver.Done());
  EXPECT_FALSE(driver.Hung());
}

TEST_F(PicturesTest, ApplicationIconIsItsSourcePictureUnchanged) {
  Pixbuf source = DecodeSource("data/icons/chokecalc.png");
  EXPECT_EQ(Compare(forms::gtk::ApplicationIcon(), source.p), "");
  EXPECT_EQ(Compare(gtk_window_get_icon(GTK_WINDOW(forms::gtk::WidgetOf(fMain))), source.p), "");
}

// A desktop at scale 2 (or one that shows large icons) takes the icon drawn
// at that size rather than the 1x one enlarged.
TEST_F(PicturesTest, MainWindowCarriesTheIconAtBothSizes) {
  GtkWidget* window = forms::gtk::WidgetOf(fMain);
  GList* icons = gtk_window_get_icon_list(GTK_WINDOW(window));
  ASSERT_EQ(g_list_length(icons), 2U);
  Pixbuf one = DecodeSource("data/icons/chokecalc.png");
  Pixbuf two = DecodeSource("data/icons/chokecalc@2x.png");
  EXPECT_EQ(Compare(GDK_PIXBUF(g_list_nth_data(icons, 0)), one.p), "");
  EXPECT_EQ(Compare(GDK_PIXBUF(g_list_nth_data(icons, 1)), two.p), "");
  g_list_free(icons);
  // As the window manager gets them.
  EXPECT_TRUE(testing_gui::RunUntil([&] {
    return about_test::WindowIconSizes(window) ==
           (std::vector<std::pair<int, int>>{{64, 64}, {128, 128}});
  }));
}

// ---- The error icon of the message boxes

// The picture a message box shows beside its text: its one image that
// shows, outside its buttons.
GtkWidget* ShownIcon(GtkWidget* widget) {
  if (GTK_IS_BUTTON(widget) || !gtk_widget_get_visible(widget)) return nullptr;
  if (GTK_IS_IMAGE(widget)) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GtkWidget* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* l = children; l != nullptr && found == nullptr; l = l->next) {
    found = ShownIcon(GTK_WIDGET(l->data));
  }
  g_list_free(children);
  return found;
}

// The icon as the box shows it: its size in logical pixels and the width
// of the picture it holds in device pixels.
struct SeenIcon {
  bool found = false;
  int width = 0;
  int height = 0;
  int device_width = 0;
};

SeenIcon SeeIcon(GtkWidget* image) {
  SeenIcon seen;
  if (image == nullptr) return seen;
  seen.found = true;
#if GTK_CHECK_VERSION(3, 0, 0)
  const GtkRequisition size = testing_gui::ShownPictureSize(image);
  seen.width = size.width;
  seen.height = size.height;
  cairo_surface_t* surface = nullptr;
  if (gtk_image_get_storage_type(GTK_IMAGE(image)) == GTK_IMAGE_SURFACE) {
    g_object_get(image, "surface", &surface, nullptr);
  }
  if (surface != nullptr) {
    seen.device_width = cairo_image_surface_get_width(surface);
    cairo_surface_destroy(surface);
  } else {
    seen.device_width = seen.width;
  }
#else
  // GTK+ 2 shows its stock picture for the message type.
  if (gtk_image_get_storage_type(GTK_IMAGE(image)) == GTK_IMAGE_STOCK) {
    gchar* stock = nullptr;
    GtkIconSize icon_size = GTK_ICON_SIZE_INVALID;
    gtk_image_get_stock(GTK_IMAGE(image), &stock, &icon_size);
    gtk_icon_size_lookup(icon_size, &seen.width, &seen.height);
    seen.device_width = seen.width;
  }
#endif
  return seen;
}

class ErrorIconTest : public PicturesTest {
 protected:
  // Runs `open`, which shows one error box; records the box's icon, checks
  // it against `expect` while the box is up and answers the box.
  SeenIcon Run(const std::function<void()>& open, testing_gui::Answer answer,
               const std::function<void(GtkWidget* dialog, GtkWidget* icon)>& expect = {}) {
    testing_gui::DialogWatcher watcher({answer});
    SeenIcon seen;
    watcher.SetOnDialog([&](GtkWidget* dialog) {
      GtkWidget* icon = ShownIcon(gtk_dialog_get_content_area(GTK_DIALOG(dialog)));
      seen = SeeIcon(icon);
      if (expect && icon != nullptr) expect(dialog, icon);
    });
    open();
    EXPECT_EQ(watcher.Seen().size(), 1U);
    return seen;
  }
};

// Every message box and the error report: the icon at the size of a
// dialog's icon, drawn for the screen's scale.
TEST_F(ErrorIconTest, EveryErrorBoxShowsTheErrorIconSharp) {
  const int scale = testing_gui::ScaleFactor(forms::gtk::WidgetOf(fMain));
  struct Case {
    const char* what;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"message box",
       [] { forms::App().MessageBox("Only numbers are allowed!", "Input error", 16); }},
      {"error report",
       [] { forms::App().HandleException(std::make_exception_ptr(std::runtime_error("Boom"))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(scale) + "x");
    // Return answers OK, the default, in both.
    const SeenIcon seen = Run(c.open, testing_gui::Answer::ReturnKey);
    ASSERT_TRUE(seen.found) << "no icon";
    EXPECT_EQ(seen.width, 48);
    EXPECT_EQ(seen.height, 48);
    EXPECT_EQ(seen.device_width, 48 * scale);
  }
  EXPECT_FALSE(forms::App().Terminated());
}

#if GTK_CHECK_VERSION(3, 0, 0)
// An icon theme without "dialog-error" at the box's size (Adwaita 44 and
// later keep only the symbolic one): the program's own error sign, drawn
// for the scale, rather than a smaller picture enlarged.
TEST_F(ErrorIconTest, ThemeWithoutTheIconGivesTheProgramsOwn) {
  GtkIconTheme* theme = gtk_icon_theme_get_default();
  gchar** saved = nullptr;
  gint saved_count = 0;
  gtk_icon_theme_get_search_path(theme, &saved, &saved_count);
  const std::string empty = testing::TempDir() + "no-icon-themes";
  g_mkdir_with_parents(empty.c_str(), 0700);
  const gchar* only_empty[] = {empty.c_str()};
  // What is left is GTK's own last resort, 16 pixels wide.
  gtk_icon_theme_set_search_path(theme, only_empty, 1);

  const int scale = testing_gui::ScaleFactor(forms::gtk::WidgetOf(fMain));
  Pixbuf source = DecodeSource(ScaledSource("ui/pictures/error.png", scale));
  Pixbuf one = DecodeSource("ui/pictures/error.png");
  Pixbuf doubled = PixelDoubled(one.p, scale);
  int differing = -1;
  int differing_from_doubled = -1;
  const SeenIcon seen =
      Run([] { forms::App().MessageBox("Only numbers are allowed!", "Input error", 16); },
          testing_gui::Answer::ReturnKey,
          [&](GtkWidget* dialog, GtkWidget* icon) {
            const GtkRequisition size = testing_gui::ShownPictureSize(icon);
            GtkAllocation a;
            gtk_widget_get_allocation(icon, &a);
            int x = 0;
            int y = 0;
            if (!gtk_widget_translate_coordinates(icon, dialog, 0, 0, &x, &y)) return;
            x += (a.width - size.width) / 2;
            y += (a.height - size.height) / 2;
            testing_gui::RunUntil([&] {
              differing = DifferingOnScreen(dialog, x, y, source.p);
              return differing == 0;
            });
            differing_from_doubled = DifferingOnScreen(dialog, x, y, doubled.p);
          });
  gtk_icon_theme_set_search_path(theme, const_cast<const gchar**>(saved), saved_count);
  g_strfreev(saved);

  ASSERT_TRUE(seen.found) << "no icon";
  EXPECT_EQ(seen.width, 48);
  EXPECT_EQ(seen.device_width, 48 * scale);
  EXPECT_EQ(differing, 0) << "pixels on screen differ from ui/pictures/error.png at " << scale
                          << "x";
  if (scale > 1) {
    EXPECT_GT(differing_from_doubled, 48 * scale * 48 * scale / 100)
        << "the screen shows the 1x picture pixel-doubled";
  }
}
#endif

#if GTK_CHECK_VERSION(3, 0, 0)
// A desktop's settings daemon (xsettingsd, as GNOME's and Xfce's settings
// daemons do) telling the X11 clients a window scale factor, changed while
// it runs as a user's change of the desktop's scale is.
class DesktopScale {
 public:
  explicit DesktopScale(int scale) {
    dir_ = g_dir_make_tmp("chokecalc-xsettings-XXXXXX", nullptr);
    config_ = std::string(dir_ != nullptr ? dir_ : "/nonexistent") + "/xsettingsd.conf";
    Write(scale);
    gchar* argv[] = {const_cast<gchar*>("xsettingsd"), const_cast<gchar*>("-c"),
                     const_cast<gchar*>(config_.c_str()), nullptr};
    GError* error = nullptr;
    started_ = g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &pid_,
                             &error) != FALSE;
    if (error != nullptr) {
      ADD_FAILURE() << "xsettingsd: " << error->message;
      g_error_free(error);
    }
  }
  ~DesktopScale() {
    if (started_) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    g_remove(config_.c_str());
    if (dir_ != nullptr) g_rmdir(dir_);
    g_free(dir_);
  }
  DesktopScale(const DesktopScale&) = delete;
  DesktopScale& operator=(const DesktopScale&) = delete;

  bool Started() const { return started_; }
  // The daemon reads its settings again on SIGHUP and tells the clients.
  void Change(int scale) {
    Write(scale);
    if (started_) kill(pid_, SIGHUP);
  }

 private:
  void Write(int scale) {
    const std::string text = "Gdk/WindowScalingFactor " + std::to_string(scale) + "\n";
    ASSERT_TRUE(g_file_set_contents(config_.c_str(), text.c_str(), -1, nullptr));
  }
  gchar* dir_ = nullptr;
  std::string config_;
  GPid pid_ = 0;
  bool started_ = false;
};

// A window that is open when the desktop's scale factor changes (as when it
// moves to a screen of another scale) takes the pictures drawn for the new
// scale, and back again.
TEST_F(PicturesTest, AScaleChangeWhileShownBringsThePicturesDrawnForIt) {
  if (g_getenv("GDK_SCALE") != nullptr) GTEST_SKIP() << "GDK_SCALE fixes the scale factor";
  GtkWidget* window = forms::gtk::WidgetOf(fMain);
  ASSERT_EQ(testing_gui::ScaleFactor(window), 1);
  ExpectPictures(*fMain, kMainWindowPictures);
  {
    DesktopScale desktop(2);
    ASSERT_TRUE(desktop.Started());
    ASSERT_TRUE(testing_gui::RunUntil([window] { return testing_gui::ScaleFactor(window) == 2; }))
        << "GDK did not take the settings daemon's scale factor";
    testing_gui::Settle();
    ExpectDeviceSize(*fMain, 578, 401);
    ExpectPictures(*fMain, kMainWindowPictures);
    desktop.Change(1);
    ASSERT_TRUE(testing_gui::RunUntil([window] { return testing_gui::ScaleFactor(window) == 1; }));
    testing_gui::Settle();
    ExpectDeviceSize(*fMain, 578, 401);
    ExpectPictures(*fMain, kMainWindowPictures);
  }
}
#endif

}  // namespace
