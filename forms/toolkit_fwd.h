// SPDX-License-Identifier: MIT
// The toolkit's widget type, named without including the toolkit, so that
// windows outside forms/ can hand widgets to tests without seeing GTK.
#pragma once

extern "C" {
typedef struct _GtkWidget GtkWidget;
}
