// SPDX-License-Identifier: MIT
// chokecalc: turn counts for home-made chokes.
#include <glib.h>

#include "app/startup.h"

int main(int argc, char** argv) {
  // The program is chokecalc whatever name it is installed under (the
  // packages install it as chokecalc-gtk3 or chokecalc-gtk2 behind the
  // chokecalc command): its windows' class, which the desktop ties to the
  // menu entry, is "Chokecalc" either way.
  g_set_prgname("chokecalc");
  return app::Main(argc, argv, app::ProgramSteps());
}
