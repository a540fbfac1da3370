// SPDX-License-Identifier: MIT
// Translatable message texts: named strings with a built-in default and a
// current value that every reader takes at the moment of use. Each one
// registers itself, so a language switch can enumerate them all.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace base {

class MessageText {
 public:
  // key: unit name, full stop, identifier, all lower case ("unit1.msgnumallowed").
  MessageText(std::string_view key, std::string_view default_value);
  ~MessageText();
  MessageText(const MessageText&) = delete;
  MessageText& operator=(const MessageText&) = delete;

  const std::string& Key() const noexcept { return key_; }
  const std::string& Default() const noexcept { return default_; }
  const std::string& Current() const noexcept { return current_; }
  void SetCurrent(std::string value) { current_ = std::move(value); }
  operator const std::string&() const noexcept { return current_; }

 private:
  std::string key_;
  std::string default_;
  std::string current_;
};

// Every message text that exists, in registration order.
const std::vector<MessageText*>& MessageTexts();

}  // namespace base
