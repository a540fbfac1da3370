// SPDX-License-Identifier: MIT
// Both windows under the desktop fonts people use, at their usual sizes and
// one size up, in both languages, with the counts of a large inductance:
// judged from the widgets' real allocations and the ink of the labels'
// glyphs as the labels draw them, not from the layout code, no text may
// overlap another control or cross its panel's or window's edge, and a
// button's or entry's text must fit inside it. At the usual sizes of the
// four fonts both windows keep the sizes the resolution gives them, written
// out in a table, in Russian and in English and across language switches.
// Each run checks that fontconfig loaded the family asked for. Run at 96,
// 120, 144, 168 and 192 dpi; prints the window sizes each font gives, and
// leaves screenshots at DejaVu Sans 10 and 12.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/form.h"
#include "i18n/catalogs.h"
#include "i18n/translate.h"
#include "tests/forms/gui_support.h"
#include "ui/about_dialog.h"
#include "ui/main_window.h"

namespace {

using ui::fAbout;
using ui::fMain;

// A widget's rectangle in its top-level window's client coordinates.
GdkRectangle InWindow(GtkWidget* widget) {
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  gint x = 0;
  gint y = 0;
  gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y);
  return {x, y, a.width, a.height};
}

// Where a label's glyphs really put ink, in its window's client
// coordinates: its text layout where the label draws it, trimmed to the ink.
GdkRectangle InkInWindow(GtkWidget* label) {
  PangoRectangle ink;
  pango_layout_get_pixel_extents(gtk_label_get_layout(GTK_LABEL(label)), &ink, nullptr);
  // The layout's place and the allocation are both in the coordinates of
  // the window the label draws on.
  gint x = 0;
  gint y = 0;
  gtk_label_get_layout_offsets(GTK_LABEL(label), &x, &y);
  GtkAllocation a;
  gtk_widget_get_allocation(label, &a);
  const GdkRectangle box = InWindow(label);
  return {box.x + x - a.x + ink.x, box.y + y - a.y + ink.y, ink.width, ink.height};
}

// What a control covers on the screen: a label its ink, others their box.
GdkRectangle Covered(GtkWidget* widget) {
  return GTK_IS_LABEL(widget) ? InkInWindow(widget) : InWindow(widget);
}

bool Intersect(const GdkRectangle& a, const GdkRectangle& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Inside(const GdkRectangle& inner, const GdkRectangle& outer) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

std::string Describe(GtkWidget* w) {
  std::string name = G_OBJECT_TYPE_NAME(w);
  if (GTK_IS_LABEL(w)) name += " \"" + std::string(gtk_label_get_text(GTK_LABEL(w))) + "\"";
  if (GTK_IS_BUTTON(w) && gtk_button_get_label(GTK_BUTTON(w)) != nullptr) {
    name += " \"" + std::string(gtk_button_get_label(GTK_BUTTON(w))) + "\"";
  }
  const GdkRectangle r = Covered(w);
  return name + (GTK_IS_LABEL(w) ? " inked at " : " at ") + std::to_string(r.x) + "," +
         std::to_string(r.y) + " " + std::to_string(r.width) + "x" + std::to_string(r.height);
}

// Every control placed on the window or on a panel: the children of the
// window's fixed containers, panels included, in placing order.
void Controls(GtkWidget* fixed, std::vector<GtkWidget*>& out) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(fixed));
  for (GList* l = children; l != nullptr; l = l->next) {
    auto* child = GTK_WIDGET(l->data);
    if (!gtk_widget_get_visible(child)) continue;
    out.push_back(child);
    if (GTK_IS_FIXED(child)) Controls(child, out);
  }
  g_list_free(children);
}

// Checks one shown window; `what` names the case in failures.
void CheckWindow(forms::Form& form, const std::string& what) {
  GtkWidget* window = forms::gtk::WidgetOf(form);
  GtkWidget* client = gtk_bin_get_child(GTK_BIN(window));
  std::vector<GtkWidget*> controls;
  Controls(client, controls);
  const GdkRectangle whole = InWindow(client);
  for (GtkWidget* c : controls) {
    GtkWidget* parent = gtk_widget_get_parent(c);
    GdkRectangle room = InWindow(parent);
    if (parent != client) {
      // A panel's two one-pixel bevels are its edge.
      room = {room.x + 2, room.y + 2, room.width - 4, room.height - 4};
    }
    const GdkRectangle r = InWindow(c);
    if (GTK_IS_LABEL(c)) {
      // The glyphs' ink: the blank advance after a text's last letter and
      // the line's leading cover nothing.
      const GdkRectangle ink = InkInWindow(c);
      EXPECT_TRUE(Inside(ink, room))
          << what << ": " << Describe(c) << " crosses the edge of " << Describe(parent);
      EXPECT_TRUE(Inside(ink, whole))
          << what << ": " << Describe(c) << " crosses the window's edge";
      for (GtkWidget* other : controls) {
        if (other == c || other == parent || GTK_IS_FIXED(other)) continue;
        EXPECT_FALSE(Intersect(ink, Covered(other)))
            << what << ": " << Describe(c) << " overlaps " << Describe(other);
      }
    } else if (GTK_IS_BUTTON(c)) {
      // The caption (and picture) needs its natural size inside the frame.
      GtkWidget* content = gtk_bin_get_child(GTK_BIN(c));
      if (content == nullptr) continue;
      const GtkRequisition natural = testing_gui::NaturalRequest(content);
      const GtkRequisition frame = testing_gui::FrameThickness(c);
      EXPECT_LE(natural.width, r.width - 2 * frame.width) << what << ": " << Describe(c);
      EXPECT_LE(natural.height, r.height - 2 * frame.height) << what << ": " << Describe(c);
      EXPECT_TRUE(Inside(r, room)) << what << ": " << Describe(c) << " crosses its container";
    } else if (GTK_IS_ENTRY(c)) {
      // The entry's own request is its frame around one line of text.
      const GtkRequisition natural = testing_gui::NaturalRequest(c);
      EXPECT_LE(natural.height, r.height) << what << ": text of " << Describe(c) << " is cut";
      EXPECT_TRUE(Inside(r, room)) << what << ": " << Describe(c) << " crosses its container";
    }
  }
}

void Screenshot(forms::Form& form, const std::string& name) {
  testing_gui::RunUntil([] { return false; }, 300);
  // At a scale factor the picture has the screen's device pixels.
  const int scale = testing_gui::ScaleFactor(forms::gtk::WidgetOf(form));
  const std::string file = std::string(CHOKECALC_SCREENSHOT_DIR) + "/" + name +
                           (scale > 1 ? "-scale" + std::to_string(scale) : "") + ".png";
  const std::string command = "import -window " +
                              std::to_string(testing_gui::WindowXid(forms::gtk::WidgetOf(form))) +
                              " '" + file + "'";
  g_mkdir_with_parents(CHOKECALC_SCREENSHOT_DIR, 0755);
  gint status = -1;
  ASSERT_TRUE(g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, &status, nullptr));
  EXPECT_EQ(status, 0) << command;
}

std::string FileName(std::string text) {
  for (char& c : text) {
    if (c == ' ') c = '-';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Pictures of both windows, each alone on the screen (without a window
// manager the dialog would cover the main window in the picture), named
// after `tail`. Leaves the About dialog showing over the moved main window.
void ScreenshotBoth(const std::string& tail) {
  fAbout->Hide();
  Screenshot(*fMain, "main-window-" + tail);
  // Centred over a main window in the top-left corner, the taller dialog
  // would start above the screen.
  gtk_window_move(GTK_WINDOW(forms::gtk::WidgetOf(fMain)), 200, 200);
  testing_gui::Settle();
  fAbout->Show();
  Screenshot(*fAbout, "about-dialog-" + tail);
}

struct Size {
  int width;
  int height;
};

Size ClientSize(forms::Form& form) {
  GtkAllocation a;
  gtk_widget_get_allocation(gtk_bin_get_child(GTK_BIN(forms::gtk::WidgetOf(form))), &a);
  return {a.width, a.height};
}

// Waits until the toolkit has given both windows the size the program set.
void WaitForWindowSizes() {
  testing_gui::Settle();
  testing_gui::RunUntil([] {
    const Size main = ClientSize(*fMain);
    const Size about = ClientSize(*fAbout);
    return main.width == fMain->ClientWidth() && main.height == fMain->ClientHeight() &&
           about.width == fAbout->ClientWidth() && about.height == fAbout->ClientHeight();
  });
}

std::string Family(const char* font) {
  PangoFontDescription* desc = pango_font_description_from_string(font);
  std::string family = pango_font_description_get_family(desc);
  pango_font_description_free(desc);
  return family;
}

class DesktopFont : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() { i18n::RegisterCatalogs(); }
  void SetUp() override {
    testing_gui::SetDesktopFont(GetParam());
    forms::App().CreateForm(fMain);
    forms::App().CreateForm(fAbout);
    // A font that is not installed would quietly test fontconfig's fallback.
    ASSERT_EQ(testing_gui::LoadedFontFamily(forms::gtk::WidgetOf(fMain->Label1)),
              Family(GetParam()))
        << "the desktop font \"" << GetParam()
        << "\" is not what the windows got: is its font package installed?";
  }
  void TearDown() override {
    delete fAbout;
    fAbout = nullptr;
    delete fMain;
    fMain = nullptr;
  }
};

TEST_P(DesktopFont, EveryTextFitsInBothWindowsAndLanguages) {
  const std::string font = GetParam();
  const int dpi = forms::App().ScreenPixelsPerInch();
  fMain->Show();
  // The largest counts the entries allow: nine digits of inductance.
  fMain->LDest->SetText("999999999");
  fAbout->Show();
  WaitForWindowSizes();
  const Size main_size = ClientSize(*fMain);
  const Size about_size = ClientSize(*fAbout);
  std::printf("%s at %d dpi: main window %d x %d, About dialog %d x %d\n", font.c_str(), dpi,
              main_size.width, main_size.height, about_size.width, about_size.height);
  const bool shots = font == "DejaVu Sans 12";
  for (const char* language : {"ru", "en"}) {
    if (std::string(language) == "en") {
      ASSERT_TRUE(i18n::TranslateFromResource("project1.en"));
      WaitForWindowSizes();
      const Size main_en = ClientSize(*fMain);
      const Size about_en = ClientSize(*fAbout);
      if (main_en.width != main_size.width || about_en.width != about_size.width) {
        std::printf("  in English: main window %d x %d, About dialog %d x %d\n", main_en.width,
                    main_en.height, about_en.width, about_en.height);
      }
    }
    const std::string what = font + ", " + language + ", " + std::to_string(dpi) + " dpi";
    CheckWindow(*fMain, "main window, " + what);
    CheckWindow(*fAbout, "About dialog, " + what);
    if (shots) ScreenshotBoth(FileName(font) + "-" + language + "-" + std::to_string(dpi) + "dpi");
  }
  // Both windows grew alike, and never below the resolution's size.
  const double scale = dpi / 96.0;
  EXPECT_GE(main_size.width, forms::RoundScaled(578 * scale));
  EXPECT_GE(about_size.width, forms::RoundScaled(441 * scale));
  if (font == "DejaVu Sans 10") {
    // The design font: nothing moves.
    EXPECT_EQ(main_size.width, forms::RoundScaled(578 * scale));
    EXPECT_EQ(main_size.height, forms::RoundScaled(401 * scale));
    EXPECT_EQ(about_size.width, forms::RoundScaled(441 * scale));
    EXPECT_EQ(about_size.height, forms::RoundScaled(443 * scale));
  }
}

std::string TestName(const ::testing::TestParamInfo<const char*>& param) {
  std::string name = param.param;
  for (char& c : name) {
    if (c == ' ' || c == '-') c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Fonts, DesktopFont,
                         ::testing::Values("DejaVu Sans 10", "DejaVu Sans 11", "DejaVu Sans 12",
                                           "Noto Sans 10", "Noto Sans 11", "Noto Sans 12",
                                           "Cantarell 10", "Cantarell 11", "Cantarell 12",
                                           "Liberation Sans 10", "Liberation Sans 11",
                                           "Liberation Sans 12"),
                         &TestName);

// The client sizes of both windows.
struct WindowSizes {
  int main_width;
  int main_height;
  int about_width;
  int about_height;
};

struct DefaultFontCase {
  const char* font;
  int dpi;
  // As the windows come up, in Russian.
  WindowSizes first;
  // From the first switch to English on, in either language: a window that
  // grew for a language keeps its size.
  WindowSizes after_english;
};

// The usual desktop fonts (Debian's and Xfce's DejaVu Sans 10, KDE's Noto
// Sans 10, GNOME's Cantarell 11, Arial's metrics in Liberation Sans 11):
// the windows keep the size the resolution gives them, 578 x 401 and
// 441 x 443 times dpi / 96, rounded to nearest, ties to even.
//
// One exception: at 120 dpi (a 16.7-pixel DejaVu Sans) the glyph positions,
// each rounded to a whole pixel, make the About dialog's last English line
// of advice ("The winding is turn by turn, ...") 476 pixels of ink long,
// where its panel leaves 470 inside the bevels: the dialog grows by 2 %
// rather than let the text run over the panel's edge.
constexpr DefaultFontCase kDefaultFontCases[] = {
    {"DejaVu Sans 10", 96, {578, 401, 441, 443}, {578, 401, 441, 443}},
    {"DejaVu Sans 10", 120, {722, 501, 551, 554}, {722, 501, 562, 565}},
    {"DejaVu Sans 10", 144, {867, 602, 662, 664}, {867, 602, 662, 664}},
    {"DejaVu Sans 10", 168, {1012, 702, 772, 775}, {1012, 702, 772, 775}},
    {"DejaVu Sans 10", 192, {1156, 802, 882, 886}, {1156, 802, 882, 886}},
    {"Noto Sans 10", 96, {578, 401, 441, 443}, {578, 401, 441, 443}},
    {"Noto Sans 10", 120, {722, 501, 551, 554}, {722, 501, 551, 554}},
    {"Noto Sans 10", 144, {867, 602, 662, 664}, {867, 602, 662, 664}},
    {"Noto Sans 10", 168, {1012, 702, 772, 775}, {1012, 702, 772, 775}},
    {"Noto Sans 10", 192, {1156, 802, 882, 886}, {1156, 802, 882, 886}},
    {"Cantarell 11", 96, {578, 401, 441, 443}, {578, 401, 441, 443}},
    {"Cantarell 11", 120, {722, 501, 551, 554}, {722, 501, 551, 554}},
    {"Cantarell 11", 144, {867, 602, 662, 664}, {867, 602, 662, 664}},
    {"Cantarell 11", 168, {1012, 702, 772, 775}, {1012, 702, 772, 775}},
    {"Cantarell 11", 192, {1156, 802, 882, 886}, {1156, 802, 882, 886}},
    {"Liberation Sans 11", 96, {578, 401, 441, 443}, {578, 401, 441, 443}},
    {"Liberation Sans 11", 120, {722, 501, 551, 554}, {722, 501, 551, 554}},
    {"Liberation Sans 11", 144, {867, 602, 662, 664}, {867, 602, 662, 664}},
    {"Liberation Sans 11", 168, {1012, 702, 772, 775}, {1012, 702, 772, 775}},
    {"Liberation Sans 11", 192, {1156, 802, 882, 886}, {1156, 802, 882, 886}},
};

class DefaultDesktopFont : public DesktopFont {};

TEST_P(DefaultDesktopFont, WindowsKeepTheResolutionsSizesAcrossLanguageSwitches) {
  const std::string font = GetParam();
  const int dpi = forms::App().ScreenPixelsPerInch();
  const DefaultFontCase* expected = nullptr;
  for (const DefaultFontCase& c : kDefaultFontCases) {
    if (c.font == font && c.dpi == dpi) expected = &c;
  }
  ASSERT_NE(expected, nullptr) << "no sizes for " << font << " at " << dpi
                               << " dpi: run at 96, 120, 144, 168 or 192 dpi";
  fMain->Show();
  fAbout->Show();
  const bool shots = font == "DejaVu Sans 10";
  struct Step {
    const char* language;
    const char* catalog;  // nullptr: the windows as created
    const WindowSizes& sizes;
  };
  const Step steps[] = {
      {"ru", nullptr, expected->first},
      {"en", "project1.en", expected->after_english},
      {"ru", "project1.ru", expected->after_english},
      {"en", "project1.en", expected->after_english},
  };
  int step_number = 0;
  for (const Step& step : steps) {
    ++step_number;
    if (step.catalog != nullptr) {
      ASSERT_TRUE(i18n::TranslateFromResource(step.catalog));
    }
    WaitForWindowSizes();
    const std::string what = font + ", " + std::to_string(dpi) + " dpi, step " +
                             std::to_string(step_number) + " (" + step.language + ")";
    const Size main = ClientSize(*fMain);
    const Size about = ClientSize(*fAbout);
    EXPECT_EQ(main.width, step.sizes.main_width) << "main window, " << what;
    EXPECT_EQ(main.height, step.sizes.main_height) << "main window, " << what;
    EXPECT_EQ(about.width, step.sizes.about_width) << "About dialog, " << what;
    EXPECT_EQ(about.height, step.sizes.about_height) << "About dialog, " << what;
    CheckWindow(*fMain, "main window, " + what);
    CheckWindow(*fAbout, "About dialog, " + what);
    if (shots && step_number <= 2) {
      ScreenshotBoth(FileName(font) + "-" + step.language + "-" + std::to_string(dpi) + "dpi");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(UsualSizes, DefaultDesktopFont,
                         ::testing::Values("DejaVu Sans 10", "Noto Sans 10", "Cantarell 11",
                                           "Liberation Sans 11"),
                         &TestName);

#if GTK_CHECK_VERSION(3, 0, 0)
// GTK 3 themes give entries and buttons minimum sizes and paddings of their
// own (Adwaita: an entry 150 x 34 at least); the windows keep every control
// at its layout's bounds under each of the themes Debian ships for GTK 3
// desktops, with every text readable and nothing overlapping, in both
// languages.
//
// GTK falls back to Adwaita without a word when it finds no theme of the
// name asked for, so a theme the release does not ship (Materia is gone from
// Debian 13) would pass under Adwaita's looks: it is skipped, by name.
bool ThemeInstalled(const std::string& name) {
  const std::string builtin = "/org/gtk/libgtk/theme/" + name + "/gtk.css";
  if (g_resources_get_info(builtin.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr,
                           nullptr)) {
    return true;
  }
  std::vector<std::string> dirs = {std::string(g_get_user_data_dir()) + "/themes",
                                   std::string(g_get_home_dir()) + "/.themes"};
  for (const gchar* const* dir = g_get_system_data_dirs(); *dir != nullptr; ++dir) {
    dirs.push_back(std::string(*dir) + "/themes");
  }
  for (const std::string& dir : dirs) {
    if (g_file_test((dir + "/" + name + "/gtk-3.0/gtk.css").c_str(), G_FILE_TEST_IS_REGULAR)) {
      return true;
    }
  }
  return false;
}

class Theme : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() { i18n::RegisterCatalogs(); }
  void SetUp() override {
    if (forms::App().ScreenPixelsPerInch() != 96) GTEST_SKIP() << "the themes at 96 dpi only";
    if (!ThemeInstalled(GetParam())) {
      GTEST_SKIP() << "theme " << GetParam() << " is not installed";
    }
    std::printf("theme %s is installed: tried\n", GetParam());
    testing_gui::SetDesktopFont("DejaVu Sans 10");
    g_object_set(gtk_settings_get_default(), "gtk-theme-name", GetParam(), nullptr);
    gchar* now = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-theme-name", &now, nullptr);
    ASSERT_STREQ(now, GetParam());
    g_free(now);
    forms::App().CreateForm(fMain);
    forms::App().CreateForm(fAbout);
  }
  void TearDown() override {
    delete fAbout;
    fAbout = nullptr;
    delete fMain;
    fMain = nullptr;
    g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", nullptr);
  }
};

// Every control's place and size in the toolkit against the window layer's
// own; a label's size is its text's.
void ExpectLayoutBounds(forms::Form& form, const std::string& what) {
  std::vector<GtkWidget*> controls;
  Controls(gtk_bin_get_child(GTK_BIN(forms::gtk::WidgetOf(form))), controls);
  for (GtkWidget* c : controls) {
    const forms::Control* control = forms::gtk::ControlOf(c);
    ASSERT_NE(control, nullptr) << what << ": " << Describe(c);
    GtkAllocation a;
    gtk_widget_get_allocation(c, &a);
    GtkAllocation parent;
    gtk_widget_get_allocation(gtk_widget_get_parent(c), &parent);
    const bool on_panel =
        gtk_widget_get_parent(c) != gtk_bin_get_child(GTK_BIN(forms::gtk::WidgetOf(form)));
    const int x = a.x - (on_panel ? parent.x : 0);
    const int y = a.y - (on_panel ? parent.y : 0);
    EXPECT_EQ(x, control->Left()) << what << ": " << control->Name();
    EXPECT_EQ(y, control->Top()) << what << ": " << control->Name();
    if (GTK_IS_LABEL(c)) continue;
    EXPECT_EQ(a.width, control->Width()) << what << ": " << control->Name();
    EXPECT_EQ(a.height, control->Height()) << what << ": " << control->Name();
  }
}

TEST_P(Theme, ControlsKeepTheirLayoutBoundsAndTextsStayReadable) {
  const std::string theme = GetParam();
  fMain->Show();
  fMain->LDest->SetText("999999999");
  fAbout->Show();
  for (const char* language : {"ru", "en"}) {
    if (std::string(language) == "en") {
      ASSERT_TRUE(i18n::TranslateFromResource("project1.en"));
    }
    WaitForWindowSizes();
    const std::string what = theme + ", " + language;
    EXPECT_EQ(ClientSize(*fMain).width, 578) << what;
    EXPECT_EQ(ClientSize(*fMain).height, 401) << what;
    EXPECT_EQ(ClientSize(*fAbout).width, 441) << what;
    EXPECT_EQ(ClientSize(*fAbout).height, 443) << what;
    ExpectLayoutBounds(*fMain, "main window, " + what);
    ExpectLayoutBounds(*fAbout, "About dialog, " + what);
    CheckWindow(*fMain, "main window, " + what);
    CheckWindow(*fAbout, "About dialog, " + what);
    ScreenshotBoth("theme-" + FileName(theme.c_str()) + "-" + language);
  }
}

INSTANTIATE_TEST_SUITE_P(DebianThemes, Theme,
                         ::testing::Values("Adwaita", "Adwaita-dark", "HighContrast", "Materia",
                                           "Materia-dark", "Materia-compact", "Arc", "Arc-Dark"),
                         &TestName);
#endif

}  // namespace
