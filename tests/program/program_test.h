// SPDX-License-Identifier: MIT
// The fixture of tests that use the program's windows, in test programs
// whose entry is program_main.cpp (the program started as app::Main starts
// it, the toolkit's warnings and criticals failing the test they come in).
#pragma once

#include <gtest/gtest.h>

#include "tests/program/program_fixture.h"
#include "ui/about_dialog.h"
#include "ui/main_window.h"

namespace program_fixture {

// Before each test the windows are created as start-up creates them (fMain,
// then fAbout, hidden); after it they are destroyed as shutdown destroys
// them, and input error boxes are the application's again whatever the test
// put in their place.
class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateWindows();
    ASSERT_NE(ui::fMain, nullptr);
    ASSERT_NE(ui::fAbout, nullptr);
  }
  void TearDown() override {
    DestroyWindows();
    UseApplicationMessageBox();
  }
};

}  // namespace program_fixture
