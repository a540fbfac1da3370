// SPDX-License-Identifier: MIT
#include "tests/forms/toolkit_messages.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_gui {
namespace {

// Messages that the machine the tests run on causes, not the program: let
// through by log domain and a part of the message.
struct FromTheMachine {
  const char* domain;
  const char* text;
};
constexpr FromTheMachine kFromTheMachine[] = {
    // The ibus input method module (im-ibus.so, loaded at an entry's first
    // focus where GTK_IM_MODULE names ibus) keeps its bus address under the
    // home directory, and says so when that cannot be written (seen with a
    // read-only home, as tests/app/environment_test.sh runs the program).
    {"IBUS", "Failed to mkdir"},
};

std::mutex mutex;
std::vector<ExpectToolkitMessage*> expected;  // guarded by mutex
// Unexpected messages while no test ran.
std::atomic<int> outside_tests{0};

bool IsFromTheMachine(const std::string& domain, const std::string& message) {
  for (const FromTheMachine& m : kFromTheMachine) {
    if (domain == m.domain && message.find(m.text) != std::string::npos) return true;
  }
  return false;
}

bool IsExpected(const std::string& domain, const std::string& message) {
  std::lock_guard<std::mutex> lock(mutex);
  for (ExpectToolkitMessage* e : expected) {
    if (e->Take(domain, message)) return true;
  }
  return false;
}

std::string FieldText(const GLogField& field) {
  if (field.value == nullptr) return {};
  const auto* text = static_cast<const char*>(field.value);
  return field.length < 0 ? std::string(text)
                          : std::string(text, static_cast<std::size_t>(field.length));
}

// Every message of the process passes here, the old g_log() calls of GTK+ 2
// included (GLib's default handler hands them on as structured messages).
GLogWriterOutput Write(GLogLevelFlags level, const GLogField* fields, gsize n_fields,
                       gpointer data) {
  const bool critical = (level & G_LOG_LEVEL_CRITICAL) != 0;
  if (critical || (level & G_LOG_LEVEL_WARNING) != 0) {
    std::string domain;
    std::string message;
    for (gsize i = 0; i < n_fields; ++i) {
      const std::string_view key = fields[i].key;
      if (key == "GLIB_DOMAIN") domain = FieldText(fields[i]);
      if (key == "MESSAGE") message = FieldText(fields[i]);
    }
    if (!IsFromTheMachine(domain, message) && !IsExpected(domain, message)) {
      if (::testing::UnitTest::GetInstance()->current_test_info() == nullptr) ++outside_tests;
      ADD_FAILURE() << "toolkit " << (critical ? "CRITICAL" : "WARNING") << " from "
                    << (domain.empty() ? "(no domain)" : domain) << ": " << message;
    }
  }
  return g_log_writer_default(level, fields, n_fields, data);
}

}  // namespace

void FailOnToolkitMessages() {
  g_log_set_writer_func(&Write, nullptr, nullptr);
}

int ExitStatus(int tests_status) {
  const int outside = outside_tests.load();
  if (outside == 0) return tests_status;
  std::fprintf(stderr, "%d toolkit warnings or criticals came while no test ran\n", outside);
  return 1;
}

ExpectToolkitMessage::ExpectToolkitMessage(std::string domain, std::string text)
    : domain_(std::move(domain)), text_(std::move(text)) {
  std::lock_guard<std::mutex> lock(mutex);
  expected.push_back(this);
}

ExpectToolkitMessage::~ExpectToolkitMessage() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    std::erase(expected, this);
  }
  EXPECT_GT(seen_, 0) << "no toolkit message from " << domain_ << " with \"" << text_ << "\"";
}

int ExpectToolkitMessage::Seen() const {
  std::lock_guard<std::mutex> lock(mutex);
  return seen_;
}

bool ExpectToolkitMessage::Take(const std::string& domain, const std::string& message) {
  if (domain != domain_ || message.find(text_) == std::string::npos) return false;
  ++seen_;
  return true;
}

}  // namespace testing_gui
