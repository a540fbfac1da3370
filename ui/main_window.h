// SPDX-License-Identifier: MIT
// The main window: the inductance and former-diameter entries and the seven
// turn counts, recomputed on every change of either entry.
#pragma once

#include <string_view>

#include "forms/form.h"
#include "forms/std_controls.h"

namespace ui {

class TfMain : public forms::Form {
 public:
  using forms::Form::Form;

  // Bound by name to the components the layout creates.
  forms::Label* Label1 = nullptr;
  forms::Panel* CustomPanel = nullptr;
  forms::Label* Label2 = nullptr;
  forms::Label* Label3 = nullptr;
  forms::Label* CustomResult = nullptr;
  forms::Edit* CustomD = nullptr;
  forms::Panel* MLTPanel1 = nullptr;
  forms::Label* Label4 = nullptr;
  forms::Label* Label5 = nullptr;
  forms::Label* Label6 = nullptr;
  forms::Label* MLT0125Result = nullptr;
  forms::Label* Label7 = nullptr;
  forms::Label* MLT025Result = nullptr;
  forms::Label* Label8 = nullptr;
  forms::Label* MLT05Result = nullptr;
  forms::Label* Label9 = nullptr;
  forms::Label* MLT1Result = nullptr;
  forms::Label* Label10 = nullptr;
  forms::Label* MLT2Result = nullptr;
  forms::Label* Label11 = nullptr;
  forms::Label* Label12 = nullptr;
  forms::Label* Label13 = nullptr;
  forms::Label* Label14 = nullptr;
  forms::Label* Label15 = nullptr;
  forms::Panel* Panel1 = nullptr;
  forms::Label* Label16 = nullptr;
  forms::Label* Label17 = nullptr;
  forms::Label* Ferrite28Result = nullptr;
  forms::Label* Label18 = nullptr;
  forms::Image* Image1 = nullptr;
  forms::Image* Image2 = nullptr;
  forms::Image* Image3 = nullptr;
  forms::BitBtn* BitBtn1 = nullptr;
  forms::BitBtn* BitBtn2 = nullptr;
  forms::Button* Button1 = nullptr;
  forms::Button* Button2 = nullptr;
  forms::Edit* LDest = nullptr;

  // Handlers, bound by name in the layout.
  void LDestChange(forms::Component* sender);
  void CustomDChange(forms::Component* sender);
  void BitBtn1Click(forms::Component* sender);
  void BitBtn2Click(forms::Component* sender);
  void Button1Click(forms::Component* sender);
  void Button2Click(forms::Component* sender);

  // Names the two picture buttons and describes the counts in the new
  // language; see ApplyAccessibleTexts.
  void LanguageChanged(std::string_view language) override;

  const forms::ClassInfo& GetClassInfo() const noexcept override;
  static const forms::ClassInfo class_info;

 protected:
  // Ties the entries and counts to the labels that name them for assistive
  // technology, once the layout has been read.
  void Loaded() override;

 private:
  // What assistive technology reads beyond the visible texts: the picture
  // buttons' names for `language` ("ru", "ru_RU", "en"; from a table of
  // our own, not the catalogs; a language without a row keeps the names it
  // had) and each
  // count's description, made from its row's labels as they read now.
  void ApplyAccessibleTexts(std::string_view language);
};

// The one main window, created first at start-up.
extern TfMain* fMain;

// Refreshes the seven result labels of fMain from its two entries: reads
// LDest, then CustomD (each through calc::ReadNumber, which shows its own
// error box and yields 0 for a bad text), then writes every label in order.
void Calculate();

}  // namespace ui
