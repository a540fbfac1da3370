// SPDX-License-Identifier: MIT
// chokecalc: turn counts for home-made chokes.
#include "app/startup.h"

#ifdef _WIN32
#include <string>
#include <vector>

// after the program's headers: its macros would rename their names
#include <windows.h>

// Windows hands a program its command line in UTF-16; the program's text is
// UTF-8 throughout.
int wmain(int argc, wchar_t** wargv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wargv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(size > 0 ? static_cast<std::size_t>(size - 1) : 0U, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, wargv[i], -1, arg.data(), size, nullptr, nullptr);
    args.push_back(std::move(arg));
  }
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  char** argv_data = argv.data();
  return app::Main(argc, argv_data, app::ProgramSteps());
}
#else
#include <glib.h>

int main(int argc, char** argv) {
  // The program is chokecalc whatever name it is installed under (the
  // packages install it as chokecalc-gtk3 or chokecalc-gtk2 behind the
  // chokecalc command): its windows' class, which the desktop ties to the
  // menu entry, is "Chokecalc" either way.
  g_set_prgname("chokecalc");
  return app::Main(argc, argv, app::ProgramSteps());
}
#endif
