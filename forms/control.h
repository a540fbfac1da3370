// SPDX-License-Identifier: MIT
// Controls: components with a visual parent, bounds in pixels and a native
// peer of the toolkit underneath (forms/native.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/component.h"
#include "forms/native.h"

namespace forms {

class WinControl;
class Form;

// A control's font as a layout sets it. Height is the character height in
// pixels at the window's design resolution, 0 for the desktop's size; layouts
// write it negative (-16), and the sign carries no meaning here. Name empty
// means the desktop's family; Style holds "fsBold" and/or "fsItalic". A font
// the layout never touched is the desktop's default font.
class Font : public Persistent {
 public:
  const std::string& Name() const noexcept { return name_; }
  void SetName(std::string_view name);
  std::int64_t Height() const noexcept { return height_; }
  void SetHeight(std::int64_t height);
  const std::string& Style() const noexcept { return style_; }
  void SetStyle(std::string_view style);
  bool Bold() const noexcept;
  bool Italic() const noexcept;
  bool IsDefault() const noexcept { return name_.empty() && height_ == 0 && style_.empty(); }

  // Called after every change; the control re-applies the font.
  void SetOnChange(std::function<void()> on_change) { on_change_ = std::move(on_change); }

  const ClassInfo& GetClassInfo() const noexcept override;
  static const ClassInfo class_info;

 private:
  void Changed();

  std::string name_;
  std::int64_t height_ = 0;
  std::string style_;
  std::function<void()> on_change_;
};

// How one control stands to another for assistive technology (screen
// readers), as the toolkit's accessibility layer (ATK) names it.
enum class AccessibleRelation {
  LabelFor,        // this control's text labels the target
  LabelledBy,      // the target's text labels this control
  DescriptionFor,  // this control's text describes the target
  DescribedBy,     // the target's text describes this control
};

class Control : public Component {
 public:
  explicit Control(Component* owner);
  ~Control() override;

  WinControl* Parent() const noexcept { return parent_; }
  void SetParent(WinControl* parent);
  // The window this control sits in, or null.
  Form* ParentForm() const noexcept;

  int Left() const noexcept { return left_; }
  int Top() const noexcept { return top_; }
  int Width() const noexcept { return width_; }
  int Height() const noexcept { return height_; }
  void SetLeft(std::int64_t v) { SetBounds(v, top_, width_, height_); }
  void SetTop(std::int64_t v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(std::int64_t v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(std::int64_t v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(std::int64_t left, std::int64_t top, std::int64_t width,
                         std::int64_t height);

  bool Visible() const noexcept { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const noexcept { return enabled_; }
  void SetEnabled(bool enabled);

  int TabOrder() const noexcept { return tab_order_; }
  void SetTabOrder(std::int64_t order);
  bool TabStop() const noexcept { return tab_stop_; }
  void SetTabStop(bool tab_stop) noexcept { tab_stop_ = tab_stop; }

  const std::string& Hint() const noexcept { return hint_; }
  void SetHint(std::string_view hint);

  forms::Font& Font() noexcept { return font_; }
  const forms::Font& Font() const noexcept { return font_; }

  // Whether the control can take the keyboard focus now.
  virtual bool CanFocus() const noexcept;
  bool Focused() const noexcept;
  void SetFocus();

  // Multiplies bounds and a layout-set font height by `factor`, each result
  // rounded to the nearest pixel, ties to even.
  virtual void ScaleBy(double factor);

  // The text fit: the factor, at least 1, by which the window must grow so
  // that this control's text in the desktop's font fits the room the layout
  // gives it (see Form::TextFitFactor). 1 for a control without text, and
  // for a text in a font the layout sets, which grows with the window.
  virtual double TextFitNeed() const { return 1.0; }

  // What assistive technology reads for this control. An empty name gives
  // back the toolkit's own (a label's text, a button's caption).
  std::string AccessibleName() const;
  void SetAccessibleName(std::string_view name);
  std::string AccessibleDescription() const;
  void SetAccessibleDescription(std::string_view description);
  // Adds one relation from this control to `target`; adding it again
  // changes nothing.
  void AddAccessibleRelation(AccessibleRelation relation, Control& target);
  // Whether this control has the relation to `target`.
  bool HasAccessibleRelation(AccessibleRelation relation, const Control& target) const;
  // `label` labels this control: labelled-by from here, label-for back.
  void SetLabelledBy(Control& label);

  // Called when the control's window gets its native window (at creation
  // for the main window, at the first showing for any other), before it is
  // realised: hands the toolkit what only drawing needs and what was kept
  // waiting until then (fonts, pictures).
  virtual void NativeWindowNeeded();

  // The native peer; null only while a control's constructor runs.
  NativeControl* Native() const noexcept { return native_.get(); }
  // The toolkit's own object under this control (a GtkWidget*, the window
  // for a form), for tests that drive the toolkit directly.
  void* NativeHandle() const noexcept { return native_ ? native_->Handle() : nullptr; }

  const ClassInfo& GetClassInfo() const noexcept override;
  static const ClassInfo class_info;

 protected:
  // Takes the native peer for this control; returns it typed for the
  // caller to keep.
  template <class T>
  T* SetNative(std::unique_ptr<T> native) {
    T* typed = native.get();
    native_ = std::move(native);
    AttachNative();
    return typed;
  }
  // Applies bounds to the peer; autosizing controls keep their natural size.
  virtual void ApplyBounds();
  virtual void ApplyFont();
  virtual bool AutoSize() const noexcept { return false; }
  // Whether fonts and pictures wait: true while the control sits in a
  // window that has not been given its native window yet. A window that
  // stays hidden (the About dialog until it is first shown) then loads no
  // font and no picture.
  bool WaitsForNativeWindow() const noexcept;
  // Whether the control shows a font of its own (a window does not).
  virtual bool HasFont() const noexcept { return true; }
  // The text-fit factor for a text that needs `ink` and has `room`.
  static double NeedFor(Size ink, Size room);

  void SetParentComponent(Component* parent) override;

 private:
  friend class WinControl;
  void AttachNative();

  std::unique_ptr<NativeControl> native_;
  WinControl* parent_ = nullptr;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  int tab_order_ = -1;
  bool tab_stop_ = false;
  std::string hint_;
  class Font font_;
  bool font_waiting_ = false;
};

// A control that holds other controls on a fixed-position client area.
class WinControl : public Control {
 public:
  explicit WinControl(Component* owner);
  ~WinControl() override;

  // Child controls in the order they were placed here.
  const std::vector<Control*>& Controls() const noexcept { return controls_; }
  // Children sorted by tab order (placing order among equals).
  std::vector<Control*> TabOrderList() const;
  // Hands the tab order to the toolkit's focus chain.
  void UpdateFocusChain();

  // The first control in tab order, descending into containers, that is a
  // tab stop and can take the focus; null if none.
  Control* FindFirstTabStop() const;

  void ScaleBy(double factor) override;
  // The largest need of the visible children.
  double TextFitNeed() const override;

  const ClassInfo& GetClassInfo() const noexcept override;
  static const ClassInfo class_info;

 protected:
  void Loaded() override;

 private:
  friend class Control;
  void AddControl(Control* control);
  void RemoveControl(Control* control) noexcept;

  std::vector<Control*> controls_;
};

// Rounds to the nearest whole number, ties to even.
int RoundScaled(double value);

}  // namespace forms
