// SPDX-License-Identifier: MIT
// Flags and results of the application's modal message box: buttons in the
// low nibble of the flags, the icon in the next.
#pragma once

namespace base {

inline constexpr int MB_OK = 0x00;
inline constexpr int MB_OKCANCEL = 0x01;
inline constexpr int MB_ICONERROR = 0x10;
inline constexpr int MB_ICONQUESTION = 0x20;
inline constexpr int MB_ICONWARNING = 0x30;
inline constexpr int MB_ICONINFORMATION = 0x40;

// Results.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

}  // namespace base
