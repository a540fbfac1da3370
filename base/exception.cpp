// SPDX-License-Identifier: MIT
#include "base/exception.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace base {
namespace {

// Answers questions about a stored exception by rethrowing it and letting the order of the catch
// clauses pick the answer, so the pointer must not be null. Demangle makes type names readable and
// falls back to the raw name.
std::string Demangle(const char* name) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> d(
      abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
  return status == 0 && d ? std::string(d.get()) : std::string(name);
}

}  // namespace

bool IsSilent(const std::exception_ptr& error) noexcept {
  try {
    std::rethrow_exception(error);
  } catch (const EAbort&) {
    return true;
  } catch (...) {
  }
  return false;
}

std::string ExceptionClassName(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    // An Exception names its own class; other standard exceptions get the demangled name of their
    // dynamic type.
    return e.ClassName();
  } catch (const std::exception& e) {
    return Demangle(typeid(e).name());
  } catch (...) {
    return "unknown exception";
  }
}

std::string ExceptionMessage(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown exception";
  }
}

}  // namespace base
