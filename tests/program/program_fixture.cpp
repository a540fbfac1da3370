// SPDX-License-Identifier: MIT
#include "tests/program/program_fixture.h"

#include <stdexcept>

#include "app/startup.h"
#include "forms/application.h"
#include "ui/about_dialog.h"
#include "ui/main_window.h"

namespace program_fixture {

Program::Program(int& argc, char**& argv) {
  app::SetUpProcess();
  application_ = std::make_unique<forms::Application>(argc, argv);
  app::SetUpProgram(*application_, app::ProgramSteps());
}

Program::~Program() {
  app::TearDownProgram();
  // Reset by hand because the member's own destruction would come only after this body, once the
  // window pointers were already cleared.
  application_.reset();
  // The application destroyed what was left; nothing refers to it now.
  ui::fAbout = nullptr;
  ui::fMain = nullptr;
}

void CreateWindows() {
  if (ui::fMain != nullptr && ui::fAbout != nullptr) return;
  // Both existing was ruled out above, so this holds when exactly one does.
  if (ui::fMain != nullptr || ui::fAbout != nullptr) {
    throw std::logic_error("one of the program's windows exists without the other");
  }
  app::ProgramSteps().create_windows(forms::App());
}

void DestroyWindows() {
  delete ui::fAbout;
  // Were both pointers left set, the next CreateWindows would take the deleted windows for live
  // ones and return early.
  ui::fAbout = nullptr;
  delete ui::fMain;
  ui::fMain = nullptr;
}

void UseApplicationMessageBox() {
  app::UseApplicationMessageBox(forms::App());
}

}  // namespace program_fixture
