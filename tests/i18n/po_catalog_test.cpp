// SPDX-License-Identifier: MIT
#include "i18n/po_catalog.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using i18n::PoCatalog;
using i18n::PoEntry;

// Replaces each line feed with eol and copies all other bytes. The input must hold bare line feeds
// only, or the result would mix two kinds of line end.
std::string WithLineEnds(std::string_view lf_text, std::string_view eol) {
  std::string out;
  for (char c : lf_text) {
    if (c == '\n') {
      out += eol;
    } else {
      out += c;
    }
  }
  return out;
}

// One of each line kind the reader knows, and some it skips.
constexpr std::string_view kEveryLineKind =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"Language: en\\n\"\n"
    "\n"
    "# translator's note\n"
    "#. extracted note\n"
    "#| msgid \"old\"\n"
    "#, Fuzzy, C-Format\n"
    "#: TfMain:Label1:Caption\n"
    "#~ msgid \"obsolete\"\n"
    "#x whatever\n"
    "#\n"
    "msgctxt \"tfmain.label1.caption\"\n"
    "msgid \"\"\n"
    "\"Первая \"\n"
    "\"строка\"\n"
    "\n"
    "msgstr \"First \"\n"
    "\"line\"\n"
    "\n"
    "#: unit1.msgnumallowed\n"
    "msgid \"Допустимы лишь числа!\"\n"
    "msgstr \"Only numbers are allowed!\"\n";

TEST(PoCatalogReader, EveryLineKind) {
  const PoCatalog catalog(kEveryLineKind);
  // Two, not three: the header is kept apart from the entries, and the "#~" and "#x" lines leave
  // nothing behind.
  ASSERT_EQ(catalog.Entries().size(), 2u);

  const PoEntry& first = catalog.Entries()[0];
  EXPECT_EQ(first.key, "tfmain.label1.caption");  // colons become full stops, lower case
  EXPECT_EQ(first.context, "tfmain.label1.caption");
  // The text is the empty string of the msgid line plus both continuation lines, joined with
  // nothing between them. The blank line before msgstr does not end the entry.
  EXPECT_EQ(first.source, "Первая строка");
  EXPECT_EQ(first.translation, "First line");
  EXPECT_EQ(first.flags, "fuzzy, c-format");
  // The "#" and "#." notes share one field, joined by a line feed; the bare "#" adds no empty line
  // to it.
  EXPECT_EQ(first.comments, "translator's note\nextracted note");
  EXPECT_EQ(first.previous, "msgid \"old\"");
  EXPECT_FALSE(first.Usable());

  const PoEntry& second = catalog.Entries()[1];
  EXPECT_EQ(second.key, "unit1.msgnumallowed");
  // Context and flags start afresh with each entry. If they carried over, this one would inherit
  // "fuzzy" and become unusable.
  EXPECT_EQ(second.context, "");
  EXPECT_EQ(second.flags, "");
  EXPECT_TRUE(second.Usable());

  ASSERT_TRUE(catalog.HasHeader());
  EXPECT_EQ(catalog.Header().translation,
            "Content-Type: text/plain; charset=UTF-8\nLanguage: en\n");
  EXPECT_EQ(catalog.Header().key, "");
  // The header is in neither index.
  EXPECT_EQ(catalog.Lookup("", ""), "");
}

TEST(PoCatalogReader, CrLfAndCrEndLinesLikeLf) {
  const PoCatalog lf(kEveryLineKind);
  for (std::string_view eol : {"\r\n", "\r"}) {
    // The length tells the two cases apart in a failure message, 2 for CR LF and 1 for CR, where
    // the characters themselves would not show.
    SCOPED_TRACE(eol.size());
    const PoCatalog other(WithLineEnds(kEveryLineKind, eol));
    // Must be an ASSERT: the loop below indexes both lists with one counter.
    ASSERT_EQ(other.Entries().size(), lf.Entries().size());
    for (std::size_t i = 0; i < lf.Entries().size(); ++i) {
      EXPECT_EQ(other.Entries()[i].key, lf.Entries()[i].key);
      EXPECT_EQ(other.Entries()[i].source, lf.Entries()[i].source);
      EXPECT_EQ(other.Entries()[i].translation, lf.Entries()[i].translation);
      EXPECT_EQ(other.Entries()[i].comments, lf.Entries()[i].comments);
    }
    EXPECT_EQ(other.Header().translation, lf.Header().translation);
  }
  // Mixed ends, a last line without any, and blank lines (LF LF, CR CR).
  const PoCatalog mixed("#: a\r\rmsgid \"x\"\r\n\nmsgstr \"y\"\n\r#: b\nmsgid \"z\"\rmsgstr \"w\"");
  // Both entries survive: blank lines made of a doubled CR or LF do not split an entry, and the
  // end of the text completes the last one.
  ASSERT_EQ(mixed.Entries().size(), 2u);
  EXPECT_EQ(mixed.Lookup("a", ""), "y");
  EXPECT_EQ(mixed.Lookup("b", ""), "w");
}

TEST(PoCatalogReader, Escapes) {
  struct Case {
    std::string_view quoted;  // what stands between the quotes
    std::string_view text;
  };
  // An escape other than n or t yields the character after the backslash, so \r gives the letter r
  // and not a carriage return. Pairs are read from the left: two backslashes and an n give one
  // backslash and an n, not a line break. A lone backslash at the end vanishes.
  const Case cases[] = {
      {R"(a\nb)", "a\nb"},
      {R"(a\tb)", "a\tb"},
      {R"(say \"hi\")", "say \"hi\""},
      {R"(back\\slash)", "back\\slash"},
      {R"(\q\r\x)", "qrx"},
      {R"(end\)", "end"},
      {R"(\\n)", "\\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quoted);
    // Each text is used twice, on the msgstr line and on a continuation line, so both kinds of
    // line must unescape alike. The "!" keeps the translation from being empty in the last case,
    // where the entry would otherwise be dropped. For the text a\nb the result is "!", then a,
    // line break, b, and the same three again.
    const std::string po = "#: k\nmsgid \"s\"\nmsgstr \"!" + std::string(c.quoted) + "\"\n" + "\"" +
                           std::string(c.quoted) + "\"\n";
    const PoCatalog catalog(po);
    ASSERT_EQ(catalog.Entries().size(), 1u);
    EXPECT_EQ(catalog.Entries()[0].translation, "!" + std::string(c.text) + std::string(c.text));
  }
  // Flags are unescaped too.
  const PoCatalog flags("#: k\n#, \\Fuzzy\nmsgid \"s\"\nmsgstr \"t\"\n");
  EXPECT_EQ(flags.Entries().at(0).flags, "fuzzy");
}

// A reference line gets its colons replaced and its letters lowered, but no unescaping: the
// backslash and the n stay two characters of the key.
TEST(PoCatalogReader, KeyLineIsTakenRaw) {
  const PoCatalog catalog("#: Unit1:Msg\\nX\nmsgid \"s\"\nmsgstr \"t\"\n");
  ASSERT_EQ(catalog.Entries().size(), 1u);
  EXPECT_EQ(catalog.Entries()[0].key, "unit1.msg\\nx");
}

TEST(PoCatalogReader, EntriesWithoutTranslationOrKeyAreDropped) {
  const PoCatalog catalog(
      "#: empty\nmsgid \"Кол-во витков\"\nmsgstr \"\"\n\n"
      "msgid \"keyless\"\nmsgstr \"no reference line\"\n\n"
      "#: kept\nmsgid \"s\"\nmsgstr \"t\"\n");
  ASSERT_EQ(catalog.Entries().size(), 1u);
  EXPECT_EQ(catalog.Entries()[0].key, "kept");
  // With neither an entry nor a source text there is nothing to give back, so the answer is empty;
  // with a source text, as in the next check, the caller gets that text back.
  EXPECT_EQ(catalog.Lookup("empty", ""), "");
  EXPECT_EQ(catalog.Lookup("empty", "Кол-во витков"), "Кол-во витков");
  // The first keyless entry with text became the header.
  EXPECT_EQ(catalog.Header().translation, "no reference line");
}

TEST(PoCatalogReader, LaterKeyReplacesButSourceIndexKeepsFirst) {
  const PoCatalog catalog(
      "#: Dup\nmsgid \"same\"\nmsgstr \"first\"\n\n"
      "#: dup\nmsgid \"same\"\nmsgstr \"second\"\n\n"
      "#: other\nmsgid \"same\"\nmsgstr \"third\"\n");
  // "Dup" and "dup" are the same key once lowered, yet the older entry stays in the list.
  // Replacement concerns the key index alone.
  EXPECT_EQ(catalog.Entries().size(), 3u);
  EXPECT_EQ(catalog.Lookup("DUP", ""), "second");
  // The source index still leads to the first entry, although its key now leads to the second.
  EXPECT_EQ(catalog.Lookup("unknown", "same"), "first");
}

TEST(PoCatalogReader, FuzzyAndBadformatEntriesAreUnusable) {
  const PoCatalog catalog(
      "#: fuzzy\n#, FUZZY\nmsgid \"a\"\nmsgstr \"A\"\n\n"
      "#: bad\n#, badformat\nmsgid \"b\"\nmsgstr \"B\"\n\n"
      "#: fine\n#, c-format\nmsgid \"c\"\nmsgstr \"C\"\n");
  // Unusable entries are stored like the others; it is Lookup that refuses their translations.
  ASSERT_EQ(catalog.Entries().size(), 3u);
  // The key is found but its translation "A" is withheld, and the caller's source text comes back
  // instead. With an empty source, as two checks below, the result is empty.
  EXPECT_EQ(catalog.Lookup("fuzzy", "a"), "a");
  EXPECT_EQ(catalog.Lookup("bad", "given"), "given");
  EXPECT_EQ(catalog.Lookup("fuzzy", ""), "");
  // Found through the source text: still unusable.
  EXPECT_EQ(catalog.Lookup("nokey", "b"), "b");
  EXPECT_EQ(catalog.Lookup("fine", ""), "C");
}

TEST(PoCatalogLookup, KeyFirstThenExactSource) {
  const PoCatalog catalog(
      "#: k1\nmsgid \"Source\"\nmsgstr \"One\"\n\n"
      "#: k2\nmsgid \"Other\"\nmsgstr \"Two\"\n");
  // The two arguments point at different entries on purpose: by key the answer is "One", by source
  // it would be "Two".
  EXPECT_EQ(catalog.Lookup("K1", "Other"), "One");         // the key wins
  EXPECT_EQ(catalog.Lookup("missing", "Other"), "Two");    // then the source text
  EXPECT_EQ(catalog.Lookup("missing", "other"), "other");  // exact match only
  EXPECT_EQ(catalog.Lookup("missing", ""), "");            // an empty source finds nothing
}

TEST(PoCatalogLookup, OneTrailingLineBreakIsDropped) {
  struct Case {
    std::string_view source;  // comes back as the result: nothing in the catalog has it
    std::string_view result;
  };
  // A break is CR LF, LF or CR, and at most one goes: "a\n\r" loses its CR and keeps the LF, while
  // "\r\r\n" loses the pair and keeps the first CR. A text that is nothing but one break stays
  // whole, and so "\r\n" is not cut down to "\r".
  const Case cases[] = {
      {"a\n", "a"},     {"a\r\n", "a"}, {"a\r", "a"},     {"a\n\n", "a\n"}, {"a\n\r", "a\n"},
      {"\r\n", "\r\n"}, {"\n", "\n"},   {"\r", "\r"},     {"\n\n", "\n"},   {"x\r\n\r\n", "x\r\n"},
      {"ab", "ab"},     {"", ""},       {"\r\r\n", "\r"},
  };
  const PoCatalog empty;
  for (const Case& c : cases) {
    // PrintToString shows the line breaks as escapes, without which most of these cases would look
    // alike in a failure message.
    EXPECT_EQ(empty.Lookup("k", c.source), c.result) << testing::PrintToString(c.source);
  }
  // The same rule for translations: the catalogs end multi-line texts with LF.
  const PoCatalog catalog(
      "#: k\nmsgid \"\"\n\"a\\n\"\n\"b\\n\"\nmsgstr \"\"\n\"A\\n\"\n\"B\\n\"\n");
  EXPECT_EQ(catalog.Lookup("k", ""), "A\nB");
  // The source is asked with its trailing break, just as the msgid has it; the break is missing
  // from the result alone.
  EXPECT_EQ(catalog.Lookup("x", "a\nb\n"), "A\nB");
}

TEST(PoCatalogReader, OtherLinesEndTheEntry) {
  // msgid_plural and msgstr[n] are not keyword lines of this reader: each
  // completes the pending entry, so a plural entry is never kept.
  const PoCatalog plural(
      "#: p\nmsgid \"one\"\nmsgid_plural \"many\"\nmsgstr[0] \"x\"\n\n"
      "#: q\nmsgid \"s\"\nmsgstr \"t\"\nstray text\nmsgstr \"u\"\n");
  // Entry p is completed by msgid_plural while it has no translation yet, and is dropped for that.
  // Entry q is completed by the stray line with "t", so the msgstr after it belongs to an entry
  // without a key and cannot overwrite it.
  ASSERT_EQ(plural.Entries().size(), 1u);
  EXPECT_EQ(plural.Lookup("q", ""), "t");
  EXPECT_EQ(plural.Lookup("p", ""), "");
}

TEST(PoCatalogReader, HashLineCompletesOnlyAfterMsgstr) {
  // The flags and the reference may come in any order before the msgid.
  const PoCatalog catalog(
      "#, fuzzy\n#: a\nmsgid \"x\"\nmsgstr \"y\"\n"
      "#: b\nmsgid \"z\"\nmsgstr \"w\"\n");
  // "#: a" follows "#, fuzzy" with no msgstr seen so far, so both describe one entry. "#: b" comes
  // after a msgstr and therefore closes the first entry even without a blank line.
  ASSERT_EQ(catalog.Entries().size(), 2u);
  EXPECT_EQ(catalog.Entries()[0].flags, "fuzzy");
  EXPECT_EQ(catalog.Entries()[1].flags, "");
  EXPECT_EQ(catalog.Lookup("b", ""), "w");
}

TEST(PoCatalogReader, MsgidAfterMsgstrStartsAnotherEntry) {
  // An entry without a reference line must not run on into the one before.
  const PoCatalog catalog(
      "#: a\nmsgid \"x\"\nmsgstr \"y\"\nmsgid \"p\"\nmsgstr \"q\"\n"
      "#: b\nmsgid \"r\"\n\"s\"\nmsgstr \"t\"\n\"u\"\n");
  // The pair "p" and "q" forms an entry of its own, which has no key and so is not listed. Had it
  // run on, key "a" would have lost its "y".
  ASSERT_EQ(catalog.Entries().size(), 2u);
  EXPECT_EQ(catalog.Lookup("a", ""), "y");
  EXPECT_EQ(catalog.Entries()[0].source, "x");
  // A continuation line extends whichever keyword came last: "s" goes to the msgid and "u" to the
  // msgstr.
  EXPECT_EQ(catalog.Lookup("b", ""), "tu");
  EXPECT_EQ(catalog.Entries()[1].source, "rs");
}

TEST(PoCatalogReader, ReadAddsToWhatIsThere) {
  PoCatalog catalog("#: a\nmsgid \"x\"\nmsgstr \"1\"\n");
  // The second text repeats a key and has no line end after its last msgstr. Reading completes the
  // pending entry at the end of each text, so nothing is left over for the next call.
  catalog.Read("#: a\nmsgid \"x\"\nmsgstr \"2\"\n#: b\nmsgid \"y\"\nmsgstr \"3\"");
  // The older "a" stays in the list, as with a repeated key inside one text, and the index moves
  // on to the newer one.
  EXPECT_EQ(catalog.Entries().size(), 3u);
  EXPECT_EQ(catalog.Lookup("a", ""), "2");
  EXPECT_EQ(catalog.Lookup("b", ""), "3");
}

}  // namespace
