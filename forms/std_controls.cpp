// SPDX-License-Identifier: MIT
#include "forms/std_controls.h"

#include <algorithm>
#include <array>

#include "forms/application.h"
#include "forms/enum_names.h"
#include "forms/form.h"
#include "forms/resources.h"

namespace forms {
namespace {

// ---- Enumerations as layout identifiers

constexpr std::array<EnumName, 3> kBevels = {{
    {"bvNone", static_cast<int>(Bevel::None)},
    {"bvLowered", static_cast<int>(Bevel::Lowered)},
    {"bvRaised", static_cast<int>(Bevel::Raised)},
}};
constexpr std::array<EnumName, 4> kModalResults = {{
    {"mrNone", mrNone},
    {"mrOK", mrOK},
    {"mrCancel", mrCancel},
    {"mrAbort", mrAbort},
}};
constexpr std::array<EnumName, 2> kKinds = {{
    {"bkCustom", static_cast<int>(BitBtnKind::Custom)},
    {"bkOK", static_cast<int>(BitBtnKind::OK)},
}};

// The getter, setter and name table are template arguments, so the two lambdas capture nothing and
// the whole entry can be a compile-time constant. The setter casts to whatever type the getter
// returns: Bevel for BevelOuter, plain int for ModalResult.
template <class T, auto Get, auto Set, const auto& Table>
constexpr PropertyInfo EnumProperty(std::string_view name) {
  return PropertyInfo{
      .name = name,
      .kind = PropertyKind::Enumeration,
      .get_text = [](const Persistent& p) -> std::string {
        return EnumNameOf(Table, static_cast<int>((static_cast<const T&>(p).*Get)()));
      },
      .set_text =
          [](Persistent& p, std::string_view v) {
            using Value = std::invoke_result_t<decltype(Get), const T&>;
            (static_cast<T&>(p).*Set)(static_cast<Value>(EnumValueOf(Table, v)));
          },
  };
}

// CaptionStored is virtual, so this one function in Button's table also gives the picture button's
// answer when `p` is a BitBtn.
bool ButtonCaptionStored(const Persistent& p) {
  return static_cast<const Button&>(p).CaptionStored();
}

constexpr PropertyInfo kLabelProperties[] = {
    TextProperty<Label, &Label::Caption, &Label::SetCaption>("Caption",
                                                             PropertyKind::TranslateString),
};
constexpr PropertyInfo kPanelProperties[] = {
    EnumProperty<Panel, &Panel::BevelOuter, &Panel::SetBevelOuter, kBevels>("BevelOuter"),
    EnumProperty<Panel, &Panel::BevelInner, &Panel::SetBevelInner, kBevels>("BevelInner"),
};
constexpr PropertyInfo kEditProperties[] = {
    TextProperty<Edit, &Edit::Text, &Edit::SetText>("Text", PropertyKind::TranslateString),
    IntProperty<Edit, &Edit::MaxLength, &Edit::SetMaxLength>("MaxLength"),
    EventProperty<Edit, &Edit::SetOnChange>("OnChange"),
};
constexpr PropertyInfo kButtonProperties[] = {
    TextProperty<Button, &Button::Caption, &Button::SetCaption>(
        "Caption", PropertyKind::TranslateString, &ButtonCaptionStored),
    EnumProperty<Button, &Button::ModalResult, &Button::SetModalResult, kModalResults>(
        "ModalResult"),
    BoolProperty<Button, &Button::Default, &Button::SetDefault>("Default"),
    EventProperty<Button, &Button::SetOnClick>("OnClick"),
};
constexpr PropertyInfo kBitBtnProperties[] = {
    TextProperty<BitBtn, &BitBtn::Glyph, &BitBtn::SetGlyph>("Glyph", PropertyKind::String),
    EnumProperty<BitBtn, &BitBtn::Kind, &BitBtn::SetKind, kKinds>("Kind"),
};
constexpr PropertyInfo kImageProperties[] = {
    TextProperty<Image, &Image::Picture, &Image::SetPicture>("Picture", PropertyKind::String),
    BoolProperty<Image, &Image::Center, &Image::SetCenter>("Center"),
};

}  // namespace

// Only the address of the parent's class_info is taken here, so it does not matter which of the
// two objects is initialised first, even across source files.
const ClassInfo Label::class_info{
    .class_name = "TLabel", .parent = &Control::class_info, .properties = kLabelProperties};
const ClassInfo Panel::class_info{
    .class_name = "TPanel", .parent = &WinControl::class_info, .properties = kPanelProperties};
const ClassInfo Edit::class_info{
    .class_name = "TEdit", .parent = &WinControl::class_info, .properties = kEditProperties};
const ClassInfo Button::class_info{
    .class_name = "TButton", .parent = &WinControl::class_info, .properties = kButtonProperties};
const ClassInfo BitBtn::class_info{
    .class_name = "TBitBtn", .parent = &Button::class_info, .properties = kBitBtnProperties};
const ClassInfo Image::class_info{
    .class_name = "TImage", .parent = &Control::class_info, .properties = kImageProperties};

const ClassInfo& Label::GetClassInfo() const noexcept {
  return class_info;
}
const ClassInfo& Panel::GetClassInfo() const noexcept {
  return class_info;
}
const ClassInfo& Edit::GetClassInfo() const noexcept {
  return class_info;
}
const ClassInfo& Button::GetClassInfo() const noexcept {
  return class_info;
}
// Without this override a BitBtn would report Button's class_info, whose own table lacks Glyph and
// Kind.
const ClassInfo& BitBtn::GetClassInfo() const noexcept {
  return class_info;
}
const ClassInfo& Image::GetClassInfo() const noexcept {
  return class_info;
}

// ---- Label

Label::Label(Component* owner) : Control(owner) {
  label_ = SetNative(native::CreateLabel(*this));
}

void Label::SetCaption(std::string_view caption) {
  if (caption == caption_) return;
  caption_ = std::string(caption);
  label_->SetText(caption_);
}

namespace {

// Each bevel of a panel is one pixel wide; texts stay inside both.
constexpr int kPanelBevels = 2;

}  // namespace

// Starts from the container's inner edges and pulls them in to the nearest visible neighbour. For
// a label at left 10 on a form 200 wide, with an entry at left 120 in the same rows, the width
// left is 120 - 10 = 110. Parent() must not be null; TextFitNeed checks that first.
Size Label::Room(const Ink& ink) const {
  const WinControl& parent = *Parent();
  // A form has no bevels to keep clear of; any other container is measured as a panel.
  const int inset = dynamic_cast<const Form*>(&parent) != nullptr ? 0 : kPanelBevels;
  int right = parent.Width() - inset;
  int bottom = parent.Height() - inset;
  for (const Control* other : parent.Controls()) {
    if (other == this || !other->Visible()) continue;
    // Beside the label: it starts to the right within the label's rows as
    // the layout drew them. Below it: it starts lower within the columns
    // the text really inks. Only controls count, not the gaps a layout
    // leaves between them: a text may run into a gap as long as its ink
    // stops short of the next control.
    const bool beside = other->Left() > Left() && other->Top() < Top() + Height() &&
                        Top() < other->Top() + other->Height();
    // A control that counts as beside never counts as below. With the label in rows 10 to 30, a
    // control further right that starts at row 25 limits the width and leaves the height alone.
    const bool below = !beside && other->Top() > Top() && other->Left() < Left() + ink.right &&
                       Left() + ink.left < other->Left() + other->Width();
    if (beside) right = std::min(right, other->Left());
    if (below) bottom = std::min(bottom, other->Top());
  }
  return {right - Left(), bottom - Top()};
}

double Label::TextFitNeed() const {
  // An empty caption, a font with a height of its own or a missing container leaves nothing to
  // measure, and the answer is a neutral 1.0.
  if (caption_.empty() || Font().Height() != 0 || Parent() == nullptr) return 1.0;
  const Ink ink = label_->TextInk();
  if (ink.Empty()) return 1.0;
  // Ink and room are both measured from the label's top-left corner, so they compare directly.
  const double need = NeedFor({ink.right, ink.bottom}, Room(ink));
  const WinControl& parent = *Parent();
  if (dynamic_cast<const Form*>(&parent) != nullptr) return need;
  // On a panel the whole box the text takes stays inside the bevels: ink
  // that ends right where the bevel begins looks as if it ran into it (the
  // side bearing after a last "!" is what keeps it clear).
  const Size box = label_->TextBox();
  const Size inside = {parent.Width() - kPanelBevels - Left(),
                       parent.Height() - kPanelBevels - Top()};
  // The larger need wins: the first keeps the ink off the neighbours, the second keeps the whole
  // box off the bevels and ignores neighbours.
  return std::max(need, NeedFor(box, inside));
}

// ---- Panel

Panel::Panel(Component* owner) : WinControl(owner) {
  SetTabStop(false);
  panel_ = SetNative(native::CreatePanel(*this));
}

void Panel::SetBevelOuter(Bevel bevel) {
  // The peer is told both bevels whichever one changed. The Win32 peer ignores the arguments and
  // reads BevelOuter and BevelInner back when it paints, so the fields must be up to date by then.
  bevel_outer_ = bevel;
  panel_->SetBevels(bevel_outer_, bevel_inner_);
}

void Panel::SetBevelInner(Bevel bevel) {
  bevel_inner_ = bevel;
  panel_->SetBevels(bevel_outer_, bevel_inner_);
}

// ---- Edit

Edit::Edit(Component* owner) : WinControl(owner) {
  entry_ = SetNative(native::CreateEntry(*this));
}

std::string Edit::Text() const {
  // The native entry holds the text and no copy is kept here; reported_text_ is only what OnChange
  // last accounted for.
  return entry_->Text();
}

void Edit::SetText(std::string_view text) {
  // Compared with what the entry holds now, including the user's typing. Putting the same text in
  // again could lose the cursor and the selection.
  if (text == Text()) return;
  entry_->SetText(text);
}

void Edit::SetMaxLength(std::int64_t length) {
  // Clamped while still 64 bits wide, so that a huge value cannot wrap in the cast: -5 becomes 0
  // (no limit) and 70000 becomes 65535.
  max_length_ = static_cast<int>(std::clamp<std::int64_t>(length, 0, 65535));
  entry_->SetMaxLength(max_length_);
}

void Edit::SelectAll() {
  entry_->SelectAll();
}

int Edit::SelStart() const {
  int start = 0;
  int end = 0;
  entry_->Selection(start, end);
  return start;
}

int Edit::SelLength() const {
  int start = 0;
  int end = 0;
  entry_->Selection(start, end);
  return end - start;
}

double Edit::TextFitNeed() const {
  // An entry asks for a width of its own liking; only its height follows
  // the font.
  if (Font().Height() != 0) return 1.0;
  // Both widths are passed as 0, which leaves only the heights to compare.
  return NeedFor({0, entry_->TextInk().bottom}, {0, entry_->TextRoom().height});
}

// While the window loads, the new text only becomes the baseline for later comparisons. Inside a
// user change nothing happens until EndUserChange; otherwise, as when the program sets a text, the
// change is reported at once.
void Edit::ToolkitChanged() {
  if (Loading()) {
    reported_text_ = Text();
    return;
  }
  // Within a key press the change is reported once the key is done.
  if (user_change_depth_ > 0) return;
  Change();
}

// Only the outermost bracket reports, and the test above zero keeps an unmatched call from making
// the depth negative. Typing "5" over a selected "12" may signal for "" and then for "5"; both
// arrive at depth 1 and are passed over, and the comparison of "5" with "12" here gives one event.
void Edit::EndUserChange() {
  if (user_change_depth_ > 0) --user_change_depth_;
  if (user_change_depth_ == 0 && !Loading()) Change();
}

void Edit::Change() {
  std::string now = Text();
  // A refused key at the maximum length still makes the toolkit signal.
  if (now == reported_text_) return;
  // Noted before the handler runs, because the handler may call SetText and come back in here: the
  // nested call must compare with the new text, or it would report the same change again.
  reported_text_ = std::move(now);
  if (on_change_) on_change_(this);
}

// Reading the flag clears it, so only the first click after GainedFocus selects everything; the
// next one just places the cursor.
bool Edit::TakeClickSelect() noexcept {
  bool take = select_on_click_;
  select_on_click_ = false;
  return take;
}

void Edit::Loaded() {
  WinControl::Loaded();
  // The text the layout gave is the starting point, not a change to report.
  reported_text_ = Text();
}

// ---- Button

Button::Button(Component* owner) : WinControl(owner) {
  button_ = SetNative(native::CreateButton(*this));
}

// Lets a derived button bring its own kind of peer. Ownership moves into SetNative; button_ is
// only a typed pointer to the same object.
Button::Button(Component* owner, std::unique_ptr<NativeButton> native) : WinControl(owner) {
  button_ = SetNative(std::move(native));
}

void Button::SetCaption(std::string_view caption) {
  if (caption == caption_) return;
  caption_ = std::string(caption);
  button_->SetCaption(caption_);
}

void Button::SetDefault(bool value) {
  default_ = value;
  // During loading only the field is set, and Loaded hands the button to the form once the layout
  // has been read.
  if (!Loading()) {
    if (Form* form = ParentForm()) form->SetDefaultControl(value ? this : nullptr);
  }
}

void Button::Loaded() {
  WinControl::Loaded();
  if (default_) {
    if (Form* form = ParentForm()) form->SetDefaultControl(this);
  }
}

void Button::Click() {
  // The modal result reaches the form before the handler runs, so a handler that sets the form's
  // result itself has the last word. With mrNone the form is left alone.
  if (modal_result_ != mrNone) {
    if (Form* form = ParentForm()) form->SetModalResult(modal_result_);
  }
  if (on_click_) on_click_(this);
}

double Button::TextFitNeed() const {
  // A picture alone keeps its size; a caption (with its picture, if any)
  // must fit inside the button's frame.
  if (caption_.empty() || Font().Height() != 0) return 1.0;
  const Ink ink = button_->TextInk();
  return NeedFor({ink.right, ink.bottom}, button_->TextRoom());
}

// ---- BitBtn

namespace {
constexpr std::string_view kOkCaption = "&OK";
}  // namespace

// The peer is made before Button's part of this object is constructed, so the peer's constructor
// may keep the reference but must not use the control yet.
BitBtn::BitBtn(Component* owner) : Button(owner, native::CreatePictureButton(*this)) {
  // The cast holds because the constructor above has just installed a picture button's peer.
  picture_button_ = static_cast<NativePictureButton*>(Native());
}

void BitBtn::SetCaption(std::string_view caption) {
  caption_ = std::string(caption);
  UpdateContent();
}

void BitBtn::SetGlyph(std::string_view path) {
  if (path == glyph_) return;
  if (path.empty()) {
    glyph_.clear();
  } else if (WaitsForNativeWindow()) {
    // Throws for a missing resource before any field changes, so a bad path leaves the old glyph
    // in place. Reading the picture itself is put off.
    RequireResource(path);
    glyph_ = std::string(path);
    picture_waiting_ = true;
  } else {
    // The peer loads the picture before glyph_ is updated; if loading throws, glyph_ still names
    // the previous one.
    picture_button_->SetPicture(NativePictureButton::Picture::Resource, path);
    glyph_ = std::string(path);
  }
  UpdateContent();
}

void BitBtn::SetKind(BitBtnKind kind) {
  if (kind == kind_) return;
  kind_ = kind;
  if (kind_ == BitBtnKind::OK) {
    // Replaces any caption set earlier. It is written straight to the field so that the single
    // UpdateContent below covers both caption and picture. Going back to Custom leaves the caption
    // and the modal result as they are.
    caption_ = std::string(kOkCaption);
    SetModalResult(mrOK);
  }
  UpdateContent();
}

bool BitBtn::CaptionStored() const noexcept {
  // Kind OK with "&OK" is not stored, since the kind brings that caption back; kind OK with
  // "&Save" is, and so is every caption of kind Custom.
  return kind_ == BitBtnKind::Custom || caption_ != kOkCaption;
}

void BitBtn::NativeWindowNeeded() {
  Button::NativeWindowNeeded();
  if (picture_waiting_) {
    // Cleared before the update, because UpdatePicture sets it again if the native window is still
    // not there; clearing it afterwards would lose that.
    picture_waiting_ = false;
    UpdatePicture();
  }
}

void BitBtn::UpdateContent() {
  UpdatePicture();
  picture_button_->SetCaption(caption_);
}

void BitBtn::UpdatePicture() {
  // The glyph, the standard OK picture (whose lookup sets up the toolkit's
  // whole table of standard pictures) or the check mark wait for the native
  // window.
  if (WaitsForNativeWindow()) {
    picture_waiting_ = true;
    return;
  }
  using Picture = NativePictureButton::Picture;
  // A glyph wins over the kind: an OK button with its own glyph shows the glyph, and the standard
  // picture returns once the glyph is cleared.
  if (!glyph_.empty()) {
    picture_button_->SetPicture(Picture::Resource, glyph_);
  } else if (kind_ == BitBtnKind::OK) {
    picture_button_->SetPicture(Picture::StandardOk, {});
  } else {
    picture_button_->SetPicture(Picture::None, {});
  }
}

// ---- Image

Image::Image(Component* owner) : Control(owner) {
  image_ = SetNative(native::CreateImage(*this));
}

void Image::SetPicture(std::string_view path) {
  if (path == picture_) return;
  if (path.empty()) {
    image_->SetPicture({});
    picture_.clear();
    picture_waiting_ = false;
    return;
  }
  if (WaitsForNativeWindow()) {
    RequireResource(path);
    // The previous picture leaves the peer at once, so it is neither drawn nor measured in place
    // of the waiting one.
    image_->SetPicture({});
    picture_ = std::string(path);
    picture_waiting_ = true;
    return;
  }
  // Loads first and records afterwards: if this throws, picture_ and the waiting flag keep their
  // old values.
  image_->SetPicture(path);
  picture_ = std::string(path);
  picture_waiting_ = false;
}

void Image::LoadWaitingPicture() const {
  if (!picture_waiting_) return;
  // Cleared before loading, so a picture that fails to load is tried once and not again at each
  // size query. The flag is mutable because those const queries come through here.
  picture_waiting_ = false;
  image_->SetPicture(picture_);
}

void Image::NativeWindowNeeded() {
  Control::NativeWindowNeeded();
  LoadWaitingPicture();
}

void Image::SetCenter(bool center) {
  center_ = center;
  image_->SetCentered(center);
}

int Image::PictureWidth() const noexcept {
  try {
    // The function is noexcept, so an exception from loading must be caught here or it would end
    // the program. After a failed load later calls skip this step and still get 0, because
    // SetPicture emptied the peer when the picture began to wait.
    LoadWaitingPicture();
  } catch (...) {
    return 0;  // a picture that cannot be read has no size
  }
  return image_->PictureSize().width;
}

int Image::PictureHeight() const noexcept {
  try {
    LoadWaitingPicture();
  } catch (...) {
    return 0;
  }
  return image_->PictureSize().height;
}

// ---- Registration

void RegisterStandardClasses() {
  // A constructor's address cannot be taken, so each class comes with a small function that makes
  // one for a given owner. A new standard control needs its own entry here.
  RegisterComponentClass(Label::class_info,
                         [](Component* o) -> Component* { return new Label(o); });
  RegisterComponentClass(Panel::class_info,
                         [](Component* o) -> Component* { return new Panel(o); });
  RegisterComponentClass(Edit::class_info, [](Component* o) -> Component* { return new Edit(o); });
  RegisterComponentClass(Button::class_info,
                         [](Component* o) -> Component* { return new Button(o); });
  RegisterComponentClass(BitBtn::class_info,
                         [](Component* o) -> Component* { return new BitBtn(o); });
  RegisterComponentClass(Image::class_info,
                         [](Component* o) -> Component* { return new Image(o); });
}

}  // namespace forms
