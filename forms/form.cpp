// SPDX-License-Identifier: MIT
#include "forms/form.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/ascii.h"
#include "base/exception.h"
#include "forms/application.h"
#include "forms/enum_names.h"
#include "forms/layout.h"
#include "forms/resources.h"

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
  // A close request from the window manager calls Close; the window is then
  // only hidden, and the application destroys it.
  window_ = SetNative(native::CreateWindow(*this));
  ApplyWindowState();
}

Form::~Form() {
  UnregisterForm(this);
  if (Application::Exists()) App().FormDestroyed(this);
  // The controls go first, while the window they sit in still exists.
  DestroyComponents();
}

void Form::Create() {
  const std::string path = "forms/" + base::AsciiLowerCase(ClassName()) + ".layout";
  std::string text;
  if (LookupResource(path, &text)) {
    ReadLayout(*this, *ParseLayout(text));
  } else if (RequireDerivedFormResource) {
    throw base::EResNotFound(
        "Form resource " + std::string(ClassName()) +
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
  window_->SetTitle(caption_);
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
  if (window_ == nullptr) return;
  // A dialog frame carries no icon of its own.
  window_->SetFrame(border_style_, border_style_ != BorderStyle::Dialog && Application::Exists() &&
                                       native::HasApplicationIcon());
}

void Form::ApplyBounds() {
  if (window_ == nullptr) return;
  window_->SetClientSize(Width(), Height());
  // Only a showing window of designed position follows its Left and Top at
  // once; before the first showing MoveToPosition places it. Moving an
  // unshown window would announce a program-specified position to the
  // window manager, which then no longer places a default-placed window.
  if (position_ == Position::Designed && Showing()) window_->Move(Left(), Top());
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

double Form::TextFitFactor() const {
  // A text that cannot fit at any size (a control of no room at all) must
  // not blow the window up without bound.
  return std::min(TextFitNeed(), 4.0);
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
  window_->Realize();
}

bool Form::HandleAllocated() const noexcept {
  return window_->Realized();
}

void Form::MoveToPosition() {
  switch (position_) {
    case Position::Designed:
      window_->Move(Left(), Top());
      break;
    case Position::Default:
      break;
    case Position::ScreenCenter:
      window_->CenterOnScreen();
      break;
    case Position::MainFormCenter: {
      Form* main = Application::Exists() ? App().MainForm() : nullptr;
      if (main == nullptr || main == this) {
        window_->CenterOnScreen();
        break;
      }
      int main_left = 0;
      int main_top = 0;
      int main_width = 0;
      int main_height = 0;
      main->window_->Geometry(main_left, main_top, main_width, main_height);
      // Halves truncated toward zero.
      window_->Move(main_left + (main_width - Width()) / 2,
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
    window_->Present();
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
  window_->Show();
}

void Form::BringToFront() {
  window_->Present();
}

void Form::Hide() {
  SetVisible(false);
  window_->Hide();
}

bool Form::Showing() const noexcept {
  return window_->Showing();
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
    throw base::EInvalidOperation("Cannot make a visible window modal");
  }
  Form* previous = nullptr;
  for (Component* c : Forms()) {
    auto* f = dynamic_cast<Form*>(c);
    if (f != nullptr && f != this && f->window_->Active()) previous = f;
  }
  Form* main = Application::Exists() ? App().MainForm() : nullptr;
  if (main != nullptr && main != this) window_->SetTransientFor(*main->window_);
  modal_result_ = mrNone;
  in_modal_ = true;
  window_->SetModal(true);
  struct EndModal {
    Form& form;
    Form* previous;
    ~EndModal() {
      form.in_modal_ = false;
      form.window_->SetModal(false);
      form.Hide();
      if (previous != nullptr) previous->window_->Present();
    }
  } end{*this, previous};
  Show();
  window_->Present();
  while (modal_result_ == mrNone && !(Application::Exists() && App().Terminated())) {
    native::Iterate(true);
  }
  if (modal_result_ == mrNone) modal_result_ = mrCancel;
  return modal_result_;
}

Control* Form::ActiveControl() const noexcept {
  return window_->FocusedControl();
}

void Form::SetDefaultControl(Control* control) {
  window_->SetDefaultButton(control != nullptr ? control->Native() : nullptr);
}

}  // namespace forms
