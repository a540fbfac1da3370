// SPDX-License-Identifier: MIT
#include "app/startup.h"

#include <malloc.h>

#include <clocale>
#include <cstdio>
#include <exception>
#include <string>

#include "base/exception.h"
#include "calc/read_number.h"
#include "forms/application.h"
#include "forms/form.h"
#include "i18n/catalogs.h"
#include "ui/about_dialog.h"
#include "ui/main_window.h"

namespace app {
namespace {

// The default report's rules hold throughout: a silent error is never
// shown. After initialisation the report is a dialog, and none is shown
// while another report is open. Before it there is no dialog to show an
// error in: it goes to standard output with its class and message.
void ReportStartupError(forms::Application& application, const std::exception_ptr& error) {
  if (application.Initialized()) {
    application.ReportFatalException(error, kStartupFailureStatus);
    return;
  }
  if (base::IsSilent(error)) return;
  std::printf("An unhandled exception occurred during start-up:\n%s: %s\n",
              base::ExceptionClassName(error).c_str(), base::ExceptionMessage(error).c_str());
}

}  // namespace

Steps ProgramSteps() {
  return Steps{
      .register_catalogs = [] { i18n::RegisterCatalogs(); },
      .create_windows =
          [](forms::Application& application) {
            application.CreateForm(ui::fMain);
            // The About dialog, created hidden right after the main window.
            application.CreateForm(ui::fAbout);
          },
  };
}

void SetUpProcess() {
  // The text library reads the font configuration and matches fonts on
  // short-lived threads of its own. Each would otherwise get a heap of its
  // own from the C library, whose pages stay resident for the rest of the
  // run (about 0.3 MiB at start-up). No two threads here allocate at once
  // often enough for the shared heap's lock to matter.
#ifdef M_ARENA_MAX
  mallopt(M_ARENA_MAX, 1);
#endif
  std::setlocale(LC_ALL, "");
}

void SetUpProgram(forms::Application& application, const Steps& steps) {
  // 2. The language catalogs, the last step of platform set-up.
  if (steps.register_catalogs) steps.register_catalogs();
  // 3. A window without a compiled-in layout is an error from now on.
  forms::RequireDerivedFormResource = true;
  // 4. Windows laid out for 96 pixels per inch follow the screen.
  application.SetScaled(true);
  // 5. Floating-point mode, screen resolution, application icon.
  application.Initialize();
  UseApplicationMessageBox(application);
}

void UseApplicationMessageBox(forms::Application& application) {
  calc::SetMessageBox(
      [&application](const std::string& text, const std::string& caption, int flags) {
        return application.MessageBox(text, caption, flags);
      });
}

void TearDownProgram() noexcept {
  calc::SetMessageBox(nullptr);
}

int Main(int argc, char** argv, const Steps& steps) {
  // 1. Platform set-up: one heap for every thread, the C library's locale
  //    from the environment, the application object, GTK+ 2 with the
  //    command line (it takes its own options; without a display it ends
  //    the process here).
  SetUpProcess();
  int status = kNormalExitStatus;
  {
    forms::Application application(argc, argv);
    try {
      // 2 to 5: catalogs, layouts required, scaling, Initialize; the input
      // error boxes of the number entry are the application's.
      SetUpProgram(application, steps);
      // 6, 7. The windows, hidden.
      if (steps.create_windows) steps.create_windows(application);
      // 8. Show the main window and run the event loop until it closes.
      application.Run();
    } catch (...) {
      ReportStartupError(application, std::current_exception());
      status = kStartupFailureStatus;
    }
    TearDownProgram();
    // Shutdown: the application destroys the windows, the last created
    // first, and takes the toolkit layer down with it.
  }
  std::fflush(stdout);
  return status;
}

}  // namespace app
