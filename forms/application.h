// SPDX-License-Identifier: MIT
// The application object: toolkit set-up, the windows it owns, the event
// loop, message boxes and the default error report.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/exception.h"
#include "base/message_box.h"
#include "forms/component.h"

namespace forms {

class Form;

// Exit status after Abort in an error report, or after an error that
// escaped while a report was open.
inline constexpr int kAbortExitStatus = 1;

class Application : public Component {
 public:
  // Creates the application object and initialises the toolkit with the
  // command line, which consumes the toolkit's own options. Without a
  // display the toolkit ends the process here (status 1).
  Application(int& argc, char**& argv);
  // Destroys the windows, the last created first.
  ~Application() override;

  static bool Exists() noexcept;

  // Masks every floating-point exception, measures the screen resolution
  // and loads the application icon "MAINICON".
  void Initialize();
  bool Initialized() const noexcept { return initialized_; }

  // Creates a window of class T owned by the application. `reference` is
  // filled before the window's own construction runs and cleared again if
  // it fails. The first window becomes the main window and gets its native
  // window at once, hidden; others get theirs when first shown.
  template <class T>
  void CreateForm(T*& reference) {
    static_assert(std::is_base_of_v<Form, T>);
    T* form = new T(this);
    reference = form;
    try {
      CreateFormBody(*form);
    } catch (...) {
      reference = nullptr;
      delete form;
      throw;
    }
  }

  Form* MainForm() const noexcept { return main_form_; }
  // Shows the main window, brings it to the front and runs the event loop
  // until Terminate. The loop blocks in the toolkit while idle.
  void Run();
  void Terminate() noexcept;
  bool Terminated() const noexcept { return terminated_; }
  // Delivers pending events without waiting.
  void ProcessMessages();

  // Modal message box; flags base::MB_OK | base::MB_ICONERROR (16) give the error icon
  // and one OK button. The text is shown literally with every line break
  // (CR LF, CR, LF) as one LF; an empty caption gives the title "Error".
  // Returns base::IDOK when OK is pressed, base::IDCANCEL when closed any
  // other way.
  int MessageBox(std::string_view text, std::string_view caption, int flags);

  // The default error report for an error that escaped an event handler:
  // EAbort is silent; otherwise a modal dialog with OK (resume) and Abort
  // (the program ends, kAbortExitStatus). An error while a report is open
  // ends the program at once, with the same status.
  void HandleException(std::exception_ptr error) noexcept;
  // Shows the report dialog for `error`; true when Abort was chosen.
  bool ShowException(std::exception_ptr error);
  // Reports an error that ends the program (one that escaped start-up) by
  // the default report's rules: EAbort is silent, and no report opens while
  // one is open. Whichever button ends the report, the caller goes on to
  // shut down; an error escaping a handler while it is open ends the
  // process at once with `status`.
  void ReportFatalException(std::exception_ptr error, int status) noexcept;
  // The report's text for an error: message, a full stop where missing,
  // and the two instructions.
  static std::string ReportText(std::string_view message);

  // Destroys the windows, flushes standard output and ends the process.
  [[noreturn]] void Halt(int status) noexcept;

  // The executable's file name without directory and extension.
  std::string Title() const;
  bool Scaled() const noexcept { return scaled_; }
  void SetScaled(bool scaled) noexcept { scaled_ = scaled; }
  // The screen's resolution in pixels per inch, whole, both axes.
  int ScreenPixelsPerInch() const noexcept { return screen_ppi_; }

  const ClassInfo& GetClassInfo() const noexcept override;
  static const ClassInfo class_info;

 private:
  friend class Form;
  void FormDestroyed(Form* form) noexcept;
  void CreateFormBody(Form& form);

  std::string exe_name_;
  Form* main_form_ = nullptr;
  bool initialized_ = false;
  bool terminated_ = false;
  bool scaled_ = false;
  bool in_report_ = false;
  int report_halt_status_ = kAbortExitStatus;
  int screen_ppi_ = 96;
};

// The one application object; valid between its construction and
// destruction.
Application& App() noexcept;

// Runs an event handler; whatever it throws goes to the default error
// report, so no exception crosses the toolkit.
template <class F>
void Guard(F&& handler) noexcept {
  try {
    handler();
  } catch (...) {
    if (Application::Exists()) {
      App().HandleException(std::current_exception());
    } else {
      std::terminate();
    }
  }
}

}  // namespace forms
