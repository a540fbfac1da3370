// SPDX-License-Identifier: MIT
#include "calc/message_texts.h"

namespace calc {

// The built-in defaults are the program's Russian words, kept as they have
// always been shown (the catalogs translate from them).
base::MessageText msginputerror("unit1.msginputerror", "Ошибка ввода");
base::MessageText msgnumallowed("unit1.msgnumallowed", "Допустимы лишь числа!");
base::MessageText msgpositivenumallowed("unit1.msgpositivenumallowed",
                                        "Допустимы лишь позитывные числа!");

}  // namespace calc
