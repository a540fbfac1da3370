// SPDX-License-Identifier: MIT
#include "base/message_text.h"

#include <algorithm>

namespace base {
namespace {

// Function-local so that message texts defined at namespace scope in any
// translation unit can register during static initialisation.
std::vector<MessageText*>& Registry() {
  static std::vector<MessageText*> registry;
  return registry;
}

}  // namespace

MessageText::MessageText(std::string_view key, std::string_view default_value)
    : key_(key), default_(default_value), current_(default_value) {
  Registry().push_back(this);
}

MessageText::~MessageText() {
  auto& registry = Registry();
  registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
}

const std::vector<MessageText*>& MessageTexts() {
  return Registry();
}

}  // namespace base
