// SPDX-License-Identifier: MIT
#include "forms/application.h"

#include <cxxabi.h>
#include <fenv.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "forms/exception.h"
#include "forms/form.h"
#include "forms/gtk_compat.h"
#include "forms/std_controls.h"

namespace forms {
namespace {

Application* the_application = nullptr;

constexpr int kAbortResponse = 3;

std::string NormaliseLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string BaseName(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}

std::string Demangle(const char* name) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> d(
      abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
  return status == 0 && d ? std::string(d.get()) : std::string(name);
}

// The window that is active now, for message boxes to stay above.
GtkWindow* ActiveWindow() {
  GList* toplevels = gtk_window_list_toplevels();
  GtkWindow* active = nullptr;
  for (GList* l = toplevels; l != nullptr; l = l->next) {
    auto* w = GTK_WINDOW(l->data);
    if (gtk_window_is_active(w) && gtk_widget_get_visible(GTK_WIDGET(w))) active = w;
  }
  g_list_free(toplevels);
  if (active == nullptr && Application::Exists()) {
    Form* main = App().MainForm();
    if (main != nullptr && main->Showing()) active = GTK_WINDOW(main->Widget());
  }
  return active;
}

void OnDialogResponse(GtkDialog*, gint response, gpointer data) {
  *static_cast<gint*>(data) = response;
}

}  // namespace

const ClassInfo Application::class_info{.class_name = "TApplication",
                                        .parent = &Component::class_info};
const ClassInfo& Application::GetClassInfo() const noexcept {
  return class_info;
}

Application& App() noexcept {
  return *the_application;
}
bool Application::Exists() noexcept {
  return the_application != nullptr;
}

Application::Application(int& argc, char**& argv) : Component(nullptr) {
  if (the_application != nullptr) std::abort();  // one per process
  exe_name_ = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  // Reading the system's font configuration is the longest single step of
  // start-up, and the text library does it on a thread of its own from the
  // moment its font map exists. The toolkit would make the map when the
  // first entry measures a text; making it here lets the reading overlap
  // the toolkit's connection to the display and the reading of layouts.
  pango_cairo_font_map_get_default();
  gtk_init(&argc, &argv);
  the_application = this;
  RegisterStandardClasses();
}

Application::~Application() {
  // Windows go in reverse order of creation, while the toolkit is still up.
  DestroyComponents();
  if (icon_ != nullptr) g_object_unref(icon_);
  the_application = nullptr;
}

void Application::Initialize() {
  // Mask every floating-point exception explicitly, so that no operation
  // traps whatever the start-up code before us did: overflow gives an
  // infinity and an invalid operation a NaN. The turn-count formulas rely
  // on this.
  fedisableexcept(FE_ALL_EXCEPT);

  double resolution = gtk::ScreenResolution();
  screen_ppi_ = resolution > 0 ? static_cast<int>(std::nearbyint(resolution)) : 96;

  try {
    icon_ = gtk::LoadPixbuf("MAINICON").release();
  } catch (const EResNotFound&) {
    icon_ = nullptr;  // a program without an icon shows the toolkit's default
  }
  initialized_ = true;
}

void Application::CreateFormBody(Form& form) {
  form.Create();
  if (main_form_ == nullptr) {
    main_form_ = &form;
    form.Realize();
  }
}

void Application::FormDestroyed(Form* form) noexcept {
  if (main_form_ == form) main_form_ = nullptr;
}

void Application::Run() {
  if (main_form_ != nullptr) {
    main_form_->Show();
    gtk_window_present(GTK_WINDOW(main_form_->Widget()));
  }
  while (!terminated_) g_main_context_iteration(nullptr, TRUE);
}

void Application::Terminate() noexcept {
  terminated_ = true;
  g_main_context_wakeup(nullptr);
}

void Application::ProcessMessages() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

int Application::RunDialog(void* dialog_widget) {
  auto* dialog = static_cast<GtkWidget*>(dialog_widget);
  gint response = GTK_RESPONSE_NONE;
  gtk::Connect(dialog, "response", &OnDialogResponse, &response);
  gtk::KeepDialogOnDelete(dialog);  // destroyed below, after the loop
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_widget_show(dialog);
  gtk_window_present(GTK_WINDOW(dialog));
  while (response == GTK_RESPONSE_NONE && !terminated_) g_main_context_iteration(nullptr, TRUE);
  gtk_widget_destroy(dialog);
  return response;
}

int Application::MessageBox(std::string_view text, std::string_view caption, int flags) {
  GtkMessageType type = GTK_MESSAGE_OTHER;
  switch (flags & 0xF0) {
    case MB_ICONERROR:
      type = GTK_MESSAGE_ERROR;
      break;
    case MB_ICONQUESTION:
      type = GTK_MESSAGE_QUESTION;
      break;
    case MB_ICONWARNING:
      type = GTK_MESSAGE_WARNING;
      break;
    case MB_ICONINFORMATION:
      type = GTK_MESSAGE_INFO;
      break;
    default:
      break;
  }
  bool with_cancel = (flags & 0x0F) == MB_OKCANCEL;
  std::string message = NormaliseLineBreaks(text);
  // "%s" keeps the text literal: no markup, no format directives.
  GtkWidget* dialog = gtk_message_dialog_new(
      ActiveWindow(), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL), type,
      with_cancel ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s", message.c_str());
  std::string title = caption.empty() ? std::string("Error") : std::string(caption);
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  return RunDialog(dialog) == GTK_RESPONSE_OK ? IDOK : IDCANCEL;
}

std::string Application::ReportText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && text.back() != '.') text += '.';
  return text +
         "\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.";
}

bool Application::ShowException(std::exception_ptr error) {
  std::string text = ReportText(ExceptionMessage(error));
  GtkWidget* dialog =
      gtk_message_dialog_new(ActiveWindow(), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL),
                             GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE, "%s", text.c_str());
  gtk_dialog_add_button(GTK_DIALOG(dialog), GTK_STOCK_OK, GTK_RESPONSE_OK);
  gtk_dialog_add_button(GTK_DIALOG(dialog), "Abort", kAbortResponse);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  gtk_window_set_title(GTK_WINDOW(dialog), Title().c_str());
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  return RunDialog(dialog) == kAbortResponse;
}

namespace {

bool IsSilent(const std::exception_ptr& error) noexcept {
  try {
    std::rethrow_exception(error);
  } catch (const EAbort&) {
    return true;
  } catch (...) {
  }
  return false;
}

}  // namespace

void Application::HandleException(std::exception_ptr error) noexcept {
  if (IsSilent(error)) return;
  if (in_report_) Halt(report_halt_status_);  // no second report
  in_report_ = true;
  bool abort = true;
  try {
    abort = ShowException(error);
  } catch (...) {
    abort = true;
  }
  in_report_ = false;
  if (abort) Halt(kAbortExitStatus);
}

void Application::ReportFatalException(std::exception_ptr error, int status) noexcept {
  if (IsSilent(error) || in_report_) return;
  in_report_ = true;
  report_halt_status_ = status;
  try {
    ShowException(error);  // either button: the caller shuts down
  } catch (...) {
  }
  report_halt_status_ = kAbortExitStatus;
  in_report_ = false;
}

void Application::Halt(int status) noexcept {
  terminated_ = true;
  DestroyComponents();
  std::fflush(stdout);
  std::exit(status);
}

std::string Application::Title() const {
  return BaseName(exe_name_);
}

std::string ExceptionClassName(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    return e.ClassName();
  } catch (const std::exception& e) {
    return Demangle(typeid(e).name());
  } catch (...) {
    return "unknown exception";
  }
}

std::string ExceptionMessage(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown exception";
  }
}

}  // namespace forms
