// SPDX-License-Identifier: MIT
// Test entry for the GUI suites: the application object lives for the whole
// run, set up the way the program's start-up does it, and a toolkit warning
// or critical fails the test it comes in.
#include <gtest/gtest.h>

#include "forms/application.h"
#include "forms/form.h"
#include "tests/forms/toolkit_messages.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Death tests re-run this binary; fork after GTK is up would share its
  // X connection.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing_gui::FailOnToolkitMessages();
  int status = 0;
  {
    forms::Application application(argc, argv);
    forms::RequireDerivedFormResource = true;
    application.SetScaled(true);
    application.Initialize();
    status = RUN_ALL_TESTS();
  }
  return testing_gui::ExitStatus(status);
}
