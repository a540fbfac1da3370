// SPDX-License-Identifier: MIT
// The About dialog: the program's title, its author and web address, a
// warning that the counts are approximate and some winding advice, beside a
// picture of home-made chokes. Everything it shows comes from its layout
// (about_dialog.layout.in); its only active control, the OK button, ends the
// modal showing by its modal result, so the class has no handlers at all.
#pragma once

#include "forms/form.h"
#include "forms/std_controls.h"

namespace ui {

class TfAbout : public forms::Form {
 public:
  using forms::Form::Form;

  // Bound by name to the components the layout creates.
  forms::BitBtn* BitBtn1 = nullptr;
  forms::Panel* Panel1 = nullptr;
  forms::Label* Label1 = nullptr;
  forms::Label* Label2 = nullptr;
  forms::Label* Label3 = nullptr;
  forms::Image* Image1 = nullptr;
  forms::Image* Image2 = nullptr;
  forms::Image* Image3 = nullptr;
  forms::Label* Label4 = nullptr;
  forms::Label* Label5 = nullptr;
  forms::Image* Image4 = nullptr;

  const forms::ClassInfo& GetClassInfo() const noexcept override;
  static const forms::ClassInfo class_info;
};

// The one About dialog, created hidden at start-up right after the main
// window and owned by the application until the program ends.
extern TfAbout* fAbout;

}  // namespace ui
