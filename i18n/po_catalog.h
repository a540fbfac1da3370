// SPDX-License-Identifier: MIT
// A language catalog: the entries of one GNU gettext PO text, read by our own
// reader (libintl only loads compiled .mo files from disk, and our catalogs
// are compiled-in PO text). A catalog lives for one language switch.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace i18n {

struct PoEntry {
  std::string key;          // reference key, ASCII lower case, ':' turned into '.'
  std::string context;      // msgctxt; carried, never used for lookups
  std::string source;       // msgid, escapes resolved
  std::string translation;  // msgstr, escapes resolved
  std::string flags;        // "#, " words, lower case
  std::string comments;     // "# " and "#." lines joined by LF; never used
  std::string previous;     // "#|" lines joined by LF; never used

  // Entries flagged fuzzy or badformat are carried but never translate.
  bool Usable() const noexcept;
};

class PoCatalog {
 public:
  PoCatalog() = default;
  explicit PoCatalog(std::string_view text) { Read(text); }

  // Adds the entries of a PO text. Only entries with a reference key and a
  // non-empty translation are kept.
  void Read(std::string_view text);

  // The translation for key (ASCII case ignored) or, when the key is absent,
  // for the exact source text; the source text itself when there is no usable
  // entry. A single trailing line break (LF, CR or CR LF) is dropped, as the
  // catalogs end every multi-line text with one.
  std::string Lookup(std::string_view key, std::string_view source) const;

  const std::vector<PoEntry>& Entries() const noexcept { return entries_; }
  // The header entry (the first entry without a key and with text); empty
  // when there is none. Never looked up.
  const PoEntry& Header() const noexcept { return header_; }
  bool HasHeader() const noexcept { return has_header_; }

 private:
  class Reader;

  std::vector<PoEntry> entries_;
  // Indexes into entries_, so appending never leaves one dangling.
  std::unordered_map<std::string, std::size_t> by_key_;
  std::unordered_map<std::string, std::size_t> by_source_;
  PoEntry header_;
  bool has_header_ = false;
};

}  // namespace i18n
