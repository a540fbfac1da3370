// SPDX-License-Identifier: MIT
// Runs the program's start-up sequence with a step that fails, to see how an
// error escaping start-up is reported and which status the process ends
// with. First argument: "before-init" (the catalogs step fails),
// "before-init-silent" (the catalogs step raises a silent EAbort),
// "after-init-ok" / "after-init-abort" (creating a window fails; the report
// dialog is answered with that button), "after-init-silent" (a silent
// EAbort escapes) or "after-init-second" (a handler fails while the report
// is open). The dialogs seen are described on standard error.
#include <cstdio>
#include <string>

#include "app/startup.h"
#include "base/exception.h"
#include "forms/application.h"
#include "forms/form.h"
#include "tests/forms/gui_support.h"
#include "ui/main_window.h"

namespace {

// A window class without a layout.
class TfMissing : public forms::Form {
 public:
  using Form::Form;
  const forms::ClassInfo& GetClassInfo() const noexcept override { return class_info; }
  static const forms::ClassInfo class_info;
};
const forms::ClassInfo TfMissing::class_info{.class_name = "TfMissing",
                                             .parent = &forms::Form::class_info};

testing_gui::DialogWatcher* watcher = nullptr;

}  // namespace

int main(int argc, char** argv) {
  std::string scenario = argc > 1 ? argv[1] : "";
  app::Steps steps = app::ProgramSteps();
  if (scenario == "before-init") {
    steps.register_catalogs = [] { throw base::EResNotFound("No catalog here"); };
  } else if (scenario == "before-init-silent") {
    steps.register_catalogs = [] { throw base::EAbort("quiet"); };
  } else if (scenario == "after-init-silent") {
    steps.create_windows = [](forms::Application& application) {
      application.CreateForm(ui::fMain);
      watcher = new testing_gui::DialogWatcher({testing_gui::Answer::ClickOk});
      throw base::EAbort("quiet");
    };
  } else if (scenario == "after-init-second") {
    steps.create_windows = [](forms::Application& application) {
      application.CreateForm(ui::fMain);
      watcher = new testing_gui::DialogWatcher({testing_gui::Answer::ClickOk});
      watcher->SetOnDialog([](GtkWidget*) {
        std::fprintf(stderr, "reports open: %zu\n", watcher->Seen().size());
        // An event handler fails while the start-up report is open.
        forms::Guard([] { throw base::Exception("second failure"); });
        std::fprintf(stderr, "a second report was answered\n");
      });
      TfMissing* missing = nullptr;
      application.CreateForm(missing);
    };
  } else {
    bool abort = scenario == "after-init-abort";
    steps.create_windows = [abort](forms::Application& application) {
      application.CreateForm(ui::fMain);
      watcher = new testing_gui::DialogWatcher(
          {abort ? testing_gui::Answer::ClickAbort : testing_gui::Answer::ClickOk});
      TfMissing* missing = nullptr;
      application.CreateForm(missing);
    };
  }
  int status = app::Main(argc, argv, steps);
  if (watcher != nullptr) {
    for (const testing_gui::SeenDialog& d : watcher->Seen()) {
      std::fprintf(stderr, "dialog title=%s buttons=%zu text=%s\n", d.title.c_str(),
                   d.buttons.size(), d.text.c_str());
    }
  }
  return status;
}
