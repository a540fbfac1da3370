// SPDX-License-Identifier: MIT
// The native peers of the window layer's controls on GTK (GTK+ 2 and
// GTK 3): a GtkWindow with a GtkFixed client area for a window, a GtkFixed
// for a panel, and GtkLabel, GtkEntry, GtkButton and GtkImage widgets
// placed on them.
#include <algorithm>
#include <memory>
#include <string>

#include "base/exception.h"
#include "forms/application.h"
#include "forms/form.h"
#include "forms/gtk/gtk_compat.h"
#include "forms/gtk/widgets.h"
#include "forms/native.h"
#include "forms/std_controls.h"

namespace forms::gtk {
namespace {

constexpr char kControlKey[] = "forms-control";

// ---- Entry: GtkEntry with the change and select-all rules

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
  return dynamic_cast<Edit*>(ControlOf(widget));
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

gboolean HandBackInputMethod(GtkWidget* widget, GdkEvent*, gpointer) {
  Disconnect(widget, &HandBackInputMethod, nullptr);
  UnpinInputMethod(widget);
  return FALSE;
}

void EntryGrabFocus(GtkWidget* widget) {
  entry_grab_focus(widget);
  // Focus by keyboard or by the program selects everything; a click selects
  // on its release instead (see below).
  if (Edit* edit = EditOf(widget); edit != nullptr && !CurrentEventIsClick()) {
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

// A green check mark of 16 x 16 pixels, for themes without a stock OK
// picture, drawn for `scale` device pixels to the pixel.
GdkPixbuf* DrawCheckMark(int scale) {
  const int size = 16 * scale;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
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
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, size, size);
  // Cairo keeps premultiplied BGRA words; the pixbuf wants straight RGBA.
  const unsigned char* src = cairo_image_surface_get_data(surface);
  int src_stride = cairo_image_surface_get_stride(surface);
  unsigned char* dst = gdk_pixbuf_get_pixels(pixbuf);
  int dst_stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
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

// The fixed-position container a peer's children go on.
GtkWidget* ClientOf(const NativeControl* container) {
  auto* widget = static_cast<GtkWidget*>(container->Handle());
  if (GTK_IS_WINDOW(widget)) return gtk_bin_get_child(GTK_BIN(widget));
  return widget;
}

// ---- Peers

// The common part of every peer: one widget, owned (its floating reference
// sunk), tied to its control for the toolkit's callbacks, destroyed with
// the peer.
template <class Interface>
class WidgetPeer : public Interface {
 public:
  WidgetPeer(Control& control, GtkWidget* widget) : control_(control), widget_(widget) {
    g_object_ref_sink(widget_);
    g_object_set_data(G_OBJECT(widget_), kControlKey, &control_);
    MarkControl(widget_);
  }
  ~WidgetPeer() override {
    // No handler may run on a half-destroyed control.
    g_signal_handlers_disconnect_matched(widget_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                         &control_);
    g_signal_handlers_disconnect_matched(widget_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                         this);
    g_object_set_data(G_OBJECT(widget_), kControlKey, nullptr);
    gtk_widget_destroy(widget_);
    g_object_unref(widget_);
  }

  void SetContainer(NativeControl* container, int left, int top) override {
    GtkWidget* parent = gtk_widget_get_parent(widget_);
    if (parent != nullptr) gtk_container_remove(GTK_CONTAINER(parent), widget_);
    if (container == nullptr) return;
    gtk_fixed_put(GTK_FIXED(ClientOf(container)), widget_, left, top);
  }

  void SetBounds(int left, int top, int width, int height, bool natural) override {
    width_ = width;
    height_ = height;
    GtkWidget* parent = gtk_widget_get_parent(widget_);
    if (parent != nullptr && GTK_IS_FIXED(parent))
      gtk_fixed_move(GTK_FIXED(parent), widget_, left, top);
    if (natural) {
      gtk_widget_set_size_request(widget_, -1, -1);
    } else {
      gtk_widget_set_size_request(widget_, width, height);
    }
  }

  void SetVisible(bool visible) override {
    if (visible) {
      gtk_widget_show(widget_);
    } else {
      gtk_widget_hide(widget_);
    }
  }

  void SetEnabled(bool enabled) override {
    gtk_widget_set_sensitive(widget_, enabled ? TRUE : FALSE);
  }

  void SetTooltip(std::string_view text) override {
    const std::string value(text);
    gtk_widget_set_tooltip_text(widget_, value.empty() ? nullptr : value.c_str());
  }

  void SetFont(const FontRequest& font) override { gtk::SetFont(FontTarget(), font); }

  bool AcceptsFocus() const override { return gtk_widget_get_can_focus(widget_) != FALSE; }
  bool HasFocus() const override { return gtk_widget_has_focus(widget_) != FALSE; }
  void GrabFocus() override { gtk_widget_grab_focus(widget_); }

  void SetFocusChain(const std::vector<NativeControl*>& children) override {
    // Only windows and panels hold controls; an entry or a button has no
    // focus chain of its own.
    GtkWidget* client = ClientOf(this);
    if (!GTK_IS_FIXED(client)) return;
    GList* chain = nullptr;
    for (NativeControl* child : children) {
      chain = g_list_append(chain, child->Handle());
    }
    gtk::SetFocusChain(client, chain);
    g_list_free(chain);
  }

  // The widget's accessible object; owned by the widget. Without the
  // toolkit's accessibility modules it is a do-nothing object that still
  // keeps names and relations, so assistive technology attached later finds
  // them.
  AtkObject* Accessible() const noexcept { return gtk_widget_get_accessible(widget_); }

  std::string AccessibleName() const override {
    const char* name = atk_object_get_name(Accessible());
    return name != nullptr ? std::string(name) : std::string();
  }

  void SetAccessibleName(std::string_view name) override {
    AtkObject* accessible = Accessible();
    if (name.empty()) {
      // ATK has no call to drop a name once set; the toolkit's own name
      // comes back when the field is empty again.
      g_free(accessible->name);
      accessible->name = nullptr;
      g_object_notify(G_OBJECT(accessible), "accessible-name");
      return;
    }
    atk_object_set_name(accessible, std::string(name).c_str());
  }

  std::string AccessibleDescription() const override {
    const char* description = atk_object_get_description(Accessible());
    return description != nullptr ? std::string(description) : std::string();
  }

  void SetAccessibleDescription(std::string_view description) override {
    atk_object_set_description(Accessible(), std::string(description).c_str());
  }

  void AddAccessibleRelation(AccessibleRelation relation, NativeControl& target) override {
    AtkRelationSet* set = atk_object_ref_relation_set(Accessible());
    // Adds the target to an existing relation of that type, never twice.
    atk_relation_set_add_relation_by_type(set, ToAtk(relation), AccessibleOf(target));
    g_object_unref(set);
  }

  bool HasAccessibleRelation(AccessibleRelation relation,
                             const NativeControl& target) const override {
    AtkObject* to = AccessibleOf(target);
    AtkRelationSet* set = atk_object_ref_relation_set(Accessible());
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

  Ink TextInk() const override { return {}; }
  Size TextRoom() const override { return {width_, height_}; }

  void* Handle() const noexcept override { return widget_; }

 protected:
  Control& control_;
  GtkWidget* widget_;
  int width_ = 0;
  int height_ = 0;

  // The widget the font is applied to.
  virtual GtkWidget* FontTarget() const noexcept { return widget_; }

 private:
  static AtkRelationType ToAtk(AccessibleRelation relation) noexcept {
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
  static AtkObject* AccessibleOf(const NativeControl& peer) noexcept {
    return gtk_widget_get_accessible(static_cast<GtkWidget*>(peer.Handle()));
  }
};

// The box a widget's content asks for, from its top-left corner.
Ink NaturalBox(GtkWidget* widget) {
  const Size natural = NaturalSize(widget);
  return {0, 0, natural.width, natural.height};
}

class LabelPeer : public WidgetPeer<NativeLabel> {
 public:
  explicit LabelPeer(Label& label) : WidgetPeer(label, gtk_label_new(nullptr)) {
    SetAlignment(widget_, 0.0F, 0.0F);
  }
  void SetText(std::string_view text) override {
    gtk_label_set_text(GTK_LABEL(widget_), std::string(text).c_str());
  }
  Ink TextInk() const override { return LabelInk(widget_); }
};

class PanelPeer : public WidgetPeer<NativePanel> {
 public:
  explicit PanelPeer(Panel& panel) : WidgetPeer(panel, gtk_fixed_new()) {
    DrawPanelBevels(widget_, panel);
  }
  void SetBevels(Bevel, Bevel) override { gtk_widget_queue_draw(widget_); }
};

class EntryPeer : public WidgetPeer<NativeEntry> {
 public:
  explicit EntryPeer(Edit& edit)
      : WidgetPeer(edit, GTK_WIDGET(g_object_new(EntryType(), nullptr))) {
    Connect(widget_, "changed", &OnEntryChanged, &edit);
    Connect(widget_, "activate", &OnEntryActivate, &edit);
    PrepareEntryInputMethod(widget_, edit);
    Connect(widget_, "focus-in-event", &HandBackInputMethod, nullptr);
    Connect(widget_, "key-press-event", &HandBackInputMethod, nullptr);
  }
  ~EntryPeer() override { ForgetEntryInputMethod(widget_, static_cast<Edit&>(control_)); }

  std::string Text() const override { return gtk_entry_get_text(GTK_ENTRY(widget_)); }
  void SetText(std::string_view text) override {
    gtk_entry_set_text(GTK_ENTRY(widget_), std::string(text).c_str());
  }
  void SetMaxLength(int length) override { gtk_entry_set_max_length(GTK_ENTRY(widget_), length); }
  void SelectAll() override { gtk_editable_select_region(GTK_EDITABLE(widget_), 0, -1); }
  void Selection(int& start, int& end) const override {
    gint s = 0;
    gint e = 0;
    if (gtk_editable_get_selection_bounds(GTK_EDITABLE(widget_), &s, &e) == FALSE) {
      s = e = gtk_editable_get_position(GTK_EDITABLE(widget_));
    }
    start = s;
    end = e;
  }
  // The height the entry asks for in its font, frame included, against
  // the height the layout gives it.
  Ink TextInk() const override { return NaturalBox(widget_); }
};

// Shared by plain and picture buttons.
template <class Interface>
class ButtonPeerBase : public WidgetPeer<Interface> {
 public:
  ButtonPeerBase(Button& button, GtkWidget* widget) : WidgetPeer<Interface>(button, widget) {
    Connect(widget, "clicked", &OnButtonClicked, &button);
  }
  // The caption (with its picture, if any) inside the button's frame.
  Ink TextInk() const override {
    GtkWidget* content = gtk_bin_get_child(GTK_BIN(this->widget_));
    return content != nullptr ? NaturalBox(content) : Ink{};
  }
  Size TextRoom() const override {
    const Size thickness = ButtonFrame(this->widget_);
    const int frame =
        static_cast<int>(gtk_container_get_border_width(GTK_CONTAINER(this->widget_)));
    return {this->width_ - 2 * (frame + thickness.width),
            this->height_ - 2 * (frame + thickness.height)};
  }

 private:
  static void OnButtonClicked(GtkButton*, gpointer data) {
    auto* control = static_cast<Button*>(data);
    Guard([control] { control->Click(); });
  }
};

class ButtonPeer : public ButtonPeerBase<NativeButton> {
 public:
  explicit ButtonPeer(Button& button) : ButtonPeerBase(button, gtk_button_new_with_mnemonic("")) {}
  void SetCaption(std::string_view caption) override {
    gtk_button_set_label(GTK_BUTTON(widget_), MnemonicText(caption).c_str());
    gtk_button_set_use_underline(GTK_BUTTON(widget_), TRUE);
  }
};

// The picture and the caption 4 pixels apart, centred in the button.
class PictureButtonPeer : public ButtonPeerBase<NativePictureButton> {
 public:
  explicit PictureButtonPeer(BitBtn& button) : ButtonPeerBase(button, gtk_button_new()) {
    GtkWidget* box = AddCentredBox(widget_, 4);
    image_ = gtk_image_new();
    label_ = gtk_label_new(nullptr);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label_), widget_);
    gtk_box_pack_start(GTK_BOX(box), image_, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), label_, FALSE, FALSE, 0);
    WatchScaleFactor(image_, &PictureButtonPeer::OnScaleFactor, this);
  }
  ~PictureButtonPeer() override {
    g_signal_handlers_disconnect_matched(image_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  }

  void SetCaption(std::string_view caption) override {
    gtk_label_set_text_with_mnemonic(GTK_LABEL(label_), MnemonicText(caption).c_str());
    if (caption.empty()) {
      gtk_widget_hide(label_);
    } else {
      gtk_widget_show(label_);
    }
  }

  void SetPicture(Picture kind, std::string_view resource_path) override {
    switch (kind) {
      case Picture::None:
        SetImagePicture(image_, {});
        break;
      case Picture::Resource:
        SetImagePicture(image_, resource_path);
        break;
      case Picture::StandardOk:
        if (!SetStandardOkPicture(image_)) {
          const int scale = ScaleFactor(image_);
          ObjectRef<GdkPixbuf> check(DrawCheckMark(scale));
          ShowPixbuf(image_, check.get(), scale);
        }
        break;
    }
    kind_ = kind;
    path_ = resource_path;
    if (HasPicture()) {
      gtk_widget_show(image_);
    } else {
      gtk_widget_hide(image_);
    }
  }

 protected:
  GtkWidget* FontTarget() const noexcept override { return label_; }

 private:
  bool HasPicture() const {
    return gtk_image_get_storage_type(GTK_IMAGE(image_)) != GTK_IMAGE_EMPTY;
  }

  // A screen of another scale factor takes the picture drawn for it.
  static void OnScaleFactor(GtkWidget*, GParamSpec*, gpointer data) {
    auto* self = static_cast<PictureButtonPeer*>(data);
    Guard([self] { self->SetPicture(self->kind_, std::string(self->path_)); });
  }

  Picture kind_ = Picture::None;
  std::string path_;
  GtkWidget* image_ = nullptr;
  GtkWidget* label_ = nullptr;
};

class ImagePeer : public WidgetPeer<NativeImage> {
 public:
  explicit ImagePeer(Image& image) : WidgetPeer(image, gtk_image_new()) {
    SetAlignment(widget_, 0.0F, 0.0F);
    WatchScaleFactor(widget_, &ImagePeer::OnScaleFactor, this);
  }
  void SetPicture(std::string_view resource_path) override {
    SetImagePicture(widget_, resource_path);
    path_ = resource_path;
  }
  void SetCentered(bool centered) override {
    const float align = centered ? 0.5F : 0.0F;
    SetAlignment(widget_, align, align);
  }
  Size PictureSize() const override { return ImagePictureSize(widget_); }

 private:
  static void OnScaleFactor(GtkWidget*, GParamSpec*, gpointer data) {
    auto* self = static_cast<ImagePeer*>(data);
    Guard([self] { SetImagePicture(self->widget_, self->path_); });
  }

  std::string path_;
};

GdkPixbuf* application_icon = nullptr;

gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
  auto* form = static_cast<Form*>(data);
  Guard([form] { form->Close(); });
  return TRUE;  // the window is only hidden; the application destroys it
}

class WindowPeer : public WidgetPeer<NativeWindow> {
 public:
  explicit WindowPeer(Form& form) : WidgetPeer(form, gtk_window_new(GTK_WINDOW_TOPLEVEL)) {
    client_ = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(widget_), client_);
    gtk_widget_show(client_);
    Connect(widget_, "delete-event", &OnDeleteEvent, &form);
  }

  // A window's visibility is its showing.
  void SetVisible(bool) override {}
  void SetContainer(NativeControl*, int, int) override {}

  void SetTitle(std::string_view title) override {
    gtk_window_set_title(Window(), std::string(title).c_str());
  }

  void SetFrame(BorderStyle style, bool with_icon) override {
    dialog_frame_ = style == BorderStyle::Dialog;
    gtk_window_set_resizable(Window(), style == BorderStyle::Sizeable ? TRUE : FALSE);
    gtk_window_set_decorated(Window(), style == BorderStyle::None ? FALSE : TRUE);
    // The type goes to the window manager when the window is mapped; GTK
    // refuses to change it afterwards.
    if (!gtk_widget_get_mapped(widget_)) {
      gtk_window_set_type_hint(
          Window(), dialog_frame_ ? GDK_WINDOW_TYPE_HINT_DIALOG : GDK_WINDOW_TYPE_HINT_NORMAL);
    }
    gtk_window_set_icon(Window(), with_icon ? application_icon : nullptr);
  }

  void SetClientSize(int width, int height) override {
    gtk_widget_set_size_request(client_, width, height);
  }

  void Realize() override {
    gtk_widget_realize(widget_);
    if (dialog_frame_) {
      // When GTK realises a window without an icon it hands it its transient
      // parent's icon, or the default one; a dialog frame carries none.
      ClearWindowIcon(widget_);
    }
  }
  bool Realized() const override { return gtk_widget_get_realized(widget_) != FALSE; }
  void Show() override { gtk_widget_show(widget_); }
  void Hide() override { gtk_widget_hide(widget_); }
  bool Showing() const override { return gtk_widget_get_visible(widget_) != FALSE; }
  void Present() override { gtk_window_present(Window()); }
  bool Active() const override { return gtk_window_is_active(Window()) != FALSE; }
  void Move(int left, int top) override {
    gtk_window_move(Window(), left, top);
    // GTK 3 creates the native window at the origin and moves it there only
    // after it is mapped, where the window manager has already placed it by
    // the origin; a window made but not yet shown goes to its place now.
    if (GTK_CHECK_VERSION(3, 0, 0) && Realized() && !gtk_widget_get_mapped(widget_)) {
      gdk_window_move(gtk_widget_get_window(widget_), left, top);
    }
  }
  void CenterOnScreen() override { gtk_window_set_position(Window(), GTK_WIN_POS_CENTER); }
  void Geometry(int& left, int& top, int& width, int& height) const override {
    gtk_window_get_position(Window(), &left, &top);
    gtk_window_get_size(Window(), &width, &height);
  }
  void SetTransientFor(NativeWindow& parent) override {
    gtk_window_set_transient_for(Window(), GTK_WINDOW(parent.Handle()));
  }
  void SetModal(bool modal) override { gtk_window_set_modal(Window(), modal ? TRUE : FALSE); }
  Control* FocusedControl() const override { return ControlOf(gtk_window_get_focus(Window())); }
  void SetDefaultButton(NativeControl* button) override {
    if (button == nullptr) {
      gtk_window_set_default(Window(), nullptr);
      return;
    }
    auto* widget = static_cast<GtkWidget*>(button->Handle());
    gtk_widget_set_can_default(widget, TRUE);
    gtk_window_set_default(Window(), widget);
  }

  GtkWidget* Client() const noexcept { return client_; }

 protected:
  GtkWidget* FontTarget() const noexcept override { return client_; }

 private:
  GtkWindow* Window() const noexcept { return GTK_WINDOW(widget_); }

  GtkWidget* client_ = nullptr;
  bool dialog_frame_ = false;
};

}  // namespace

// ---- Widgets of controls

GtkWidget* WidgetOf(const Control& control) noexcept {
  return static_cast<GtkWidget*>(control.NativeHandle());
}

GtkWidget* ClientWidgetOf(const Control& control) noexcept {
  GtkWidget* widget = WidgetOf(control);
  if (widget != nullptr && GTK_IS_WINDOW(widget)) return gtk_bin_get_child(GTK_BIN(widget));
  return widget;
}

Control* ControlOf(GtkWidget* widget) noexcept {
  if (widget == nullptr) return nullptr;
  return static_cast<Control*>(g_object_get_data(G_OBJECT(widget), kControlKey));
}

GdkPixbuf* ApplicationIcon() noexcept {
  return application_icon;
}

namespace detail {
void SetApplicationIcon(GdkPixbuf* icon) noexcept {
  if (application_icon != nullptr) g_object_unref(application_icon);
  application_icon = icon;
}
}  // namespace detail

}  // namespace forms::gtk

namespace forms::native {

std::unique_ptr<NativeLabel> CreateLabel(Label& owner) {
  return std::make_unique<gtk::LabelPeer>(owner);
}
std::unique_ptr<NativePanel> CreatePanel(Panel& owner) {
  return std::make_unique<gtk::PanelPeer>(owner);
}
std::unique_ptr<NativeEntry> CreateEntry(Edit& owner) {
  return std::make_unique<gtk::EntryPeer>(owner);
}
std::unique_ptr<NativeButton> CreateButton(Button& owner) {
  return std::make_unique<gtk::ButtonPeer>(owner);
}
std::unique_ptr<NativePictureButton> CreatePictureButton(BitBtn& owner) {
  return std::make_unique<gtk::PictureButtonPeer>(owner);
}
std::unique_ptr<NativeImage> CreateImage(Image& owner) {
  return std::make_unique<gtk::ImagePeer>(owner);
}
std::unique_ptr<NativeWindow> CreateWindow(Form& owner) {
  return std::make_unique<gtk::WindowPeer>(owner);
}

}  // namespace forms::native
