// SPDX-License-Identifier: MIT
#include "i18n/message_reset.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <execinfo.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "base/message_text.h"
#include "i18n/po_catalog.h"

namespace i18n {
namespace {

std::function<void(const base::MessageText&)>& BeforeMessageTextReset() {
  static std::function<void(const base::MessageText&)> hook;
  return hook;
}

void WriteDebugLog(const char* message) {
  std::fputs("Exception while translating:\n", stderr);
  std::fputs(message, stderr);
  std::fputc('\n', stderr);
  // The stack where the error was caught; the frames below the switch show
  // which handler ran it.
  constexpr int kMaxFrames = 64;
  void* frames[kMaxFrames];
#if defined(_WIN32)
  // Windows' debug log is what a debugger (or DebugView) reads; a window
  // program has no standard error to look at. The frames are addresses in
  // the program's modules, without names.
  const std::string text = std::string("Exception while translating:\n") + message + "\n";
  OutputDebugStringA(text.c_str());
  const int count = RtlCaptureStackBackTrace(0, kMaxFrames, frames, nullptr);
  for (int i = 0; i < count; ++i) std::fprintf(stderr, "  %p\n", frames[i]);
  std::fflush(stderr);
  if (count == 0) std::fputs("(no stack trace available)\n", stderr);
#else
  const int count = backtrace(frames, kMaxFrames);
  std::fflush(stderr);
  if (count > 0) {
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
  } else {
    std::fputs("(no stack trace available)\n", stderr);
  }
#endif
}

}  // namespace

bool ResetMessageTexts(const PoCatalog& catalog) {
  try {
    const std::vector<base::MessageText*> texts = base::MessageTexts();
    for (base::MessageText* text : texts) {
      if (const auto& hook = BeforeMessageTextReset()) hook(*text);
      // Always from the built-in default, so a text without a usable entry
      // returns to it whatever language was shown before.
      std::string value = catalog.Lookup(text->Key(), text->Default());
      if (!value.empty()) text->SetCurrent(std::move(value));
    }
    return true;
  } catch (const std::exception& error) {
    WriteDebugLog(error.what());
  } catch (...) {
    WriteDebugLog("unknown error");
  }
  return false;
}

namespace testing {

void SetBeforeMessageTextReset(std::function<void(const base::MessageText&)> hook) {
  BeforeMessageTextReset() = std::move(hook);
}

}  // namespace testing

}  // namespace i18n
