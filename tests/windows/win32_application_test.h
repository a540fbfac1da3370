// SPDX-License-Identifier: MIT
// A test suite of the Win32 backend in the test's own process: one
// forms::Application for the whole suite, made with a command line of the
// test program's name alone, and destroyed after the suite's last test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "forms/application.h"

namespace win32_test {

class ApplicationTest : public ::testing::Test {
 protected:
  // For a suite's SetUpTestSuite; `program` is argv[0].
  static void StartApplication(const char* program) {
    // The application keeps references to the command line.
    static std::string name;
    static char* args[] = {nullptr, nullptr};
    static int argc = 0;
    static char** argv = nullptr;
    name = program;
    args[0] = name.data();
    argc = 1;
    argv = args;
    application_ = new forms::Application(argc, argv);
  }
  static void TearDownTestSuite() {
    delete application_;
    application_ = nullptr;
  }

  static inline forms::Application* application_ = nullptr;
};

}  // namespace win32_test
