// SPDX-License-Identifier: MIT
#include "calc/message_texts.h"

namespace calc {

// The built-in defaults are the program's Russian words, kept as they have
// always been shown (the catalogs translate from them).
forms::MessageText msginputerror("unit1.msginputerror", "Ошибка ввода");
forms::MessageText msgnumallowed("unit1.msgnumallowed", "Допустимы лишь числа!");
forms::MessageText msgpositivenumallowed("unit1.msgpositivenumallowed",
                                         "Допустимы лишь позитывные числа!");

}  // namespace calc
