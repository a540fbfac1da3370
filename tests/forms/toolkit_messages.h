// SPDX-License-Identifier: MIT
// The toolkit's warnings and criticals as test failures. GTK, GDK, GLib and
// the libraries under them report a misuse by the program (a wrong widget
// passed, a signal on a destroyed object) with a CRITICAL or WARNING
// message and go on; in a test such a message fails the running test. A
// test that provokes one on purpose says so with ExpectToolkitMessage.
#pragma once

#include <string>

namespace testing_gui {

// Makes every toolkit warning or critical from now on a failure of the
// running test; one that comes while no test runs (the application's set-up
// before the tests, its shutdown after them) fails the test program through
// ExitStatus. Messages that come from the machine rather than from the
// program are let through, as the list in toolkit_messages.cpp says. Call
// once, first thing in a test program's main.
void FailOnToolkitMessages();

// The exit status of a test program whose RUN_ALL_TESTS() gave
// `tests_status`: a failure also when a toolkit warning or critical came
// while no test ran. Call last in main, after the application is gone.
int ExitStatus(int tests_status);

// While it lives, toolkit warnings and criticals of `domain` whose message
// contains `text` are expected: they fail nothing. When it goes, the test
// fails unless at least one came.
class ExpectToolkitMessage {
 public:
  ExpectToolkitMessage(std::string domain, std::string text);
  ~ExpectToolkitMessage();
  ExpectToolkitMessage(const ExpectToolkitMessage&) = delete;
  ExpectToolkitMessage& operator=(const ExpectToolkitMessage&) = delete;

  // How many have come so far.
  int Seen() const;
  // Counts the message if it is the one expected; true then.
  bool Take(const std::string& domain, const std::string& message);

 private:
  std::string domain_;
  std::string text_;
  int seen_ = 0;
};

}  // namespace testing_gui
