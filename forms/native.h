// SPDX-License-Identifier: MIT
// What the window layer asks of a toolkit: the contract between its core
// (forms/*.cpp, which keeps every rule and every piece of state) and one
// backend folder per toolkit (forms/gtk2/), which is the only code that
// calls the toolkit. The build links exactly one backend.
//
// Each control of the core owns one native peer, made by the backend's
// factory for its kind. A peer shows what the core tells it and reports
// what the user does by calling the control's public entry points
// (Button::Click, Edit::EndUserChange, Form::Close, ...) inside
// forms::Guard, so no exception crosses the toolkit. Peers never decide:
// when to load a font or picture, how a change is grouped, how a window is
// scaled or placed, which dialog opens, all stay in the core.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

class Control;
class Label;
class Panel;
class Edit;
class Button;
class BitBtn;
class Image;
class Form;

struct Size {
  int width = 0;
  int height = 0;
};

// The box a text's glyphs really cover with ink, in pixels from its
// control's top-left corner: right and bottom are one past the last inked
// column and row. Empty (right <= left) for a control without ink.
struct Ink {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool Empty() const noexcept { return right <= left || bottom <= top; }
};

// A font as a control asks for it. An empty family keeps the desktop's; a
// zero pixel size keeps the desktop's size.
struct FontRequest {
  bool desktop_default = true;  // nothing set: the desktop's font as it is
  std::string family;
  int pixel_size = 0;
  bool bold = false;
  bool italic = false;
};

enum class AccessibleRelation;
enum class Bevel;
enum class BorderStyle;

// The peer every control has. The kinds below add what their control
// needs; a backend implements each kind once.
class NativeControl {
 public:
  NativeControl() = default;
  NativeControl(const NativeControl&) = delete;
  NativeControl& operator=(const NativeControl&) = delete;
  virtual ~NativeControl() = default;

  // Puts this control on `container`'s client area at (left, top), or takes
  // it off its container (null).
  virtual void SetContainer(NativeControl* container, int left, int top) = 0;
  // Position on the container and size; `natural` keeps the size the
  // control's content asks for (a label's text) instead of width x height.
  virtual void SetBounds(int left, int top, int width, int height, bool natural) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetTooltip(std::string_view text) = 0;
  virtual void SetFont(const FontRequest& font) = 0;

  // Focus: whether the toolkit lets this control take it at all, whether it
  // has it, and taking it.
  virtual bool AcceptsFocus() const = 0;
  virtual bool HasFocus() const = 0;
  virtual void GrabFocus() = 0;
  // The order in which the keyboard moves through a container's children.
  virtual void SetFocusChain(const std::vector<NativeControl*>& children) = 0;

  // What assistive technology reads. An empty name gives back the
  // toolkit's own.
  virtual std::string AccessibleName() const = 0;
  virtual void SetAccessibleName(std::string_view name) = 0;
  virtual std::string AccessibleDescription() const = 0;
  virtual void SetAccessibleDescription(std::string_view description) = 0;
  virtual void AddAccessibleRelation(AccessibleRelation relation, NativeControl& target) = 0;
  virtual bool HasAccessibleRelation(AccessibleRelation relation,
                                     const NativeControl& target) const = 0;

  // Where the text this control shows reaches in its current font. A
  // label's is its glyphs' ink, not their advance widths: the blank after
  // the last letter and the line's leading touch nothing. A button's is its
  // caption with its picture, an entry's the height it asks for, each as
  // the toolkit lays them out inside the control's frame.
  virtual Ink TextInk() const = 0;
  // The room inside the control's own frame that its text may take (a
  // button's inside its bevel); the control's own size where it has no
  // frame.
  virtual Size TextRoom() const = 0;

  // The toolkit's own object (a GtkWidget*), for tests that drive it.
  virtual void* Handle() const noexcept = 0;
};

class NativeLabel : public NativeControl {
 public:
  virtual void SetText(std::string_view text) = 0;
  // The box the label takes on the screen for its text: its glyphs' advance
  // widths and the line's full height, from its top-left corner. Where a
  // toolkit sizes a label to its ink alone, that is its box.
  virtual Size TextBox() const {
    const Ink ink = TextInk();
    return {ink.right, ink.bottom};
  }
};

class NativePanel : public NativeControl {
 public:
  virtual void SetBevels(Bevel outer, Bevel inner) = 0;
};

class NativeEntry : public NativeControl {
 public:
  virtual std::string Text() const = 0;
  virtual void SetText(std::string_view text) = 0;
  virtual void SetMaxLength(int length) = 0;
  virtual void SelectAll() = 0;
  // Character offsets; start == end when nothing is selected (then the
  // cursor's place).
  virtual void Selection(int& start, int& end) const = 0;
};

class NativeButton : public NativeControl {
 public:
  // The caption with "&" mnemonics ("&OK", "&&" for a literal ampersand).
  virtual void SetCaption(std::string_view caption) = 0;
};

// A button with a 16 x 16 picture left of its caption (or centred alone).
class NativePictureButton : public NativeButton {
 public:
  enum class Picture { None, Resource, StandardOk };
  // A compiled-in picture (throws EResNotFound / EFormatError), the
  // toolkit's standard OK picture (or a check mark where the theme has
  // none), or none.
  virtual void SetPicture(Picture kind, std::string_view resource_path) = 0;
};

class NativeImage : public NativeControl {
 public:
  // A compiled-in picture, read now (throws EResNotFound / EFormatError);
  // an empty path clears it.
  virtual void SetPicture(std::string_view resource_path) = 0;
  virtual void SetCentered(bool centered) = 0;
  // The picture's size in pixels; 0 x 0 when there is none.
  virtual Size PictureSize() const = 0;
};

class NativeWindow : public NativeControl {
 public:
  virtual void SetTitle(std::string_view title) = 0;
  // Frame: resizable or not, decorated or not, a dialog's or a normal
  // window's (the type only until first mapped), with the application
  // icon or none.
  virtual void SetFrame(BorderStyle style, bool with_icon) = 0;
  // The client area's size (the window's, without the frame).
  virtual void SetClientSize(int width, int height) = 0;
  // Creates the native window, hidden.
  virtual void Realize() = 0;
  virtual bool Realized() const = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool Showing() const = 0;
  // Raises the window and asks for the focus.
  virtual void Present() = 0;
  virtual bool Active() const = 0;
  // Where the window system lets a program place its windows.
  virtual void Move(int left, int top) = 0;
  virtual void CenterOnScreen() = 0;
  virtual void Geometry(int& left, int& top, int& width, int& height) const = 0;
  // Kept above `parent`.
  virtual void SetTransientFor(NativeWindow& parent) = 0;
  // Modal for the whole application.
  virtual void SetModal(bool modal) = 0;
  // The control that has the keyboard focus within the window, or null.
  virtual Control* FocusedControl() const = 0;
  // The button Enter presses anywhere in the window; null for none.
  virtual void SetDefaultButton(NativeControl* button) = 0;
};

// Kinds of message dialog.
enum class DialogIcon { None, Error, Question, Warning, Information };

struct DialogButton {
  enum class Kind { Ok, Cancel, Text };
  Kind kind = Kind::Ok;
  std::string_view text;  // for Kind::Text
  int response = 0;
};

struct MessageDialog {
  std::string_view text;  // shown literally
  std::string_view title;
  DialogIcon icon = DialogIcon::None;
  std::vector<DialogButton> buttons;  // left to right
  int default_response = 0;
  // Returned when the dialog is closed other than by a button, and when
  // the application terminates while it is open.
  int closed_response = 0;
};

// The backend: the toolkit's set-up, its event loop and the controls.
namespace native {

// Initialises the toolkit with the command line, which consumes the
// toolkit's own options. Without a display the toolkit ends the process.
void Initialize(int& argc, char**& argv);
// The screen's resolution in pixels per inch; <= 0 when the desktop sets
// none.
double ScreenResolution();
// Loads the application icon, the picture at this compiled-in path, which
// every window but a dialog's frame carries. Throws EResNotFound.
void LoadApplicationIcon(std::string_view resource_path);
bool HasApplicationIcon();

// Delivers the next event, waiting for one if `may_block`; false when
// nothing was pending.
bool Iterate(bool may_block);
// Makes a blocked Iterate return.
void Wakeup();

// Runs a modal message dialog above the active window, centred on the
// screen, until a button answers it, it is closed, or `*stop` turns true.
// Returns the button's response or closed_response.
int RunMessageDialog(const MessageDialog& dialog, const bool* stop);

std::unique_ptr<NativeLabel> CreateLabel(Label& owner);
std::unique_ptr<NativePanel> CreatePanel(Panel& owner);
std::unique_ptr<NativeEntry> CreateEntry(Edit& owner);
std::unique_ptr<NativeButton> CreateButton(Button& owner);
std::unique_ptr<NativePictureButton> CreatePictureButton(BitBtn& owner);
std::unique_ptr<NativeImage> CreateImage(Image& owner);
std::unique_ptr<NativeWindow> CreateWindow(Form& owner);

}  // namespace native
}  // namespace forms
