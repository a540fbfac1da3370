// SPDX-License-Identifier: MIT
// chokecalc-cli: turn counts of home-made chokes at a terminal.
#include <clocale>
#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

#include "app/cli/cli.h"

int main(int argc, char** argv) {
  // As the window program does; number reading ignores the locale anyway.
  std::setlocale(LC_ALL, "");
  try {
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return cli::Run(args, std::cout, std::cerr);
  } catch (const std::exception& error) {
    std::cerr << cli::kProgramName << ": " << error.what() << '\n';
    return cli::kExitRejectedNumber;
  }
}
