// SPDX-License-Identifier: MIT
// The toolkit itself on GTK: set-up, the screen, the event loop and the
// message dialogs.
#include "base/exception.h"
#include "forms/application.h"
#include "forms/control.h"
#include "forms/form.h"
#include "forms/gtk/gtk_compat.h"
#include "forms/gtk/widgets.h"
#include "forms/native.h"

namespace forms::gtk::detail {
void SetApplicationIcon(GdkPixbuf* icon, GdkPixbuf* icon_2x) noexcept;
}  // namespace forms::gtk::detail

namespace forms::native {
namespace {

// Where the program keeps its own error picture, beside MAINICON.
constexpr char kOwnErrorPicture[] = "DIALOGERROR";

// The window that is active now, for message boxes to stay above: else the
// main window, when it shows.
GtkWindow* ActiveWindow() {
  GList* toplevels = gtk_window_list_toplevels();
  GtkWindow* active = nullptr;
  GtkWindow* main = nullptr;
  for (GList* l = toplevels; l != nullptr; l = l->next) {
    auto* w = GTK_WINDOW(l->data);
    if (!gtk_widget_get_visible(GTK_WIDGET(w))) continue;
    if (gtk_window_is_active(w)) active = w;
    if (Control* control = gtk::ControlOf(GTK_WIDGET(w));
        control != nullptr && Application::Exists() &&
        static_cast<const Control*>(App().MainForm()) == control) {
      main = w;
    }
  }
  g_list_free(toplevels);
  return active != nullptr ? active : main;
}

void OnDialogResponse(GtkDialog*, gint response, gpointer data) {
  *static_cast<gint*>(data) = response;
}

// The toolkit's own response for a standard button, so that the dialog
// answers as every other GTK dialog does; the button's own otherwise.
gint ToolkitResponse(const DialogButton& button) {
  switch (button.kind) {
    case DialogButton::Kind::Ok:
      return GTK_RESPONSE_OK;
    case DialogButton::Kind::Cancel:
      return GTK_RESPONSE_CANCEL;
    case DialogButton::Kind::Text:
      break;
  }
  return button.response;
}

GtkMessageType MessageType(DialogIcon icon) {
  switch (icon) {
    case DialogIcon::Error:
      return GTK_MESSAGE_ERROR;
    case DialogIcon::Question:
      return GTK_MESSAGE_QUESTION;
    case DialogIcon::Warning:
      return GTK_MESSAGE_WARNING;
    case DialogIcon::Information:
      return GTK_MESSAGE_INFO;
    case DialogIcon::None:
      break;
  }
  return GTK_MESSAGE_OTHER;
}

}  // namespace

void Initialize(int& argc, char**& argv) {
  // Reading the system's font configuration is the longest single step of
  // start-up, and the text library does it on a thread of its own from the
  // moment its font map exists. The toolkit would make the map when the
  // first entry measures a text; making it here lets the reading overlap
  // the toolkit's connection to the display and the reading of layouts.
  pango_cairo_font_map_get_default();
  gtk_init(&argc, &argv);
  gtk::PrepareToolkit();
}

double ScreenResolution() {
  return gtk::ScreenResolution();
}

void LoadApplicationIcon(std::string_view resource_path) {
  gtk::ObjectRef<GdkPixbuf> icon = gtk::LoadPixbuf(resource_path);
  // Its 2x drawing too, where the bundle has one, for a desktop at scale 2
  // (and any that wants a larger icon) to show it sharp.
  gtk::ObjectRef<GdkPixbuf> icon_2x = gtk::LoadScaledPixbuf(resource_path, 2);
  gtk::detail::SetApplicationIcon(icon.release(), icon_2x.release());
}

bool HasApplicationIcon() {
  return gtk::ApplicationIcon() != nullptr;
}

bool Iterate(bool may_block) {
  return g_main_context_iteration(nullptr, may_block ? TRUE : FALSE) != FALSE;
}

void Wakeup() {
  g_main_context_wakeup(nullptr);
}

int RunMessageDialog(const MessageDialog& spec, const bool* stop) {
  const std::string text(spec.text);
  // "%s" keeps the text literal: no markup, no format directives.
  GtkWidget* dialog =
      gtk_message_dialog_new(ActiveWindow(), GTK_DIALOG_MODAL, MessageType(spec.icon),
                             GTK_BUTTONS_NONE, "%s", text.c_str());
  // The program's own error picture, for themes without one.
  gtk::ShowMessageIcon(GTK_MESSAGE_DIALOG(dialog), spec.icon, kOwnErrorPicture);
  for (const DialogButton& button : spec.buttons) {
    const std::string label = button.kind == DialogButton::Kind::Ok ? gtk::StandardButtonLabel(true)
                              : button.kind == DialogButton::Kind::Cancel
                                  ? gtk::StandardButtonLabel(false)
                                  : std::string(button.text);
    gtk_dialog_add_button(GTK_DIALOG(dialog), label.c_str(), ToolkitResponse(button));
    if (button.response == spec.default_response) {
      gtk_dialog_set_default_response(GTK_DIALOG(dialog), ToolkitResponse(button));
    }
  }
  gtk_window_set_title(GTK_WINDOW(dialog), std::string(spec.title).c_str());
  gtk::CentreOnScreen(GTK_WINDOW(dialog));

  gint response = GTK_RESPONSE_NONE;
  gtk::Connect(dialog, "response", &OnDialogResponse, &response);
  gtk::KeepDialogOnDelete(dialog);  // destroyed below, after the loop
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_widget_show(dialog);
  gtk_window_present(GTK_WINDOW(dialog));
  while (response == GTK_RESPONSE_NONE && !(stop != nullptr && *stop)) {
    g_main_context_iteration(nullptr, TRUE);
  }
  gtk_widget_destroy(dialog);
  for (const DialogButton& button : spec.buttons) {
    if (ToolkitResponse(button) == response) return button.response;
  }
  return spec.closed_response;
}

}  // namespace forms::native
