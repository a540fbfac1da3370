// SPDX-License-Identifier: MIT
// chokecalc-cli: turn counts of home-made chokes at a terminal.
#include <clocale>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/cli.h"

int main(int argc, char** argv) {
  // As the window program does; number reading ignores the locale anyway.
  std::setlocale(LC_ALL, "");
  try {
    // Arguments come in the terminal's character set; the program works in
    // UTF-8.
    std::vector<std::string> texts;
    for (int i = 1; i < argc; ++i) texts.push_back(cli::FromLocaleCharset(argv[i]));
    const std::vector<std::string_view> args(texts.begin(), texts.end());
    return cli::Run(args, std::cout, std::cerr);
  } catch (const std::exception& error) {
    std::cerr << cli::kProgramName << ": " << error.what() << '\n';
    return cli::kExitRejectedNumber;
  }
}
