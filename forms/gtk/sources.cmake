# SPDX-License-Identifier: MIT
# The GTK backend's sources shared by GTK+ 2 and GTK 3 (forms/gtk2/,
# forms/gtk3/ each build them against their own toolkit).
set(FORMS_GTK_SHARED_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/gtk_compat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/peers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toolkit.cpp
)
