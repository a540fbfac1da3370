// SPDX-License-Identifier: MIT
// chokecalc: turn counts for home-made chokes.
#include "app/startup.h"

int main(int argc, char** argv) {
  return app::Main(argc, argv, app::ProgramSteps());
}
