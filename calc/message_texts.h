// SPDX-License-Identifier: MIT
// The words of the number-entry error boxes. Readers take the current value at
// the moment they show a box, so a box speaks the language in force then.
#pragma once

#include "base/message_text.h"

namespace calc {

// Caption of both error boxes.
extern base::MessageText msginputerror;
// Text of the box for a text that is not a number.
extern base::MessageText msgnumallowed;
// Text of the box for a negative number.
extern base::MessageText msgpositivenumallowed;

}  // namespace calc
