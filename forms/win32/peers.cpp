// SPDX-License-Identifier: MIT
// The native peers of the window layer's controls on Win32: a top-level
// window of the layer's own class for a window (a dialog class, so that
// the keyboard moves between controls as in every dialog), a child window
// of its own class for a panel and for a picture, and the standard Static,
// Edit and Button controls placed on them.
#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>

#include "base/exception.h"
#include "forms/application.h"
#include "forms/form.h"
#include "forms/native.h"
#include "forms/std_controls.h"
#include "forms/win32/win32.h"
// after the layer's headers
#include "forms/win32/internal.h"

namespace forms::win32 {
namespace {

// Child window ids start above the ids dialogs reserve (IDOK ... IDHELP).
int next_control_id = 100;

// Static text: left-aligned, no "&" mnemonics (a label's text is literal),
// line breaks kept, never wrapped (a label is as wide as its text). The
// standard Static control, whose text screen readers read.
constexpr UINT kLabelTextFlags = DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS;
constexpr DWORD kLabelStyle = WS_CHILD | SS_LEFTNOWORDWRAP | SS_NOPREFIX;

// The part of every peer that the window procedures reach through the
// window: found from an HWND by the window's user data. Not by a window
// property: the window procedures look their peer up for nearly every
// message, and under Wine each property read is a request to its server,
// whereas a window's own words are read in the process.
// How a control's window is made.
struct ChildWindow {
  const wchar_t* window_class;
  DWORD style;
  DWORD ex_style;
};

HWND MakeChild(const ChildWindow& child, HWND parent, const wchar_t* text);

class PeerCore {
 public:
  // A window, made when its top-level window is first shown (or
  // on a shown one when the control is put there), or at once when
  // something needs it sooner: on its container, or on the parking window
  // when it has none. Until then the peer keeps what the program sets and
  // hands it over at the window's making. A window made where it belongs
  // needs no SetParent, which under Wine is a dozen requests to its
  // server; a window never shown (the About dialog until it is opened)
  // costs none of its controls' requests. A top-level window's own window
  // is made the same way, at its first showing (MakeWindow).
  PeerCore(Control& control, const ChildWindow& child)
      : control_(control), hwnd_(nullptr), child_(child) {
    Live().insert(this);
  }
  PeerCore(const PeerCore&) = delete;
  PeerCore& operator=(const PeerCore&) = delete;
  virtual ~PeerCore() {
    Live().erase(this);
    for (PeerCore* child : children_) child->container_ = nullptr;
    Attach(nullptr);
    if (hwnd_ == nullptr) return;
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    // Child controls are destroyed by their own peers; a container's
    // destruction must not take them along.
    for (HWND child = GetWindow(hwnd_, GW_CHILD); child != nullptr;) {
      HWND next = GetWindow(child, GW_HWNDNEXT);
      if (PeerCore* peer = Of(child)) {
        peer->container_ = nullptr;
        SetParent(child, ParkingWindow());
      }
      child = next;
    }
    DestroyWindow(hwnd_);
  }

  static PeerCore* Of(HWND hwnd) noexcept {
    if (hwnd == nullptr) return nullptr;
    // Another program's window, a message box or a task dialog may keep
    // something else in its user data: only a live peer of this very
    // window counts.
    auto* peer = reinterpret_cast<PeerCore*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (peer == nullptr || Live().count(peer) == 0 || peer->hwnd_ != hwnd) return nullptr;
    return peer;
  }

  Control& control() const noexcept { return control_; }
  // The control's window, made now if it has none yet.
  HWND Hwnd() const {
    if (hwnd_ == nullptr) {
      hwnd_ = MakeWindow();
      std::wstring().swap(const_cast<PeerCore*>(this)->text_);  // the window holds it now
      SetWindowLongPtrW(hwnd_, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(const_cast<PeerCore*>(this)));
      const_cast<PeerCore*>(this)->WindowMade();
    }
    return hwnd_;
  }
  bool HasWindow() const noexcept { return hwnd_ != nullptr; }

  // The resolution the control is drawn at: its top-level window's.
  UINT Dpi() const {
    if (hwnd_ != nullptr) return DpiOf(hwnd_);
    return container_ != nullptr ? container_->Dpi() : SystemDpi();
  }
  // The peer at the top of the control's containers (itself on none).
  const PeerCore* Root() const noexcept {
    const PeerCore* peer = this;
    while (peer->container_ != nullptr) peer = peer->container_;
    return peer;
  }
  static bool IsLive(const PeerCore* peer) noexcept { return Live().count(peer) != 0; }

  // Makes the windows of every control below this one that has none yet,
  // containers before what they hold, each in the order it was put there.
  void RealizeChildren() {
    const std::vector<PeerCore*> children = children_;
    for (PeerCore* child : children) {
      if (!IsLive(child)) continue;
      child->Hwnd();
      child->RealizeChildren();
    }
  }

  // Makes the control's window and those of everything it holds on a
  // window on the screen, each in its place and order at once: a panel
  // filled while on no window and then put on a shown one.
  void RealizeOnScreen() {
    Hwnd();
    ApplyChain();
    const std::vector<PeerCore*> children = children_;
    for (PeerCore* child : children) {
      if (!IsLive(child)) continue;
      child->RealizeOnScreen();
      child->redraw_ = true;
      child->ApplyPlacement();
    }
  }

  // A notification the control sent its container (WM_COMMAND's code).
  virtual void Command(WORD) {}
  // The window moved to a monitor of another resolution: fonts and
  // pictures are made anew for it.
  virtual void ResolutionChanged() {}

  // Puts the children in the order of the focus chain set while the window
  // was hidden.
  virtual void ApplyChain() {}

  // Whether the control is on a top-level window that is on the screen,
  // known without asking the window system.
  virtual bool OnShownWindow() const noexcept {
    return container_ != nullptr && container_->OnShownWindow();
  }

  // Gives the native window the place, size and visibility noted for it,
  // in one call and only where they differ from what it has.
  // With `after`, the window also goes right after that sibling (or first,
  // HWND_TOP) in the order of its container's children.
  void ApplyPlacement(HWND after = nullptr) {
    UINT flags =
        (after == nullptr ? SWP_NOZORDER : 0U) | SWP_NOACTIVATE | (redraw_ ? 0U : SWP_NOREDRAW);
    redraw_ = false;
    if (wanted_.left == applied_.left && wanted_.top == applied_.top) flags |= SWP_NOMOVE;
    if (wanted_.width == applied_.width && wanted_.height == applied_.height) flags |= SWP_NOSIZE;
    if (wanted_.visible != applied_.visible) {
      flags |= wanted_.visible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
    }
    if (frame_changed_) flags |= SWP_FRAMECHANGED;
    frame_changed_ = false;
    constexpr UINT kNothing = SWP_NOMOVE | SWP_NOSIZE;
    if ((flags & kNothing) == kNothing && wanted_.visible == applied_.visible &&
        (flags & (SWP_FRAMECHANGED | SWP_NOZORDER)) == SWP_NOZORDER) {
      return;
    }
    applied_ = wanted_;
    SetWindowPos(Hwnd(), after, wanted_.left, wanted_.top, wanted_.width, wanted_.height, flags);
  }

 protected:
  // Makes the control's window, with the text kept for it.
  virtual HWND MakeWindow() const {
    HWND parent = container_ != nullptr ? container_->Hwnd() : ParkingWindow();
    return MakeChild(child_, parent, text_.c_str());
  }
  // The window has just been made.
  virtual void WindowMade() {}

  // Moves the peer to another container's list of children.
  void Attach(PeerCore* container) {
    if (container_ != nullptr) {
      auto& siblings = container_->children_;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    container_ = container;
    if (container_ != nullptr) container_->children_.push_back(this);
  }

  static std::unordered_set<const PeerCore*>& Live() noexcept {
    static std::unordered_set<const PeerCore*> live;
    return live;
  }

  // Every move, resize and show of a control is a round trip to the window
  // system (under Wine a request to its server). While the control's
  // top-level window is hidden, as the windows are while they are being
  // built and laid out, they are only noted, and the top-level window
  // hands each control its final place, size and visibility at once when it
  // is shown.
  void Place() {
    if (OnShownWindow()) {
      redraw_ = true;
      ApplyPlacement();
    }
  }

  struct Placement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = false;
  };

  Control& control_;
  mutable HWND hwnd_;
  ChildWindow child_{};
  // The window's text while it has no window, given at its making.
  std::wstring text_;
  PeerCore* container_ = nullptr;
  std::vector<PeerCore*> children_;
  // What the program asked for, and what the native window has (a new
  // control's window is hidden at (0, 0) with no size).
  Placement wanted_;
  Placement applied_;
  bool frame_changed_ = false;
  bool redraw_ = false;
};

// The form peer's part that controls reach: where a control that takes the
// focus while its window is hidden keeps it.
class WindowCore {
 public:
  virtual ~WindowCore() = default;
  virtual void NoteFocus(PeerCore* child) = 0;
};

void NoteFocusInWindow(PeerCore* child) {
  if (child == nullptr) return;
  // A const peer only for the search: the window is the peer's own.
  auto* root = const_cast<PeerCore*>(child->Root());
  if (auto* window = dynamic_cast<WindowCore*>(root)) window->NoteFocus(child);
}

// The way a control's window is made: the class, its style and its
// extended style.
ChildWindow CreateChild(const wchar_t* window_class, DWORD style, DWORD ex_style) {
  return {window_class, style, ex_style};
}

HWND MakeChild(const ChildWindow& child, HWND parent, const wchar_t* text) {
  HWND hwnd =
      CreateWindowExW(child.ex_style, child.window_class, text, child.style, 0, 0, 0, 0, parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(next_control_id++)),
                      GetModuleHandleW(nullptr), nullptr);
  if (hwnd == nullptr) {
    throw base::EInvalidOperation("Cannot create a control's window (error " +
                                  std::to_string(GetLastError()) + ")");
  }
  return hwnd;
}

// The one tooltip window every control's hint shows in.
HWND Tooltips() {
  static HWND tooltips = [] {
    HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (hwnd != nullptr) SendMessageW(hwnd, TTM_SETMAXTIPWIDTH, 0, 600);
    return hwnd;
  }();
  return tooltips;
}

// ---- Peers

template <class Interface>
class Peer : public Interface, public PeerCore {
 public:
  Peer(Control& control, const ChildWindow& child) : PeerCore(control, child) {}
  ~Peer() override {
    if (HasWindow()) {
      SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_proc_));
      if (!tooltip_.empty()) SetTooltip({});
      if (font_ != nullptr) SendMessageW(hwnd_, WM_SETFONT, 0, FALSE);
    }
    if (font_ != nullptr) DeleteObject(font_);
  }

  void SetContainer(NativeControl* container, int left, int top) override {
    Attach(container != nullptr ? dynamic_cast<PeerCore*>(container) : nullptr);
    if (HasWindow()) {
      SetParent(hwnd_, container_ != nullptr ? container_->Hwnd() : ParkingWindow());
    } else if (container_ != nullptr && container_->OnShownWindow()) {
      // Made right on its container; on a hidden window, when it shows.
      RealizeOnScreen();
    }
    wanted_.left = left;
    wanted_.top = top;
    Place();
  }

  void SetBounds(int left, int top, int width, int height, bool natural) override {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    natural_ = natural;
    const Size size = natural ? NaturalSize() : Size{width, height};
    if (size.width != wanted_.width || size.height != wanted_.height) SizeChanging();
    wanted_.left = left;
    wanted_.top = top;
    wanted_.width = size.width;
    wanted_.height = size.height;
    Place();
  }

  void SetVisible(bool visible) override {
    wanted_.visible = visible;
    Place();
  }
  void SetEnabled(bool enabled) override {
    enabled_ = enabled;
    if (HasWindow()) EnableWindow(hwnd_, enabled ? TRUE : FALSE);
  }

  void SetTooltip(std::string_view text) override {
    // A window made later takes its hint when it is made.
    if (!HasWindow()) {
      tooltip_ = Wide(text);
      return;
    }
    if (!tooltip_.empty()) Tool(TTM_DELTOOLW);
    tooltip_ = Wide(text);
    if (!tooltip_.empty()) Tool(TTM_ADDTOOLW);
  }

  void SetFont(const FontRequest& font) override {
    request_ = font;
    ReapplyFont();
  }

  void ResolutionChanged() override { ReapplyFont(); }

  void ReapplyFont() {
    // The font is made at once: the layout measures the text in it, which
    // needs no window.
    HFONT old = std::exchange(font_, CreateRequestedFont(request_, Dpi()));
    // A window not on the screen has nothing to draw again.
    if (HasWindow()) {
      SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), OnShownWindow());
    }
    if (old != nullptr) DeleteObject(old);
    if (natural_) SetBounds(left_, top_, width_, height_, true);
  }

  bool AcceptsFocus() const override { return false; }
  bool HasFocus() const override { return HasWindow() && GetFocus() == hwnd_; }

  void GrabFocus() override {
    FocusGrabbed();
    if (!HasWindow()) {
      // Its window gives it when it is shown and active.
      NoteFocusInWindow(this);
      return;
    }
    HWND root = GetAncestor(Hwnd(), GA_ROOT);
    if (root != nullptr && IsWindowVisible(root) && GetActiveWindow() == root) {
      // As the dialog keyboard interface moves it, so that the window
      // remembers it and an entry selects its text.
      SendMessageW(root, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Hwnd()), TRUE);
      if (GetFocus() != Hwnd()) SetFocus(Hwnd());
    } else {
      // A hidden or inactive window gives it when it is next active.
      NoteFocusInWindow(this);
    }
  }

  void SetFocusChain(const std::vector<NativeControl*>& children) override {
    // The dialog keyboard interface moves in the order of the children's
    // windows, so the chain becomes that order: at once on a window on the
    // screen, else with each child's placement when the window shows.
    chain_.clear();
    // Kept as peers: asking for the children's windows would make them.
    for (NativeControl* child : children) chain_.push_back(dynamic_cast<PeerCore*>(child));
    chain_pending_ = true;
    if (OnShownWindow()) ApplyChain();
  }

  // Orders the children as the focus chain last set asks, each with the
  // placement noted for it.
  void ApplyChain() override {
    if (!std::exchange(chain_pending_, false)) return;
    HWND after = HWND_TOP;
    for (PeerCore* peer : chain_) {
      if (peer == nullptr || !IsLive(peer)) continue;  // destroyed since
      peer->ApplyPlacement(after);
      after = peer->Hwnd();
    }
  }

  std::string AccessibleName() const override {
    if (!accessible_name_.empty()) return accessible_name_;
    return OwnAccessibleName();
  }
  void SetAccessibleName(std::string_view name) override {
    accessible_name_ = std::string(name);
    AccessibleNameChanged();
  }
  std::string AccessibleDescription() const override { return accessible_description_; }
  void SetAccessibleDescription(std::string_view description) override {
    accessible_description_ = std::string(description);
  }
  void AddAccessibleRelation(AccessibleRelation relation, NativeControl& target) override {
    if (!HasAccessibleRelation(relation, target)) relations_.emplace_back(relation, &target);
  }
  bool HasAccessibleRelation(AccessibleRelation relation,
                             const NativeControl& target) const override {
    return std::find(relations_.begin(), relations_.end(),
                     std::pair<AccessibleRelation, const NativeControl*>(relation, &target)) !=
           relations_.end();
  }

  Ink TextInk() const override { return {}; }
  Size TextRoom() const override { return {width_, height_}; }
  void* Handle() const noexcept override {
    try {
      return Hwnd();
    } catch (...) {
      // The window system refused the window (out of resources): the
      // control has none.
      return nullptr;
    }
  }

 protected:
  HFONT Font() const { return font_ != nullptr ? font_ : DesktopFont(Dpi()); }
  // The window's text; the one kept for it while it has no window.
  std::wstring WindowText() const {
    if (!HasWindow()) return text_;
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(Hwnd())) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(Hwnd(), text.data(), static_cast<int>(text.size()))));
    return text;
  }
  void PutText(std::wstring text) {
    if (HasWindow()) {
      SetWindowTextW(hwnd_, text.c_str());
    } else {
      text_ = std::move(text);
    }
  }
  // The size the content asks for; the layout's where it asks for none.
  virtual Size NaturalSize() const { return {width_, height_}; }
  // The control's size is about to change.
  virtual void SizeChanging() {}
  // What a screen reader reads when the program names nothing: the
  // standard control's own text.
  virtual std::string OwnAccessibleName() const { return Narrow(WindowText()); }
  virtual void AccessibleNameChanged() {}
  // The program gives the control the focus.
  virtual void FocusGrabbed() {}
  // A message to the control's own window procedure.
  virtual LRESULT Subclassed(UINT message, WPARAM wparam, LPARAM lparam) {
    return Original(message, wparam, lparam);
  }
  // The message handled as the control's class handles it.
  LRESULT Original(UINT message, WPARAM wparam, LPARAM lparam) {
    return CallWindowProcW(original_proc_, Hwnd(), message, wparam, lparam);
  }

  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool natural_ = false;

 private:
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // The procedure is this class's only while the peer lives.
    auto* self = static_cast<Peer*>(PeerCore::Of(hwnd));
    if (self == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
    if (message == WM_SETFOCUS) NoteFocusInWindow(self);
    return self->Subclassed(message, wparam, lparam);
  }

  WNDPROC original_proc_ = nullptr;

 protected:
  void WindowMade() override {
    // The window procedure is replaced rather than chained with
    // SetWindowSubclass, whose procedure reads a window property for every
    // message.
    original_proc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Peer::SubclassProc)));
    // What was set while the control had no window.
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
    if (!enabled_) EnableWindow(hwnd_, FALSE);
    if (!tooltip_.empty()) Tool(TTM_ADDTOOLW);
  }

 private:
  // Adds or removes the control's hint in the tooltip window.
  void Tool(UINT message) {
    HWND tips = Tooltips();
    if (tips == nullptr) return;
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
    tool.lpszText = tooltip_.data();
    SendMessageW(tips, message, 0, reinterpret_cast<LPARAM>(&tool));
  }

  FontRequest request_;
  bool enabled_ = true;
  HFONT font_ = nullptr;
  std::wstring tooltip_;
  std::vector<PeerCore*> chain_;
  bool chain_pending_ = false;
  std::string accessible_name_;
  std::string accessible_description_;
  std::vector<std::pair<AccessibleRelation, const NativeControl*>> relations_;
};

// ---- Label: a Static control as large as its text.

class LabelPeer : public Peer<NativeLabel> {
 public:
  explicit LabelPeer(Label& label) : Peer(label, CreateChild(L"STATIC", kLabelStyle, 0)) {}
  void SetText(std::string_view text) override {
    PutText(Wide(text));
    if (natural_) SetBounds(left_, top_, width_, height_, true);
  }
  Ink TextInk() const override { return TextInkOf(Font(), WindowText(), kLabelTextFlags); }

 protected:
  // The text's advance widths and line heights, and at least as far as its
  // ink reaches: Windows' measure of a text can fall short of the pixels its
  // drawing covers (it does under Wine), and the label's last letter must
  // not be cut off.
  Size NaturalSize() const override {
    const std::wstring text = WindowText();
    const Size extent = TextExtentOf(Font(), text, kLabelTextFlags);
    const Ink ink = TextInkOf(Font(), text, kLabelTextFlags);
    return {std::max(extent.width, ink.right), std::max(extent.height, ink.bottom)};
  }
};

// ---- Panel: a container that draws its bevels.

class PanelPeer : public Peer<NativePanel> {
 public:
  explicit PanelPeer(Panel& panel)
      : Peer(panel, CreateChild(kPanelClass, WS_CHILD | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT)) {}
  void SetBevels(Bevel, Bevel) override {
    if (HasWindow()) InvalidateRect(hwnd_, nullptr, TRUE);
  }
};

void FillColour(HDC dc, int colour, int x, int y, int w, int h) {
  RECT rect{x, y, x + w, y + h};
  FillRect(dc, &rect, GetSysColorBrush(colour));
}

// A bevel one pixel wide along the rectangle's edge: raised is light at the
// top and left and dark at the bottom and right, lowered the other way.
void DrawBevel(HDC dc, Bevel bevel, int x, int y, int w, int h) {
  if (bevel == Bevel::None || w < 2 || h < 2) return;
  const int top_left = bevel == Bevel::Raised ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW;
  const int bottom_right = bevel == Bevel::Raised ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
  FillColour(dc, top_left, x, y, w - 1, 1);
  FillColour(dc, top_left, x, y, 1, h - 1);
  FillColour(dc, bottom_right, x, y + h - 1, w, 1);
  FillColour(dc, bottom_right, x + w - 1, y, 1, h);
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (HandleChildNotification(hwnd, message, wparam, lparam, result)) return result;
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    if (PeerCore* peer = PeerCore::Of(hwnd)) {
      const auto& panel = static_cast<const Panel&>(peer->control());
      RECT client;
      GetClientRect(hwnd, &client);
      // The outer bevel along the edge, the inner one a pixel inside.
      DrawBevel(dc, panel.BevelOuter(), 0, 0, client.right, client.bottom);
      DrawBevel(dc, panel.BevelInner(), 1, 1, client.right - 2, client.bottom - 2);
    }
    EndPaint(hwnd, &paint);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// ---- Entry: an Edit control with the change and select-all rules.

class EntryPeer : public Peer<NativeEntry> {
 public:
  explicit EntryPeer(Edit& edit)
      : Peer(edit, CreateChild(L"EDIT", WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT,
                               WS_EX_CLIENTEDGE)) {}

  std::string Text() const override { return Narrow(WindowText()); }
  void SetText(std::string_view text) override {
    PutText(Wide(text));
    all_selected_ = false;
  }
  void SetMaxLength(int length) override {
    max_length_ = std::max(length, 0);
    if (HasWindow()) SendMessageW(hwnd_, EM_SETLIMITTEXT, static_cast<WPARAM>(max_length_), 0);
  }
  void SelectAll() override {
    if (HasWindow()) {
      SendMessageW(hwnd_, EM_SETSEL, 0, -1);
    } else {
      all_selected_ = true;
    }
  }
  void Selection(int& start, int& end) const override {
    if (!HasWindow()) {
      // As a new Edit holds it: the cursor at the start, or all selected.
      start = 0;
      end = all_selected_ ? static_cast<int>(text_.size()) : 0;
      return;
    }
    DWORD s = 0;
    DWORD e = 0;
    SendMessageW(Hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
  }
  bool AcceptsFocus() const override { return true; }

  // The height the entry asks for in its font: a line of text, the
  // edit's margins and its sunken frame.
  Ink TextInk() const override {
    const int frame = GetSystemMetrics(SM_CYEDGE);
    return {0, 0, width_, LineHeight() + 2 * frame + 2};
  }

 protected:
  // The margins above and below the line are worked out for the new size.
  void SizeChanging() override { frame_changed_ = true; }

  void WindowMade() override {
    Peer::WindowMade();
    if (max_length_ >= 0) {
      SendMessageW(hwnd_, EM_SETLIMITTEXT, static_cast<WPARAM>(max_length_), 0);
    }
    if (all_selected_) SendMessageW(hwnd_, EM_SETSEL, 0, -1);
  }

  // Focus by the program selects everything, also when the entry had
  // kept a selection.
  void FocusGrabbed() override { has_kept_selection_ = false; }

 public:
  void Command(WORD code) override {
    if (code != EN_CHANGE) return;
    Edit* edit = &static_cast<Edit&>(control_);
    Guard([edit] { edit->ToolkitChanged(); });
  }

 protected:
  LRESULT Subclassed(UINT message, WPARAM wparam, LPARAM lparam) override {
    Edit& edit = static_cast<Edit&>(control_);
    switch (message) {
      case WM_NCCALCSIZE: {
        // A single-line Edit writes its text at the top of its client area;
        // the entry centres it, as the other toolkits do, by keeping the
        // room above and below the line out of the client area.
        const LRESULT result = Original(message, wparam, lparam);
        if (wparam != FALSE) {
          RECT& client = reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam)->rgrc[0];
          const int spare = (client.bottom - client.top) - LineHeight();
          if (spare > 1) {
            client.top += spare / 2;
            client.bottom -= spare - spare / 2;
          }
        }
        return result;
      }
      case WM_NCPAINT: {
        const LRESULT result = Original(message, wparam, lparam);
        PaintMargins();
        return result;
      }
      case WM_SETFONT: {
        const LRESULT result = Original(message, wparam, lparam);
        FrameChanged();
        return result;
      }
      case WM_GETDLGCODE:
        // Enter stays in the entry, which selects its text, as on the
        // other toolkits; Tab and the rest go to the window.
        if (wparam == VK_RETURN) {
          return Original(message, wparam, lparam) | DLGC_WANTALLKEYS;
        }
        break;
      case WM_KEYDOWN:
        if (wparam == VK_RETURN) {
          Guard([&edit] { edit.SelectAll(); });
          return 0;
        }
        return UserChange(message, wparam, lparam);
      case WM_CHAR:
        if (wparam == L'\r' || wparam == L'\n') return 0;
        return UserChange(message, wparam, lparam);
      case WM_PASTE:
      case WM_CUT:
      case WM_CLEAR:
      case WM_UNDO:
      case EM_UNDO:
      case WM_IME_CHAR:
      case WM_IME_COMPOSITION:
        return UserChange(message, wparam, lparam);
      case WM_KILLFOCUS:
        // The focus goes to another window (a message box, another
        // program): the entry keeps its selection for when it comes back.
        if (!SameWindow(reinterpret_cast<HWND>(wparam))) {
          DWORD start = 0;
          DWORD end = 0;
          SendMessageW(Hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                       reinterpret_cast<LPARAM>(&end));
          kept_selection_ = {static_cast<LPARAM>(start), static_cast<LPARAM>(end)};
          has_kept_selection_ = true;
        }
        break;
      case WM_SETFOCUS: {
        const LRESULT result = Original(message, wparam, lparam);
        if (std::exchange(has_kept_selection_, false) &&
            !SameWindow(reinterpret_cast<HWND>(wparam))) {
          // Its window active again (an input error box closed): the text
          // and the cursor are as the user left them, as on the other
          // toolkits, whatever the dialog manager selected.
          SendMessageW(Hwnd(), EM_SETSEL, static_cast<WPARAM>(kept_selection_.first),
                       kept_selection_.second);
          return result;
        }
        edit.GainedFocus();
        // Focus by the keyboard or the program selects everything; a click
        // selects on its release instead.
        if ((GetKeyState(VK_LBUTTON) & 0x8000) == 0) Guard([&edit] { edit.SelectAll(); });
        return result;
      }
      case WM_LBUTTONDOWN: {
        const LRESULT result = Original(message, wparam, lparam);
        select_on_release_ = edit.TakeClickSelect();
        return result;
      }
      case WM_LBUTTONUP: {
        const LRESULT result = Original(message, wparam, lparam);
        if (std::exchange(select_on_release_, false)) Guard([&edit] { edit.SelectAll(); });
        return result;
      }
      default:
        break;
    }
    return Original(message, wparam, lparam);
  }

 private:
  // Measured on the screen's device context: the same as the entry's own,
  // and there before the entry has a window.
  int LineHeight() const {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return metrics.tmHeight;
  }

  void FrameChanged() {
    frame_changed_ = true;
    Place();
  }

  // The room above and below the text, inside the sunken frame, in the
  // entry's background.
  void PaintMargins() {
    RECT window;
    GetWindowRect(Hwnd(), &window);
    RECT client;
    GetClientRect(Hwnd(), &client);
    MapWindowPoints(Hwnd(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    OffsetRect(&client, -window.left, -window.top);
    OffsetRect(&window, -window.left, -window.top);
    const int edge_x = GetSystemMetrics(SM_CXEDGE);
    const int edge_y = GetSystemMetrics(SM_CYEDGE);
    const RECT above{edge_x, edge_y, window.right - edge_x, client.top};
    const RECT below{edge_x, client.bottom, window.right - edge_x, window.bottom - edge_y};
    HBRUSH brush = GetSysColorBrush(IsWindowEnabled(Hwnd()) ? COLOR_WINDOW : COLOR_BTNFACE);
    HDC dc = GetWindowDC(Hwnd());
    if (above.bottom > above.top) FillRect(dc, &above, brush);
    if (below.bottom > below.top) FillRect(dc, &below, brush);
    ReleaseDC(Hwnd(), dc);
  }

  // Everything one key press or one input does is one change of the
  // entry's text.
  LRESULT UserChange(UINT message, WPARAM wparam, LPARAM lparam) {
    Edit* edit = &static_cast<Edit&>(control_);
    edit->BeginUserChange();
    const LRESULT result = Original(message, wparam, lparam);
    Guard([edit] { edit->EndUserChange(); });
    return result;
  }

  // Whether a window is in the entry's own top-level window.
  bool SameWindow(HWND other) const {
    return other != nullptr && GetAncestor(other, GA_ROOT) == GetAncestor(Hwnd(), GA_ROOT);
  }

  int max_length_ = -1;
  // SelectAll asked while the entry had no window.
  bool all_selected_ = false;
  bool select_on_release_ = false;
  bool has_kept_selection_ = false;
  std::pair<LPARAM, LPARAM> kept_selection_;
};

// ---- Buttons

// The caption as a screen reader reads it: without the mnemonics' "&".
std::string WithoutMnemonics(std::string_view caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

// Shared by plain and picture buttons.
template <class Interface>
class ButtonPeerBase : public Peer<Interface> {
 public:
  explicit ButtonPeerBase(Button& button)
      : Peer<Interface>(button, CreateChild(L"BUTTON", WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 0)) {}

  bool AcceptsFocus() const override { return true; }

  void Command(WORD code) override {
    if (code != BN_CLICKED) return;
    Button* button = &static_cast<Button&>(this->control_);
    Guard([button] { button->Click(); });
  }

  // The caption (with its picture, if any) as the button lays it out,
  // centred.
  Ink TextInk() const override {
    const Size content = Content();
    if (content.width <= 0) return {};
    const int left = (this->width_ - content.width) / 2;
    const int top = (this->height_ - content.height) / 2;
    return {left, top, left + content.width, top + content.height};
  }
  // Inside the button's frame and its focus rectangle's margin.
  Size TextRoom() const override {
    const int frame = GetSystemMetrics(SM_CXEDGE) + 1;
    return {this->width_ - 2 * frame, this->height_ - 2 * frame};
  }

 protected:
  std::string OwnAccessibleName() const override { return WithoutMnemonics(caption_); }

  virtual Size Content() const {
    if (caption_.empty()) return {};
    return TextExtentOf(this->Font(), Wide(caption_), DT_SINGLELINE);
  }

  std::string caption_;
};

class ButtonPeer : public ButtonPeerBase<NativeButton> {
 public:
  explicit ButtonPeer(Button& button) : ButtonPeerBase(button) {}
  void SetCaption(std::string_view caption) override {
    caption_ = std::string(caption);
    PutText(Wide(caption));
  }
};

constexpr int kGlyphSize = 16;
constexpr int kGlyphSpacing = 4;

// A green check mark of 16 x 16 pixels, the OK picture Windows does not
// have, over the buttons' face.
Pixels CheckMark(int scale) {
  const int size = kGlyphSize * scale;
  Pixels pixels;
  pixels.width = pixels.height = size;
  pixels.argb.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
  BITMAPINFO info = TopDownInfo(size, size);
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) {
    DeleteDC(dc);
    return pixels;
  }
  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  RECT all{0, 0, size, size};
  FillRect(dc, &all, FaceBrush());
  LOGBRUSH brush{BS_SOLID, RGB(33, 140, 33), 0};
  HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND,
                          static_cast<DWORD>(3 * scale), &brush, 0, nullptr);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  const POINT points[] = {{3 * scale, 8 * scale + scale / 2},
                          {6 * scale + scale / 2, 12 * scale},
                          {13 * scale, 4 * scale}};
  Polyline(dc, points, 3);
  SelectObject(dc, old_pen);
  DeleteObject(pen);
  GdiFlush();
  const auto* src = static_cast<const std::uint32_t*>(bits);
  for (std::size_t i = 0; i < pixels.argb.size(); ++i) pixels.argb[i] = src[i] | 0xFF000000U;
  SelectObject(dc, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

// A push button with its 16 x 16 picture left of the caption; with no
// caption, the picture alone, and the window text is the name a screen
// reader reads.
class PictureButtonPeer : public ButtonPeerBase<NativePictureButton> {
 public:
  explicit PictureButtonPeer(BitBtn& button) : ButtonPeerBase(button) {}
  ~PictureButtonPeer() override {
    if (HasWindow()) SendMessageW(hwnd_, BM_SETIMAGE, IMAGE_BITMAP, 0);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
  }

  void SetCaption(std::string_view caption) override {
    caption_ = std::string(caption);
    Update();
  }

  void SetPicture(Picture kind, std::string_view resource_path) override {
    // Pictures grow with the window, by the resolution's ratio to 96.
    const UINT dpi = Dpi();
    Pixels pixels;
    switch (kind) {
      case Picture::None:
        break;
      case Picture::Resource:
        pixels = LoadPixelsForDpi(resource_path, dpi);
        break;
      case Picture::StandardOk: {
        const int side = MulDiv(kGlyphSize, static_cast<int>(dpi), 96);
        pixels = Resampled(CheckMark(dpi > 96 ? 2 : 1), side, side);
        break;
      }
    }
    kind_ = kind;
    path_ = std::string(resource_path);
    HBITMAP bitmap = nullptr;
    if (!pixels.argb.empty()) {
      bitmap = CreateBitmap32(OverColour(pixels, GetSysColor(COLOR_BTNFACE)));
    }
    picture_size_ = pixels.argb.empty() ? Size{} : Size{pixels.width, pixels.height};
    if (HasWindow()) {
      SendMessageW(hwnd_, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    }
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    bitmap_ = bitmap;
    Update();
  }

 protected:
  void AccessibleNameChanged() override { Update(); }

  void WindowMade() override {
    ButtonPeerBase::WindowMade();
    if (bitmap_ != nullptr) {
      SendMessageW(hwnd_, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap_));
    }
  }

  Size Content() const override {
    Size text = ButtonPeerBase::Content();
    if (picture_size_.width == 0) return text;
    if (text.width == 0) return picture_size_;
    return {picture_size_.width + kGlyphSpacing + text.width,
            std::max(picture_size_.height, text.height)};
  }

 private:
  void Update() {
    // A picture alone: the bitmap style, and the window text is the name.
    const bool alone = caption_.empty() && bitmap_ != nullptr;
    if (!HasWindow()) {
      // The window is made with the style and text.
      child_.style = alone ? (child_.style | BS_BITMAP) : (child_.style & ~DWORD{BS_BITMAP});
      text_ = Wide(alone ? AccessibleName() : caption_);
      return;
    }
    const LONG_PTR old_style = GetWindowLongPtrW(Hwnd(), GWL_STYLE);
    const LONG_PTR style =
        alone ? (old_style | BS_BITMAP) : (old_style & ~static_cast<LONG_PTR>(BS_BITMAP));
    if (style != old_style) SetWindowLongPtrW(Hwnd(), GWL_STYLE, style);
    const std::wstring text = Wide(alone ? AccessibleName() : caption_);
    if (text != WindowText()) SetWindowTextW(Hwnd(), text.c_str());
    InvalidateRect(Hwnd(), nullptr, TRUE);
  }

  HBITMAP bitmap_ = nullptr;
  Size picture_size_;

 public:
  // A window moved to a monitor of another resolution takes the picture
  // drawn for it.
  void ResolutionChanged() override {
    ButtonPeerBase::ResolutionChanged();
    if (kind_ != Picture::None) SetPicture(kind_, std::string(path_));
  }

 private:
  Picture kind_ = Picture::None;
  std::string path_;
};

// ---- Image: a child window that draws a compiled-in picture.

class ImagePeer : public Peer<NativeImage> {
 public:
  explicit ImagePeer(Image& image) : Peer(image, CreateChild(kPictureClass, WS_CHILD, 0)) {}

  void SetPicture(std::string_view resource_path) override {
    // Pictures grow with the window, by the resolution's ratio to 96.
    Pixels pixels;
    if (!resource_path.empty()) {
      pixels = OverColour(LoadPixelsForDpi(resource_path, Dpi()), GetSysColor(COLOR_BTNFACE));
    }
    path_ = std::string(resource_path);
    pixels_ = std::move(pixels);
    if (HasWindow()) InvalidateRect(hwnd_, nullptr, TRUE);
  }
  void SetCentered(bool centered) override {
    centered_ = centered;
    if (HasWindow()) InvalidateRect(hwnd_, nullptr, TRUE);
  }
  Size PictureSize() const override { return {pixels_.width, pixels_.height}; }
  void ResolutionChanged() override {
    if (!path_.empty()) SetPicture(std::string(path_));
  }

  void Paint(HDC dc) const {
    RECT client;
    GetClientRect(Hwnd(), &client);
    const int x = centered_ ? (client.right - pixels_.width) / 2 : 0;
    const int y = centered_ ? (client.bottom - pixels_.height) / 2 : 0;
    DrawPixels(dc, pixels_, x, y);
  }

 private:
  std::string path_;
  Pixels pixels_;
  bool centered_ = false;
};

LRESULT CALLBACK PictureProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    if (auto* peer = dynamic_cast<ImagePeer*>(PeerCore::Of(hwnd))) peer->Paint(dc);
    EndPaint(hwnd, &paint);
    return 0;
  }
  if (message == WM_NCHITTEST) return HTTRANSPARENT;  // clicks go to what lies under it
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// ---- Window

DWORD StyleOf(BorderStyle style) {
  switch (style) {
    case BorderStyle::None:
      return WS_POPUP;
    case BorderStyle::Single:
      return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    case BorderStyle::Sizeable:
      return WS_OVERLAPPEDWINDOW;
    case BorderStyle::Dialog:
      return WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  }
  return WS_OVERLAPPEDWINDOW;
}

constexpr DWORD kFrameStyles = WS_POPUP | WS_OVERLAPPEDWINDOW | DS_MODALFRAME;

HWND CreateTopLevel(const wchar_t* title, HWND owner) {
  // The system places the window where it places new windows, unless the
  // layer moves it before it is shown.
  HWND hwnd = CreateWindowExW(WS_EX_CONTROLPARENT, kFormClass, title, WS_OVERLAPPEDWINDOW,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
  if (hwnd == nullptr) {
    throw base::EInvalidOperation("Cannot create a window (error " +
                                  std::to_string(GetLastError()) + ")");
  }
  return hwnd;
}

class WindowPeer : public Peer<NativeWindow>, public WindowCore {
 public:
  // The window itself is made when it is first shown, or sooner when
  // something needs it (its handle, its place on the screen); until then
  // the peer keeps its title, frame, client size, place and owner. A
  // window that is never opened (the About dialog until it is) costs the
  // window system nothing.
  explicit WindowPeer(Form& form) : Peer(form, ChildWindow{kFormClass, 0, 0}) {}
  ~WindowPeer() override { SetModal(false); }

  // A window's visibility is its showing.
  void SetVisible(bool) override {}
  void SetContainer(NativeControl*, int, int) override {}
  void SetBounds(int, int, int width, int height, bool) override {
    width_ = width;
    height_ = height;
  }
  void SetFont(const FontRequest&) override {}

  void SetTitle(std::string_view title) override { PutText(Wide(title)); }

  void SetFrame(BorderStyle style, bool with_icon) override {
    // The window layer hands the frame over again at each step of a
    // window's making; only a change costs the window system's work.
    if (framed_ && style == frame_style_ && with_icon == frame_icon_ &&
        (!with_icon || frame_icon_handle_ == ApplicationIcon(true))) {
      return;
    }
    framed_ = true;
    frame_style_ = style;
    frame_icon_ = with_icon;
    frame_icon_handle_ = with_icon ? ApplicationIcon(true) : nullptr;
    if (HasWindow()) ApplyFrame();
  }

  void ApplyFrame() {
    const BorderStyle style = frame_style_;
    const bool with_icon = frame_icon_;
    const LONG_PTR old_style = GetWindowLongPtrW(Hwnd(), GWL_STYLE);
    const LONG_PTR new_style =
        (old_style & ~static_cast<LONG_PTR>(kFrameStyles)) | static_cast<LONG_PTR>(StyleOf(style));
    LONG_PTR ex_style = GetWindowLongPtrW(Hwnd(), GWL_EXSTYLE);
    // A dialog frame carries no icon.
    ex_style = style == BorderStyle::Dialog
                   ? (ex_style | WS_EX_DLGMODALFRAME)
                   : (ex_style & ~static_cast<LONG_PTR>(WS_EX_DLGMODALFRAME));
    SetWindowLongPtrW(Hwnd(), GWL_STYLE, new_style);
    SetWindowLongPtrW(Hwnd(), GWL_EXSTYLE, ex_style);
    SendMessageW(Hwnd(), WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(with_icon ? ApplicationIcon(true) : nullptr));
    SendMessageW(Hwnd(), WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(with_icon ? ApplicationIcon(false) : nullptr));
    SetWindowPos(Hwnd(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (client_width_ > 0 || client_height_ > 0) SetClientSize(client_width_, client_height_);
  }

  void SetClientSize(int width, int height) override {
    if (!HasWindow()) {
      client_width_ = width;
      client_height_ = height;
      return;
    }
    RECT client;
    GetClientRect(Hwnd(), &client);
    if (width == client_width_ && height == client_height_ && client.right == width &&
        client.bottom == height) {
      return;
    }
    client_width_ = width;
    client_height_ = height;
    RECT rect{0, 0, width, height};
    AdjustWindowRectForDpi(rect, static_cast<DWORD>(GetWindowLongPtrW(Hwnd(), GWL_STYLE)),
                           static_cast<DWORD>(GetWindowLongPtrW(Hwnd(), GWL_EXSTYLE)),
                           DpiOf(Hwnd()));
    SetWindowPos(Hwnd(), nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  void Realize() override { Hwnd(); }
  bool Realized() const override { return HasWindow(); }

  void Show() override {
    Hwnd();
    // The controls' windows are made when the window is first shown, with
    // what was set for them until then.
    RealizeChildren();
    if (std::exchange(default_pending_, false)) ApplyDefaultButton();
    // The controls take the places, sizes and visibility noted while the
    // window was hidden, parents before their children.
    std::vector<PeerCore*> children;
    EnumChildWindows(Hwnd(), &WindowPeer::CollectChild, reinterpret_cast<LPARAM>(&children));
    // Each container's children in their keyboard order, which sets their
    // order with their places; then whatever is in no chain.
    ApplyChain();
    for (PeerCore* child : children) child->ApplyChain();
    for (PeerCore* child : children) child->ApplyPlacement();
    shown_ = true;
    ShowWindow(Hwnd(), SW_SHOW);
    GiveFocus();
  }
  void Hide() override {
    shown_ = false;
    if (HasWindow()) ShowWindow(hwnd_, SW_HIDE);
  }
  bool OnShownWindow() const noexcept override { return shown_; }
  bool Showing() const override { return HasWindow() && IsWindowVisible(hwnd_) != FALSE; }
  void Present() override {
    if (IsIconic(Hwnd())) ShowWindow(Hwnd(), SW_RESTORE);
    SetForegroundWindow(Hwnd());
    SetActiveWindow(Hwnd());
    GiveFocus();
  }
  bool Active() const override { return HasWindow() && GetActiveWindow() == hwnd_; }

  void Move(int left, int top) override {
    if (!HasWindow()) {
      // Placed when the window is made.
      move_pending_ = true;
      move_left_ = left;
      move_top_ = top;
      return;
    }
    SetWindowPos(Hwnd(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void CenterOnScreen() override {
    // The monitor that holds the pointer, as the other toolkits centre.
    POINT pointer{0, 0};
    GetCursorPos(&pointer);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT window;
    GetWindowRect(Hwnd(), &window);
    const RECT& area = monitor.rcWork;
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    Move(area.left + (area.right - area.left - width) / 2,
         area.top + (area.bottom - area.top - height) / 2);
  }
  void Geometry(int& left, int& top, int& width, int& height) const override {
    RECT window;
    GetWindowRect(Hwnd(), &window);
    RECT client;
    GetClientRect(Hwnd(), &client);
    left = window.left;
    top = window.top;
    width = client.right;
    height = client.bottom;
  }
  void SetTransientFor(NativeWindow& parent) override {
    owner_ = static_cast<HWND>(parent.Handle());
    // A window made later is made owned.
    if (HasWindow()) SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner_));
  }

  void SetModal(bool modal) override {
    if (modal && disabled_.empty()) {
      // Every other window of the program waits while this one is open.
      EnumThreadWindows(UiThread(), &WindowPeer::DisableOther, reinterpret_cast<LPARAM>(this));
    } else if (!modal) {
      for (HWND hwnd : std::exchange(disabled_, {})) {
        if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
      }
    }
  }

  Control* FocusedControl() const override {
    HWND focus = Active() ? GetFocus() : nullptr;
    if (focus != nullptr && IsChild(hwnd_, focus)) return ControlOf(focus);
    return Holds(focus_) ? &focus_->control() : nullptr;
  }

  void SetDefaultButton(NativeControl* button) override {
    default_peer_ = button != nullptr ? dynamic_cast<PeerCore*>(button) : nullptr;
    // A button with no window yet (or on a window not made yet) is made
    // the default when the window shows and makes it.
    default_pending_ = !HasWindow() || (default_peer_ != nullptr && !default_peer_->HasWindow());
    if (!default_pending_) ApplyDefaultButton();
  }

  void ApplyDefaultButton() {
    default_button_ =
        default_peer_ != nullptr && IsLive(default_peer_) ? default_peer_->Hwnd() : nullptr;
    const int id = default_button_ != nullptr ? GetDlgCtrlID(default_button_) : 0;
    if (default_button_ != nullptr) {
      SendMessageW(default_button_, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
    SendMessageW(Hwnd(), DM_SETDEFID, static_cast<WPARAM>(id), 0);
  }

  void NoteFocus(PeerCore* child) override { focus_ = child; }

  // Enter anywhere in the window presses the default button.
  HWND DefaultButton() const noexcept { return default_button_; }

  // The window moved to a monitor of another resolution: the layer's rule
  // at creation and showing, the layout scaled by the ratio of the new
  // resolution to the one it is laid out for, holds here too.
  void DpiChanged(UINT dpi, const RECT& suggested) {
    auto& form = static_cast<Form&>(control_);
    win32::ResolutionChanged(Hwnd());
    if (form.Scaled() && Application::Exists() && App().Scaled() &&
        static_cast<int>(dpi) != form.PixelsPerInch()) {
      const double factor = static_cast<double>(dpi) / form.PixelsPerInch();
      Guard([&form, factor, dpi] {
        form.ScaleBy(factor);
        form.SetPixelsPerInch(dpi);
      });
    }
    SetWindowPos(Hwnd(), nullptr, suggested.left, suggested.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetClientSize(client_width_, client_height_);
  }

 protected:
  HWND MakeWindow() const override { return CreateTopLevel(text_.c_str(), owner_); }

  void WindowMade() override {
    Peer::WindowMade();
    // What was set while the window had none, in the order the window
    // layer sets it: frame (with the client size for it), client size,
    // place.
    if (framed_) {
      ApplyFrame();
    } else if (client_width_ > 0 || client_height_ > 0) {
      SetClientSize(client_width_, client_height_);
    }
    if (std::exchange(move_pending_, false)) Move(move_left_, move_top_);
  }

 private:
  static BOOL CALLBACK CollectChild(HWND hwnd, LPARAM data) {
    if (PeerCore* peer = PeerCore::Of(hwnd)) {
      reinterpret_cast<std::vector<PeerCore*>*>(data)->push_back(peer);
    }
    return TRUE;
  }

  static BOOL CALLBACK DisableOther(HWND hwnd, LPARAM data) {
    auto* self = reinterpret_cast<WindowPeer*>(data);
    wchar_t name[32];
    if (hwnd != self->hwnd_ && IsWindowEnabled(hwnd) &&
        GetClassNameW(hwnd, name, static_cast<int>(std::size(name))) > 0 &&
        std::wstring_view(name) == kFormClass) {
      EnableWindow(hwnd, FALSE);
      self->disabled_.push_back(hwnd);
    }
    return TRUE;
  }

  // The control chosen for the focus while the window was hidden.
  void GiveFocus() {
    if (!Holds(focus_) || GetActiveWindow() != Hwnd()) return;
    HWND focus = focus_->Hwnd();
    SendMessageW(Hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus), TRUE);
    if (GetFocus() != focus) SetFocus(focus);
  }

  // Whether a peer is alive and one of this window's controls.
  bool Holds(const PeerCore* peer) const noexcept {
    return peer != nullptr && peer != this && IsLive(peer) && peer->Root() == this;
  }

  int client_width_ = 0;
  int client_height_ = 0;
  bool move_pending_ = false;
  int move_left_ = 0;
  int move_top_ = 0;
  HWND owner_ = nullptr;
  bool shown_ = false;
  bool framed_ = false;
  BorderStyle frame_style_ = BorderStyle::Sizeable;
  bool frame_icon_ = false;
  HICON frame_icon_handle_ = nullptr;
  PeerCore* focus_ = nullptr;
  PeerCore* default_peer_ = nullptr;
  bool default_pending_ = false;
  HWND default_button_ = nullptr;
  std::vector<HWND> disabled_;
};

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (HandleChildNotification(hwnd, message, wparam, lparam, result)) return result;
  auto* peer = dynamic_cast<WindowPeer*>(PeerCore::Of(hwnd));
  switch (message) {
    case WM_CLOSE:
      // The window is only hidden; the application destroys it.
      if (peer != nullptr) {
        auto* form = &static_cast<Form&>(peer->control());
        Guard([form] { form->Close(); });
      }
      return 0;
    case WM_DPICHANGED:
      if (peer != nullptr) peer->DpiChanged(LOWORD(wparam), *reinterpret_cast<RECT*>(lparam));
      return 0;
    default:
      break;
  }
  // The dialog manager's own procedure: the keyboard's moves between
  // controls, the default button, the focus kept across activation.
  return DefDlgProcW(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK ParkingProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (HandleChildNotification(hwnd, message, wparam, lparam, result)) return result;
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

BOOL CALLBACK TellResolutionChanged(HWND hwnd, LPARAM) {
  if (PeerCore* peer = PeerCore::Of(hwnd)) peer->ResolutionChanged();
  return TRUE;
}

}  // namespace

bool HandleChildNotification(HWND, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  switch (message) {
    case WM_COMMAND:
      if (lparam == 0) return false;
      if (PeerCore* peer = PeerCore::Of(reinterpret_cast<HWND>(lparam))) {
        peer->Command(HIWORD(wparam));
        result = 0;
        return true;
      }
      return false;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // Labels are transparent over their window or panel.
      if (PeerCore::Of(reinterpret_cast<HWND>(lparam)) == nullptr) return false;
      SetBkMode(reinterpret_cast<HDC>(wparam), TRANSPARENT);
      result = reinterpret_cast<LRESULT>(FaceBrush());
      return true;
    default:
      return false;
  }
}

void ResolutionChanged(HWND root) {
  EnumChildWindows(root, &TellResolutionChanged, 0);
}

Control* ControlOf(void* hwnd) noexcept {
  PeerCore* peer = PeerCore::Of(static_cast<HWND>(hwnd));
  return peer != nullptr ? &peer->control() : nullptr;
}

void RegisterClasses() {
  static const bool registered = [] {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW form{};
    form.cbSize = sizeof(form);
    form.lpfnWndProc = &FormProc;
    form.cbWndExtra = DLGWINDOWEXTRA;
    form.hInstance = instance;
    form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = kFormClass;
    RegisterClassExW(&form);

    WNDCLASSEXW panel = form;
    panel.lpfnWndProc = &PanelProc;
    panel.cbWndExtra = 0;
    panel.lpszClassName = kPanelClass;
    panel.style = CS_HREDRAW | CS_VREDRAW;
    RegisterClassExW(&panel);

    WNDCLASSEXW picture = panel;
    picture.lpfnWndProc = &PictureProc;
    picture.lpszClassName = kPictureClass;
    RegisterClassExW(&picture);

    WNDCLASSEXW parking = panel;
    parking.lpfnWndProc = &ParkingProc;
    parking.lpszClassName = L"ChokecalcParking";
    RegisterClassExW(&parking);
    return true;
  }();
  (void)registered;
}

HWND ParkingWindow() {
  static HWND parking = [] {
    RegisterClasses();
    return CreateWindowExW(0, L"ChokecalcParking", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  }();
  return parking;
}

}  // namespace forms::win32

namespace forms::native {

std::unique_ptr<NativeLabel> CreateLabel(Label& owner) {
  return std::make_unique<win32::LabelPeer>(owner);
}
std::unique_ptr<NativePanel> CreatePanel(Panel& owner) {
  return std::make_unique<win32::PanelPeer>(owner);
}
std::unique_ptr<NativeEntry> CreateEntry(Edit& owner) {
  return std::make_unique<win32::EntryPeer>(owner);
}
std::unique_ptr<NativeButton> CreateButton(Button& owner) {
  return std::make_unique<win32::ButtonPeer>(owner);
}
std::unique_ptr<NativePictureButton> CreatePictureButton(BitBtn& owner) {
  return std::make_unique<win32::PictureButtonPeer>(owner);
}
std::unique_ptr<NativeImage> CreateImage(Image& owner) {
  return std::make_unique<win32::ImagePeer>(owner);
}
std::unique_ptr<NativeWindow> CreateWindow(Form& owner) {
  return std::make_unique<win32::WindowPeer>(owner);
}

}  // namespace forms::native
