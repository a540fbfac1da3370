// SPDX-License-Identifier: MIT
// The main window: the inductance and former-diameter entries and the seven
// turn counts, recomputed on every change of either entry.
#pragma once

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

  const forms::ClassInfo& GetClassInfo() const noexcept override;
  static const forms::ClassInfo class_info;
};

// The one main window, created first at start-up.
extern TfMain* fMain;

// Refreshes the seven result labels of fMain from its two entries: reads
// LDest, then CustomD (each through calc::ReadNumber, which shows its own
// error box and yields 0 for a bad text), then writes every label in order.
void Calculate();

}  // namespace ui
