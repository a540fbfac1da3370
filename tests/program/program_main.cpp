// SPDX-License-Identifier: MIT
// Test entry for the suites that drive the program's windows: the program
// is started as app::Main starts it and lives for the whole run; a toolkit
// warning or critical fails the test it comes in.
#include <gtest/gtest.h>

#include "tests/forms/toolkit_messages.h"
#include "tests/program/program_fixture.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Death tests re-run this binary; fork after GTK is up would share its
  // X connection.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing_gui::FailOnToolkitMessages();
  int status = 0;
  {
    program_fixture::Program program(argc, argv);
    status = RUN_ALL_TESTS();
  }
  return testing_gui::ExitStatus(status);
}
