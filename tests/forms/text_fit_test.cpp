// SPDX-License-Identifier: MIT
// How much a window must grow so that a label in the desktop's font fits:
// the label's ink (the pixels its glyphs cover), not its advance width,
// against the room up to the next control beside or below it or the
// window's edge; on a panel the label's whole box also stays inside both
// bevels.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "forms/form.h"
#include "forms/std_controls.h"
#include "tests/forms/gui_support.h"

namespace {

// Where the label is placed in its container.
constexpr int kLeft = 8;
constexpr int kTop = 8;

struct Measured {
  int ink_right;   // one past the last inked column, from the label's left
  int ink_bottom;  // one past the last inked row, from the label's top
  int natural_width;
};

// The label's text as the toolkit lays it out, measured here on its own.
Measured Measure(GtkWidget* label) {
  PangoRectangle ink;
  pango_layout_get_pixel_extents(gtk_label_get_layout(GTK_LABEL(label)), &ink, nullptr);
  // The layout sits at the label's padding (and, on GTK 3, its border).
  const GtkRequisition inset = testing_gui::FrameThickness(label);
  const GtkRequisition natural = testing_gui::NaturalRequest(label);
  return {inset.width + ink.x + ink.width, inset.height + ink.y + ink.height, natural.width};
}

enum class Limit { ControlBeside, ControlBelow, PanelEdge, PanelEdgeAtInk, WindowEdge };

// A window with a panel and the label "Кол-во витков" at (kLeft, kTop) on
// the panel, or on the window itself.
struct LabelOnPanel {
  explicit LabelOnPanel(bool on_window = false) : form(nullptr) {
    form.CreateNew();
    form.SetClientWidth(900);
    form.SetClientHeight(600);
    panel = new forms::Panel(&form);
    panel->SetParent(&form);
    panel->SetBounds(8, 8, 800, 500);
    label = new forms::Label(&form);
    label->SetParent(on_window ? static_cast<forms::WinControl*>(&form) : panel);
    label->SetCaption("Кол-во витков");
    label->SetBounds(kLeft, kTop, 93, 19);
  }
  forms::Form form;
  forms::Panel* panel;
  forms::Label* label;
};

// Debian's default desktop font for the test's run, then the one before.
class TextFit : public ::testing::Test {
 protected:
  void SetUp() override {
    g_object_get(gtk_settings_get_default(), "gtk-font-name", &previous_font_, nullptr);
    testing_gui::SetDesktopFont("DejaVu Sans 10");
  }
  void TearDown() override {
    if (previous_font_ != nullptr) testing_gui::SetDesktopFont(previous_font_);
    g_free(previous_font_);
  }
  gchar* previous_font_ = nullptr;
};

TEST_F(TextFit, WindowGrowsOnlyWhereALabelsInkWouldReachANeighbourOrAnEdge) {
  struct Case {
    const char* what;
    Limit limit;
    int into_ink;  // how many pixels the limit is placed inside the ink
  };
  const Case cases[] = {
      {"entry beside, where the ink ends", Limit::ControlBeside, 0},
      {"entry beside, one pixel into the ink", Limit::ControlBeside, 1},
      {"entry below, where the ink ends", Limit::ControlBelow, 0},
      {"entry below, one pixel into the ink", Limit::ControlBelow, 1},
      // On a panel the label's whole box stays inside the bevels, not only
      // its ink: a last letter's ink that ends on the bevel touches it.
      {"panel's bevels, where the box ends", Limit::PanelEdge, 0},
      {"panel's bevels, one pixel into the box", Limit::PanelEdge, 1},
      {"panel's bevels, three pixels into the box", Limit::PanelEdge, 3},
      {"panel's bevels, where the ink ends", Limit::PanelEdgeAtInk, 0},
      {"window's edge, where the ink ends", Limit::WindowEdge, 0},
      {"window's edge, one pixel into the ink", Limit::WindowEdge, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LabelOnPanel window(c.limit == Limit::WindowEdge);
    forms::Form& form = window.form;
    forms::Panel* panel = window.panel;
    forms::Label* label = window.label;
    ASSERT_EQ(testing_gui::LoadedFontFamily(forms::gtk::WidgetOf(label)), "DejaVu Sans");
    const Measured m = Measure(forms::gtk::WidgetOf(label));
    // The advance after the last letter runs past its ink: a room that
    // ends between the two tells ink from advance width.
    ASSERT_GT(m.natural_width, m.ink_right);

    int extent = m.ink_right;
    switch (c.limit) {
      case Limit::ControlBeside:
      case Limit::ControlBelow: {
        auto* entry = new forms::Edit(&form);
        entry->SetParent(panel);
        if (c.limit == Limit::ControlBeside) {
          entry->SetBounds(kLeft + m.ink_right - c.into_ink, kTop, 88, 31);
        } else {
          entry->SetBounds(kLeft, kTop + m.ink_bottom - c.into_ink, 88, 31);
          extent = m.ink_bottom;
        }
        break;
      }
      case Limit::PanelEdge:
        // Two one-pixel bevels inside the panel's edge.
        panel->SetWidth(kLeft + m.natural_width + 2 - c.into_ink);
        extent = m.natural_width;
        break;
      case Limit::PanelEdgeAtInk:
        panel->SetWidth(kLeft + m.ink_right + 2);
        break;
      case Limit::WindowEdge:
        form.SetClientWidth(kLeft + m.ink_right - c.into_ink);
        break;
    }
    const double expected =
        c.limit == Limit::PanelEdgeAtInk
            ? static_cast<double>(m.natural_width) / m.ink_right
            : (c.into_ink == 0 ? 1.0 : static_cast<double>(extent) / (extent - c.into_ink));
    EXPECT_DOUBLE_EQ(form.TextFitFactor(), expected)
        << "ink " << m.ink_right << " x " << m.ink_bottom << ", advance " << m.natural_width;
  }
}

// A label whose font the program makes bold, at the desktop's size, is
// measured in that font when its window gets its native window: the window
// grows so that the wider bold text stays inside its panel.
TEST_F(TextFit, ALabelMadeBoldIsMeasuredInItsBoldFont) {
  LabelOnPanel window;
  forms::Form& form = window.form;
  forms::Panel* panel = window.panel;
  forms::Label* label = window.label;
  GtkWidget* widget = forms::gtk::WidgetOf(label);
  const int plain = Measure(widget).natural_width;
  // Room for the text in the desktop's plain font and no more.
  panel->SetWidth(kLeft + plain + 2);
  label->Font().SetStyle("fsBold");
  // Shown, the window gets its native window and fits its texts at once;
  // the frames that follow draw the label in its new font, which is then
  // measured on its own.
  form.Show();
  testing_gui::Settle();
  ASSERT_EQ(pango_font_description_get_weight(testing_gui::DrawnFont(widget).get()),
            PANGO_WEIGHT_BOLD);
  const int bold = Measure(widget).natural_width;
  ASSERT_GT(bold, plain) << "the bold text must be the wider one";
  EXPECT_GT(form.ClientWidth(), 900) << "the window did not grow for the bold text";
  EXPECT_LE(label->Left() + bold, panel->Width() - 2)
      << "bold text " << bold << " wide at " << label->Left() << " on a panel " << panel->Width()
      << " wide";
}

}  // namespace
