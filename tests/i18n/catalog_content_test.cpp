// SPDX-License-Identifier: MIT
// The two compiled-in catalogs, byte for byte. The expected text is written
// here from the table of entries below, by the rules the catalogs follow, not
// taken from the catalog sources, so a slip in either shows up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/resource_list.h"
#include "i18n/catalogs.h"
#include "i18n/po_catalog.h"

namespace {

// Two adjacent literals join into one line with no break between them. ExpectedCatalog writes this
// same expression into both headers, whichever language is asked for.
constexpr std::string_view kPluralForms =
    "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<12 || "
    "n%100>14) ? 1 : 2);";

// One table cell for a translation. Both constructors are implicit, so a row can hold a string
// literal, kSame or kEmpty side by side. For the last two, text stays empty and kind alone
// decides, so read a cell through TranslationOf rather than through text.
struct Translation {
  enum Kind { kText, kSame, kEmpty };
  constexpr Translation(Kind k) : kind(k) {}  // NOLINT: the table reads better without casts
  constexpr Translation(const char* t) : kind(kText), text(t) {}  // NOLINT
  Kind kind;
  std::string_view text;
};
// These aliases let the rows use the bare names; the Kind type makes them pick the first
// constructor.
constexpr Translation::Kind kSame = Translation::kSame;
constexpr Translation::Kind kEmpty = Translation::kEmpty;

// One catalog entry in both languages. Rows are written out in table order, so a new row must go
// at its sorted place, and the fixed counts of 38, 212, 210, 28 and 27 in the tests must follow.
struct Row {
  std::string_view key;
  // True when the entry also has a msgctxt line, which repeats the key.
  bool context;
  std::string_view source;  // multi-line texts end with one line break
  Translation ru;
  Translation en;
};

// clang-format off
const Row kRows[] = {
    {"tfabout.caption", false, "О программе", kSame, "About the program"},
    {"tfabout.label1.caption", false, "\"Расчет простых самодельных дросселей\"", kSame, "\"Simple DIY inductors calculation program\""},
    {"tfabout.label2.caption", false, "Автор:\nСайт:\n", kSame, "Author:\nSite:\n"},
    {"tfabout.label3.caption", false, "Kelvanta\n" CHOKECALC_TEST_WEBSITE "\n", kSame, kEmpty},
    {"tfabout.label4.caption", false, "Программа выполняет приблизительные расчеты!", kSame, "The program performs approximate calculations!"},
    {"tfabout.label5.caption", false, "Каркас - материал без магнитных свойств.\nСопротивление резистора - 100К и больше.\nДиаметр эмалированного провода - по выбору,\n чтобы на каркасе уместились все витки.\nНамотка - виток к витку, можно внавалку.\n", kSame, "Frame - is a material without magnetic properties..\nResistance of the resistor -  100K or more.\nThe diameter of the enameled wire is optional,\n so that all the turns can fit on the frame.\nThe winding is turn by turn, also you can wind it in bulk.\n"},
    {"tfmain.button1.caption", true, "EN", kEmpty, kEmpty},
    {"tfmain.button2.caption", true, "RU", kEmpty, kEmpty},
    {"tfmain.caption", true, "Расчет простых самодельных дросселей", kSame, "Simple DIY coil inductors calculation program"},
    {"tfmain.customd.text", true, "4", kEmpty, kEmpty},
    {"tfmain.customresult.caption", true, "?", kEmpty, kEmpty},
    {"tfmain.ferrite28result.caption", true, "?", kEmpty, kEmpty},
    {"tfmain.label1.caption", true, "Введите требуемую индуктивность, мкГн", kSame, "Enter the required inductance, μH"},
    {"tfmain.label10.caption", true, "МЛТ-2", kSame, "MLT-2"},
    {"tfmain.label11.caption", true, "(d = 1.7 мм)", kSame, "(d = 1.7 mm)"},
    {"tfmain.label12.caption", true, "(d = 2 мм)", kSame, "(d = 2 mm)"},
    {"tfmain.label13.caption", true, "(d = 3 мм)", kSame, "(d = 3 mm)"},
    {"tfmain.label14.caption", true, "(d = 5.5 мм)", kSame, "(d = 5.5 mm)"},
    {"tfmain.label15.caption", true, "(d = 7.2 мм)", kSame, "(d = 7.2 mm)"},
    {"tfmain.label16.caption", true, "На феррите", kSame, "On ferrite"},
    {"tfmain.label17.caption", true, "Кол-во витков", kSame, "Turns number"},
    {"tfmain.label18.caption", true, "(d = 2.8 мм)", kSame, "(d = 2.8 mm)"},
    {"tfmain.label2.caption", true, "Свое значение диаметра каркаса, мм", kSame, "Own value of the frame diameter, mm"},
    {"tfmain.label3.caption", true, "Кол-во витков", kSame, "Turns number"},
    {"tfmain.label4.caption", true, "Кол-во витков", kSame, "Turns number"},
    {"tfmain.label5.caption", true, "На корпусе резистора МЛТ", kSame, "On the base of MLT resistor"},
    {"tfmain.label6.caption", true, "МЛТ-0.125", kSame, "MLT-0.125"},
    {"tfmain.label7.caption", true, "МЛТ-0.25", kSame, "MLT-0.25"},
    {"tfmain.label8.caption", true, "МЛТ-0.5", kSame, "MLT-0.5"},
    {"tfmain.label9.caption", true, "МЛТ-1", kSame, "MLT-1"},
    {"tfmain.mlt0125result.caption", true, "?", kEmpty, kEmpty},
    {"tfmain.mlt025result.caption", true, "?", kEmpty, kEmpty},
    {"tfmain.mlt05result.caption", true, "?", kEmpty, kEmpty},
    {"tfmain.mlt1result.caption", true, "?", kEmpty, kEmpty},
    {"tfmain.mlt2result.caption", true, "?", kEmpty, kEmpty},
    {"unit1.msginputerror", false, "Ошибка ввода", kSame, "Input error"},
    {"unit1.msgnumallowed", false, "Допустимы лишь числа!", kSame, "Only numbers are allowed!"},
    {"unit1.msgpositivenumallowed", false, "Допустимы лишь позитывные числа!", kSame, "Only positive numbers are allowed!"},
};
// clang-format on

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // Only the double quote and the line feed are escaped. Other bytes, including those of
    // multi-byte UTF-8 letters and a backslash, are copied as they stand.
    if (c == '"') {
      out += "\\\"";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A value with line breaks goes on continuation lines, one per text line.
void AppendValue(std::string& po, std::string_view keyword, std::string_view value) {
  // An empty value has no break either, so it becomes a single line such as msgstr "".
  if (value.find('\n') == std::string_view::npos) {
    po += std::string(keyword) + " " + Quote(value) + "\n";
    return;
  }
  po += std::string(keyword) + " \"\"\n";
  // Each pass takes one text line with its break: "Author:\nSite:\n" gives msgstr "" followed by
  // "Author:\n" and "Site:\n". The value must end with a break. Otherwise find returns npos on the
  // last piece, end + 1 wraps to 0, and the loop never shortens the value.
  while (!value.empty()) {
    const std::size_t end = value.find('\n');
    po += Quote(value.substr(0, end + 1)) + "\n";
    value.remove_prefix(end + 1);
  }
}

// Turns a cell into the msgstr text. kSame repeats the row's msgid, line breaks included, so a
// multi-line source also gets continuation lines in its translation.
std::string_view TranslationOf(const Row& row, const Translation& t) {
  switch (t.kind) {
    case Translation::kSame:
      return row.source;
    case Translation::kEmpty:
      return {};
    case Translation::kText:
      break;
  }
  return t.text;
}

// Builds a whole catalog from the header fields and kRows. The flag changes just two things: the
// Language field and the column used for msgstr.
std::string ExpectedCatalog(bool russian) {
  std::string po = "msgid \"\"\nmsgstr \"\"\n";
  const std::pair<std::string_view, std::string_view> header[] = {
      {"Content-Type", "text/plain; charset=UTF-8"},
      {"Plural-Forms", kPluralForms},
      {"Project-Id-Version", ""},
      {"POT-Creation-Date", ""},
      {"PO-Revision-Date", ""},
      {"Last-Translator", ""},
      {"Language-Team", ""},
      {"MIME-Version", "1.0"},
      {"Content-Transfer-Encoding", "8bit"},
      {"Language", russian ? "ru_RU" : "en"},
      {"X-Generator", "Poedit 2.2.1"},
  };
  for (const auto& [field, value] : header) {
    // The first \\n is the two-character escape inside the quotes, the last one the real end of
    // line. A field with an empty value keeps the space after its colon.
    po += "\"" + std::string(field) + ": " + std::string(value) + "\\n\"\n";
  }
  for (const Row& row : kRows) {
    // The leading break makes the blank line before the entry. Putting it in front rather than
    // behind leaves no blank line at the end of the catalog.
    po += "\n#: " + std::string(row.key) + "\n";
    if (row.context) po += "msgctxt " + Quote(row.key) + "\n";
    AppendValue(po, "msgid", row.source);
    AppendValue(po, "msgstr", TranslationOf(row, russian ? row.ru : row.en));
  }
  return po;
}

class CatalogContent : public ::testing::Test {
 protected:
  // Runs once, before the first test of this fixture, so that Registered has something to find.
  static void SetUpTestSuite() { i18n::RegisterCatalogs(); }

  static std::string Registered(std::string_view name) {
    const base::Resource* resource = base::Resources().Find(name, "PO");
    // A catalog that was not registered comes back as an empty string and fails in the comparisons
    // instead of dereferencing null.
    if (resource == nullptr) return {};
    return resource->value;
  }
};

std::size_t CountLines(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Collects the text after each "#: " that starts a line, in file order. The pattern includes the
// preceding break, so a match on the very first line would not count; the header stands there.
std::vector<std::string> ReferenceKeys(std::string_view text) {
  std::vector<std::string> keys;
  std::size_t at = 0;
  while ((at = text.find("\n#: ", at)) != std::string_view::npos) {
    // Skips the four characters of the pattern, which leaves the position at the key and lets the
    // next search move on.
    at += 4;
    keys.emplace_back(text.substr(at, text.find('\n', at) - at));
  }
  return keys;
}

TEST_F(CatalogContent, TableIsInAscendingByteOrderOfKeys) {
  ASSERT_EQ(std::size(kRows), 38u);
  for (std::size_t i = 1; i < std::size(kRows); ++i) {
    // Strictly less also rules out duplicate keys. The order is by bytes, not by number: label1.
    // comes before label10 because '.' sorts before '0', and label18 comes before label2.
    EXPECT_LT(kRows[i - 1].key, kRows[i].key) << i;
  }
  for (const Row& row : kRows) EXPECT_EQ(row.context, row.key.starts_with("tfmain.")) << row.key;
}

TEST_F(CatalogContent, RussianCatalogIsByteExact) {
  const std::string text = Registered("project1.ru");
  EXPECT_EQ(text, ExpectedCatalog(true));
  // The header takes 13 lines. The 38 rows take four each (blank, key, msgid, msgstr), 152 in all,
  // and 29 of them add a msgctxt line. The three multi-line texts add 2 + 2 + 5 lines in msgid and
  // again in msgstr: 13 + 152 + 29 + 18 = 212.
  EXPECT_EQ(CountLines(text), 212u);
}

TEST_F(CatalogContent, EnglishCatalogIsByteExact) {
  const std::string text = Registered("project1.en");
  EXPECT_EQ(text, ExpectedCatalog(false));
  // Two fewer than in Russian, because the empty translation of tfabout.label3.caption has no
  // continuation lines.
  EXPECT_EQ(CountLines(text), 210u);
}

TEST_F(CatalogContent, TextFormRules) {
  for (std::string_view name : {"project1.ru", "project1.en"}) {
    SCOPED_TRACE(name);
    const std::string text = Registered(name);
    // Most checks below look for something absent and would pass on an empty text.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_FALSE(text.starts_with("\xEF\xBB\xBF"));
    EXPECT_TRUE(text.ends_with("\"\n"));
    EXPECT_EQ(text.find("\n\n\n"), std::string::npos);
    // Looks for a space before a real line end. Empty header fields do not match, as their space
    // is followed by a backslash.
    EXPECT_EQ(text.find(" \n"), std::string::npos);
    EXPECT_EQ(text.find("#,"), std::string::npos);
    // Single-byte 'µ' (U+00B5) must not stand in for the Greek mu.
    EXPECT_EQ(text.find("\xC2\xB5"), std::string::npos);
  }
  // The H is not a hexadecimal digit, so it ends the \xBC escape and is matched as a letter.
  EXPECT_NE(Registered("project1.en").find("\xCE\xBCH"), std::string::npos);  // U+03BC
}

TEST_F(CatalogContent, BothCatalogsHaveTheSameKeysInTheSameOrder) {
  const std::vector<std::string> ru = ReferenceKeys(Registered("project1.ru"));
  const std::vector<std::string> en = ReferenceKeys(Registered("project1.en"));
  // Without this count, two empty lists would compare equal.
  ASSERT_EQ(ru.size(), 38u);
  EXPECT_EQ(ru, en);
  std::vector<std::string> table;
  for (const Row& row : kRows) table.emplace_back(row.key);
  EXPECT_EQ(ru, table);
}

// What the reader makes of the catalogs: the texts the windows will show.
TEST_F(CatalogContent, ReaderGivesTheWindowTexts) {
  const i18n::PoCatalog ru(Registered("project1.ru"));
  const i18n::PoCatalog en(Registered("project1.en"));
  // Ten of the 38 rows have kEmpty in the Russian column.
  EXPECT_EQ(ru.Entries().size(), 28u);  // the entries with an empty translation are dropped
  // The English column has one more kEmpty, tfabout.label3.caption.
  EXPECT_EQ(en.Entries().size(), 27u);
  ASSERT_TRUE(en.HasHeader());
  EXPECT_NE(en.Header().translation.find("Language: en\n"), std::string::npos);

  // The table text ends with a break that Lookup drops, while the inner break stays.
  EXPECT_EQ(en.Lookup("tfabout.label2.caption", ""), "Author:\nSite:");
  EXPECT_EQ(ru.Lookup("tfabout.label2.caption", ""), "Автор:\nСайт:");
  EXPECT_EQ(ru.Lookup("tfabout.label3.caption", ""), "Kelvanta\n" CHOKECALC_TEST_WEBSITE);
  EXPECT_EQ(en.Lookup("tfabout.label3.caption", ""), "");
  EXPECT_EQ(en.Lookup("tfmain.button1.caption", ""), "");
  // Mixed case in the key must still find the lower-case entry.
  EXPECT_EQ(en.Lookup("TfMain.Label1.Caption", ""), "Enter the required inductance, μH");
  EXPECT_EQ(en.Lookup("tfabout.label1.caption", ""),
            "\"Simple DIY inductors calculation program\"");
  EXPECT_EQ(en.Lookup("unit1.msgpositivenumallowed", "Допустимы лишь позитывные числа!"),
            "Only positive numbers are allowed!");
  // The leading space of the fourth line and the double space in the second must survive reading.
  EXPECT_EQ(en.Lookup("tfabout.label5.caption", ""),
            "Frame - is a material without magnetic properties..\n"
            "Resistance of the resistor -  100K or more.\n"
            "The diameter of the enameled wire is optional,\n"
            " so that all the turns can fit on the frame.\n"
            "The winding is turn by turn, also you can wind it in bulk.");
}

}  // namespace
