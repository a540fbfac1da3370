// SPDX-License-Identifier: MIT
// The Win32 windows under the window layer's controls, for the backend's
// own files and for tests that drive the toolkit directly. Handles are
// passed as void* so that callers need not include <windows.h> (whose
// macros clash with the layer's names) before the layer's headers.
#pragma once

namespace forms {
class Control;
}

namespace forms::win32 {

// The control a window (an HWND) belongs to, or null.
Control* ControlOf(void* hwnd) noexcept;

// The window classes the layer registers: a top-level window of a form, a
// panel, and a picture.
inline constexpr wchar_t kFormClass[] = L"ChokecalcForm";
inline constexpr wchar_t kPanelClass[] = L"ChokecalcPanel";
inline constexpr wchar_t kPictureClass[] = L"ChokecalcPicture";

}  // namespace forms::win32
