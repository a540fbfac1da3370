// SPDX-License-Identifier: MIT
#include "forms/std_controls.h"

#include <array>

#include "forms/application.h"
#include "forms/enum_names.h"
#include "forms/exception.h"
#include "forms/form.h"
#include "forms/gtk_compat.h"

namespace forms {
namespace {

// ---- Entry widget: GtkEntry with the change and select-all rules

using KeyHandler = gboolean (*)(GtkWidget*, GdkEventKey*);
using ButtonHandler = gboolean (*)(GtkWidget*, GdkEventButton*);
using FocusHandler = gboolean (*)(GtkWidget*, GdkEventFocus*);
using GrabFocusHandler = void (*)(GtkWidget*);

KeyHandler entry_key_press = nullptr;
ButtonHandler entry_button_press = nullptr;
ButtonHandler entry_button_release = nullptr;
FocusHandler entry_focus_in = nullptr;
GrabFocusHandler entry_grab_focus = nullptr;

constexpr char kSelectOnRelease[] = "forms-select-on-release";

Edit* EditOf(GtkWidget* widget) {
  return dynamic_cast<Edit*>(Control::FromWidget(widget));
}

// Typing over a selection makes GtkEntry delete the selection and insert
// the character as two separate changes. Everything one key press does is
// gathered into one change here.
gboolean EntryKeyPress(GtkWidget* widget, GdkEventKey* event) {
  Edit* edit = EditOf(widget);
  if (edit == nullptr) return entry_key_press(widget, event);
  edit->BeginUserChange();
  gboolean handled = entry_key_press(widget, event);
  Guard([edit] { edit->EndUserChange(); });
  return handled;
}

// An input method may also commit text outside any key press: one that
// composes text (a Chinese or Japanese engine under ibus or fcitx) commits
// when the user picks a candidate, after the key handler above has
// returned. GtkEntry then deletes the selection and inserts the text as two
// separate changes again, so a commit is gathered into one change as well:
// the emission hook runs before any handler of the commit, the entry's own
// included, and the handler connected after them ends the change.
constexpr char kInputMethodEdit[] = "forms-edit";

gboolean BeginInputMethodCommit(GSignalInvocationHint*, guint n_params, const GValue* params,
                                gpointer) {
  if (n_params == 0 || !G_VALUE_HOLDS_OBJECT(&params[0])) return TRUE;
  GObject* context = G_OBJECT(g_value_get_object(&params[0]));
  if (auto* edit = static_cast<Edit*>(g_object_get_data(context, kInputMethodEdit))) {
    edit->BeginUserChange();
  }
  return TRUE;  // stay installed
}

void EndInputMethodCommit(GtkIMContext*, gchar*, gpointer data) {
  auto* edit = static_cast<Edit*>(data);
  Guard([edit] { edit->EndUserChange(); });
}

void WatchInputMethodCommits(GtkIMContext* context, Edit* edit) {
  static const gulong hook = g_signal_add_emission_hook(
      g_signal_lookup("commit", GTK_TYPE_IM_CONTEXT), 0, &BeginInputMethodCommit, nullptr, nullptr);
  (void)hook;
  g_object_set_data(G_OBJECT(context), kInputMethodEdit, edit);
  gtk::ConnectAfter(context, "commit", &EndInputMethodCommit, edit);
}

// The user's input method module (im-ibus.so, which also connects to
// D-Bus: some 15 ms and 1.6 MiB) would load when the entry is realized,
// before the window is first on screen. So the entry starts with GTK's own
// simple input method and hands the choice back to GTK just before it first
// takes the focus, or a key, should one come without the focus (possible
// without a window manager): the user's module still loads, but only once
// the window is on screen. These handlers run before the entry's own, which
// pass the focus and the key on to the input method; they run once.
gboolean HandBackInputMethod(GtkWidget* widget, GdkEvent*, gpointer) {
  gtk::Disconnect(widget, &HandBackInputMethod, nullptr);
  gtk::UnpinInputMethod(gtk::EntryInputMethod(GTK_ENTRY(widget)));
  return FALSE;
}

void EntryGrabFocus(GtkWidget* widget) {
  entry_grab_focus(widget);
  // Focus by keyboard or by the program selects everything; a click selects
  // on its release instead (see below).
  if (Edit* edit = EditOf(widget); edit != nullptr && !gtk::CurrentEventIsClick()) {
    edit->SelectAll();
  }
}

gboolean EntryFocusIn(GtkWidget* widget, GdkEventFocus* event) {
  gboolean result = entry_focus_in(widget, event);
  if (Edit* edit = EditOf(widget)) edit->GainedFocus();
  return result;
}

gboolean EntryButtonPress(GtkWidget* widget, GdkEventButton* event) {
  gboolean result = entry_button_press(widget, event);
  Edit* edit = EditOf(widget);
  if (edit != nullptr && event->button == 1 && event->type == GDK_BUTTON_PRESS &&
      edit->TakeClickSelect()) {
    // Selecting now would be undone by the release, which places the cursor.
    g_object_set_data(G_OBJECT(widget), kSelectOnRelease, GINT_TO_POINTER(1));
  }
  return result;
}

gboolean EntryButtonRelease(GtkWidget* widget, GdkEventButton* event) {
  gboolean result = entry_button_release(widget, event);
  if (event->button == 1 && g_object_get_data(G_OBJECT(widget), kSelectOnRelease) != nullptr) {
    g_object_set_data(G_OBJECT(widget), kSelectOnRelease, nullptr);
    if (Edit* edit = EditOf(widget)) edit->SelectAll();
  }
  return result;
}

void EntryClassInit(gpointer klass, gpointer) {
  GtkWidgetClass* widget_class = GTK_WIDGET_CLASS(klass);
  entry_key_press = widget_class->key_press_event;
  widget_class->key_press_event = &EntryKeyPress;
  entry_button_press = widget_class->button_press_event;
  widget_class->button_press_event = &EntryButtonPress;
  entry_button_release = widget_class->button_release_event;
  widget_class->button_release_event = &EntryButtonRelease;
  entry_focus_in = widget_class->focus_in_event;
  widget_class->focus_in_event = &EntryFocusIn;
  entry_grab_focus = widget_class->grab_focus;
  widget_class->grab_focus = &EntryGrabFocus;
}

GType EntryType() {
  static const GType type = g_type_register_static_simple(
      GTK_TYPE_ENTRY, "FormsEntry", static_cast<guint>(sizeof(GtkEntryClass)), &EntryClassInit,
      static_cast<guint>(sizeof(GtkEntry)), nullptr, static_cast<GTypeFlags>(0));
  return type;
}

void OnEntryChanged(GtkEditable*, gpointer data) {
  auto* edit = static_cast<Edit*>(data);
  Guard([edit] { edit->ToolkitChanged(); });
}

void OnEntryActivate(GtkEntry*, gpointer data) {
  auto* edit = static_cast<Edit*>(data);
  Guard([edit] { edit->SelectAll(); });
}

// ---- Panel bevel

void FillRect(cairo_t* cr, const GdkColor& color, int x, int y, int w, int h) {
  gdk_cairo_set_source_color(cr, &color);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// One-pixel bevel: raised is light top/left and dark bottom/right.
void DrawBevel(cairo_t* cr, GtkStyle* style, Bevel bevel, int x, int y, int w, int h) {
  if (bevel == Bevel::None || w < 2 || h < 2) return;
  const GdkColor& light = style->light[GTK_STATE_NORMAL];
  const GdkColor& dark = style->dark[GTK_STATE_NORMAL];
  const GdkColor& top_left = bevel == Bevel::Raised ? light : dark;
  const GdkColor& bottom_right = bevel == Bevel::Raised ? dark : light;
  FillRect(cr, top_left, x, y, w - 1, 1);
  FillRect(cr, top_left, x, y, 1, h - 1);
  FillRect(cr, bottom_right, x, y + h - 1, w, 1);
  FillRect(cr, bottom_right, x + w - 1, y, 1, h);
}

gboolean OnPanelExpose(GtkWidget* widget, GdkEventExpose* event, gpointer data) {
  auto* panel = static_cast<Panel*>(data);
  GtkAllocation a = gtk::Allocation(widget);
  cairo_t* cr = gdk_cairo_create(gtk::WidgetWindow(widget));
  gdk_cairo_region(cr, event->region);
  cairo_clip(cr);
  GtkStyle* style = gtk_widget_get_style(widget);
  DrawBevel(cr, style, panel->BevelOuter(), a.x, a.y, a.width, a.height);
  DrawBevel(cr, style, panel->BevelInner(), a.x + 1, a.y + 1, a.width - 2, a.height - 2);
  cairo_destroy(cr);
  return FALSE;  // the children draw next
}

void OnButtonClicked(GtkButton*, gpointer data) {
  auto* button = static_cast<Button*>(data);
  Guard([button] { button->Click(); });
}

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
const ClassInfo& BitBtn::GetClassInfo() const noexcept {
  return class_info;
}
const ClassInfo& Image::GetClassInfo() const noexcept {
  return class_info;
}

// ---- Label

Label::Label(Component* owner) : Control(owner) {
  GtkWidget* label = gtk_label_new(nullptr);
  gtk_misc_set_alignment(GTK_MISC(label), 0.0F, 0.0F);
  SetWidget(label);
}

void Label::SetCaption(std::string_view caption) {
  if (caption == caption_) return;
  caption_ = std::string(caption);
  gtk_label_set_text(GTK_LABEL(Widget()), caption_.c_str());
}

// ---- Panel

Panel::Panel(Component* owner) : WinControl(owner) {
  SetTabStop(false);
  GtkWidget* fixed = gtk_fixed_new();
  SetWidget(fixed);
  SetClientWidget(fixed);
  gtk::Connect(fixed, "expose-event", &OnPanelExpose, this);
}

void Panel::SetBevelOuter(Bevel bevel) {
  bevel_outer_ = bevel;
  gtk_widget_queue_draw(Widget());
}

void Panel::SetBevelInner(Bevel bevel) {
  bevel_inner_ = bevel;
  gtk_widget_queue_draw(Widget());
}

// ---- Edit

Edit::Edit(Component* owner) : WinControl(owner) {
  GtkWidget* entry = GTK_WIDGET(g_object_new(EntryType(), nullptr));
  SetWidget(entry);
  gtk::Connect(entry, "changed", &OnEntryChanged, this);
  gtk::Connect(entry, "activate", &OnEntryActivate, this);
  GtkIMContext* input_method = gtk::EntryInputMethod(GTK_ENTRY(entry));
  WatchInputMethodCommits(input_method, this);
  gtk::PinSimpleInputMethod(input_method);
  gtk::Connect(entry, "focus-in-event", &HandBackInputMethod, nullptr);
  gtk::Connect(entry, "key-press-event", &HandBackInputMethod, nullptr);
}

Edit::~Edit() {
  // The input method context may outlive the entry by a reference of its
  // own; it must not reach this object any more.
  GtkIMContext* context = gtk::EntryInputMethod(GTK_ENTRY(Widget()));
  g_object_set_data(G_OBJECT(context), kInputMethodEdit, nullptr);
  g_signal_handlers_disconnect_matched(context, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
}

std::string Edit::Text() const {
  return gtk_entry_get_text(GTK_ENTRY(Widget()));
}

void Edit::SetText(std::string_view text) {
  std::string value(text);
  if (value == Text()) return;
  gtk_entry_set_text(GTK_ENTRY(Widget()), value.c_str());
}

void Edit::SetMaxLength(std::int64_t length) {
  max_length_ = static_cast<int>(std::clamp<std::int64_t>(length, 0, 65535));
  gtk_entry_set_max_length(GTK_ENTRY(Widget()), max_length_);
}

void Edit::SelectAll() {
  gtk_editable_select_region(GTK_EDITABLE(Widget()), 0, -1);
}

int Edit::SelStart() const {
  gint start = 0;
  gint end = 0;
  if (gtk_editable_get_selection_bounds(GTK_EDITABLE(Widget()), &start, &end) == FALSE) {
    return gtk_editable_get_position(GTK_EDITABLE(Widget()));
  }
  return start;
}

int Edit::SelLength() const {
  gint start = 0;
  gint end = 0;
  if (gtk_editable_get_selection_bounds(GTK_EDITABLE(Widget()), &start, &end) == FALSE) return 0;
  return end - start;
}

void Edit::ToolkitChanged() {
  if (Loading()) {
    reported_text_ = Text();
    return;
  }
  // Within a key press the change is reported once the key is done.
  if (user_change_depth_ > 0) return;
  Change();
}

void Edit::EndUserChange() {
  if (user_change_depth_ > 0) --user_change_depth_;
  if (user_change_depth_ == 0 && !Loading()) Change();
}

void Edit::Change() {
  std::string now = Text();
  // A refused key at the maximum length still makes the toolkit signal.
  if (now == reported_text_) return;
  reported_text_ = std::move(now);
  if (on_change_) on_change_(this);
}

bool Edit::TakeClickSelect() noexcept {
  bool take = select_on_click_;
  select_on_click_ = false;
  return take;
}

void Edit::Loaded() {
  WinControl::Loaded();
  reported_text_ = Text();
}

// ---- Button

Button::Button(Component* owner) : Button(owner, true) {}

Button::Button(Component* owner, bool with_label) : WinControl(owner) {
  GtkWidget* button = with_label ? gtk_button_new_with_mnemonic("") : gtk_button_new();
  SetWidget(button);
  gtk::Connect(button, "clicked", &OnButtonClicked, this);
}

void Button::SetCaption(std::string_view caption) {
  if (caption == caption_) return;
  caption_ = std::string(caption);
  gtk_button_set_label(GTK_BUTTON(Widget()), gtk::MnemonicText(caption_).c_str());
  gtk_button_set_use_underline(GTK_BUTTON(Widget()), TRUE);
}

void Button::SetDefault(bool value) {
  default_ = value;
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
  if (modal_result_ != mrNone) {
    if (Form* form = ParentForm()) form->SetModalResult(modal_result_);
  }
  if (on_click_) on_click_(this);
}

// ---- BitBtn

namespace {

constexpr std::string_view kOkCaption = "&OK";

// A 16 x 16 green check mark, for themes without a stock OK picture.
GdkPixbuf* DrawCheckMark() {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.13, 0.55, 0.13);
  cairo_set_line_width(cr, 2.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, 3, 8.5);
  cairo_line_to(cr, 6.5, 12);
  cairo_line_to(cr, 13, 4);
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 16, 16);
  // Cairo keeps premultiplied BGRA words; the pixbuf wants straight RGBA.
  const unsigned char* src = cairo_image_surface_get_data(surface);
  int src_stride = cairo_image_surface_get_stride(surface);
  unsigned char* dst = gdk_pixbuf_get_pixels(pixbuf);
  int dst_stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const auto* word = reinterpret_cast<const guint32*>(src + y * src_stride + x * 4);
      guint32 argb = *word;
      unsigned a = (argb >> 24) & 0xFFU;
      auto unpremultiply = [a](unsigned c) { return a == 0 ? 0U : (c * 255U + a / 2) / a; };
      unsigned char* out = dst + y * dst_stride + x * 4;
      out[0] = static_cast<unsigned char>(unpremultiply((argb >> 16) & 0xFFU));
      out[1] = static_cast<unsigned char>(unpremultiply((argb >> 8) & 0xFFU));
      out[2] = static_cast<unsigned char>(unpremultiply(argb & 0xFFU));
      out[3] = static_cast<unsigned char>(a);
    }
  }
  cairo_surface_destroy(surface);
  return pixbuf;
}

}  // namespace

BitBtn::BitBtn(Component* owner) : Button(owner, false) {
  GtkWidget* align = gtk_alignment_new(0.5F, 0.5F, 0.0F, 0.0F);
  GtkWidget* box = gtk_hbox_new(FALSE, 4);  // picture and caption 4 px apart
  image_ = gtk_image_new();
  label_ = gtk_label_new(nullptr);
  gtk_label_set_mnemonic_widget(GTK_LABEL(label_), Widget());
  gtk_box_pack_start(GTK_BOX(box), image_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), label_, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(align), box);
  gtk_container_add(GTK_CONTAINER(Widget()), align);
  gtk_widget_show(align);
  gtk_widget_show(box);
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
    gtk::RequireResource(path);
    glyph_ = std::string(path);
    gtk_image_clear(GTK_IMAGE(image_));
  } else {
    gtk::ObjectRef<GdkPixbuf> pixbuf = gtk::LoadPixbuf(path);
    glyph_ = std::string(path);
    gtk_image_set_from_pixbuf(GTK_IMAGE(image_), pixbuf.get());
  }
  UpdateContent();
}

void BitBtn::SetKind(BitBtnKind kind) {
  if (kind == kind_) return;
  kind_ = kind;
  if (kind_ == BitBtnKind::OK) {
    caption_ = std::string(kOkCaption);
    SetModalResult(mrOK);
  }
  UpdateContent();
}

bool BitBtn::CaptionStored() const noexcept {
  return kind_ == BitBtnKind::Custom || caption_ != kOkCaption;
}

void BitBtn::NativeWindowNeeded() {
  Button::NativeWindowNeeded();
  if (picture_waiting_) {
    picture_waiting_ = false;
    if (!glyph_.empty()) {
      gtk::ObjectRef<GdkPixbuf> pixbuf = gtk::LoadPixbuf(glyph_);
      gtk_image_set_from_pixbuf(GTK_IMAGE(image_), pixbuf.get());
    }
    UpdatePicture();
  }
}

void BitBtn::UpdateContent() {
  UpdatePicture();
  gtk_label_set_text_with_mnemonic(GTK_LABEL(label_), gtk::MnemonicText(caption_).c_str());
  if (caption_.empty()) {
    gtk_widget_hide(label_);
  } else {
    gtk_widget_show(label_);
  }
}

void BitBtn::UpdatePicture() {
  // The glyph, the stock OK picture (whose lookup sets up the toolkit's
  // whole stock icon table) or the check mark wait for the native window.
  if (WaitsForNativeWindow()) {
    picture_waiting_ = true;
    return;
  }
  if (kind_ == BitBtnKind::OK && glyph_.empty()) {
    if (gtk_icon_factory_lookup_default(GTK_STOCK_OK) != nullptr) {
      gtk_image_set_from_stock(GTK_IMAGE(image_), GTK_STOCK_OK, GTK_ICON_SIZE_BUTTON);
    } else {
      gtk::ObjectRef<GdkPixbuf> check(DrawCheckMark());
      gtk_image_set_from_pixbuf(GTK_IMAGE(image_), check.get());
    }
  } else if (glyph_.empty()) {
    gtk_image_clear(GTK_IMAGE(image_));
  }
  bool has_picture = gtk_image_get_storage_type(GTK_IMAGE(image_)) != GTK_IMAGE_EMPTY;
  if (has_picture) {
    gtk_widget_show(image_);
  } else {
    gtk_widget_hide(image_);
  }
}

// ---- Image

Image::Image(Component* owner) : Control(owner) {
  GtkWidget* image = gtk_image_new();
  gtk_misc_set_alignment(GTK_MISC(image), 0.0F, 0.0F);
  SetWidget(image);
}

void Image::SetPicture(std::string_view path) {
  if (path == picture_) return;
  if (path.empty()) {
    gtk_image_clear(GTK_IMAGE(Widget()));
    picture_.clear();
    picture_waiting_ = false;
    return;
  }
  if (WaitsForNativeWindow()) {
    gtk::RequireResource(path);
    gtk_image_clear(GTK_IMAGE(Widget()));
    picture_ = std::string(path);
    picture_waiting_ = true;
    return;
  }
  gtk::ObjectRef<GdkPixbuf> pixbuf = gtk::LoadPixbuf(path);
  gtk_image_set_from_pixbuf(GTK_IMAGE(Widget()), pixbuf.get());
  picture_ = std::string(path);
  picture_waiting_ = false;
}

void Image::LoadWaitingPicture() const {
  if (!picture_waiting_) return;
  picture_waiting_ = false;
  gtk::ObjectRef<GdkPixbuf> pixbuf = gtk::LoadPixbuf(picture_);
  gtk_image_set_from_pixbuf(GTK_IMAGE(Widget()), pixbuf.get());
}

void Image::NativeWindowNeeded() {
  Control::NativeWindowNeeded();
  LoadWaitingPicture();
}

void Image::SetCenter(bool center) {
  center_ = center;
  float align = center ? 0.5F : 0.0F;
  gtk_misc_set_alignment(GTK_MISC(Widget()), align, align);
}

int Image::PictureWidth() const noexcept {
  try {
    LoadWaitingPicture();
  } catch (...) {
    return 0;  // a picture that cannot be read has no size
  }
  if (gtk_image_get_storage_type(GTK_IMAGE(Widget())) != GTK_IMAGE_PIXBUF) return 0;
  return gdk_pixbuf_get_width(gtk_image_get_pixbuf(GTK_IMAGE(Widget())));
}

int Image::PictureHeight() const noexcept {
  try {
    LoadWaitingPicture();
  } catch (...) {
    return 0;
  }
  if (gtk_image_get_storage_type(GTK_IMAGE(Widget())) != GTK_IMAGE_PIXBUF) return 0;
  return gdk_pixbuf_get_height(gtk_image_get_pixbuf(GTK_IMAGE(Widget())));
}

// ---- Registration

void RegisterStandardClasses() {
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
