// SPDX-License-Identifier: MIT
// The native peers of the window layer's controls on GTK+ 2: a GtkWindow
// with a GtkFixed client area for a window, a GtkFixed for a panel, and
// GtkLabel, GtkEntry, GtkButton and GtkImage widgets placed on them.
#include <algorithm>
#include <memory>
#include <string>

#include "base/exception.h"
#include "forms/application.h"
#include "forms/form.h"
#include "forms/gtk2/gtk_compat.h"
#include "forms/gtk2/widgets.h"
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
  ConnectAfter(context, "commit", &EndInputMethodCommit, edit);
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
  Disconnect(widget, &HandBackInputMethod, nullptr);
  UnpinInputMethod(EntryInputMethod(GTK_ENTRY(widget)));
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
  }
  ~WidgetPeer() override {
    // No handler may run on a half-destroyed control.
    g_signal_handlers_disconnect_matched(widget_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                         &control_);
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

  void SetFont(const FontRequest& font) override {
    GtkWidget* target = FontTarget();
    if (font.desktop_default) {
      gtk_widget_modify_font(target, nullptr);
      return;
    }
    // Start from the desktop's font so unset parts keep its values.
    GtkStyle* style = gtk_widget_get_style(target);
    PangoFontDescription* desc = pango_font_description_copy(style->font_desc);
    if (!font.family.empty()) pango_font_description_set_family(desc, font.family.c_str());
    if (font.pixel_size != 0) {
      pango_font_description_set_absolute_size(desc,
                                               static_cast<double>(font.pixel_size) * PANGO_SCALE);
    }
    pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    gtk_widget_modify_font(target, desc);
    pango_font_description_free(desc);
  }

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
    gtk_container_set_focus_chain(GTK_CONTAINER(client), chain);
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
  const GtkRequisition natural = NaturalSize(widget);
  return {0, 0, natural.width, natural.height};
}

class LabelPeer : public WidgetPeer<NativeLabel> {
 public:
  explicit LabelPeer(Label& label) : WidgetPeer(label, gtk_label_new(nullptr)) {
    gtk_misc_set_alignment(GTK_MISC(widget_), 0.0F, 0.0F);
  }
  void SetText(std::string_view text) override {
    gtk_label_set_text(GTK_LABEL(widget_), std::string(text).c_str());
  }
  Ink TextInk() const override {
    const InkBox ink = LabelInk(widget_);
    return {ink.left, ink.top, ink.right, ink.bottom};
  }
};

class PanelPeer : public WidgetPeer<NativePanel> {
 public:
  explicit PanelPeer(Panel& panel) : WidgetPeer(panel, gtk_fixed_new()) {
    Connect(widget_, "expose-event", &OnPanelExpose, &panel);
  }
  void SetBevels(Bevel, Bevel) override { gtk_widget_queue_draw(widget_); }
};

class EntryPeer : public WidgetPeer<NativeEntry> {
 public:
  explicit EntryPeer(Edit& edit)
      : WidgetPeer(edit, GTK_WIDGET(g_object_new(EntryType(), nullptr))) {
    Connect(widget_, "changed", &OnEntryChanged, &edit);
    Connect(widget_, "activate", &OnEntryActivate, &edit);
    GtkIMContext* input_method = EntryInputMethod(GTK_ENTRY(widget_));
    WatchInputMethodCommits(input_method, &edit);
    PinSimpleInputMethod(input_method);
    Connect(widget_, "focus-in-event", &HandBackInputMethod, nullptr);
    Connect(widget_, "key-press-event", &HandBackInputMethod, nullptr);
  }
  ~EntryPeer() override {
    // The input method context may outlive the entry by a reference of its
    // own; it must not reach the control any more.
    GtkIMContext* context = EntryInputMethod(GTK_ENTRY(widget_));
    g_object_set_data(G_OBJECT(context), kInputMethodEdit, nullptr);
    g_signal_handlers_disconnect_matched(context, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                         &control_);
  }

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
    const GtkStyle* style = gtk_widget_get_style(this->widget_);
    const int frame =
        static_cast<int>(gtk_container_get_border_width(GTK_CONTAINER(this->widget_)));
    return {this->width_ - 2 * (frame + style->xthickness),
            this->height_ - 2 * (frame + style->ythickness)};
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
    GtkWidget* align = gtk_alignment_new(0.5F, 0.5F, 0.0F, 0.0F);
    GtkWidget* box = gtk_hbox_new(FALSE, 4);
    image_ = gtk_image_new();
    label_ = gtk_label_new(nullptr);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label_), widget_);
    gtk_box_pack_start(GTK_BOX(box), image_, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), label_, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(align), box);
    gtk_container_add(GTK_CONTAINER(widget_), align);
    gtk_widget_show(align);
    gtk_widget_show(box);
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
        gtk_image_clear(GTK_IMAGE(image_));
        break;
      case Picture::Resource: {
        ObjectRef<GdkPixbuf> pixbuf = LoadPixbuf(resource_path);
        gtk_image_set_from_pixbuf(GTK_IMAGE(image_), pixbuf.get());
        break;
      }
      case Picture::StandardOk:
        if (gtk_icon_factory_lookup_default(GTK_STOCK_OK) != nullptr) {
          gtk_image_set_from_stock(GTK_IMAGE(image_), GTK_STOCK_OK, GTK_ICON_SIZE_BUTTON);
        } else {
          ObjectRef<GdkPixbuf> check(DrawCheckMark());
          gtk_image_set_from_pixbuf(GTK_IMAGE(image_), check.get());
        }
        break;
    }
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

  GtkWidget* image_ = nullptr;
  GtkWidget* label_ = nullptr;
};

class ImagePeer : public WidgetPeer<NativeImage> {
 public:
  explicit ImagePeer(Image& image) : WidgetPeer(image, gtk_image_new()) {
    gtk_misc_set_alignment(GTK_MISC(widget_), 0.0F, 0.0F);
  }
  void SetPicture(std::string_view resource_path) override {
    if (resource_path.empty()) {
      gtk_image_clear(GTK_IMAGE(widget_));
      return;
    }
    ObjectRef<GdkPixbuf> pixbuf = LoadPixbuf(resource_path);
    gtk_image_set_from_pixbuf(GTK_IMAGE(widget_), pixbuf.get());
  }
  void SetCentered(bool centered) override {
    const float align = centered ? 0.5F : 0.0F;
    gtk_misc_set_alignment(GTK_MISC(widget_), align, align);
  }
  Size PictureSize() const override {
    if (gtk_image_get_storage_type(GTK_IMAGE(widget_)) != GTK_IMAGE_PIXBUF) return {};
    GdkPixbuf* pixbuf = gtk_image_get_pixbuf(GTK_IMAGE(widget_));
    return {gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf)};
  }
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
      GdkWindow* window = WidgetWindow(widget_);
      gdk_window_set_icon_list(window, nullptr);
      gdk_window_set_icon(window, nullptr, nullptr, nullptr);
    }
  }
  bool Realized() const override { return gtk_widget_get_realized(widget_) != FALSE; }
  void Show() override { gtk_widget_show(widget_); }
  void Hide() override { gtk_widget_hide(widget_); }
  bool Showing() const override { return gtk_widget_get_visible(widget_) != FALSE; }
  void Present() override { gtk_window_present(Window()); }
  bool Active() const override { return gtk_window_is_active(Window()) != FALSE; }
  void Move(int left, int top) override { gtk_window_move(Window(), left, top); }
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
