// SPDX-License-Identifier: MIT
// The About dialog's life in the program's own start-up and shutdown
// sequence: created hidden right after the main window, without a native
// window until first shown, and destroyed first when the program ends.
// The whole program runs here (app::Main with the program's own steps); the
// test only watches and drives it with real clicks and keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "forms/application.h"
#include "forms/form.h"
#include "tests/forms/gui_support.h"
#include "tests/forms/toolkit_messages.h"
#include "tests/ui/about_dialog_support.h"
#include "ui/about_dialog.h"
#include "ui/main_window.h"

namespace {

int program_argc = 0;
char** program_argv = nullptr;

struct Seen {
  std::vector<std::string> created;  // window names in the application's order
  std::string main_form;             // the application's main window
  bool about_hidden_at_start = false;
  bool about_without_native_window = false;
  bool about_opened = false;
  int about_result = forms::mrNone;
  std::vector<std::string> destroyed;  // window names as they are destroyed
};

Seen seen;

void OnDestroy(GtkWidget*, gpointer name) {
  seen.destroyed.push_back(static_cast<const char*>(name));
}

void WatchDestroy(forms::Form* form, const char* name) {
  g_signal_connect_data(forms::gtk::WidgetOf(form), "destroy",
                        reinterpret_cast<GCallback>(&OnDestroy), const_cast<char*>(name), nullptr,
                        static_cast<GConnectFlags>(0));
}

// Runs once the event loop is up: the user opens the dialog, closes it with
// Enter, then closes the program with the red cross.
gboolean UseTheProgram(gpointer) {
  if (!gtk_widget_get_mapped(forms::gtk::WidgetOf(ui::fMain))) return TRUE;
  about_test::WhileModal driver([] {
    if (!about_test::AboutIsUp()) return false;
    seen.about_opened = true;
    testing_gui::Key("Return");
    return true;
  });
  testing_gui::FocusWindow(forms::gtk::WidgetOf(ui::fMain));
  testing_gui::Click(forms::gtk::WidgetOf(ui::fMain->BitBtn2));
  testing_gui::RunUntil([&] { return driver.Done() && !ui::fAbout->InModal(); });
  seen.about_result = ui::fAbout->ModalResult();
  testing_gui::Click(forms::gtk::WidgetOf(ui::fMain->BitBtn1));
  return FALSE;
}

TEST(AboutDialogLifetime, CreatedHiddenAfterTheMainWindowAndDestroyedFirstAtExit) {
  app::Steps steps = app::ProgramSteps();
  auto create_windows = steps.create_windows;
  steps.create_windows = [create_windows](forms::Application& application) {
    create_windows(application);
    for (forms::Component* form : forms::Forms()) seen.created.push_back(form->Name());
    if (forms::Form* main = application.MainForm()) seen.main_form = main->Name();
    seen.about_hidden_at_start = !ui::fAbout->Showing();
    seen.about_without_native_window = !ui::fAbout->HandleAllocated();
    WatchDestroy(ui::fMain, "fMain");
    WatchDestroy(ui::fAbout, "fAbout");
    g_timeout_add(50, &UseTheProgram, nullptr);
  };

  int status = app::Main(program_argc, program_argv, steps);

  EXPECT_EQ(status, 0);
  EXPECT_EQ(seen.created, (std::vector<std::string>{"fMain", "fAbout"}));
  EXPECT_EQ(seen.main_form, "fMain");
  EXPECT_TRUE(seen.about_hidden_at_start);
  EXPECT_TRUE(seen.about_without_native_window);
  EXPECT_TRUE(seen.about_opened);
  EXPECT_EQ(seen.about_result, forms::mrOK);
  EXPECT_EQ(seen.destroyed, (std::vector<std::string>{"fAbout", "fMain"}));
  EXPECT_TRUE(forms::Forms().empty());
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing_gui::FailOnToolkitMessages();
  program_argc = argc;
  program_argv = argv;
  return testing_gui::ExitStatus(RUN_ALL_TESTS());
}
