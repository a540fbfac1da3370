// SPDX-License-Identifier: MIT
// Error classes. Every error the program raises on purpose derives from
// base::Exception, so one catch of that class takes them all;
// the default error report names the class and shows the message.
#pragma once

#include <exception>
#include <string>

namespace base {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }
  // The class name shown by the start-up failure text, e.g. "EResNotFound".
  virtual const char* ClassName() const noexcept { return "Exception"; }

 private:
  std::string message_;
};

// The silent error: it ends a handler but the default error report ignores it.
class EAbort : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EAbort"; }
};

// A compiled-in resource (a window layout, a picture) could not be found.
class EResNotFound : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EResNotFound"; }
};

// A text could not be converted to a number.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EConvertError"; }
};

// A layout or picture is present but malformed.
class EFormatError : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EFormatError"; }
};

// A component was given a name that another component of its owner has.
class EComponentError : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EComponentError"; }
};

// An operation that the object's state does not allow (showing a visible
// window modally).
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EInvalidOperation"; }
};

// Whether the error is of the silent kind (EAbort), which the default error
// report never shows.
bool IsSilent(const std::exception_ptr& error) noexcept;

// The error's class name ("EResNotFound", or the C++ type) and message.
std::string ExceptionClassName(const std::exception_ptr& error);
std::string ExceptionMessage(const std::exception_ptr& error);

}  // namespace base
