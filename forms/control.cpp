// SPDX-License-Identifier: MIT
#include "forms/control.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/ascii.h"
#include "base/exception.h"
#include "forms/application.h"
#include "forms/form.h"

namespace forms {
namespace {

// Bounds and tab orders arrive as 64-bit values from the property setters. Limiting them before
// the cast keeps the narrowing to int well defined: 5,000,000 becomes 1,000,000, and -7 stays -7.
int ClampInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, -1'000'000, 1'000'000));
}

// Compares whole comma-separated words, so a longer word that merely contains the wanted one does
// not match. An empty list is still tried once, as a single empty word.
bool HasWord(std::string_view list, std::string_view word) {
  std::size_t pos = 0;
  while (pos <= list.size()) {
    std::size_t comma = list.find(',', pos);
    if (comma == std::string_view::npos) comma = list.size();
    if (base::SameTextAscii(list.substr(pos, comma - pos), word)) return true;
    // After the last word this becomes size + 1, which ends the loop; `<=` above lets a trailing
    // comma yield one final empty word.
    pos = comma + 1;
  }
  return false;
}

}  // namespace

int RoundScaled(double value) {
  // nearbyint follows the rounding mode, which is never changed from
  // round-to-nearest-even.
  return static_cast<int>(std::nearbyint(value));
}

// ---- Font

void Font::SetName(std::string_view name) {
  if (name == name_) return;
  name_ = std::string(name);
  Changed();
}

void Font::SetHeight(std::int64_t height) {
  if (height == height_) return;
  height_ = std::clamp<std::int64_t>(height, -10000, 10000);
  Changed();
}

// Every word is checked before anything is stored, so an unknown style throws and leaves the old
// style and the displayed font as they were. Empty words pass, which lets an empty string clear
// the style.
void Font::SetStyle(std::string_view style) {
  for (std::size_t pos = 0; pos <= style.size();) {
    std::size_t comma = style.find(',', pos);
    if (comma == std::string_view::npos) comma = style.size();
    std::string_view word = style.substr(pos, comma - pos);
    if (!word.empty() && !base::SameTextAscii(word, "fsBold") &&
        !base::SameTextAscii(word, "fsItalic")) {
      throw base::EFormatError("Unknown font style " + std::string(word));
    }
    pos = comma + 1;
  }
  if (style == style_) return;
  style_ = std::string(style);
  Changed();
}

bool Font::Bold() const noexcept {
  return HasWord(style_, "fsBold");
}
bool Font::Italic() const noexcept {
  return HasWord(style_, "fsItalic");
}

// The callback may be empty: a font without a listener just keeps its values.
void Font::Changed() {
  if (on_change_) on_change_();
}

namespace {
constexpr PropertyInfo kFontProperties[] = {
    TextProperty<Font, &Font::Name, &Font::SetName>("Name", PropertyKind::String),
    IntProperty<Font, &Font::Height, &Font::SetHeight>("Height"),
    TextProperty<Font, &Font::Style, &Font::SetStyle>("Style", PropertyKind::Set),
};
}  // namespace

const ClassInfo Font::class_info{
    .class_name = "TFont", .parent = &Persistent::class_info, .properties = kFontProperties};
const ClassInfo& Font::GetClassInfo() const noexcept {
  return class_info;
}

// ---- Control

namespace {

// The cast holds because only the Control table below refers to this function, so the object is
// always a Control. Empty hints are left out of a layout.
bool HintStored(const Persistent& p) {
  return !static_cast<const Control&>(p).Hint().empty();
}

// Font has a const and a non-const overload, so the cast in its entry picks the one returning a
// mutable reference; the template argument would otherwise be ambiguous.
constexpr PropertyInfo kControlProperties[] = {
    IntProperty<Control, &Control::Left, &Control::SetLeft>("Left"),
    IntProperty<Control, &Control::Top, &Control::SetTop>("Top"),
    IntProperty<Control, &Control::Width, &Control::SetWidth>("Width"),
    IntProperty<Control, &Control::Height, &Control::SetHeight>("Height"),
    BoolProperty<Control, &Control::Visible, &Control::SetVisible>("Visible"),
    BoolProperty<Control, &Control::Enabled, &Control::SetEnabled>("Enabled"),
    TextProperty<Control, &Control::Hint, &Control::SetHint>("Hint", PropertyKind::TranslateString,
                                                             &HintStored),
    ObjectProperty<Control, static_cast<class Font& (Control::*)()>(&Control::Font)>("Font"),
};

// The accessors are inherited from Control, but they are published only from here down, so a
// control that is not a WinControl offers no tab properties to a layout.
constexpr PropertyInfo kWinControlProperties[] = {
    IntProperty<WinControl, &WinControl::TabOrder, &WinControl::SetTabOrder>("TabOrder"),
    BoolProperty<WinControl, &WinControl::TabStop, &WinControl::SetTabStop>("TabStop"),
};

}  // namespace

const ClassInfo Control::class_info{
    .class_name = "TControl", .parent = &Component::class_info, .properties = kControlProperties};
const ClassInfo& Control::GetClassInfo() const noexcept {
  return class_info;
}

const ClassInfo WinControl::class_info{.class_name = "TWinControl",
                                       .parent = &Control::class_info,
                                       .properties = kWinControlProperties};
const ClassInfo& WinControl::GetClassInfo() const noexcept {
  return class_info;
}

Control::Control(Component* owner) : Component(owner) {
  // ApplyFont is virtual and is looked up when the font changes, so a derived class's override
  // runs. Capturing this is sound because font_ is a member and cannot outlive the control.
  font_.SetOnChange([this] { ApplyFont(); });
}

Control::~Control() {
  // The parent's list must not keep a pointer to a dead control. If the parent was destroyed
  // first, its destructor has already set parent_ to null and this is skipped.
  if (parent_ != nullptr) parent_->RemoveControl(this);
  // The peer goes with the control; it reports nothing once destroyed.
  native_.reset();
}

// SetNative calls this just after storing the peer, so native_ must not be null here. It passes on
// a visibility chosen before the peer existed.
void Control::AttachNative() {
  native_->SetVisible(visible_);
}

void Control::SetParentComponent(Component* parent) {
  // The cast gives null both for a null parent and for a component that cannot hold controls;
  // either one is a format error in the layout.
  auto* container = dynamic_cast<WinControl*>(parent);
  if (container == nullptr) {
    throw base::EFormatError(std::string(ClassName()) + " " + Name() + " cannot be placed on " +
                             std::string(parent != nullptr ? parent->ClassName() : "nothing"));
  }
  SetParent(container);
}

// Keeps three things in step: parent_, the parents' child lists and the peers' containers. The old
// parent is left before the new one is entered, so a control is never in two lists. A null parent
// only detaches.
void Control::SetParent(WinControl* parent) {
  if (parent == parent_) return;
  if (parent_ != nullptr) {
    parent_->RemoveControl(this);
    if (native_) native_->SetContainer(nullptr, 0, 0);
  }
  parent_ = parent;
  if (parent_ != nullptr) {
    parent_->AddControl(this);
    if (native_ && parent_->native_) native_->SetContainer(parent_->native_.get(), left_, top_);
    ApplyBounds();
    // Moved into a window that has its native window already.
    if (!WaitsForNativeWindow()) NativeWindowNeeded();
  }
}

Form* Control::ParentForm() const noexcept {
  const Control* c = this;
  while (c->parent_ != nullptr) c = c->parent_;
  // Only the topmost ancestor is tested, so a chain that does not end in a Form gives null. A
  // parentless Form gives itself.
  return dynamic_cast<Form*>(const_cast<Control*>(c));
}

// The single-edge setters all come through here, so the limits hold for each of them. A negative
// position is kept but a negative size becomes 0: (-5, 10, -20, 30) is stored as (-5, 10, 0, 30).
void Control::SetBounds(std::int64_t left, std::int64_t top, std::int64_t width,
                        std::int64_t height) {
  left_ = ClampInt(left);
  top_ = ClampInt(top);
  width_ = std::max(0, ClampInt(width));
  height_ = std::max(0, ClampInt(height));
  ApplyBounds();
}

void Control::ApplyBounds() {
  if (native_) native_->SetBounds(left_, top_, width_, height_, AutoSize());
}

bool Control::WaitsForNativeWindow() const noexcept {
  const Form* form = ParentForm();
  // A control outside any window does not wait; its font goes to the peer at once.
  return form != nullptr && !form->NativeWindowGiven();
}

void Control::NativeWindowNeeded() {
  if (font_waiting_) {
    // Cleared before the call because ApplyFont sets the flag again if the window is still without
    // its native window; clearing it afterwards would lose that request.
    font_waiting_ = false;
    ApplyFont();
  }
}

void Control::ApplyFont() {
  if (!native_ || !HasFont()) return;
  if (WaitsForNativeWindow()) {
    // Only the flag is kept, not the values. Several changes while waiting therefore end in one
    // request, built from the font as it is by then.
    font_waiting_ = true;
    return;
  }
  // Unset parts keep the desktop's values.
  FontRequest request;
  request.desktop_default = font_.IsDefault();
  request.family = font_.Name();
  // The sign is dropped, so -16 and 16 both ask for 16 pixels. Font::SetHeight limits the value to
  // 10000 either way, so the cast fits.
  request.pixel_size = static_cast<int>(font_.Height() < 0 ? -font_.Height() : font_.Height());
  request.bold = font_.Bold();
  request.italic = font_.Italic();
  native_->SetFont(request);
}

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  // A window's own visibility is its showing (Form::Show, Form::Hide).
  if (native_ && dynamic_cast<Form*>(this) == nullptr) native_->SetVisible(visible_);
}

void Control::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (native_) native_->SetEnabled(enabled);
}

void Control::SetTabOrder(std::int64_t order) {
  tab_order_ = ClampInt(order);
  // While loading, the chain is not rebuilt for each control; WinControl::Loaded does it once for
  // all children.
  if (parent_ != nullptr && !Loading()) parent_->UpdateFocusChain();
}

void Control::SetHint(std::string_view hint) {
  if (hint == hint_) return;
  hint_ = std::string(hint);
  if (native_) native_->SetTooltip(hint_);
}

// ---- Accessibility

std::string Control::AccessibleName() const {
  return native_ ? native_->AccessibleName() : std::string();
}

// The text is held by the peer alone, with no copy in the control, so without a peer the call has
// no effect.
void Control::SetAccessibleName(std::string_view name) {
  if (native_) native_->SetAccessibleName(name);
}

std::string Control::AccessibleDescription() const {
  return native_ ? native_->AccessibleDescription() : std::string();
}

void Control::SetAccessibleDescription(std::string_view description) {
  if (native_) native_->SetAccessibleDescription(description);
}

void Control::AddAccessibleRelation(AccessibleRelation relation, Control& target) {
  if (native_ && target.native_) native_->AddAccessibleRelation(relation, *target.native_);
}

bool Control::HasAccessibleRelation(AccessibleRelation relation, const Control& target) const {
  return native_ && target.native_ && native_->HasAccessibleRelation(relation, *target.native_);
}

void Control::SetLabelledBy(Control& label) {
  AddAccessibleRelation(AccessibleRelation::LabelledBy, label);
  label.AddAccessibleRelation(AccessibleRelation::LabelFor, *this);
}

// Needs a peer that accepts focus, and a control and ancestors that are all enabled and visible.
// An ancestor Form may be hidden, so a focus target can be found before its window is shown.
bool Control::CanFocus() const noexcept {
  if (!native_ || !visible_ || !enabled_) return false;
  if (!native_->AcceptsFocus()) return false;
  for (const WinControl* p = parent_; p != nullptr; p = p->Parent()) {
    if (!p->Enabled()) return false;
    if (!p->Visible() && dynamic_cast<const Form*>(p) == nullptr) return false;
  }
  return true;
}

bool Control::Focused() const noexcept {
  return native_ && native_->HasFocus();
}

void Control::SetFocus() {
  if (native_) native_->GrabFocus();
}

// The tighter direction decides: ink 120x20 in room 100x25 gives 1.2 for width and 0.8 for height,
// so the result is 1.2. Without ink the need is 1, even when there is no room.
double Control::NeedFor(Size ink, Size room) {
  auto need = [](int ink_extent, int room_extent) {
    if (ink_extent <= 0) return 1.0;
    if (room_extent <= 0) return 1e6;  // never fits; the window caps the factor
    return static_cast<double>(ink_extent) / room_extent;
  };
  return std::max({1.0, need(ink.width, room.width), need(ink.height, room.height)});
}

void Control::ScaleBy(double factor) {
  // Each value is rounded on its own, ties to even: with factor 1.5, a left of 5 (7.5) becomes 8
  // and a width of 3 (4.5) becomes 4.
  SetBounds(RoundScaled(left_ * factor), RoundScaled(top_ * factor), RoundScaled(width_ * factor),
            RoundScaled(height_ * factor));
  if (font_.Height() != 0) {
    // The sign survives scaling, and the change notification re-applies the font.
    font_.SetHeight(RoundScaled(static_cast<double>(font_.Height()) * factor));
  }
}

// ---- WinControl

WinControl::WinControl(Component* owner) : Control(owner) {
  SetTabStop(true);
}

WinControl::~WinControl() {
  // Children belong to their owner, not to their visual parent, so they are only detached. Without
  // this their destructors would call RemoveControl on a destroyed object.
  for (Control* c : controls_) c->parent_ = nullptr;
}

// Updates the list only; SetParent, the caller, sets parent_ to match.
void WinControl::AddControl(Control* control) {
  controls_.push_back(control);
}

void WinControl::RemoveControl(Control* control) noexcept {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

std::vector<Control*> WinControl::TabOrderList() const {
  // Sorts a copy, so controls_ stays in placing order, which also breaks ties. Tab orders 2, -1,
  // 0, 2 come out as 0, 2, 2, -1, with the first-placed 2 ahead.
  std::vector<Control*> list = controls_;
  std::stable_sort(list.begin(), list.end(), [](const Control* a, const Control* b) {
    // Controls without a tab order go last, in placing order.
    auto key = [](const Control* c) {
      return c->TabOrder() < 0 ? std::numeric_limits<int>::max() : c->TabOrder();
    };
    return key(a) < key(b);
  });
  return list;
}

void WinControl::UpdateFocusChain() {
  if (!Native()) return;
  std::vector<NativeControl*> chain;
  for (Control* c : TabOrderList()) {
    if (c->Native() != nullptr) chain.push_back(c->Native());
  }
  Native()->SetFocusChain(chain);
}

Control* WinControl::FindFirstTabStop() const {
  for (Control* c : TabOrderList()) {
    if (auto* container = dynamic_cast<WinControl*>(c); container != nullptr) {
      // A hidden or disabled container rules out everything inside it, so its whole subtree is
      // skipped.
      if (!container->Visible() || !container->Enabled()) continue;
      // The inside of a container is searched before the container itself, which is taken only
      // when nothing within it qualifies.
      if (Control* inner = container->FindFirstTabStop()) return inner;
    }
    if (c->TabStop() && c->CanFocus()) return c;
  }
  return nullptr;
}

void WinControl::ScaleBy(double factor) {
  Control::ScaleBy(factor);
  // The call is virtual, so nested containers pass the factor on to their own children.
  for (Control* c : controls_) c->ScaleBy(factor);
}

double WinControl::TextFitNeed() const {
  double need = 1.0;
  for (const Control* c : controls_) {
    // A hidden child is ignored along with all it contains: needs of 1.0, 1.3 and a hidden 2.0
    // give 1.3.
    if (c->Visible()) need = std::max(need, c->TextFitNeed());
  }
  return need;
}

void WinControl::Loaded() {
  Control::Loaded();
  // By now the children and their tab orders have been read, so one pass builds the complete
  // chain.
  UpdateFocusChain();
}

}  // namespace forms
