// SPDX-License-Identifier: MIT
// Both windows under the desktop fonts people use, at their usual sizes and
// one size up, in both languages, with the counts of a large inductance:
// judged from the widgets' real allocations, not from the layout code, no
// text may overlap another control or cross its panel's or window's edge,
// and a button's or entry's text must fit inside it. At the design font
// (DejaVu Sans 10) nothing has moved. Run at 96 and 144 dpi; prints the
// window sizes each font gives, and leaves screenshots at DejaVu Sans 12.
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
  GdkRectangle r = InWindow(w);
  return name + " at " + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
         std::to_string(r.width) + "x" + std::to_string(r.height);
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
      EXPECT_TRUE(Inside(r, room))
          << what << ": " << Describe(c) << " crosses the edge of " << Describe(parent);
      EXPECT_TRUE(Inside(r, whole)) << what << ": " << Describe(c) << " crosses the window's edge";
      for (GtkWidget* other : controls) {
        if (other == c || other == parent || GTK_IS_FIXED(other)) continue;
        EXPECT_FALSE(Intersect(r, InWindow(other)))
            << what << ": " << Describe(c) << " overlaps " << Describe(other);
      }
    } else if (GTK_IS_BUTTON(c)) {
      // The caption (and picture) needs its natural size inside the frame.
      GtkWidget* content = gtk_bin_get_child(GTK_BIN(c));
      if (content == nullptr) continue;
      GtkRequisition natural;
      gtk_widget_size_request(content, &natural);
      const GtkStyle* style = gtk_widget_get_style(c);
      EXPECT_LE(natural.width, r.width - 2 * style->xthickness) << what << ": " << Describe(c);
      EXPECT_LE(natural.height, r.height - 2 * style->ythickness) << what << ": " << Describe(c);
      EXPECT_TRUE(Inside(r, room)) << what << ": " << Describe(c) << " crosses its container";
    } else if (GTK_IS_ENTRY(c)) {
      // The entry's own request is its frame around one line of text.
      gint set_width = -1;
      gint set_height = -1;
      gtk_widget_get_size_request(c, &set_width, &set_height);
      gtk_widget_set_size_request(c, -1, -1);
      GtkRequisition natural;
      gtk_widget_size_request(c, &natural);
      gtk_widget_set_size_request(c, set_width, set_height);
      EXPECT_LE(natural.height, r.height) << what << ": text of " << Describe(c) << " is cut";
      EXPECT_TRUE(Inside(r, room)) << what << ": " << Describe(c) << " crosses its container";
    }
  }
}

void Screenshot(forms::Form& form, const std::string& name) {
  testing_gui::RunUntil([] { return false; }, 300);
  const std::string file = std::string(CHOKECALC_SCREENSHOT_DIR) + "/" + name + ".png";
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

struct Size {
  int width;
  int height;
};

Size ClientSize(forms::Form& form) {
  GtkAllocation a;
  gtk_widget_get_allocation(gtk_bin_get_child(GTK_BIN(forms::gtk::WidgetOf(form))), &a);
  return {a.width, a.height};
}

class DesktopFont : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() { i18n::RegisterCatalogs(); }
  void SetUp() override {
    gtk_settings_set_string_property(gtk_settings_get_default(), "gtk-font-name", GetParam(),
                                     "desktop_font_test");
    forms::App().CreateForm(fMain);
    forms::App().CreateForm(fAbout);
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
  testing_gui::Settle();
  const Size main_size = ClientSize(*fMain);
  const Size about_size = ClientSize(*fAbout);
  std::printf("%s at %d dpi: main window %d x %d, About dialog %d x %d\n", font.c_str(), dpi,
              main_size.width, main_size.height, about_size.width, about_size.height);
  const bool shots = font == "DejaVu Sans 12";
  for (const char* language : {"ru", "en"}) {
    if (std::string(language) == "en") {
      ASSERT_TRUE(i18n::TranslateFromResource("project1.en"));
      testing_gui::Settle();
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
    if (shots) {
      const std::string tail = FileName(font) + "-" + language + "-" + std::to_string(dpi) + "dpi";
      // Each window alone on the screen: without a window manager the
      // dialog would cover the main window in the picture.
      fAbout->Hide();
      Screenshot(*fMain, "main-window-" + tail);
      // Centred over a main window in the top-left corner, the taller
      // dialog would start above the screen.
      gtk_window_move(GTK_WINDOW(forms::gtk::WidgetOf(fMain)), 200, 200);
      testing_gui::Settle();
      fAbout->Show();
      Screenshot(*fAbout, "about-dialog-" + tail);
    }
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

INSTANTIATE_TEST_SUITE_P(Fonts, DesktopFont,
                         ::testing::Values("DejaVu Sans 10", "DejaVu Sans 11", "DejaVu Sans 12",
                                           "Noto Sans 10", "Noto Sans 11", "Noto Sans 12",
                                           "Cantarell 10", "Cantarell 11", "Cantarell 12",
                                           "Liberation Sans 10", "Liberation Sans 11",
                                           "Liberation Sans 12"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           std::string name = param.param;
                           for (char& c : name) {
                             if (c == ' ') c = '_';
                           }
                           return name;
                         });

}  // namespace
