// SPDX-License-Identifier: MIT
// What the main window gives assistive technology, read in-process from its
// controls: the entries and counts tied to their labels, the counts'
// descriptions and the picture buttons' names, through language switches.
// (tests/desktop reads the same from outside over AT-SPI.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "i18n/catalogs.h"
#include "i18n/translate.h"
#include "tests/program/program_test.h"
#include "ui/main_window.h"

namespace {

using forms::AccessibleRelation;
using ui::fMain;
using ui::TfMain;

using MainWindowAccessibility = program_fixture::WindowsTest;

// Each count and the labels that say what it counts, in reading order.
using LabelMember = forms::Label* TfMain::*;
// Holds pointers to members, not to labels: the table is built before any test runs, and each use
// resolves them through fMain as it then stands.
struct Row {
  LabelMember count;
  std::vector<LabelMember> labels;
};
// The order of the labels matters, because JoinedCaptions joins them as listed and the result must
// equal the count's description. Label4 closes five rows, so it has to be the label for five
// counts at once; Label2 serves both CustomResult and the CustomD entry.
const Row kRows[] = {
    {&TfMain::CustomResult, {&TfMain::Label2, &TfMain::Label3}},
    {&TfMain::MLT0125Result, {&TfMain::Label6, &TfMain::Label11, &TfMain::Label4}},
    {&TfMain::MLT025Result, {&TfMain::Label7, &TfMain::Label12, &TfMain::Label4}},
    {&TfMain::MLT05Result, {&TfMain::Label8, &TfMain::Label13, &TfMain::Label4}},
    {&TfMain::MLT1Result, {&TfMain::Label9, &TfMain::Label14, &TfMain::Label4}},
    {&TfMain::MLT2Result, {&TfMain::Label10, &TfMain::Label15, &TfMain::Label4}},
    {&TfMain::Ferrite28Result, {&TfMain::Label16, &TfMain::Label18, &TfMain::Label17}},
};

// Reads the captions at the time of the call, so the expected text follows the current language.
// For MLT0125Result, Label6, Label11 and Label4 give "МЛТ-0.125 (d = 1.7 мм) Кол-во витков" in
// Russian, with a space only between parts.
std::string JoinedCaptions(const Row& row) {
  std::string joined;
  for (auto label : row.labels) {
    if (!joined.empty()) joined += ' ';
    joined += (fMain->*label)->Caption();
  }
  return joined;
}

TEST_F(MainWindowAccessibility, EntriesAreLabelledBothWays) {
  struct Case {
    forms::Edit* entry;
    forms::Label* label;
  };
  for (const Case& c : {Case{fMain->LDest, fMain->Label1}, Case{fMain->CustomD, fMain->Label2}}) {
    EXPECT_TRUE(c.entry->HasAccessibleRelation(AccessibleRelation::LabelledBy, *c.label))
        << c.entry->Name();
    EXPECT_TRUE(c.label->HasAccessibleRelation(AccessibleRelation::LabelFor, *c.entry))
        << c.label->Name();
  }
  // The pairs crossed over: a relation reported for just any label would pass the loop above but
  // not this.
  EXPECT_FALSE(fMain->LDest->HasAccessibleRelation(AccessibleRelation::LabelledBy, *fMain->Label2));
  EXPECT_FALSE(
      fMain->CustomD->HasAccessibleRelation(AccessibleRelation::LabelledBy, *fMain->Label1));
}

TEST_F(MainWindowAccessibility, EachCountIsLabelledAndDescribedByItsRow) {
  for (const Row& row : kRows) {
    forms::Label& count = *(fMain->*row.count);
    for (auto label : row.labels) {
      EXPECT_TRUE(count.HasAccessibleRelation(AccessibleRelation::LabelledBy, *(fMain->*label)))
          << count.Name() << " by " << (fMain->*label)->Name();
      // For a shared label such as Label4 this holds only if tying it to a further count keeps its
      // earlier ties.
      EXPECT_TRUE((fMain->*label)->HasAccessibleRelation(AccessibleRelation::LabelFor, count));
    }
    EXPECT_EQ(count.AccessibleDescription(), JoinedCaptions(row)) << count.Name();
  }
  // Not the row above or below.
  EXPECT_FALSE(
      fMain->MLT025Result->HasAccessibleRelation(AccessibleRelation::LabelledBy, *fMain->Label6));
  // The loop compares the window with its own captions; this literal pins the words themselves, in
  // Russian, before any switch of language.
  EXPECT_EQ(fMain->MLT0125Result->AccessibleDescription(), "МЛТ-0.125 (d = 1.7 мм) Кол-во витков");
}

TEST_F(MainWindowAccessibility, PictureButtonNamesAndDescriptionsFollowTheLanguage) {
  struct Step {
    std::string_view catalog;
    std::string close;
    std::string about;
    std::string mlt0125;
  };
  // English comes twice in a row: loading the same catalog again must leave the names and
  // descriptions as they were.
  const Step steps[] = {
      {i18n::kEnglishCatalog, "Close", "About", "MLT-0.125 (d = 1.7 mm) Turns number"},
      {i18n::kEnglishCatalog, "Close", "About", "MLT-0.125 (d = 1.7 mm) Turns number"},
      {i18n::kRussianCatalog, "Закрыть", "О программе", "МЛТ-0.125 (d = 1.7 мм) Кол-во витков"},
  };
  EXPECT_EQ(fMain->BitBtn1->AccessibleName(), "Закрыть");
  EXPECT_EQ(fMain->BitBtn2->AccessibleName(), "О программе");
  for (const Step& step : steps) {
    ASSERT_TRUE(i18n::TranslateFromResource(step.catalog)) << step.catalog;
    EXPECT_EQ(fMain->BitBtn1->AccessibleName(), step.close) << step.catalog;
    EXPECT_EQ(fMain->BitBtn2->AccessibleName(), step.about) << step.catalog;
    EXPECT_EQ(fMain->MLT0125Result->AccessibleDescription(), step.mlt0125) << step.catalog;
    // The step spells out one description only; the other rows are checked against their captions
    // in the new language.
    for (const Row& row : kRows) {
      EXPECT_EQ((fMain->*row.count)->AccessibleDescription(), JoinedCaptions(row));
    }
  }
  // A catalog without a row of names (or none at all) leaves them alone.
  ASSERT_TRUE(i18n::TranslateFromResource(i18n::kEnglishCatalog));
  // Called directly, with no catalog loaded, so the English names set just before must survive
  // both calls.
  fMain->LanguageChanged("de");
  fMain->LanguageChanged("");
  EXPECT_EQ(fMain->BitBtn1->AccessibleName(), "Close");
  EXPECT_EQ(fMain->BitBtn2->AccessibleName(), "About");
  // Back to Russian, the language this test's first expectations start from.
  ASSERT_TRUE(i18n::TranslateFromResource(i18n::kRussianCatalog));
}

}  // namespace
