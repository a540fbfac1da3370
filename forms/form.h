// SPDX-License-Identifier: MIT
// Windows. A window class derives from Form, names itself in its ClassInfo
// ("TfMain") and lists its handlers and control members there; its layout
// is compiled in and read when the window is created (Create).
#pragma once

#include <string>
#include <string_view>

#include "forms/control.h"

namespace forms {

// Modal results.
inline constexpr int mrNone = 0;
inline constexpr int mrOK = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;

// While true, creating a window whose class has no compiled-in layout is an
// error (EResNotFound) instead of giving an empty window.
inline bool RequireDerivedFormResource = false;

// Xlib defines None (and Button1...) as macros: window code must not
// include X11 headers before these.
enum class BorderStyle { None, Single, Sizeable, Dialog };
enum class Position { Designed, Default, ScreenCenter, MainFormCenter };

class Form : public WinControl {
 public:
  explicit Form(Component* owner);
  ~Form() override;

  // Reads the window's compiled-in layout, found by its class name, then
  // scales the window to the screen. Without a layout: EResNotFound while
  // RequireDerivedFormResource is true, else an empty window.
  void Create();
  // Builds the window without a layout (controls are added in code).
  void CreateNew();

  const std::string& Caption() const noexcept { return caption_; }
  void SetCaption(std::string_view caption);

  int ClientWidth() const noexcept { return Width(); }
  int ClientHeight() const noexcept { return Height(); }
  void SetClientWidth(std::int64_t w) { SetWidth(w); }
  void SetClientHeight(std::int64_t h) { SetHeight(h); }

  BorderStyle GetBorderStyle() const noexcept { return border_style_; }
  void SetBorderStyle(BorderStyle style);
  enum Position GetPosition() const noexcept { return position_; }
  void SetPosition(enum Position position) noexcept { position_ = position; }

  // The resolution the current layout is made for (96 after loading, the
  // screen's once scaled), the layout's design resolution, and whether the
  // window takes part in scaling at all.
  int PixelsPerInch() const noexcept { return pixels_per_inch_; }
  void SetPixelsPerInch(std::int64_t ppi);
  int DesignTimePPI() const noexcept { return design_time_ppi_; }
  void SetDesignTimePPI(std::int64_t ppi);
  bool Scaled() const noexcept { return scaled_; }
  void SetScaled(bool scaled) noexcept { scaled_ = scaled; }
  // Lays the window out anew for the screen's resolution if it differs
  // from PixelsPerInch (and both the application and the window scale).
  void AutoScale();

  void Show();
  // Raises the window and asks the window system for the focus.
  void BringToFront();
  void Hide();
  bool Showing() const noexcept;
  // Closes the window: the main window ends the application, a modal
  // window ends its showing with mrCancel, any other window hides.
  void Close();
  // Shows the window modally; runs a nested loop until ModalResult is set
  // or the application terminates (then mrCancel). Returns the result.
  int ShowModal();
  int ModalResult() const noexcept { return modal_result_; }
  void SetModalResult(int result) noexcept { modal_result_ = result; }
  bool InModal() const noexcept { return in_modal_; }

  Control* ActiveControl() const noexcept;
  // The button that Enter presses anywhere in the window.
  void SetDefaultControl(Control* control);

  // Creates the native window (hidden) if it does not exist yet; first
  // hands every control what it kept waiting for it (fonts, pictures).
  void Realize();
  bool HandleAllocated() const noexcept;
  // Whether Realize has run: from then on controls hand the toolkit their
  // fonts and pictures at once.
  bool NativeWindowGiven() const noexcept { return native_window_given_; }

  // The desktop's font is the user's and may be larger than the font the
  // layout was drawn for. The smallest factor, at least 1, by which the
  // window must grow so that every text in the desktop's font fits the room
  // its layout gives it (each control's TextFitNeed): a label's ink (the
  // pixels its glyphs cover) up to the next control to its right or below
  // it, or its container's inner edge; a button's or an entry's text inside
  // its own frame. Texts in a font the layout sets grow with the window
  // anyway and are not measured.
  double TextFitFactor() const;
  // Grows the window by TextFitFactor (through ScaleBy, as the resolution
  // does) where it is above 1. Runs when the window gets its native window
  // and again after a language switch; a window never shrinks.
  void FitTexts();
  void LanguageChanged(std::string_view language) override;

  // Grows the window's size by `factor`, each side rounded to the nearest
  // pixel, ties to even, and scales every control on it (Control::ScaleBy);
  // the window keeps its position.
  void ScaleBy(double factor) override;

  const ClassInfo& GetClassInfo() const noexcept override;
  static const ClassInfo class_info;

 protected:
  void ApplyBounds() override;
  bool HasFont() const noexcept override { return false; }

 private:
  void ApplyWindowState();
  void MoveToPosition();

  std::string caption_;
  BorderStyle border_style_ = BorderStyle::Sizeable;
  enum Position position_ = Position::Designed;
  int pixels_per_inch_ = 96;
  int design_time_ppi_ = 96;
  bool scaled_ = true;
  bool shown_once_ = false;
  bool native_window_given_ = false;
  int modal_result_ = mrNone;
  bool in_modal_ = false;
  NativeWindow* window_ = nullptr;
};

}  // namespace forms
