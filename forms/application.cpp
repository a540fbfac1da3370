// SPDX-License-Identifier: MIT
#include "forms/application.h"

#include <fenv.h>
#include <float.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/exception.h"
#include "forms/form.h"
#include "forms/native.h"
#include "forms/std_controls.h"

namespace forms {
namespace {

// Runs one process-wide application object from toolkit start-up to exit. Construction publishes
// this pointer, Initialize sets up floating point and screen data, created windows become owned
// components, and Run pumps toolkit events until terminated_ is set. Modal dialogs receive that
// flag's address, so a Terminate during a dialog is visible to them. Errors from event handlers
// reach HandleException, which uses in_report_ to detect an error raised while its own dialog is
// open.
Application* the_application = nullptr;

constexpr int kOkResponse = 1;
constexpr int kCancelResponse = 2;
constexpr int kAbortResponse = 3;

// CR LF counts as one break and a lone CR as another: "a\r\nb\rc" becomes "a\nb\nc". The result is
// never longer than the input, so the reserve covers it.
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
  // Only the last extension goes, so "/opt/a.tar.gz" gives "a.tar". A leading dot is kept, or
  // ".calc" would become empty.
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}

DialogIcon IconOf(int flags) {
  switch (flags & 0xF0) {
    case base::MB_ICONERROR:
      return DialogIcon::Error;
    case base::MB_ICONQUESTION:
      return DialogIcon::Question;
    case base::MB_ICONWARNING:
      return DialogIcon::Warning;
    case base::MB_ICONINFORMATION:
      return DialogIcon::Information;
    default:
      return DialogIcon::None;
  }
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
  // Read before the toolkit gets argc and argv, since it may alter both.
  exe_name_ = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  native::Initialize(argc, argv);
  the_application = this;
  RegisterStandardClasses();
}

Application::~Application() {
  // Windows go in reverse order of creation, while the toolkit is still up.
  DestroyComponents();
  the_application = nullptr;
}

void Application::Initialize() {
  // Mask every floating-point exception explicitly, so that no operation
  // traps whatever the start-up code before us did: overflow gives an
  // infinity and an invalid operation a NaN. The turn-count formulas rely
  // on this.
#if defined(_WIN32)
  // Windows' run-time sets the x87 unit's and the SSE unit's masks at once.
  _controlfp(_MCW_EM, _MCW_EM);
#else
  fedisableexcept(FE_ALL_EXCEPT);
#endif

  double resolution = native::ScreenResolution();
  // Rounds to a whole number, 95.8 to 96; a zero or negative resolution falls back to 96.
  screen_ppi_ = resolution > 0 ? static_cast<int>(std::nearbyint(resolution)) : 96;

  try {
    native::LoadApplicationIcon("MAINICON");
  } catch (const base::EResNotFound&) {
    // A program without an icon shows the toolkit's default.
  }
  initialized_ = true;
}

void Application::CreateFormBody(Form& form) {
  // Runs before main_form_ is set, so a first window whose Create throws never becomes the main
  // one.
  form.Create();
  if (main_form_ == nullptr) {
    main_form_ = &form;
    form.Realize();
  }
}

void Application::FormDestroyed(Form* form) noexcept {
  // Once this is null, the next window created becomes the main window.
  if (main_form_ == form) main_form_ = nullptr;
}

void Application::Run() {
  if (main_form_ != nullptr) {
    main_form_->Show();
    main_form_->BringToFront();
  }
  while (!terminated_) native::Iterate(true);
}

void Application::Terminate() noexcept {
  terminated_ = true;
  // Run may be blocked inside Iterate(true) and would not see the flag until another event
  // arrived.
  native::Wakeup();
}

void Application::ProcessMessages() {
  while (native::Iterate(false)) {
  }
}

int Application::MessageBox(std::string_view text, std::string_view caption, int flags) {
  const std::string message = NormaliseLineBreaks(text);
  MessageDialog dialog{
      .text = message,
      .title = caption.empty() ? std::string_view("Error") : caption,
      .icon = IconOf(flags),
      .buttons = {},
      .default_response = kOkResponse,
      .closed_response = kCancelResponse,
  };
  // Cancel left of OK, as the toolkit's own boxes order them.
  if ((flags & 0x0F) == base::MB_OKCANCEL) {
    dialog.buttons.push_back(
        {.kind = DialogButton::Kind::Cancel, .text = {}, .response = kCancelResponse});
  }
  dialog.buttons.push_back({.kind = DialogButton::Kind::Ok, .text = {}, .response = kOkResponse});
  // Closing the dialog yields kCancelResponse, so it counts as Cancel even when OK is the only
  // button.
  return native::RunMessageDialog(dialog, &terminated_) == kOkResponse ? base::IDOK
                                                                       : base::IDCANCEL;
}

std::string Application::ReportText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && text.back() != '.') text += '.';
  return text +
         "\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.";
}

// Leaves in_report_ to its callers, which must set it first. Closing the dialog without a button
// returns false, the same as OK.
bool Application::ShowException(std::exception_ptr error) {
  const std::string text = ReportText(base::ExceptionMessage(error));
  const std::string title = Title();
  const MessageDialog dialog{
      .text = text,
      .title = title,
      .icon = DialogIcon::Error,
      .buttons = {{.kind = DialogButton::Kind::Ok, .text = {}, .response = kOkResponse},
                  {.kind = DialogButton::Kind::Text, .text = "Abort", .response = kAbortResponse}},
      .default_response = kOkResponse,
      .closed_response = kCancelResponse,
  };
  return native::RunMessageDialog(dialog, &terminated_) == kAbortResponse;
}

void Application::HandleException(std::exception_ptr error) noexcept {
  // Tested before in_report_, so a silent exception during an open report does not end the
  // process.
  if (base::IsSilent(error)) return;
  if (in_report_) Halt(report_halt_status_);  // no second report
  in_report_ = true;
  // Stays true if the report itself fails, so an error that could not be shown ends the program.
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
  if (base::IsSilent(error) || in_report_) return;
  in_report_ = true;
  // An error escaping a handler during this dialog enters HandleException, which halts with this
  // status instead of kAbortExitStatus.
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
  // std::exit does not unwind the stack, so an Application held in a local variable would never
  // run its destructor; the windows are destroyed here instead.
  DestroyComponents();
  std::fflush(stdout);
  std::exit(status);
}

std::string Application::Title() const {
  return BaseName(exe_name_);
}

}  // namespace forms
