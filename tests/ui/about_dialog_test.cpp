// SPDX-License-Identifier: MIT
// The About dialog at the design resolution, on real GTK+ 2 widgets under
// Xvfb: its layout (controls, texts byte for byte, fonts, pictures, the OK
// button) and every way of closing it, driven with real keys and clicks.
#include <gtest/gtest.h>

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/form.h"
#include "forms/std_controls.h"
#include "tests/forms/gui_support.h"
#include "tests/ui/about_dialog_support.h"
#include "ui/about_dialog.h"
#include "ui/main_window.h"

namespace {

using about_test::WhileModal;
using ui::fAbout;

class AboutDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    about_test::CreateProgramWindows();
    about_test::WatchForStrayModal();
    ui::fMain->Show();
    // Away from the screen's edges, so the dialog centred over it is all
    // on the screen.
    about_test::MoveWindowTo(forms::gtk::WidgetOf(ui::fMain), 100, 100);
    testing_gui::Settle();
  }
  void SetUp() override {
    // Positions are compared without frames, and the focus is handed over
    // by the tests themselves.
    ASSERT_FALSE(about_test::WindowManagerRuns()) << "run this without a window manager";
    ASSERT_NE(fAbout, nullptr);
    // The sizes checked here are those of the desktop font asked for, not
    // of a fallback when its font package is missing.
    ASSERT_EQ(testing_gui::LoadedFontFamily(forms::gtk::WidgetOf(ui::fMain->Label1)),
              about_test::kDesktopFontFamily);
    ASSERT_FALSE(fAbout->Showing());
  }

  // Shows the dialog modally; `while_up` runs once it is up and has the
  // focus, and must close it. The test fails unless `while_up` ran and the
  // dialog then closed (WhileModal sees to both). Returns the modal result.
  [[nodiscard]] static int ShowAndThen(const std::function<void()>& while_up) {
    WhileModal driver([&] {
      if (!about_test::AboutIsUp()) return false;
      while_up();
      return true;
    });
    return fAbout->ShowModal();
  }

  static std::string Text(const char* name) {
    forms::Component* c = fAbout->FindComponent(name);
    if (auto* label = dynamic_cast<forms::Label*>(c)) return label->Caption();
    return "<" + std::string(name) + " is no label>";
  }
};

// Where each control sits: parent, bounds at 96 dpi, tab order (-1: none).
struct Placement {
  const char* name;
  const char* class_name;
  const char* parent;
  int left, top, width, height;
  int tab_order;
};

// In the order the dialog creates them.
constexpr Placement kPlacements[] = {
    {"BitBtn1", "TBitBtn", "fAbout", 176, 400, 75, 30, 0},
    {"Panel1", "TPanel", "fAbout", 8, 8, 426, 384, 1},
    {"Label1", "TLabel", "Panel1", 32, 8, 373, 18, -1},
    {"Label2", "TLabel", "Panel1", 8, 40, 49, 34, -1},
    {"Label3", "TLabel", "Panel1", 72, 40, 158, 38, -1},
    {"Image1", "TImage", "Panel1", 8, 136, 26, 24, -1},
    {"Image2", "TImage", "Panel1", 8, 104, 28, 30, -1},
    {"Image3", "TImage", "Panel1", 256, 36, 56, 52, -1},
    {"Label4", "TLabel", "Panel1", 48, 104, 338, 19, -1},
    {"Label5", "TLabel", "Panel1", 48, 128, 315, 95, -1},
    {"Image4", "TImage", "Panel1", 56, 232, 312, 138, -1},
};

TEST_F(AboutDialogTest, IsCreatedHiddenAfterTheMainWindowWithDialogFrameAndNoIcon) {
  const std::vector<forms::Component*>& forms = forms::Forms();
  auto main_at = std::find(forms.begin(), forms.end(), ui::fMain);
  auto about_at = std::find(forms.begin(), forms.end(), fAbout);
  ASSERT_NE(about_at, forms.end());
  EXPECT_LT(main_at, about_at);
  EXPECT_EQ(forms::App().MainForm(), ui::fMain);
  EXPECT_EQ(fAbout->Name(), "fAbout");
  EXPECT_EQ(fAbout->ClassName(), "TfAbout");

  EXPECT_EQ(fAbout->Caption(), "О программе");
  EXPECT_EQ(fAbout->ClientWidth(), 441);
  EXPECT_EQ(fAbout->ClientHeight(), 443);
  EXPECT_EQ(fAbout->PixelsPerInch(), 96);
  EXPECT_EQ(fAbout->GetBorderStyle(), forms::BorderStyle::Dialog);
  EXPECT_EQ(fAbout->GetPosition(), forms::Position::MainFormCenter);

  const int result = ShowAndThen([] {
    GtkWindow* window = GTK_WINDOW(forms::gtk::WidgetOf(fAbout));
    EXPECT_STREQ(gtk_window_get_title(window), "О программе");
    EXPECT_FALSE(gtk_window_get_resizable(window));
    EXPECT_EQ(gtk_window_get_type_hint(window), GDK_WINDOW_TYPE_HINT_DIALOG);
    // A dialog to assistive technologies too; the main window a frame.
    EXPECT_EQ(atk_object_get_role(gtk_widget_get_accessible(GTK_WIDGET(window))), ATK_ROLE_DIALOG);
    EXPECT_EQ(atk_object_get_role(gtk_widget_get_accessible(forms::gtk::WidgetOf(ui::fMain))),
              ATK_ROLE_FRAME);
    EXPECT_EQ(gtk_window_get_icon(window), nullptr);
    EXPECT_FALSE(about_test::HasProperty(forms::gtk::WidgetOf(fAbout), "_NET_WM_ICON"));
    about_test::Rect client = about_test::ClientRect(forms::gtk::WidgetOf(fAbout));
    EXPECT_EQ(client.width, 441);
    EXPECT_EQ(client.height, 443);
    // Centred over the main window, halves truncated toward zero; with
    // no window manager there are no frames to allow for.
    about_test::Rect main = about_test::ClientRect(forms::gtk::WidgetOf(ui::fMain));
    EXPECT_EQ(client.x, main.x + (main.width - client.width) / 2);
    EXPECT_EQ(client.y, main.y + (main.height - client.height) / 2);
    testing_gui::Key("Return");
  });
  EXPECT_EQ(result, forms::mrOK);
}

TEST_F(AboutDialogTest, ControlsSitWhereTheLayoutPutsThem) {
  const std::vector<forms::Component*>& owned = fAbout->OwnedComponents();
  ASSERT_EQ(owned.size(), std::size(kPlacements));
  const int result = ShowAndThen([&] {
    for (std::size_t i = 0; i < owned.size(); ++i) {
      const Placement& p = kPlacements[i];
      SCOPED_TRACE(p.name);
      EXPECT_EQ(owned[i]->Name(), p.name);  // creation order
      auto* control = dynamic_cast<forms::Control*>(owned[i]);
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(control->ClassName(), p.class_name);
      ASSERT_NE(control->Parent(), nullptr);
      EXPECT_EQ(control->Parent()->Name(), p.parent);
      EXPECT_EQ(control->Left(), p.left);
      EXPECT_EQ(control->Top(), p.top);
      EXPECT_EQ(control->Width(), p.width);
      EXPECT_EQ(control->Height(), p.height);
      if (p.tab_order >= 0) {
        EXPECT_EQ(control->TabOrder(), p.tab_order);
      }
      // On screen: the widget's corner relative to its parent's client
      // area; boxes other than labels (which size themselves to their
      // text) have exactly their layout size.
      int x = -1;
      int y = -1;
      gtk_widget_translate_coordinates(forms::gtk::WidgetOf(control),
                                       forms::gtk::ClientWidgetOf(control->Parent()), 0, 0, &x, &y);
      EXPECT_EQ(x, p.left);
      EXPECT_EQ(y, p.top);
      if (dynamic_cast<forms::Label*>(control) == nullptr) {
        GdkRectangle r = testing_gui::WidgetRect(forms::gtk::WidgetOf(control));
        EXPECT_EQ(r.width, p.width);
        EXPECT_EQ(r.height, p.height);
      }
    }
    testing_gui::Key("Return");
  });
  EXPECT_EQ(result, forms::mrOK);
}

TEST_F(AboutDialogTest, TextsAreTheLayoutsByteForByte) {
  struct Expected {
    const char* name;
    std::string text;
  };
  const Expected kTexts[] = {
      {"Label1", "\"Расчет простых самодельных дросселей\""},
      {"Label2", "Автор:\nСайт:"},
      {"Label3", std::string("Kelvanta\n") + CHOKECALC_WEBSITE},
      {"Label4", "Программа выполняет приблизительные расчеты!"},
      {"Label5",
       "Каркас - материал без магнитных свойств.\n"
       "Сопротивление резистора - 100\xD0\x9A и больше.\n"  // Cyrillic capital Ka
       "Диаметр эмалированного провода - по выбору,\n"
       " чтобы на каркасе уместились все витки.\n"
       "Намотка - виток к витку, можно внавалку."},
  };
  for (const Expected& e : kTexts) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(Text(e.name), e.text);
    auto* label = dynamic_cast<forms::Label*>(fAbout->FindComponent(e.name));
    ASSERT_NE(label, nullptr);
    // What the toolkit shows: the same bytes, plain text, not a link.
    EXPECT_EQ(testing_gui::WidgetText(forms::gtk::WidgetOf(label)), e.text);
    EXPECT_FALSE(gtk_label_get_use_markup(GTK_LABEL(forms::gtk::WidgetOf(label))));
    EXPECT_FALSE(gtk_label_get_selectable(GTK_LABEL(forms::gtk::WidgetOf(label))));
  }
}

TEST_F(AboutDialogTest, TitleAndCaptionLabelsHaveTheirOwnBoldSansFonts) {
  struct ExpectedFont {
    const char* name;
    bool own_font;
    int pixels;  // character height
  };
  constexpr ExpectedFont kFonts[] = {
      {"Label1", true, 15}, {"Label2", true, 13}, {"Label3", false, 0},
      {"Label4", false, 0}, {"Label5", false, 0},
  };
  // The fonts are handed to the toolkit when the dialog is first shown.
  const int result = ShowAndThen([&] {
    const testing_gui::Font desktop = testing_gui::DrawnFont(forms::gtk::WidgetOf(fAbout));
    for (const ExpectedFont& e : kFonts) {
      SCOPED_TRACE(e.name);
      auto* label = dynamic_cast<forms::Label*>(fAbout->FindComponent(e.name));
      ASSERT_NE(label, nullptr);
      const testing_gui::Font font = testing_gui::DrawnFont(forms::gtk::WidgetOf(label));
      const PangoFontDescription* used = font.get();
      if (!e.own_font) {
        EXPECT_TRUE(label->Font().IsDefault());
        EXPECT_TRUE(pango_font_description_equal(used, desktop.get()));
        continue;
      }
      EXPECT_EQ(label->Font().Name(), "Sans");
      EXPECT_TRUE(label->Font().Bold());
      EXPECT_FALSE(label->Font().Italic());
      EXPECT_EQ(std::abs(label->Font().Height()), e.pixels);
      EXPECT_STREQ(pango_font_description_get_family(used), "Sans");
      EXPECT_EQ(pango_font_description_get_weight(used), PANGO_WEIGHT_BOLD);
      EXPECT_EQ(pango_font_description_get_style(used), PANGO_STYLE_NORMAL);
      EXPECT_TRUE(pango_font_description_get_size_is_absolute(used));
      EXPECT_EQ(pango_font_description_get_size(used), e.pixels * PANGO_SCALE);
    }
    testing_gui::Key("Return");
  });
  EXPECT_EQ(result, forms::mrOK);
}

// Compares what the screen shows at (x, y) of `window` with the opaque
// pixels of `picture`; returns the number of differing pixels.
int DifferingPixels(GtkWidget* window, int x, int y, GdkPixbuf* picture) {
  int width = gdk_pixbuf_get_width(picture);
  int height = gdk_pixbuf_get_height(picture);
  GdkPixbuf* shown = testing_gui::ScreenPixels(gtk_widget_get_window(window), x, y, width, height);
  if (shown == nullptr) return width * height;
  int channels = gdk_pixbuf_get_n_channels(picture);
  bool alpha = gdk_pixbuf_get_has_alpha(picture) != FALSE;
  int differing = 0;
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      const guchar* want =
          gdk_pixbuf_get_pixels(picture) + j * gdk_pixbuf_get_rowstride(picture) + i * channels;
      const guchar* got = gdk_pixbuf_get_pixels(shown) + j * gdk_pixbuf_get_rowstride(shown) +
                          i * gdk_pixbuf_get_n_channels(shown);
      if (alpha && want[3] != 255) continue;
      if (want[0] != got[0] || want[1] != got[1] || want[2] != got[2]) ++differing;
    }
  }
  g_object_unref(shown);
  return differing;
}

TEST_F(AboutDialogTest, PicturesAreDrawnAtNaturalSizeAndThePhotographCentred) {
  struct ExpectedPicture {
    const char* name;
    int width, height;
    bool alpha;
    int offset_x;  // where the picture starts inside its box
  };
  constexpr ExpectedPicture kPictures[] = {
      {"Image1", 24, 24, true, 0},
      {"Image2", 24, 24, true, 0},
      {"Image3", 48, 48, true, 0},
      {"Image4", 308, 138, false, 2},  // 312 - 308 = 4 pixels, half on each side
  };
  EXPECT_EQ(ShowAndThen([&] {
              GtkWidget* window = forms::gtk::WidgetOf(fAbout);
              for (const ExpectedPicture& e : kPictures) {
                SCOPED_TRACE(e.name);
                auto* image = dynamic_cast<forms::Image*>(fAbout->FindComponent(e.name));
                ASSERT_NE(image, nullptr);
                GdkPixbuf* picture = gtk_image_get_pixbuf(GTK_IMAGE(forms::gtk::WidgetOf(image)));
                ASSERT_NE(picture, nullptr);
                EXPECT_EQ(gdk_pixbuf_get_width(picture), e.width);
                EXPECT_EQ(gdk_pixbuf_get_height(picture), e.height);
                EXPECT_EQ(gdk_pixbuf_get_has_alpha(picture) != FALSE, e.alpha);
                EXPECT_EQ(image->Center(), e.offset_x != 0);
                int x = 0;
                int y = 0;
                ASSERT_TRUE(gtk_widget_translate_coordinates(forms::gtk::WidgetOf(image), window, 0,
                                                             0, &x, &y));
                ASSERT_TRUE(testing_gui::RunUntil([&] {
                  return DifferingPixels(window, x + e.offset_x, y, picture) == 0;
                })) << DifferingPixels(window, x + e.offset_x, y, picture)
                    << " pixels differ";
              }
              testing_gui::Key("Return");
            }),
            forms::mrOK);
}

// The children of a picture button: its picture and its caption label.
void ButtonParts(GtkWidget* button, GtkWidget** image, GtkWidget** label) {
  GtkWidget* box = testing_gui::ButtonContentBox(button);
  GList* children = gtk_container_get_children(GTK_CONTAINER(box));
  *image = g_list_length(children) == 2 ? GTK_WIDGET(children->data) : nullptr;
  *label = g_list_length(children) == 2 ? GTK_WIDGET(children->next->data) : nullptr;
  g_list_free(children);
}

TEST_F(AboutDialogTest, OkButtonHasTheStandardCaptionAndPictureAndIsTheDefault) {
  forms::BitBtn& ok = *fAbout->BitBtn1;
  EXPECT_EQ(ok.Kind(), forms::BitBtnKind::OK);
  EXPECT_EQ(ok.Caption(), "&OK");
  EXPECT_EQ(ok.ModalResult(), forms::mrOK);
  EXPECT_TRUE(ok.Default());
  const int result = ShowAndThen([&] {
    GtkWidget* button = forms::gtk::WidgetOf(ok);
    EXPECT_TRUE(gtk_widget_has_default(button));
    EXPECT_EQ(fAbout->ActiveControl(), &ok);  // the first tab stop
    GtkWidget* image = nullptr;
    GtkWidget* label = nullptr;
    ButtonParts(button, &image, &label);
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), "OK");
    EXPECT_EQ(gtk_label_get_mnemonic_keyval(GTK_LABEL(label)), guint{GDK_KEY_o});
    EXPECT_TRUE(gtk_widget_get_visible(image));
    // The theme's OK picture (a stock item on GTK+ 2, an icon of the
    // theme on GTK 3), else the built-in check mark of 16 x 16 pixels.
    const GtkImageType shown = gtk_image_get_storage_type(GTK_IMAGE(image));
    if (shown == GTK_IMAGE_STOCK) {
      gchar* stock = nullptr;
      gtk_image_get_stock(GTK_IMAGE(image), &stock, nullptr);
      EXPECT_STREQ(stock, "gtk-ok");
    } else if (shown == GTK_IMAGE_ICON_NAME) {
      const gchar* icon = nullptr;
      gtk_image_get_icon_name(GTK_IMAGE(image), &icon, nullptr);
      EXPECT_STREQ(icon, "gtk-ok");
    } else {
      EXPECT_EQ(testing_gui::ShownPictureSize(image).width, 16);
      EXPECT_EQ(testing_gui::ShownPictureSize(image).height, 16);
    }
    // Picture left of the caption, 4 pixels apart, the pair centred.
    GdkRectangle b = testing_gui::WidgetRect(button);
    GdkRectangle i = testing_gui::WidgetRect(image);
    GdkRectangle l = testing_gui::WidgetRect(label);
    EXPECT_EQ(l.x - (i.x + i.width), 4);
    int left_gap = i.x - b.x;
    int right_gap = (b.x + b.width) - (l.x + l.width);
    EXPECT_LE(std::abs(left_gap - right_gap), 1);
    // Tab finds no other place to go.
    testing_gui::Key("Tab");
    EXPECT_EQ(fAbout->ActiveControl(), &ok);
    testing_gui::Key("Return");
  });
  EXPECT_EQ(result, forms::mrOK);
}

// Every way of closing the dialog, and the modal result each gives.
struct CloseWay {
  const char* name;
  void (*act)();
  int result;
};

const CloseWay kCloseWays[] = {
    {"Enter at once", [] { testing_gui::Key("Return"); }, forms::mrOK},
    {"keypad Enter", [] { testing_gui::Key("KP_Enter"); }, forms::mrOK},
    {"space on the focused OK", [] { testing_gui::Key("space"); }, forms::mrOK},
    {"mnemonic Alt+O", [] { about_test::AltKey("o"); }, forms::mrOK},
    {"click on OK", [] { testing_gui::Click(forms::gtk::WidgetOf(fAbout->BitBtn1)); }, forms::mrOK},
    {"close control", [] { about_test::SendDeleteWindow(forms::gtk::WidgetOf(fAbout)); },
     forms::mrCancel},
};

class AboutDialogCloseTest : public AboutDialogTest,
                             public ::testing::WithParamInterface<CloseWay> {};

TEST_P(AboutDialogCloseTest, EndsTheShowingHidesTheDialogAndKeepsItsTexts) {
  const CloseWay& way = GetParam();
  std::vector<std::string> before;
  for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5"}) {
    before.push_back(Text(name));
  }
  ui::TfAbout* dialog = fAbout;
  EXPECT_EQ(ShowAndThen(way.act), way.result);
  EXPECT_EQ(fAbout->ModalResult(), way.result);
  EXPECT_FALSE(fAbout->Showing());
  EXPECT_FALSE(fAbout->InModal());
  testing_gui::Settle();
  EXPECT_FALSE(gtk_widget_get_mapped(forms::gtk::WidgetOf(fAbout)));
  // Hidden, not destroyed; the program goes on.
  EXPECT_EQ(fAbout, dialog);
  EXPECT_NE(std::find(forms::Forms().begin(), forms::Forms().end(), dialog), forms::Forms().end());
  EXPECT_FALSE(forms::App().Terminated());
  EXPECT_TRUE(ui::fMain->Showing());
  std::vector<std::string> after;
  for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5"}) {
    after.push_back(Text(name));
  }
  EXPECT_EQ(after, before);
  EXPECT_EQ(fAbout->Caption(), "О программе");
}

std::string CloseWayName(const ::testing::TestParamInfo<CloseWay>& param) {
  std::string name;
  for (const char* p = param.param.name; *p != '\0'; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Ways, AboutDialogCloseTest, ::testing::ValuesIn(kCloseWays),
                         &CloseWayName);

TEST_F(AboutDialogTest, ClickingTextsAndPicturesDoesNothing) {
  std::vector<std::string> seen;
  const int result = ShowAndThen([&] {
    for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Image1", "Image2",
                             "Image3", "Image4", "Panel1"}) {
      auto* control = dynamic_cast<forms::Control*>(fAbout->FindComponent(name));
      if (control == nullptr) {
        seen.push_back(std::string(name) + " missing");
        continue;
      }
      testing_gui::Click(forms::gtk::WidgetOf(control));
      // Still shown, still modal, nothing chosen, OK keeps the focus.
      if (!fAbout->Showing() || fAbout->ModalResult() != forms::mrNone ||
          fAbout->ActiveControl() != fAbout->BitBtn1) {
        seen.push_back(name);
      }
    }
    EXPECT_EQ(Text("Label3"), std::string("Kelvanta\n") + CHOKECALC_WEBSITE);
    testing_gui::Key("Return");
  });
  EXPECT_EQ(result, forms::mrOK);
  EXPECT_TRUE(seen.empty()) << "reacted: " << ::testing::PrintToString(seen);
}

}  // namespace
