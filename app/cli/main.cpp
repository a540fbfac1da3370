// SPDX-License-Identifier: MIT
// chokecalc-cli: turn counts of home-made chokes at a terminal.
#include <clocale>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/cli.h"

#if defined(_WIN32)
#include "app/cli/windows_output.h"

// The arguments as the user typed them, from the UTF-16 command line (the
// narrow one would hold only what the ANSI code page has).
int wmain(int argc, wchar_t** argv) {
  std::setlocale(LC_ALL, "");
  cli::WindowsOutput out_buffer(GetStdHandle(STD_OUTPUT_HANDLE));
  cli::WindowsOutput err_buffer(GetStdHandle(STD_ERROR_HANDLE));
  std::ostream out(&out_buffer);
  std::ostream err(&err_buffer);
  // As std::cerr: each message goes out at once, before the table that
  // follows it on a console.
  err.setf(std::ios::unitbuf);
  try {
    std::vector<std::string> texts;
    for (int i = 1; i < argc; ++i) texts.push_back(cli::Utf8FromWide(argv[i]));
    const std::vector<std::string_view> args(texts.begin(), texts.end());
    return cli::Run(args, out, err);
  } catch (const std::exception& error) {
    err << cli::kProgramName << ": " << error.what() << '\n';
    return cli::kExitRejectedNumber;
  }
}

#else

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

#endif
