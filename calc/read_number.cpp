// SPDX-License-Identifier: MIT
#include "calc/read_number.h"

#include <cstdio>
#include <utility>

#include "base/exception.h"
#include "calc/message_texts.h"
#include "calc/number_syntax.h"

namespace calc {
namespace {

MessageBoxFunction& InstalledBox() {
  static MessageBoxFunction box;
  return box;
}

// Takes copies of the current texts: the box runs a nested event loop, and
// whatever happens in it (a language switch) must not change what it shows.
void ShowErrorBox(const base::MessageText& text) {
  const std::string message = text.Current();
  const std::string caption = msginputerror.Current();
  const MessageBoxFunction& box = InstalledBox();
  if (box) {
    box(message, caption, kErrorBoxFlags);
  } else {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), message.c_str());
  }
}

}  // namespace

MessageBoxFunction SetMessageBox(MessageBoxFunction box) {
  return std::exchange(InstalledBox(), std::move(box));
}

double ReadNumber(std::string_view text) {
  if (text.empty()) return 0.0;
  try {
    if (const std::optional<double> value = ParseNumber(text)) {
      if (!(*value < 0.0)) return *value;  // -0 and NaN pass
      ShowErrorBox(msgpositivenumallowed);
      return 0.0;
    }
  } catch (const base::Exception&) {
    // An error while converting, or from the box above: the other box follows.
  }
  ShowErrorBox(msgnumallowed);
  return 0.0;
}

}  // namespace calc
