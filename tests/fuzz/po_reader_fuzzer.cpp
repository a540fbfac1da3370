// SPDX-License-Identifier: MIT
// libFuzzer target: arbitrary bytes read as a PO catalog. Beyond "no crash,
// no sanitizer report" it checks what every kept entry must look like and
// that each key looks up the last entry stored under it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>

#include "i18n/po_catalog.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "PO reader: %s: \"%.*s\"\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

bool HasAsciiUpper(std::string_view s) {
  for (char c : s) {
    if (c >= 'A' && c <= 'Z') return true;
  }
  return false;
}

// A single trailing line break (CR LF, CR or LF) goes, unless the text is
// that line break alone.
std::string WithoutFinalBreak(std::string s) {
  if (s.size() <= 1) return s;
  if (s.ends_with("\r\n")) {
    if (s.size() > 2) s.resize(s.size() - 2);
  } else if (s.back() == '\r' || s.back() == '\n') {
    s.pop_back();
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const i18n::PoCatalog catalog(text);

  std::unordered_map<std::string, const i18n::PoEntry*> last_by_key;
  for (const i18n::PoEntry& e : catalog.Entries()) {
    if (e.translation.empty()) Fail("kept an entry without translation", e.key);
    if (HasAsciiUpper(e.key) || e.key.find(':') != std::string::npos) {
      Fail("key not lower-cased with ':' as '.'", e.key);
    }
    if (HasAsciiUpper(e.flags)) Fail("flags not lower-cased", e.flags);
    last_by_key[e.key] = &e;
  }
  for (const auto& [key, entry] : last_by_key) {
    const std::string expected = entry->Usable() ? WithoutFinalBreak(entry->translation) : "";
    if (catalog.Lookup(key, "") != expected) Fail("key does not find its last entry", key);
    // Case of the key is ignored.
    std::string upper = key;
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (catalog.Lookup(upper, "") != expected) Fail("key lookup depends on case", key);
  }
  // Lookups with keys and sources taken from the input itself.
  const std::size_t half = size / 2;
  (void)catalog.Lookup(text.substr(0, half), text.substr(half));
  (void)catalog.Lookup("tfmain.caption", "");
  if (catalog.HasHeader()) (void)catalog.Header().translation.size();
  return 0;
}
