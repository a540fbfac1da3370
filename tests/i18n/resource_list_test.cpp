// SPDX-License-Identifier: MIT
#include "base/resource_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "i18n/catalogs.h"

namespace {

using base::Resource;
using base::ResourceList;

TEST(ResourceList, RegisterJoinsPiecesAndUpperCasesTheType) {
  ResourceList list;
  // Pieces are joined with nothing between them and an empty piece does no harm: "ab", "" and "c"
  // give "abc". Callers can therefore cut a long catalog anywhere, even in the middle of an entry.
  list.Register("one", "po", {"ab", "", "c"});
  list.Register("two", "Po", std::vector<std::string_view>{"single"});
  list.Register("none", "PO", {});  // zero pieces: nothing registered
  // The type becomes "XY-ü": the x is raised, while the bytes of the ü must pass through unchanged
  // or the lookup below would miss.
  list.Register("mixed", "xY-ü", {"v"});

  const Resource* one = list.Find("one", "PO");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->value, "abc");
  EXPECT_EQ(one->type, "PO");
  ASSERT_NE(list.Find("two", "PO"), nullptr);
  EXPECT_EQ(list.Find("two", "PO")->value, "single");
  EXPECT_EQ(list.Find("none", "PO"), nullptr);
  // Only ASCII letters change case.
  ASSERT_NE(list.Find("mixed", "XY-ü"), nullptr);
}

// The asymmetry matters to callers: Register raises the type to upper case but Find does not, so a
// resource registered as "po" is found under "PO" and not under "po".
TEST(ResourceList, NameIgnoresAsciiCaseTypeMustMatchExactly) {
  ResourceList list;
  list.Register("project1.ru", "PO", {"ru"});
  list.Register("project1.en", "PO", {"en"});
  struct Case {
    std::string_view name;
    std::string_view type;
    const char* value;  // null: not found
  };
  // "project1." and "project1.enx" are near misses, one shorter and one longer than a registered
  // name. They would be found if only a common prefix were compared.
  const Case cases[] = {
      {"project1.en", "PO", "en"},
      {"PROJECT1.EN", "PO", "en"},
      {"Project1.Ru", "PO", "ru"},
      {"project1.en", "po", nullptr},
      {"project1.en", "Po", nullptr},
      {"project1.de", "PO", nullptr},
      {"project1.", "PO", nullptr},
      {"project1.enx", "PO", nullptr},
      {"", "PO", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "/" + std::string(c.type));
    const Resource* found = list.Find(c.name, c.type);
    if (c.value == nullptr) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->value, c.value);
    }
  }
}

TEST(ResourceList, SameNameToldApartByType) {
  ResourceList list;
  // Interleaved with other names so that the equal names meet only after sorting.
  list.Register("Shared", "A", {"a"});
  list.Register("alpha", "PO", {"x"});
  list.Register("SHARED", "B", {"b"});
  list.Register("zulu", "PO", {"z"});
  list.Register("shared", "C", {"c"});
  list.Register("shared", "A", {"a2"});  // no duplicate check
  list.Register("middle", "PO", {"m"});
  for (const char* type : {"A", "B", "C"}) {
    const Resource* found = list.Find("sHaReD", type);
    ASSERT_NE(found, nullptr) << type;
    EXPECT_EQ(found->type, type);
  }
  // Name and type are both equal here, so the order of registration has to decide. A sort that may
  // swap equal elements could return "a2".
  EXPECT_EQ(list.Find("shared", "A")->value, "a");  // the first registered of the pair
  EXPECT_EQ(list.Find("shared", "D"), nullptr);
  EXPECT_EQ(list.Find("zulu", "PO")->value, "z");
  EXPECT_EQ(list.Find("alpha", "PO")->value, "x");
}

TEST(ResourceList, RegistrationAfterALookupIsFound) {
  ResourceList list;
  list.Register("m", "T", {"1"});
  list.Register("c", "T", {"2"});
  const Resource* m = list.Find("m", "T");
  ASSERT_NE(m, nullptr);
  // Looks for a name before it exists. The miss must not stick, since the same name is registered
  // on the next line and has to be found.
  EXPECT_EQ(list.Find("a", "T"), nullptr);
  // The names come in out of order after a lookup has already taken place: "a" belongs at the
  // front, "z" at the end and "b" in between.
  list.Register("a", "T", {"3"});  // sorts before everything already there
  list.Register("z", "T", {"4"});
  list.Register("b", "T", {"5"});
  EXPECT_EQ(list.Find("a", "T")->value, "3");
  EXPECT_EQ(list.Find("b", "T")->value, "5");
  EXPECT_EQ(list.Find("z", "T")->value, "4");
  EXPECT_EQ(list.Find("c", "T")->value, "2");
  // A resource found earlier stays valid and in place.
  EXPECT_EQ(list.Find("m", "T"), m);
  EXPECT_EQ(m->value, "1");
}

TEST(ResourceList, CatalogsAreRegisteredInTheProcessList) {
  i18n::RegisterCatalogs();
  const Resource* en = base::Resources().Find("PROJECT1.EN", "PO");
  ASSERT_NE(en, nullptr);
  // The name is stored as it was registered; the spelling used in the search does not show in the
  // result.
  EXPECT_EQ(en->name, "project1.en");
  // The value is PO source, not parsed text, so the line break is looked for as a backslash and an
  // n.
  EXPECT_NE(en->value.find("\"Language: en\\n\""), std::string::npos);
  const Resource* ru = base::Resources().Find("project1.ru", "PO");
  ASSERT_NE(ru, nullptr);
  EXPECT_NE(ru->value.find("\"Language: ru_RU\\n\""), std::string::npos);
  EXPECT_EQ(base::Resources().Find("project1.en", "po"), nullptr);
  EXPECT_EQ(base::Resources().Find("project1.de", "PO"), nullptr);
}

}  // namespace
