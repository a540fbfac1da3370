// SPDX-License-Identifier: MIT
#include "ui/about_dialog.h"

namespace ui {
namespace {

using forms::FieldEntry;

// Pairs each control pointer of the dialog with its component name, for binding by name when the
// layout is read; a control renamed in the class or layout must be renamed here too.
constexpr forms::FieldInfo kFields[] = {
    FieldEntry<&TfAbout::BitBtn1>("BitBtn1"), FieldEntry<&TfAbout::Panel1>("Panel1"),
    FieldEntry<&TfAbout::Label1>("Label1"),   FieldEntry<&TfAbout::Label2>("Label2"),
    FieldEntry<&TfAbout::Label3>("Label3"),   FieldEntry<&TfAbout::Image1>("Image1"),
    FieldEntry<&TfAbout::Image2>("Image2"),   FieldEntry<&TfAbout::Image3>("Image3"),
    FieldEntry<&TfAbout::Label4>("Label4"),   FieldEntry<&TfAbout::Label5>("Label5"),
    FieldEntry<&TfAbout::Image4>("Image4"),
};

}  // namespace

// Leaves the methods out, as the dialog has no handlers to bind.
const forms::ClassInfo TfAbout::class_info{
    .class_name = "TfAbout", .parent = &forms::Form::class_info, .fields = kFields};

const forms::ClassInfo& TfAbout::GetClassInfo() const noexcept {
  return class_info;
}

// Null until start-up creates the dialog, which must come before TfMain::BitBtn2Click shows it.
TfAbout* fAbout = nullptr;

}  // namespace ui
