// SPDX-License-Identifier: MIT
#include "i18n/po_catalog.h"

#include <utility>

#include "base/ascii.h"

namespace i18n {
namespace {

// Parses PO text into entries and looks up translations by key or, failing that, by source text.
// Read cuts the text into lines for Reader, which gathers one pending entry until a later line or
// the end of the text completes it; the entry is then kept, taken as the header or dropped. Keys
// are lower-cased both when kept and when looked up. The two maps hold indexes into entries_,
// which stay valid while it grows.
constexpr std::string_view kMsgctxt = "msgctxt \"";
constexpr std::string_view kMsgid = "msgid \"";
constexpr std::string_view kMsgstr = "msgstr \"";

// Resolves the escapes of a quoted PO segment and appends the result.
void AppendUnescaped(std::string& out, std::string_view segment) {
  while (!segment.empty()) {
    const std::size_t backslash = segment.find('\\');
    out.append(segment.substr(0, backslash));
    if (backslash == std::string_view::npos) return;
    segment.remove_prefix(backslash + 1);
    if (segment.empty()) return;  // a lone backslash at the end is dropped
    switch (segment.front()) {
      case 'n':
        out.push_back('\n');
        break;
      case 't':
        out.push_back('\t');
        break;
      default:  // \" \\ and any other escaped character stand for themselves
        out.push_back(segment.front());
        break;
    }
    segment.remove_prefix(1);
  }
}

void AppendLine(std::string& joined, std::string_view line) {
  if (!joined.empty()) joined.push_back('\n');
  joined.append(line);
}

// The text of a comment line after its two-character marker and one blank.
std::string_view AfterMarker(std::string_view line) {
  std::string_view rest = line.substr(2);
  if (rest.starts_with(' ')) rest.remove_prefix(1);
  return rest;
}

// The characters between a line's opening quote (at `open`) and its last one.
std::string_view Quoted(std::string_view line, std::size_t open) {
  if (line.size() < open + 2) return {};
  // Takes the line's last character to be the closing quote: in msgid "ab", 10 characters with the
  // quote at 6, it returns the 2 characters from position 7.
  return line.substr(open + 1, line.size() - open - 2);
}

}  // namespace

// Searches for lower-case words, which works because Keep lower-cases the flags first.
bool PoEntry::Usable() const noexcept {
  return flags.find("fuzzy") == std::string::npos && flags.find("badformat") == std::string::npos;
}

class PoCatalog::Reader {
 public:
  explicit Reader(PoCatalog& catalog) : catalog_(catalog) {}

  // The line must not be empty, since front() is read at once; Read skips empty lines.
  void Line(std::string_view line) {
    if (line.front() == '#') {
      HashLine(line);
    } else if (line.starts_with(kMsgctxt)) {
      // The keyword constants end with the opening quote, so size less one is its position: 6 for
      // msgid.
      Keyword(line, Field::kContext, kMsgctxt.size() - 1);
    } else if (line.starts_with(kMsgid)) {
      Keyword(line, Field::kSource, kMsgid.size() - 1);
    } else if (line.starts_with(kMsgstr)) {
      Keyword(line, Field::kTranslation, kMsgstr.size() - 1);
      msgstr_seen_ = true;
    } else if (line.front() == '"') {
      if (continued_ != Field::kNone) AppendUnescaped(Continued(), Quoted(line, 0));
    } else {
      Complete();
    }
  }

  // An entry with a key goes to Keep. The first one without a key whose last field has text
  // becomes the header; others are dropped. The state is reset in each case.
  void Complete() {
    if (!pending_.key.empty()) {
      Keep();
    } else if (!catalog_.has_header_ && continued_ != Field::kNone && !Continued().empty()) {
      catalog_.header_ = std::move(pending_);
      catalog_.has_header_ = true;
    }
    pending_ = PoEntry{};
    msgstr_seen_ = false;
    continued_ = Field::kNone;
  }

 private:
  enum class Field { kNone, kContext, kSource, kTranslation };

  std::string& Continued() {
    switch (continued_) {
      case Field::kContext:
        return pending_.context;
      case Field::kSource:
        return pending_.source;
      case Field::kTranslation:
      case Field::kNone:
        break;
    }
    return pending_.translation;
  }

  void HashLine(std::string_view line) {
    // A comment after a msgstr belongs to the next entry, so the finished one must be completed
    // before its fields are overwritten.
    if (msgstr_seen_) Complete();
    const char second = line.size() > 1 ? line[1] : '\0';
    const char third = line.size() > 2 ? line[2] : '\0';
    if (second == ':' && third == ' ') {
      // A further reference line replaces the key. "Form1:Caption" becomes "Form1.Caption" here
      // and "form1.caption" in Keep.
      pending_.key.assign(line.substr(3));
      for (char& c : pending_.key) {
        if (c == ':') c = '.';
      }
    } else if (second == ',' && third == ' ') {
      pending_.flags.clear();
      AppendUnescaped(pending_.flags, line.substr(3));
    } else if (second == '|') {
      AppendLine(pending_.previous, AfterMarker(line));
    } else if (second == ' ' || second == '.') {
      AppendLine(pending_.comments, AfterMarker(line));
    }
  }

  void Keyword(std::string_view line, Field field, std::size_t open) {
    // A msgctxt or msgid after a msgstr starts the next entry even when that
    // entry has no reference line; it must not run on into this one.
    if (msgstr_seen_ && field != Field::kTranslation) Complete();
    continued_ = field;
    AppendUnescaped(Continued(), Quoted(line, open));
  }

  void Keep() {
    // Untranslated entries are not kept, so a lookup falls back to the source text.
    if (pending_.translation.empty()) return;
    pending_.key = base::AsciiLowerCase(pending_.key);
    pending_.flags = base::AsciiLowerCase(pending_.flags);
    const std::size_t index = catalog_.entries_.size();
    catalog_.entries_.push_back(std::move(pending_));
    const PoEntry& kept = catalog_.entries_.back();
    // For a repeated key the last entry wins; for a repeated source text the first one does.
    catalog_.by_key_.insert_or_assign(kept.key, index);
    if (!kept.source.empty()) catalog_.by_source_.try_emplace(kept.source, index);
  }

  PoCatalog& catalog_;
  PoEntry pending_;
  bool msgstr_seen_ = false;
  Field continued_ = Field::kNone;
};

void PoCatalog::Read(std::string_view text) {
  Reader reader(*this);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    if (end > start) reader.Line(text.substr(start, end - start));
    start = end + 1;
    // Counts "\r\n" as one line break; a lone '\r' or '\n' also ends a line.
    if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
      ++start;
  }
  // No line follows the last entry to complete it.
  reader.Complete();
}

// An entry found by key settles the search even when it is not usable: the result is then the
// source, without a try by source text.
std::string PoCatalog::Lookup(std::string_view key, std::string_view source) const {
  const PoEntry* entry = nullptr;
  if (const auto it = by_key_.find(base::AsciiLowerCase(key)); it != by_key_.end()) {
    entry = &entries_[it->second];
  } else if (const auto found = by_source_.find(std::string(source)); found != by_source_.end()) {
    entry = &entries_[found->second];
  }
  std::string result(entry != nullptr && entry->Usable() ? std::string_view(entry->translation)
                                                         : source);

  // Removes one trailing line break but never empties the text: "Save\r\n" gives "Save", "a\n\n"
  // gives "a\n", and a text that is just "\r\n" stays whole.
  if (result.size() > 1) {
    if (result.ends_with("\r\n")) {
      if (result.size() > 2) result.resize(result.size() - 2);
    } else if (result.back() == '\r' || result.back() == '\n') {
      result.pop_back();
    }
  }
  return result;
}

}  // namespace i18n
