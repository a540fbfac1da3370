// SPDX-License-Identifier: MIT
#include "ui/main_window.h"

#include <array>
#include <string>

#include "calc/choke_formula.h"
#include "calc/read_number.h"
#include "i18n/catalogs.h"
#include "i18n/translate.h"
#include "ui/about_dialog.h"

namespace ui {

TfMain* fMain = nullptr;

namespace {

using forms::FieldEntry;
using forms::MethodEntry;

constexpr forms::FieldInfo kFields[] = {
    FieldEntry<&TfMain::Label1>("Label1"),
    FieldEntry<&TfMain::CustomPanel>("CustomPanel"),
    FieldEntry<&TfMain::Label2>("Label2"),
    FieldEntry<&TfMain::Label3>("Label3"),
    FieldEntry<&TfMain::CustomResult>("CustomResult"),
    FieldEntry<&TfMain::CustomD>("CustomD"),
    FieldEntry<&TfMain::MLTPanel1>("MLTPanel1"),
    FieldEntry<&TfMain::Label4>("Label4"),
    FieldEntry<&TfMain::Label5>("Label5"),
    FieldEntry<&TfMain::Label6>("Label6"),
    FieldEntry<&TfMain::MLT0125Result>("MLT0125Result"),
    FieldEntry<&TfMain::Label7>("Label7"),
    FieldEntry<&TfMain::MLT025Result>("MLT025Result"),
    FieldEntry<&TfMain::Label8>("Label8"),
    FieldEntry<&TfMain::MLT05Result>("MLT05Result"),
    FieldEntry<&TfMain::Label9>("Label9"),
    FieldEntry<&TfMain::MLT1Result>("MLT1Result"),
    FieldEntry<&TfMain::Label10>("Label10"),
    FieldEntry<&TfMain::MLT2Result>("MLT2Result"),
    FieldEntry<&TfMain::Label11>("Label11"),
    FieldEntry<&TfMain::Label12>("Label12"),
    FieldEntry<&TfMain::Label13>("Label13"),
    FieldEntry<&TfMain::Label14>("Label14"),
    FieldEntry<&TfMain::Label15>("Label15"),
    FieldEntry<&TfMain::Panel1>("Panel1"),
    FieldEntry<&TfMain::Label16>("Label16"),
    FieldEntry<&TfMain::Label17>("Label17"),
    FieldEntry<&TfMain::Ferrite28Result>("Ferrite28Result"),
    FieldEntry<&TfMain::Label18>("Label18"),
    FieldEntry<&TfMain::Image1>("Image1"),
    FieldEntry<&TfMain::Image2>("Image2"),
    FieldEntry<&TfMain::Image3>("Image3"),
    FieldEntry<&TfMain::BitBtn1>("BitBtn1"),
    FieldEntry<&TfMain::BitBtn2>("BitBtn2"),
    FieldEntry<&TfMain::Button1>("Button1"),
    FieldEntry<&TfMain::Button2>("Button2"),
    FieldEntry<&TfMain::LDest>("LDest"),
};

constexpr forms::MethodInfo kMethods[] = {
    MethodEntry<TfMain, &TfMain::LDestChange>("LDestChange"),
    MethodEntry<TfMain, &TfMain::CustomDChange>("CustomDChange"),
    MethodEntry<TfMain, &TfMain::BitBtn1Click>("BitBtn1Click"),
    MethodEntry<TfMain, &TfMain::BitBtn2Click>("BitBtn2Click"),
    MethodEntry<TfMain, &TfMain::Button1Click>("Button1Click"),
    MethodEntry<TfMain, &TfMain::Button2Click>("Button2Click"),
};

// The language the layout is written in.
constexpr std::string_view kLayoutLanguage = "ru";

// The names assistive technology reads for the two picture buttons, which
// show no text. They are not in the catalogs, whose content is fixed: one
// row per language a catalog names.
struct PictureButtonNames {
  std::string_view language;
  std::string_view close;  // BitBtn1
  std::string_view about;  // BitBtn2
};
constexpr PictureButtonNames kPictureButtonNames[] = {
    {"ru", "Закрыть", "О программе"},
    {"en", "Close", "About"},
};

using LabelMember = forms::Label* TfMain::*;

// Each count and the labels that say what it counts: the row's name (and
// the former's diameter), then the column heading above it.
struct CountLabels {
  LabelMember count;
  std::array<LabelMember, 3> labels;  // null members unused
};
constexpr CountLabels kCountLabels[] = {
    {&TfMain::CustomResult, {&TfMain::Label2, &TfMain::Label3, nullptr}},
    {&TfMain::MLT0125Result, {&TfMain::Label6, &TfMain::Label11, &TfMain::Label4}},
    {&TfMain::MLT025Result, {&TfMain::Label7, &TfMain::Label12, &TfMain::Label4}},
    {&TfMain::MLT05Result, {&TfMain::Label8, &TfMain::Label13, &TfMain::Label4}},
    {&TfMain::MLT1Result, {&TfMain::Label9, &TfMain::Label14, &TfMain::Label4}},
    {&TfMain::MLT2Result, {&TfMain::Label10, &TfMain::Label15, &TfMain::Label4}},
    {&TfMain::Ferrite28Result, {&TfMain::Label16, &TfMain::Label18, &TfMain::Label17}},
};

}  // namespace

const forms::ClassInfo TfMain::class_info{.class_name = "TfMain",
                                          .parent = &forms::Form::class_info,
                                          .fields = kFields,
                                          .methods = kMethods};
const forms::ClassInfo& TfMain::GetClassInfo() const noexcept {
  return class_info;
}

void TfMain::Loaded() {
  forms::Form::Loaded();
  LDest->SetLabelledBy(*Label1);
  CustomD->SetLabelledBy(*Label2);
  for (const CountLabels& row : kCountLabels) {
    for (LabelMember label : row.labels) {
      if (label != nullptr) (this->*row.count)->SetLabelledBy(*(this->*label));
    }
  }
  ApplyAccessibleTexts(kLayoutLanguage);
}

void TfMain::LanguageChanged(std::string_view language) {
  forms::Form::LanguageChanged(language);
  ApplyAccessibleTexts(language);
}

void TfMain::ApplyAccessibleTexts(std::string_view language) {
  // Catalogs name a language with or without its country ("ru_RU", "en").
  const std::string_view primary = language.substr(0, language.find_first_of("_-.@"));
  for (const PictureButtonNames& names : kPictureButtonNames) {
    if (names.language != primary) continue;
    BitBtn1->SetAccessibleName(names.close);
    BitBtn2->SetAccessibleName(names.about);
  }
  // The labels' texts joined as a screen reader joins the labels of a
  // labelled-by relation, so one that reads both says it once.
  for (const CountLabels& row : kCountLabels) {
    std::string description;
    for (LabelMember label : row.labels) {
      if (label == nullptr) continue;
      if (!description.empty()) description += ' ';
      description += (this->*label)->Caption();
    }
    (this->*row.count)->SetAccessibleDescription(description);
  }
}

void Calculate() {
  TfMain& w = *fMain;
  // Both entries are read, and each shows its own error box, before any
  // label changes: the inductance first.
  double L = calc::ReadNumber(w.LDest->Text());
  double d = calc::ReadNumber(w.CustomD->Text());
  w.CustomResult->SetCaption(calc::CalcTurns(L, d));
  // The five MLT bodies, in calc::kStandardFormers' order; their diameters
  // match the labels Label11 to Label15 but are not read from them.
  const LabelMember mlt_results[] = {&TfMain::MLT0125Result, &TfMain::MLT025Result,
                                     &TfMain::MLT05Result, &TfMain::MLT1Result,
                                     &TfMain::MLT2Result};
  static_assert(std::size(mlt_results) == calc::kStandardFormers.size());
  for (std::size_t i = 0; i < std::size(mlt_results); ++i) {
    (w.*mlt_results[i])->SetCaption(calc::CalcTurns(L, calc::kStandardFormers[i].diameter_mm));
  }
  w.Ferrite28Result->SetCaption(calc::CalcFerriteTurns(L));
}

void TfMain::LDestChange(forms::Component*) {
  Calculate();
}

void TfMain::CustomDChange(forms::Component*) {
  Calculate();
}

void TfMain::BitBtn1Click(forms::Component*) {
  Close();
}

void TfMain::BitBtn2Click(forms::Component*) {
  // The dialog centres itself over this window; how it was closed does not
  // matter here.
  fAbout->ShowModal();
}

void TfMain::Button1Click(forms::Component*) {
  i18n::TranslateFromResource(i18n::kEnglishCatalog);
}

void TfMain::Button2Click(forms::Component*) {
  i18n::TranslateFromResource(i18n::kRussianCatalog);
}

}  // namespace ui
