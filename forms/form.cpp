// SPDX-License-Identifier: MIT
#include "forms/form.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "forms/application.h"
#include "forms/enum_names.h"
#include "forms/exception.h"
#include "forms/gtk_compat.h"
#include "forms/layout.h"
#include "forms/std_controls.h"

namespace forms {
namespace {

constexpr std::array<EnumName, 4> kBorderStyles = {{
    {"bsNone", static_cast<int>(BorderStyle::None)},
    {"bsSingle", static_cast<int>(BorderStyle::Single)},
    {"bsSizeable", static_cast<int>(BorderStyle::Sizeable)},
    {"bsDialog", static_cast<int>(BorderStyle::Dialog)},
}};

constexpr std::array<EnumName, 4> kPositions = {{
    {"poDesigned", static_cast<int>(Position::Designed)},
    {"poDefault", static_cast<int>(Position::Default)},
    {"poScreenCenter", static_cast<int>(Position::ScreenCenter)},
    {"poMainFormCenter", static_cast<int>(Position::MainFormCenter)},
}};

std::string GetBorderStyleText(const Persistent& p) {
  return EnumNameOf(kBorderStyles, static_cast<int>(static_cast<const Form&>(p).GetBorderStyle()));
}
void SetBorderStyleText(Persistent& p, std::string_view v) {
  static_cast<Form&>(p).SetBorderStyle(static_cast<BorderStyle>(EnumValueOf(kBorderStyles, v)));
}
std::string GetPositionText(const Persistent& p) {
  return EnumNameOf(kPositions, static_cast<int>(static_cast<const Form&>(p).GetPosition()));
}
void SetPositionText(Persistent& p, std::string_view v) {
  static_cast<Form&>(p).SetPosition(static_cast<Position>(EnumValueOf(kPositions, v)));
}
bool NeverStored(const Persistent&) {
  return false;
}

constexpr PropertyInfo kFormProperties[] = {
    TextProperty<Form, &Form::Caption, &Form::SetCaption>("Caption", PropertyKind::TranslateString),
    IntProperty<Form, &Form::ClientWidth, &Form::SetClientWidth>("ClientWidth"),
    IntProperty<Form, &Form::ClientHeight, &Form::SetClientHeight>("ClientHeight"),
    PropertyInfo{.name = "BorderStyle",
                 .kind = PropertyKind::Enumeration,
                 .get_text = &GetBorderStyleText,
                 .set_text = &SetBorderStyleText},
    PropertyInfo{.name = "Position",
                 .kind = PropertyKind::Enumeration,
                 .get_text = &GetPositionText,
                 .set_text = &SetPositionText},
    IntProperty<Form, &Form::PixelsPerInch, &Form::SetPixelsPerInch>("PixelsPerInch", &NeverStored),
    IntProperty<Form, &Form::DesignTimePPI, &Form::SetDesignTimePPI>("DesignTimePPI", &NeverStored),
    BoolProperty<Form, &Form::Scaled, &Form::SetScaled>("Scaled", &NeverStored),
};

gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
  auto* form = static_cast<Form*>(data);
  Guard([form] { form->Close(); });
  return TRUE;  // the window is only hidden; the application destroys it
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

const ClassInfo Form::class_info{
    .class_name = "TForm", .parent = &WinControl::class_info, .properties = kFormProperties};
const ClassInfo& Form::GetClassInfo() const noexcept {
  return class_info;
}

Form::Form(Component* owner) : WinControl(owner) {
  RegisterForm(this);
  SetVisible(false);
  SetTabStop(false);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  client_fixed_ = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(window), client_fixed_);
  gtk_widget_show(client_fixed_);
  SetWidget(window);
  SetClientWidget(client_fixed_);
  gtk::Connect(window, "delete-event", &OnDeleteEvent, this);
  ApplyWindowState();
}

Form::~Form() {
  UnregisterForm(this);
  if (Application::Exists()) App().FormDestroyed(this);
  // The controls go first, while the window they sit in still exists.
  DestroyComponents();
}

void Form::Create() {
  std::string path = std::string(gtk::kResourceRoot) + "forms/" + Lower(ClassName()) + ".layout";
  std::string text;
  if (gtk::LookupResource(path, &text)) {
    ReadLayout(*this, *ParseLayout(text));
  } else if (RequireDerivedFormResource) {
    throw EResNotFound("Form resource " + std::string(ClassName()) +
                       " not found. For resourceless forms CreateNew constructor must be used. "
                       "See the global variable RequireDerivedFormResource.");
  }
  AutoScale();
}

void Form::CreateNew() {
  AutoScale();
}

void Form::SetCaption(std::string_view caption) {
  if (caption == caption_) return;
  caption_ = std::string(caption);
  gtk_window_set_title(GTK_WINDOW(Widget()), caption_.c_str());
}

void Form::SetBorderStyle(BorderStyle style) {
  border_style_ = style;
  ApplyWindowState();
}

void Form::SetPixelsPerInch(std::int64_t ppi) {
  if (ppi > 0 && ppi < 10000) pixels_per_inch_ = static_cast<int>(ppi);
}

void Form::SetDesignTimePPI(std::int64_t ppi) {
  if (ppi > 0 && ppi < 10000) design_time_ppi_ = static_cast<int>(ppi);
}

void Form::ApplyWindowState() {
  GtkWindow* window = GTK_WINDOW(Widget());
  if (window == nullptr) return;
  gtk_window_set_resizable(window, border_style_ == BorderStyle::Sizeable ? TRUE : FALSE);
  gtk_window_set_decorated(window, border_style_ == BorderStyle::None ? FALSE : TRUE);
  // The type goes to the window manager when the window is mapped; GTK
  // refuses to change it afterwards.
  if (!gtk_widget_get_mapped(Widget())) {
    gtk_window_set_type_hint(window, border_style_ == BorderStyle::Dialog
                                         ? GDK_WINDOW_TYPE_HINT_DIALOG
                                         : GDK_WINDOW_TYPE_HINT_NORMAL);
  }
  // A dialog frame carries no icon of its own.
  GdkPixbuf* icon = nullptr;
  if (border_style_ != BorderStyle::Dialog && Application::Exists()) {
    icon = App().Icon();
  }
  gtk_window_set_icon(window, icon);
}

void Form::ApplyBounds() {
  if (client_fixed_ == nullptr) return;
  gtk_widget_set_size_request(client_fixed_, Width(), Height());
  // Only a showing window of designed position follows its Left and Top at
  // once; before the first showing MoveToPosition places it. Moving an
  // unshown window would make GTK announce a program-specified position to
  // the window manager, which then no longer places a default-placed window.
  if (position_ == Position::Designed && Showing()) {
    gtk_window_move(GTK_WINDOW(Widget()), Left(), Top());
  }
}

GtkWidget* Form::FontWidget() const noexcept {
  return nullptr;
}

void Form::ScaleBy(double factor) {
  // The window keeps its place; only its size and contents grow.
  Control::SetBounds(Left(), Top(), RoundScaled(Width() * factor), RoundScaled(Height() * factor));
  for (Control* c : Controls()) c->ScaleBy(factor);
}

void Form::AutoScale() {
  if (!scaled_ || !Application::Exists() || !App().Scaled()) return;
  int screen = App().ScreenPixelsPerInch();
  if (screen <= 0 || screen == pixels_per_inch_) return;
  ScaleBy(static_cast<double>(screen) / pixels_per_inch_);
  pixels_per_inch_ = screen;
}

namespace {

// Each bevel of a panel is one pixel wide; texts stay inside both.
constexpr int kPanelBevels = 2;

// The room a label's text has: from the label's left and top edges up to
// the nearest control that starts to its right (or below it) and shares its
// rows (or the columns its text really inks), or else the container's
// inner edge. Only controls count, not the gaps a layout leaves between
// them: a text may run into a gap as long as its ink stops short of the
// next control.
struct Room {
  int width;
  int height;
};

Room RoomOf(const Control& label, int ink_left, int ink_right) {
  const WinControl& parent = *label.Parent();
  const int inset = dynamic_cast<const Form*>(&parent) != nullptr ? 0 : kPanelBevels;
  int right = parent.Width() - inset;
  int bottom = parent.Height() - inset;
  const int top = label.Top();
  const int left = label.Left();
  for (const Control* other : parent.Controls()) {
    if (other == &label || !other->Visible()) continue;
    // Beside the label: it starts to the right within the label's rows as
    // the layout drew them. Below it: it starts lower within the columns
    // the text really inks.
    const bool beside = other->Left() > left && other->Top() < top + label.Height() &&
                        top < other->Top() + other->Height();
    const bool below = !beside && other->Top() > top && other->Left() < left + ink_right &&
                       left + ink_left < other->Left() + other->Width();
    if (beside) right = std::min(right, other->Left());
    if (below) bottom = std::min(bottom, other->Top());
  }
  return {right - left, bottom - top};
}

// The factor by which a room must grow to hold an extent.
double Need(int extent, int room) {
  if (extent <= 0) return 1.0;
  if (room <= 0) return 1e6;  // never fits; the caller caps the factor
  return static_cast<double>(extent) / room;
}

void CollectNeed(const WinControl& container, double& need) {
  for (const Control* c : container.Controls()) {
    if (!c->Visible() || c->Widget() == nullptr) continue;
    if (const auto* inner = dynamic_cast<const WinControl*>(c);
        inner != nullptr && dynamic_cast<const Edit*>(c) == nullptr &&
        dynamic_cast<const Button*>(c) == nullptr) {
      CollectNeed(*inner, need);
      continue;
    }
    if (c->Font().Height() != 0) continue;  // a layout's font grows with the window
    if (const auto* label = dynamic_cast<const Label*>(c)) {
      if (label->Caption().empty()) continue;
      // The glyphs' ink, not their advance widths: the space after the last
      // letter and the line's leading touch nothing.
      const gtk::InkBox ink = gtk::LabelInk(c->Widget());
      if (ink.right <= ink.left) continue;
      const Room room = RoomOf(*c, ink.left, ink.right);
      need = std::max({need, Need(ink.right, room.width), Need(ink.bottom, room.height)});
    } else if (const auto* button = dynamic_cast<const Button*>(c)) {
      if (button->Caption().empty()) continue;  // a picture alone keeps its size
      // The caption (with its picture, if any) inside the button's frame.
      GtkWidget* content = gtk_bin_get_child(GTK_BIN(c->Widget()));
      if (content == nullptr) continue;
      const GtkRequisition text = gtk::NaturalSize(content);
      const GtkStyle* style = gtk_widget_get_style(c->Widget());
      const int frame =
          static_cast<int>(gtk_container_get_border_width(GTK_CONTAINER(c->Widget())));
      const int width = c->Width() - 2 * (frame + style->xthickness);
      const int height = c->Height() - 2 * (frame + style->ythickness);
      need = std::max({need, Need(text.width, width), Need(text.height, height)});
    } else if (dynamic_cast<const Edit*>(c) != nullptr) {
      // An entry asks for a width of its own liking; only its height
      // follows the font.
      const GtkRequisition natural = gtk::NaturalSize(c->Widget());
      need = std::max(need, Need(natural.height, c->Height()));
    }
  }
}

}  // namespace

double Form::TextFitFactor() const {
  double need = 1.0;
  CollectNeed(*this, need);
  // A text that cannot fit at any size (a control of no room at all) must
  // not blow the window up without bound.
  return std::min(need, 4.0);
}

void Form::FitTexts() {
  // Rounding every position to whole pixels may take back a fraction of a
  // pixel; a second, small step makes up for it.
  for (int pass = 0; pass < 3; ++pass) {
    const double factor = TextFitFactor();
    if (factor <= 1.0) return;
    // Up to the next hundredth, so that rounding rarely needs the second step.
    ScaleBy(std::ceil(factor * 100.0) / 100.0);
  }
}

void Form::LanguageChanged(std::string_view language) {
  WinControl::LanguageChanged(language);
  // A window that has not been given its native window fits its texts
  // when it is.
  if (native_window_given_) FitTexts();
}

void Form::Realize() {
  if (!native_window_given_) {
    native_window_given_ = true;
    for (Component* c : OwnedComponents()) {
      if (auto* control = dynamic_cast<Control*>(c)) control->NativeWindowNeeded();
    }
    FitTexts();
  }
  ApplyWindowState();
  gtk_widget_realize(Widget());
  if (border_style_ == BorderStyle::Dialog) {
    // When GTK realises a window without an icon it hands it its transient
    // parent's icon, or the default one; a dialog frame carries none.
    GdkWindow* window = gtk::WidgetWindow(Widget());
    gdk_window_set_icon_list(window, nullptr);
    gdk_window_set_icon(window, nullptr, nullptr, nullptr);
  }
}

bool Form::HandleAllocated() const noexcept {
  return gtk_widget_get_realized(Widget()) != FALSE;
}

void Form::MoveToPosition() {
  GtkWindow* window = GTK_WINDOW(Widget());
  switch (position_) {
    case Position::Designed:
      gtk_window_move(window, Left(), Top());
      break;
    case Position::Default:
      break;
    case Position::ScreenCenter:
      gtk_window_set_position(window, GTK_WIN_POS_CENTER);
      break;
    case Position::MainFormCenter: {
      Form* main = Application::Exists() ? App().MainForm() : nullptr;
      if (main == nullptr || main == this) {
        gtk_window_set_position(window, GTK_WIN_POS_CENTER);
        break;
      }
      int main_left = 0;
      int main_top = 0;
      int main_width = 0;
      int main_height = 0;
      gtk_window_get_position(GTK_WINDOW(main->Widget()), &main_left, &main_top);
      gtk_window_get_size(GTK_WINDOW(main->Widget()), &main_width, &main_height);
      // Halves truncated toward zero.
      gtk_window_move(window, main_left + (main_width - Width()) / 2,
                      main_top + (main_height - Height()) / 2);
      break;
    }
  }
}

void Form::Show() {
  AutoScale();
  if (Showing()) {
    // Already on the screen: only to the front. Its frame, icon and place
    // are the window manager's now.
    gtk_window_present(GTK_WINDOW(Widget()));
    return;
  }
  Realize();
  MoveToPosition();
  if (!shown_once_) {
    shown_once_ = true;
    if (ActiveControl() == nullptr) {
      if (Control* first = FindFirstTabStop()) first->SetFocus();
    }
  }
  SetVisible(true);
  gtk_widget_show(Widget());
}

void Form::Hide() {
  SetVisible(false);
  gtk_widget_hide(Widget());
}

bool Form::Showing() const noexcept {
  return gtk_widget_get_visible(Widget()) != FALSE;
}

void Form::Close() {
  if (in_modal_) {
    modal_result_ = mrCancel;
    return;
  }
  if (Application::Exists() && App().MainForm() == this) {
    App().Terminate();
  }
  Hide();
}

int Form::ShowModal() {
  if (in_modal_ || Showing()) {
    throw EInvalidOperation("Cannot make a visible window modal");
  }
  GtkWindow* window = GTK_WINDOW(Widget());
  GtkWindow* previous = nullptr;
  for (Component* c : Forms()) {
    auto* f = dynamic_cast<Form*>(c);
    if (f != nullptr && f != this && gtk_window_is_active(GTK_WINDOW(f->Widget()))) {
      previous = GTK_WINDOW(f->Widget());
    }
  }
  Form* main = Application::Exists() ? App().MainForm() : nullptr;
  if (main != nullptr && main != this) {
    gtk_window_set_transient_for(window, GTK_WINDOW(main->Widget()));
  }
  modal_result_ = mrNone;
  in_modal_ = true;
  gtk_window_set_modal(window, TRUE);
  struct EndModal {
    Form& form;
    GtkWindow* previous;
    ~EndModal() {
      form.in_modal_ = false;
      gtk_window_set_modal(GTK_WINDOW(form.Widget()), FALSE);
      form.Hide();
      if (previous != nullptr) gtk_window_present(previous);
    }
  } end{*this, previous};
  Show();
  gtk_window_present(window);
  while (modal_result_ == mrNone && !(Application::Exists() && App().Terminated())) {
    g_main_context_iteration(nullptr, TRUE);
  }
  if (modal_result_ == mrNone) modal_result_ = mrCancel;
  return modal_result_;
}

Control* Form::ActiveControl() const noexcept {
  return Control::FromWidget(gtk_window_get_focus(GTK_WINDOW(Widget())));
}

void Form::SetActiveControl(Control* control) {
  if (control != nullptr) control->SetFocus();
}

void Form::SetDefaultControl(Control* control) {
  if (control == nullptr || control->Widget() == nullptr) {
    gtk_window_set_default(GTK_WINDOW(Widget()), nullptr);
    return;
  }
  gtk_widget_set_can_default(control->Widget(), TRUE);
  gtk_window_set_default(GTK_WINDOW(Widget()), control->Widget());
}

}  // namespace forms
