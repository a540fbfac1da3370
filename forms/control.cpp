// SPDX-License-Identifier: MIT
#include "forms/control.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "forms/application.h"
#include "forms/exception.h"
#include "forms/form.h"
#include "forms/gtk_compat.h"

namespace forms {
namespace {

constexpr char kControlKey[] = "forms-control";

int ClampInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, -1'000'000, 1'000'000));
}

bool HasWord(std::string_view list, std::string_view word) {
  std::size_t pos = 0;
  while (pos <= list.size()) {
    std::size_t comma = list.find(',', pos);
    if (comma == std::string_view::npos) comma = list.size();
    if (SameTextAscii(list.substr(pos, comma - pos), word)) return true;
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

void Font::SetStyle(std::string_view style) {
  for (std::size_t pos = 0; pos <= style.size();) {
    std::size_t comma = style.find(',', pos);
    if (comma == std::string_view::npos) comma = style.size();
    std::string_view word = style.substr(pos, comma - pos);
    if (!word.empty() && !SameTextAscii(word, "fsBold") && !SameTextAscii(word, "fsItalic")) {
      throw EFormatError("Unknown font style " + std::string(word));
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

bool HintStored(const Persistent& p) {
  return !static_cast<const Control&>(p).Hint().empty();
}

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
  font_.SetOnChange([this] { ApplyFont(); });
}

Control::~Control() {
  if (parent_ != nullptr) parent_->RemoveControl(this);
  if (widget_ != nullptr) {
    // No handler may run on a half-destroyed control.
    g_signal_handlers_disconnect_matched(widget_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                         this);
    g_object_set_data(G_OBJECT(widget_), kControlKey, nullptr);
    gtk_widget_destroy(widget_);
    g_object_unref(widget_);
    widget_ = nullptr;
  }
}

Control* Control::FromWidget(GtkWidget* widget) noexcept {
  if (widget == nullptr) return nullptr;
  return static_cast<Control*>(g_object_get_data(G_OBJECT(widget), kControlKey));
}

void Control::SetWidget(GtkWidget* widget) {
  widget_ = widget;
  g_object_ref_sink(widget_);
  g_object_set_data(G_OBJECT(widget_), kControlKey, this);
  if (visible_) gtk_widget_show(widget_);
}

void Control::SetParentComponent(Component* parent) {
  auto* container = dynamic_cast<WinControl*>(parent);
  if (container == nullptr) {
    throw EFormatError(std::string(ClassName()) + " " + Name() + " cannot be placed on " +
                       std::string(parent != nullptr ? parent->ClassName() : "nothing"));
  }
  SetParent(container);
}

void Control::SetParent(WinControl* parent) {
  if (parent == parent_) return;
  if (parent_ != nullptr) {
    parent_->RemoveControl(this);
    if (widget_ != nullptr && parent_->ClientWidget() != nullptr) {
      gtk_container_remove(GTK_CONTAINER(parent_->ClientWidget()), widget_);
    }
  }
  parent_ = parent;
  if (parent_ != nullptr) {
    parent_->AddControl(this);
    if (widget_ != nullptr && parent_->ClientWidget() != nullptr) {
      gtk_fixed_put(GTK_FIXED(parent_->ClientWidget()), widget_, left_, top_);
    }
    ApplyBounds();
    // Moved into a window that has its native window already.
    if (!WaitsForNativeWindow()) NativeWindowNeeded();
  }
}

Form* Control::ParentForm() const noexcept {
  const Control* c = this;
  while (c->parent_ != nullptr) c = c->parent_;
  return dynamic_cast<Form*>(const_cast<Control*>(c));
}

void Control::SetBounds(std::int64_t left, std::int64_t top, std::int64_t width,
                        std::int64_t height) {
  left_ = ClampInt(left);
  top_ = ClampInt(top);
  width_ = std::max(0, ClampInt(width));
  height_ = std::max(0, ClampInt(height));
  ApplyBounds();
}

void Control::ApplyBounds() {
  if (widget_ == nullptr) return;
  if (parent_ != nullptr && parent_->ClientWidget() != nullptr &&
      gtk_widget_get_parent(widget_) == parent_->ClientWidget()) {
    gtk_fixed_move(GTK_FIXED(parent_->ClientWidget()), widget_, left_, top_);
  }
  if (AutoSize()) {
    gtk_widget_set_size_request(widget_, -1, -1);
  } else {
    gtk_widget_set_size_request(widget_, width_, height_);
  }
}

bool Control::WaitsForNativeWindow() const noexcept {
  const Form* form = ParentForm();
  return form != nullptr && !form->NativeWindowGiven();
}

void Control::NativeWindowNeeded() {
  if (font_waiting_) {
    font_waiting_ = false;
    ApplyFont();
  }
}

void Control::ApplyFont() {
  GtkWidget* target = FontWidget();
  if (target == nullptr) return;
  if (WaitsForNativeWindow()) {
    font_waiting_ = true;
    return;
  }
  if (font_.IsDefault()) {
    gtk_widget_modify_font(target, nullptr);
    return;
  }
  // Start from the desktop's font so unset parts keep its values.
  GtkStyle* style = gtk_widget_get_style(target);
  PangoFontDescription* desc = pango_font_description_copy(style->font_desc);
  if (!font_.Name().empty()) pango_font_description_set_family(desc, font_.Name().c_str());
  if (font_.Height() != 0) {
    std::int64_t pixels = font_.Height() < 0 ? -font_.Height() : font_.Height();
    pango_font_description_set_absolute_size(desc, static_cast<double>(pixels * PANGO_SCALE));
  }
  pango_font_description_set_weight(desc, font_.Bold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(desc, font_.Italic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  gtk_widget_modify_font(target, desc);
  pango_font_description_free(desc);
}

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (widget_ != nullptr && dynamic_cast<Form*>(this) == nullptr) {
    if (visible_) {
      gtk_widget_show(widget_);
    } else {
      gtk_widget_hide(widget_);
    }
  }
}

void Control::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (widget_ != nullptr) gtk_widget_set_sensitive(widget_, enabled ? TRUE : FALSE);
}

void Control::SetTabOrder(std::int64_t order) {
  tab_order_ = ClampInt(order);
  if (parent_ != nullptr && !Loading()) parent_->UpdateFocusChain();
}

void Control::SetHint(std::string_view hint) {
  if (hint == hint_) return;
  hint_ = std::string(hint);
  if (widget_ != nullptr) {
    gtk_widget_set_tooltip_text(widget_, hint_.empty() ? nullptr : hint_.c_str());
  }
}

// ---- Accessibility

namespace {

AtkRelationType ToAtk(AccessibleRelation relation) noexcept {
  switch (relation) {
    case AccessibleRelation::LabelFor:
      return ATK_RELATION_LABEL_FOR;
    case AccessibleRelation::LabelledBy:
      return ATK_RELATION_LABELLED_BY;
    case AccessibleRelation::DescriptionFor:
      return ATK_RELATION_DESCRIPTION_FOR;
    case AccessibleRelation::DescribedBy:
      return ATK_RELATION_DESCRIBED_BY;
  }
  return ATK_RELATION_NULL;
}

// The widget's accessible object; owned by the widget. Without the
// toolkit's accessibility modules it is a do-nothing object that still keeps
// names and relations, so assistive technology attached later finds them.
AtkObject* Accessible(GtkWidget* widget) noexcept {
  return widget != nullptr ? gtk_widget_get_accessible(widget) : nullptr;
}

}  // namespace

std::string Control::AccessibleName() const {
  AtkObject* accessible = Accessible(widget_);
  const char* name = accessible != nullptr ? atk_object_get_name(accessible) : nullptr;
  return name != nullptr ? std::string(name) : std::string();
}

void Control::SetAccessibleName(std::string_view name) {
  AtkObject* accessible = Accessible(widget_);
  if (accessible == nullptr) return;
  if (name.empty()) {
    // ATK has no call to drop a name once set; the toolkit's own name comes
    // back when the field is empty again.
    g_free(accessible->name);
    accessible->name = nullptr;
    g_object_notify(G_OBJECT(accessible), "accessible-name");
    return;
  }
  atk_object_set_name(accessible, std::string(name).c_str());
}

std::string Control::AccessibleDescription() const {
  AtkObject* accessible = Accessible(widget_);
  const char* description =
      accessible != nullptr ? atk_object_get_description(accessible) : nullptr;
  return description != nullptr ? std::string(description) : std::string();
}

void Control::SetAccessibleDescription(std::string_view description) {
  AtkObject* accessible = Accessible(widget_);
  if (accessible == nullptr) return;
  atk_object_set_description(accessible, std::string(description).c_str());
}

void Control::AddAccessibleRelation(AccessibleRelation relation, Control& target) {
  AtkObject* from = Accessible(widget_);
  AtkObject* to = Accessible(target.widget_);
  if (from == nullptr || to == nullptr) return;
  AtkRelationSet* set = atk_object_ref_relation_set(from);
  // Adds the target to an existing relation of that type, never twice.
  atk_relation_set_add_relation_by_type(set, ToAtk(relation), to);
  g_object_unref(set);
}

bool Control::HasAccessibleRelation(AccessibleRelation relation, const Control& target) const {
  AtkObject* from = Accessible(widget_);
  AtkObject* to = Accessible(target.widget_);
  if (from == nullptr || to == nullptr) return false;
  AtkRelationSet* set = atk_object_ref_relation_set(from);
  AtkRelation* found = atk_relation_set_get_relation_by_type(set, ToAtk(relation));
  bool has = false;
  if (found != nullptr) {
    GPtrArray* targets = atk_relation_get_target(found);
    for (guint i = 0; targets != nullptr && i < targets->len && !has; ++i) {
      has = g_ptr_array_index(targets, i) == to;
    }
  }
  g_object_unref(set);
  return has;
}

void Control::SetLabelledBy(Control& label) {
  AddAccessibleRelation(AccessibleRelation::LabelledBy, label);
  label.AddAccessibleRelation(AccessibleRelation::LabelFor, *this);
}

bool Control::CanFocus() const noexcept {
  if (widget_ == nullptr || !visible_ || !enabled_) return false;
  if (gtk_widget_get_can_focus(widget_) == FALSE) return false;
  for (const WinControl* p = parent_; p != nullptr; p = p->Parent()) {
    if (!p->Enabled()) return false;
    if (!p->Visible() && dynamic_cast<const Form*>(p) == nullptr) return false;
  }
  return true;
}

bool Control::Focused() const noexcept {
  return widget_ != nullptr && gtk_widget_has_focus(widget_) != FALSE;
}

void Control::SetFocus() {
  if (widget_ != nullptr) gtk_widget_grab_focus(widget_);
}

void Control::ScaleBy(double factor) {
  SetBounds(RoundScaled(left_ * factor), RoundScaled(top_ * factor), RoundScaled(width_ * factor),
            RoundScaled(height_ * factor));
  if (font_.Height() != 0) {
    font_.SetHeight(RoundScaled(static_cast<double>(font_.Height()) * factor));
  }
}

// ---- WinControl

WinControl::WinControl(Component* owner) : Control(owner) {
  SetTabStop(true);
}

WinControl::~WinControl() {
  for (Control* c : controls_) c->parent_ = nullptr;
}

void WinControl::AddControl(Control* control) {
  controls_.push_back(control);
}

void WinControl::RemoveControl(Control* control) noexcept {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

std::vector<Control*> WinControl::TabOrderList() const {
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
  if (client_ == nullptr) return;
  GList* chain = nullptr;
  for (Control* c : TabOrderList()) {
    if (c->Widget() != nullptr) chain = g_list_append(chain, c->Widget());
  }
  gtk_container_set_focus_chain(GTK_CONTAINER(client_), chain);
  g_list_free(chain);
}

Control* WinControl::FindFirstTabStop() const {
  for (Control* c : TabOrderList()) {
    if (auto* container = dynamic_cast<WinControl*>(c); container != nullptr) {
      if (!container->Visible() || !container->Enabled()) continue;
      if (Control* inner = container->FindFirstTabStop()) return inner;
    }
    if (c->TabStop() && c->CanFocus()) return c;
  }
  return nullptr;
}

void WinControl::ScaleBy(double factor) {
  Control::ScaleBy(factor);
  for (Control* c : controls_) c->ScaleBy(factor);
}

void WinControl::Loaded() {
  Control::Loaded();
  UpdateFocusChain();
}

}  // namespace forms
