// SPDX-License-Identifier: MIT
// chokecalc-cli's output on Windows. The program's text is UTF-8 throughout;
// where it goes decides how it is written:
//   - to a console window (cmd.exe, PowerShell, Windows Terminal): as
//     UTF-16 through WriteConsoleW, so every letter shows whatever the
//     console's code page;
//   - to a file or a pipe: UTF-8 without a byte-order mark, each line ended
//     with CR LF as Windows' text files are.
#pragma once

#if defined(_WIN32)

#include <windows.h>

#include <streambuf>
#include <string>

namespace cli {

class WindowsOutput : public std::streambuf {
 public:
  // `handle` is STD_OUTPUT_HANDLE's or STD_ERROR_HANDLE's; not owned.
  explicit WindowsOutput(HANDLE handle);
  ~WindowsOutput() override;
  WindowsOutput(const WindowsOutput&) = delete;
  WindowsOutput& operator=(const WindowsOutput&) = delete;

  bool IsConsole() const { return console_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  // Writes what is pending; a UTF-8 sequence cut off at the end waits for
  // its other bytes unless `all`. False when the handle refused the text.
  bool Write(bool all);

  HANDLE handle_;
  bool console_;
  bool failed_ = false;
  std::string pending_;
};

// The UTF-16 text as UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8FromWide(const wchar_t* text);

}  // namespace cli

#endif
