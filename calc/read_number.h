// SPDX-License-Identifier: MIT
// Number entry: the text of an entry box to a number that is not below zero,
// telling the user in a modal error box when the text is not acceptable.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace calc {

// Flags of the error box: error icon and a single OK button.
inline constexpr int kErrorBoxFlags = 16;

// The application's modal message box: shows `text` under `caption` and
// returns when the user has closed it. calc/ has no window code of its own;
// the program fills this in at start-up, tests fill it with a recorder.
using MessageBoxFunction =
    std::function<int(const std::string& text, const std::string& caption, int flags)>;

// Installs `box` and returns the one it replaces. Until one is installed (or
// after an empty one is), boxes are written to standard error as
// "caption: text".
MessageBoxFunction SetMessageBox(MessageBoxFunction box);

// Reads an entry's text by the number syntax of ParseNumber.
// - empty text: 0, no box;
// - not a number: box msgnumallowed, then 0;
// - below zero (ordered comparison: -0 and NaN are not): box
//   msgpositivenumallowed, then 0;
// - a base::Exception raised while converting or while that box is shown:
//   box msgnumallowed, then 0.
// Both boxes have the caption msginputerror and flags kErrorBoxFlags; at most
// one box is shown per call. Any other exception passes through unchanged.
double ReadNumber(std::string_view text);

}  // namespace calc
