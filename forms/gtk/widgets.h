// SPDX-License-Identifier: MIT
// The GTK widgets (GTK+ 2 or GTK 3) under the window layer's controls, for the backend's
// own files and for tests that drive the toolkit directly.
#pragma once

#include <gtk/gtk.h>

namespace forms {
class Control;
}

namespace forms::gtk {

// The control's widget (the GtkWindow for a window).
GtkWidget* WidgetOf(const Control& control) noexcept;
inline GtkWidget* WidgetOf(const Control* control) noexcept {
  return control != nullptr ? WidgetOf(*control) : nullptr;
}
// The fixed-position container a control's children sit on: the window's
// client area, or a panel itself.
GtkWidget* ClientWidgetOf(const Control& control) noexcept;
inline GtkWidget* ClientWidgetOf(const Control* control) noexcept {
  return control != nullptr ? ClientWidgetOf(*control) : nullptr;
}
// The control a widget belongs to, or null.
Control* ControlOf(GtkWidget* widget) noexcept;

// The input method context an entry's typed text comes through (a
// GtkIMMulticontext), or null for a widget that is no entry of the layer.
GtkIMContext* EntryInputMethod(GtkWidget* entry) noexcept;

// The application icon every window but a dialog's frame carries, or null.
GdkPixbuf* ApplicationIcon() noexcept;
// The same icon at every size the program has it (1x, then 2x), as windows
// carry it; null when there is none.
GList* ApplicationIcons() noexcept;

}  // namespace forms::gtk
