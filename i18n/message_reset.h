// SPDX-License-Identifier: MIT
// Re-setting the program's message texts from a language catalog. No window
// is touched, so the command-line program uses it too.
#pragma once

#include <functional>

namespace base {
class MessageText;
}  // namespace base

namespace i18n {

class PoCatalog;

// Re-sets every message text from its built-in default: a usable catalog
// entry for its key gives the translation, anything else the default. On an
// error writes "Exception while translating:", the message and a stack trace
// to standard error (the debug log) and returns false; texts already re-set
// keep their new values.
bool ResetMessageTexts(const PoCatalog& catalog);

namespace testing {
// Runs before each message text is re-set; lets a test make that step fail.
// Pass an empty function to remove it.
void SetBeforeMessageTextReset(std::function<void(const base::MessageText&)> hook);
}  // namespace testing

}  // namespace i18n
