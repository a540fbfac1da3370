// SPDX-License-Identifier: MIT
// The main window's layout at the screen resolution the X server was
// started with (96, 120 or 144), under the desktop font DejaVu Sans 10:
// every control where the window's table puts it, scaled by resolution / 96,
// and a screenshot of the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/form.h"
#include "tests/forms/gui_support.h"
#include "ui/main_window.h"

namespace {

using ui::fMain;

// One row of the table below. Positions and sizes are unscaled 96 dpi numbers that the test
// multiplies itself, so a row holds for every resolution.
struct Expected {
  const char* name;
  const char* class_name;
  const char* parent;  // nullptr: the window
  // Left and top count from the parent's client area, not from the window, unless the parent is
  // the window itself.
  int left, top, width, height;
  // An empty string and nullptr differ: "" is compared with the control's own text, while nullptr
  // marks a panel or image, which has no text to compare.
  const char* text;  // caption or entry text; nullptr: none
  // Counted separately within each parent: CustomPanel is 0 in the window and CustomD is 0 again
  // inside CustomPanel.
  int tab_order;     // -1: none
  // Compared for entries alone; the 0 in other rows is filler.
  int max_length;
};

// Column order: name, class, parent, left, top, width, height (pixels at
// 96 dpi), text, tab order, maximum length.
const Expected kControls[] = {
    {"Label1", "TLabel", nullptr, 8, 19, 274, 19, "Введите требуемую индуктивность, мкГн", -1, 0},
    {"CustomPanel", "TPanel", nullptr, 8, 56, 384, 72, nullptr, 0, 0},
    {"Label2", "TLabel", "CustomPanel", 8, 8, 251, 19, "Свое значение диаметра каркаса, мм", -1, 0},
    {"Label3", "TLabel", "CustomPanel", 280, 8, 93, 19, "Кол-во витков", -1, 0},
    {"CustomResult", "TLabel", "CustomPanel", 280, 32, 9, 19, "?", -1, 0},
    {"CustomD", "TEdit", "CustomPanel", 8, 32, 88, 31, "4", 0, 3},
    {"MLTPanel1", "TPanel", nullptr, 8, 136, 384, 184, nullptr, 1, 0},
    {"Label4", "TLabel", "MLTPanel1", 280, 8, 93, 19, "Кол-во витков", -1, 0},
    {"Label5", "TLabel", "MLTPanel1", 8, 8, 175, 19, "На корпусе резистора МЛТ", -1, 0},
    {"Label6", "TLabel", "MLTPanel1", 8, 36, 67, 19, "МЛТ-0.125", -1, 0},
    {"MLT0125Result", "TLabel", "MLTPanel1", 280, 36, 9, 19, "?", -1, 0},
    {"Label7", "TLabel", "MLTPanel1", 8, 64, 59, 19, "МЛТ-0.25", -1, 0},
    {"MLT025Result", "TLabel", "MLTPanel1", 280, 64, 9, 19, "?", -1, 0},
    {"Label8", "TLabel", "MLTPanel1", 8, 92, 51, 19, "МЛТ-0.5", -1, 0},
    {"MLT05Result", "TLabel", "MLTPanel1", 280, 92, 9, 19, "?", -1, 0},
    {"Label9", "TLabel", "MLTPanel1", 8, 120, 39, 19, "МЛТ-1", -1, 0},
    {"MLT1Result", "TLabel", "MLTPanel1", 280, 120, 9, 19, "?", -1, 0},
    {"Label10", "TLabel", "MLTPanel1", 8, 144, 39, 19, "МЛТ-2", -1, 0},
    {"MLT2Result", "TLabel", "MLTPanel1", 280, 144, 9, 19, "?", -1, 0},
    {"Label11", "TLabel", "MLTPanel1", 96, 36, 73, 19, "(d = 1.7 мм)", -1, 0},
    {"Label12", "TLabel", "MLTPanel1", 96, 64, 61, 19, "(d = 2 мм)", -1, 0},
    {"Label13", "TLabel", "MLTPanel1", 96, 92, 61, 19, "(d = 3 мм)", -1, 0},
    {"Label14", "TLabel", "MLTPanel1", 96, 120, 73, 19, "(d = 5.5 мм)", -1, 0},
    {"Label15", "TLabel", "MLTPanel1", 96, 144, 73, 19, "(d = 7.2 мм)", -1, 0},
    {"Panel1", "TPanel", nullptr, 8, 328, 384, 64, nullptr, 2, 0},
    {"Label16", "TLabel", "Panel1", 8, 8, 78, 19, "На феррите", -1, 0},
    {"Label17", "TLabel", "Panel1", 280, 8, 93, 19, "Кол-во витков", -1, 0},
    {"Ferrite28Result", "TLabel", "Panel1", 280, 32, 9, 19, "?", -1, 0},
    {"Label18", "TLabel", "Panel1", 96, 8, 73, 19, "(d = 2.8 мм)", -1, 0},
    {"Image1", "TImage", nullptr, 400, 56, 168, 72, nullptr, -1, 0},
    {"Image2", "TImage", nullptr, 400, 136, 168, 184, nullptr, -1, 0},
    {"Image3", "TImage", nullptr, 400, 328, 168, 66, nullptr, -1, 0},
    {"BitBtn1", "TBitBtn", nullptr, 533, 8, 35, 30, "", 3, 0},
    {"BitBtn2", "TBitBtn", nullptr, 496, 8, 35, 29, "", 4, 0},
    {"Button1", "TButton", nullptr, 456, 8, 35, 29, "EN", 5, 0},
    {"Button2", "TButton", nullptr, 416, 8, 35, 29, "RU", 6, 0},
    {"LDest", "TEdit", nullptr, 304, 8, 88, 31, "", 7, 9},
};

// Takes a 96 dpi length to the screen's resolution: at 120 dpi a height of 19 becomes 19 * 1.25 =
// 23.75 before RoundScaled makes it whole.
int Scaled(int v, double f) {
  return forms::RoundScaled(v * f);
}

class MainWindowLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Debian's default desktop font; the window's sizes depend on it.
    testing_gui::SetDesktopFont("DejaVu Sans 10");
    // The font has to be set before this call, so that the form is built and measured with it.
    forms::App().CreateForm(fMain);
    ASSERT_NE(fMain, nullptr);
    // Font lookup silently substitutes another family for a missing one. Checking the family
    // really loaded stops the test here instead of letting it fail later on many unexplained
    // sizes.
    ASSERT_EQ(testing_gui::LoadedFontFamily(forms::gtk::WidgetOf(fMain->Label1)), "DejaVu Sans")
        << "is the DejaVu fonts' package installed?";
  }
  // Runs even when an assertion in SetUp failed; deleting a null fMain is then harmless. Clearing
  // the global keeps the next test from seeing a deleted window.
  void TearDown() override {
    delete fMain;
    fMain = nullptr;
  }
};

TEST_F(MainWindowLayoutTest, WindowAndControlsScaleToTheScreen) {
  const int dpi = forms::App().ScreenPixelsPerInch();
  // Written out rather than computed with Scaled, so rounding is checked independently. The base
  // is 578 x 401: at 120 dpi the width 722.5 becomes 722, at 144 dpi the height 601.5 becomes 602,
  // both ties going to the even number.
  const std::map<int, std::pair<int, int>> client = {
      {96, {578, 401}}, {120, {722, 501}}, {144, {867, 602}}};
  // Must stay fatal: client.at(dpi) further down throws for a resolution that is not in the map.
  ASSERT_TRUE(client.count(dpi)) << "start the X server at 96, 120 or 144 dpi, not " << dpi;
  const double f = dpi / 96.0;

  fMain->Show();
  testing_gui::Settle();
  EXPECT_EQ(fMain->PixelsPerInch(), dpi);
  int w = 0;
  int h = 0;
  gtk_window_get_size(GTK_WINDOW(forms::gtk::WidgetOf(fMain)), &w, &h);
  EXPECT_EQ(w, client.at(dpi).first);
  EXPECT_EQ(h, client.at(dpi).second);
  // The window's size and its contents' allocation may settle at different moments. The widget
  // rectangles read in the loop below are final only once the client area has its full size.
  ASSERT_TRUE(testing_gui::RunUntil([&] {
    GdkRectangle r = testing_gui::WidgetRect(forms::gtk::ClientWidgetOf(fMain));
    return r.width == client.at(dpi).first && r.height == client.at(dpi).second;
  }));

  // Showing again at the same resolution changes nothing.
  fMain->Hide();
  fMain->Show();
  // Catches scaling applied a second time, which at 120 dpi would turn 722 into about 902.
  EXPECT_EQ(fMain->ClientWidth(), client.at(dpi).first);

  std::vector<std::string> order;
  for (const Expected& e : kControls) {
    SCOPED_TRACE(e.name);
    // The cast gives null both for a name not found and for a component that is no control, and
    // either ends the test.
    auto* c = dynamic_cast<forms::Control*>(fMain->FindComponent(e.name));
    ASSERT_NE(c, nullptr);
    order.push_back(c->Name());
    EXPECT_EQ(c->ClassName(), e.class_name);
    EXPECT_EQ(c->Owner(), fMain);
    EXPECT_EQ(c->Parent()->Name(), e.parent != nullptr ? e.parent : "fMain");
    EXPECT_EQ(c->Left(), Scaled(e.left, f));
    EXPECT_EQ(c->Top(), Scaled(e.top, f));
    EXPECT_EQ(c->Width(), Scaled(e.width, f));
    EXPECT_EQ(c->Height(), Scaled(e.height, f));
    // Compares the real widget with the properties checked above. Both rectangles share one
    // origin, so a nested control's parent offset is subtracted: CustomD's r.x must exceed its
    // panel's p.x by 8 at 96 dpi.
    GdkRectangle r = testing_gui::WidgetRect(forms::gtk::WidgetOf(c));
    GdkRectangle p = testing_gui::WidgetRect(forms::gtk::ClientWidgetOf(c->Parent()));
    bool nested = e.parent != nullptr;
    EXPECT_EQ(r.x - (nested ? p.x : 0), c->Left());
    EXPECT_EQ(r.y - (nested ? p.y : 0), c->Top());
    // A label's widget is checked for position alone; its Width and Height properties were already
    // compared above.
    if (std::string(e.class_name) != "TLabel") {
      EXPECT_EQ(r.width, c->Width());
      EXPECT_EQ(r.height, c->Height());
    }
    // The bitmap buttons have "" as text, so they pass only by matching the Button branch; in the
    // last branch they would fail against nullptr.
    if (auto* label = dynamic_cast<forms::Label*>(c)) {
      EXPECT_EQ(label->Caption(), e.text);
    } else if (auto* edit = dynamic_cast<forms::Edit*>(c)) {
      EXPECT_EQ(edit->Text(), e.text);
      EXPECT_EQ(edit->MaxLength(), e.max_length);
    } else if (auto* button = dynamic_cast<forms::Button*>(c)) {
      EXPECT_EQ(button->Caption(), e.text);
    } else {
      EXPECT_EQ(e.text, nullptr);
    }
    EXPECT_EQ(c->TabOrder(), e.tab_order);
  }
  // Created in the table's order.
  std::vector<std::string> created;
  // Comparing whole lists also catches a component that the window owns but the table lacks, which
  // the loop above cannot notice.
  for (forms::Component* c : fMain->OwnedComponents()) created.push_back(c->Name());
  EXPECT_EQ(created, order);

  // The result labels: bold "Sans", 16 pixels high at 96 dpi.
  for (forms::Label* result :
       {fMain->CustomResult, fMain->MLT0125Result, fMain->MLT025Result, fMain->MLT05Result,
        fMain->MLT1Result, fMain->MLT2Result, fMain->Ferrite28Result}) {
    // Only the magnitude counts here, as a font height may be negative. The 16 pixels become 20 at
    // 120 dpi and 24 at 144.
    EXPECT_EQ(std::abs(result->Font().Height()), Scaled(16, f));
    EXPECT_TRUE(result->Font().Bold());
    EXPECT_EQ(result->Font().Name(), "Sans");
    testing_gui::Font font = testing_gui::DrawnFont(forms::gtk::WidgetOf(result));
    const PangoFontDescription* desc = font.get();
    // Pango stores sizes multiplied by PANGO_SCALE (1024), so 16 pixels read as 16384. The next
    // check matters as much: without the absolute flag the same number would mean points.
    EXPECT_EQ(pango_font_description_get_size(desc), Scaled(16, f) * PANGO_SCALE);
    EXPECT_TRUE(pango_font_description_get_size_is_absolute(desc));
    EXPECT_EQ(pango_font_description_get_weight(desc), PANGO_WEIGHT_BOLD);
  }
  EXPECT_TRUE(fMain->Label1->Font().IsDefault());

  // Pictures at natural size from the top-left corner; glyphs 16 x 16.
  EXPECT_EQ(fMain->Image1->PictureWidth(), 167);
  // Picture sizes are not scaled by f, since they describe the image data and not the control:
  // Image1 holds 167 x 71 in a control of 168 x 72 at 96 dpi.
  EXPECT_EQ(fMain->Image1->PictureHeight(), 71);
  EXPECT_EQ(fMain->Image2->PictureHeight(), 181);
  EXPECT_EQ(fMain->Image3->PictureHeight(), 62);
  EXPECT_FALSE(fMain->Image1->Center());
  EXPECT_EQ(fMain->BitBtn1->Glyph(), "pictures/close.png");
  EXPECT_EQ(fMain->BitBtn2->Glyph(), "pictures/about.png");

  // A screenshot for people to look at, kept in the build tree.
  ASSERT_TRUE(testing_gui::FocusWindow(forms::gtk::WidgetOf(fMain)));
  // The condition is never true, so this just keeps events running for the whole time limit,
  // letting the focused window finish drawing before the shot.
  testing_gui::RunUntil([] { return false; }, 300);
  // The resolution in the name keeps runs at different resolutions from overwriting each other's
  // picture.
  std::string file =
      std::string(CHOKECALC_SCREENSHOT_DIR) + "/main_window_" + std::to_string(dpi) + "dpi.png";
  // ImageMagick's import captures the window by its X id. The single quotes keep a path with
  // spaces as one argument.
  std::string command = "import -window " +
                        std::to_string(testing_gui::WindowXid(forms::gtk::WidgetOf(fMain))) + " '" +
                        file + "'";
  g_mkdir_with_parents(CHOKECALC_SCREENSHOT_DIR, 0755);
  gint status = -1;
  // The return value tells only whether the command could be started; whether it succeeded is in
  // status, checked next.
  ASSERT_TRUE(g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, &status, nullptr));
  EXPECT_EQ(status, 0);
  GdkPixbuf* shot = gdk_pixbuf_new_from_file(file.c_str(), nullptr);
  ASSERT_NE(shot, nullptr);
  // The shot must have exactly the client size, so it also shows that the drawn window matches the
  // expected table.
  EXPECT_EQ(gdk_pixbuf_get_width(shot), client.at(dpi).first);
  EXPECT_EQ(gdk_pixbuf_get_height(shot), client.at(dpi).second);
  g_object_unref(shot);
}

}  // namespace
