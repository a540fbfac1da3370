// SPDX-License-Identifier: MIT
// The standard controls windows are built from.
#pragma once

#include <string>
#include <string_view>

#include "forms/control.h"

namespace forms {

// Static text on a transparent background that sizes itself to its text.
class Label : public Control {
 public:
  explicit Label(Component* owner);

  const std::string& Caption() const noexcept { return caption_; }
  // Setting the text already shown changes nothing.
  void SetCaption(std::string_view caption);

  // The text up to the nearest control that starts to its right (or below
  // it) and shares its rows (or columns), or else up to its container's
  // inner edge: the text collides with nothing while its ink stays there.
  double TextFitNeed() const override;

  const ClassInfo& GetClassInfo() const noexcept override;
  static const ClassInfo class_info;

 protected:
  bool AutoSize() const noexcept override { return true; }

 private:
  // The room from the label's top-left corner for a text inked over `ink`.
  Size Room(const Ink& ink) const;

  std::string caption_;
  NativeLabel* label_ = nullptr;
};

enum class Bevel { None, Lowered, Raised };

// A container with a raised outer and a lowered inner one-pixel bevel.
class Panel : public WinControl {
 public:
  explicit Panel(Component* owner);

  Bevel BevelOuter() const noexcept { return bevel_outer_; }
  void SetBevelOuter(Bevel bevel);
  Bevel BevelInner() const noexcept { return bevel_inner_; }
  void SetBevelInner(Bevel bevel);

  const ClassInfo& GetClassInfo() const noexcept override;
  static const ClassInfo class_info;

 private:
  Bevel bevel_outer_ = Bevel::Raised;
  Bevel bevel_inner_ = Bevel::None;
  NativePanel* panel_ = nullptr;
};

// A single-line text entry.
//
// OnChange runs once after each change the user makes (typing, deleting,
// cutting, pasting, dropping; typing over a selection is one change, also
// when an input method commits the text after the key press) and
// once when the program sets a different text; never for the same text,
// never while the window is being built. The toolkit's own "changed" signal
// follows other rules (two signals for typing over a selection, one per
// refused key at the maximum length), so the event is built on top of it.
//
// The whole text is selected when the entry gains the focus by the keyboard
// or by the program, on the first left click after it gained the focus, and
// when Enter is pressed in it.
class Edit : public WinControl {
 public:
  explicit Edit(Component* owner);

  std::string Text() const;
  void SetText(std::string_view text);
  // Maximum length in characters; 0 is no limit.
  int MaxLength() const noexcept { return max_length_; }
  void SetMaxLength(std::int64_t length);
  void SetOnChange(NotifyEvent handler) { on_change_ = std::move(handler); }

  void SelectAll();
  // Selection as character offsets; equal when nothing is selected.
  int SelStart() const;
  int SelLength() const;

  // The text's height in the desktop's font inside the entry's frame.
  double TextFitNeed() const override;

  const ClassInfo& GetClassInfo() const noexcept override;
  static const ClassInfo class_info;

  // Called by the entry's native peer; not for use by windows.
  // BeginUserChange and EndUserChange bracket everything one key press or
  // one input method commit does; ToolkitChanged follows every change of
  // the toolkit's own.
  void BeginUserChange() noexcept { ++user_change_depth_; }
  void EndUserChange();
  void ToolkitChanged();
  void GainedFocus() noexcept { select_on_click_ = true; }
  bool TakeClickSelect() noexcept;

 protected:
  void Loaded() override;

 private:
  void Change();

  int max_length_ = 0;
  NotifyEvent on_change_;
  std::string reported_text_;  // the text the last change (or the start) left
  int user_change_depth_ = 0;
  bool select_on_click_ = false;
  NativeEntry* entry_ = nullptr;
};

enum class BitBtnKind { Custom, OK };

// A push button with a text.
class Button : public WinControl {
 public:
  explicit Button(Component* owner);

  const std::string& Caption() const noexcept { return caption_; }
  virtual void SetCaption(std::string_view caption);
  // Whether a layout records the caption (not when it is the one a picture
  // button's kind gives).
  virtual bool CaptionStored() const noexcept { return true; }
  // A non-zero modal result is handed to the window when the button is
  // clicked, which ends its modal showing.
  int ModalResult() const noexcept { return modal_result_; }
  void SetModalResult(int result) noexcept { modal_result_ = result; }
  bool Default() const noexcept { return default_; }
  void SetDefault(bool value);
  void SetOnClick(NotifyEvent handler) { on_click_ = std::move(handler); }

  // What a user's click does.
  void Click();

  // The caption (with its picture, if any) inside the button's frame.
  double TextFitNeed() const override;

  const ClassInfo& GetClassInfo() const noexcept override;
  static const ClassInfo class_info;

 protected:
  Button(Component* owner, std::unique_ptr<NativeButton> native);
  void Loaded() override;
  std::string caption_;

 private:
  int modal_result_ = 0;
  bool default_ = false;
  NotifyEvent on_click_;
  NativeButton* button_ = nullptr;
};

// A push button with a 16 x 16 picture (glyph) centred, or left of its
// caption 4 pixels apart. Kind OK gives the standard OK caption and picture
// and the modal result OK.
class BitBtn : public Button {
 public:
  explicit BitBtn(Component* owner);

  void SetCaption(std::string_view caption) override;
  const std::string& Glyph() const noexcept { return glyph_; }
  // A picture path inside the compiled-in resources ("pictures/close.png").
  void SetGlyph(std::string_view path);
  BitBtnKind Kind() const noexcept { return kind_; }
  void SetKind(BitBtnKind kind);
  bool CaptionStored() const noexcept override;
  void NativeWindowNeeded() override;

  const ClassInfo& GetClassInfo() const noexcept override;
  static const ClassInfo class_info;

 private:
  void UpdateContent();
  void UpdatePicture();

  std::string glyph_;
  BitBtnKind kind_ = BitBtnKind::Custom;
  // The picture waits for the window's native window (see Control).
  bool picture_waiting_ = false;
  NativePictureButton* picture_button_ = nullptr;
};

// A picture drawn at its natural size from the top-left corner of its box,
// or centred in it.
class Image : public Control {
 public:
  explicit Image(Component* owner);

  const std::string& Picture() const noexcept { return picture_; }
  // A picture path inside the compiled-in resources ("pictures/former.jpg").
  // A missing resource is an error at once; the picture itself is read
  // when the window gets its native window.
  void SetPicture(std::string_view path);
  bool Center() const noexcept { return center_; }
  void SetCenter(bool center);
  // The picture's size, 0 x 0 when there is none; asking reads a picture
  // that still waits for its window.
  int PictureWidth() const noexcept;
  int PictureHeight() const noexcept;
  void NativeWindowNeeded() override;

  const ClassInfo& GetClassInfo() const noexcept override;
  static const ClassInfo class_info;

 private:
  // Hands the waiting picture to the peer.
  void LoadWaitingPicture() const;

  std::string picture_;
  bool center_ = false;
  mutable bool picture_waiting_ = false;
  NativeImage* image_ = nullptr;
};

// Makes the standard controls known to the layout reader. Idempotent.
void RegisterStandardClasses();

}  // namespace forms
