// SPDX-License-Identifier: MIT
#include "app/cli/windows_output.h"

#if defined(_WIN32)

#include <cwchar>

namespace cli {
namespace {

// Collects UTF-8 text in `pending_` and passes it on as UTF-16 to a console or as bytes with CR LF
// line ends to a file or pipe. The stream gets no put area, so single characters arrive in
// overflow and longer runs in xsputn; both append, and write once this many bytes are waiting. A
// flush or the destructor writes sooner. The first refused write sets `failed_`, after which
// further writes report failure and the stream turns bad.
constexpr std::size_t kWriteAt = 4096;

bool IsConsoleHandle(HANDLE handle) {
  DWORD mode = 0;
  // Other character devices exist besides consoles, so the file type alone does not decide;
  // GetConsoleMode succeeds on console handles.
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode) != FALSE;
}

// How many bytes at the start of `text` end with a whole UTF-8 sequence: a
// lead byte at the end whose continuation bytes have not come yet is left.
std::size_t WholeSequences(const std::string& text) {
  const std::size_t size = text.size();
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(text[size - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    std::size_t length = 1;
    if (byte >= 0xF0) {
      length = 4;
    } else if (byte >= 0xE0) {
      length = 3;
    } else if (byte >= 0xC0) {
      length = 2;
    }
    // With "a" and a lone 0xD0 at the end, `back` is 1 and the lead byte calls for 2, so 1 is
    // returned and 0xD0 waits. Once its second byte is there, `back` is 2 and the whole size is
    // returned.
    return length > back ? size - back : size;
  }
  return size;
}

bool WriteAllBytes(HANDLE handle, const char* data, std::size_t size) {
  while (size > 0) {
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    // WriteFile may take less than it was offered, hence the loop; success with nothing written
    // counts as failure, or the loop would not end.
    if (WriteFile(handle, data, chunk, &written, nullptr) == FALSE || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

bool WriteConsoleText(HANDLE handle, const std::string& utf8) {
  if (utf8.empty()) return true;
  // Bytes that are not UTF-8 become U+FFFD (no MB_ERR_INVALID_CHARS).
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (length <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  const wchar_t* at = wide.data();
  std::size_t left = wide.size();
  while (left > 0) {
    // Consoles take limited pieces at a time.
    const DWORD chunk = left > 8192 ? 8192 : static_cast<DWORD>(left);
    DWORD written = 0;
    if (WriteConsoleW(handle, at, chunk, &written, nullptr) == FALSE || written == 0) return false;
    at += written;
    left -= written;
  }
  return true;
}

}  // namespace

WindowsOutput::WindowsOutput(HANDLE handle) : handle_(handle), console_(IsConsoleHandle(handle)) {}

WindowsOutput::~WindowsOutput() {
  Write(true);
}

WindowsOutput::int_type WindowsOutput::overflow(int_type c) {
  // An eof argument carries no character to store; not_eof turns it into a value that means
  // success.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  pending_ += traits_type::to_char_type(c);
  if (pending_.size() >= kWriteAt && !Write(false)) return traits_type::eof();
  return c;
}

std::streamsize WindowsOutput::xsputn(const char* s, std::streamsize n) {
  pending_.append(s, static_cast<std::size_t>(n));
  if (pending_.size() >= kWriteAt && !Write(false)) return 0;
  return n;
}

int WindowsOutput::sync() {
  return Write(false) ? 0 : -1;
}

bool WindowsOutput::Write(bool all) {
  if (failed_) return false;
  const std::size_t ready = all ? pending_.size() : WholeSequences(pending_);
  // Taken out of `pending_` before writing, so text that was refused is not sent a second time.
  std::string text = pending_.substr(0, ready);
  pending_.erase(0, ready);
  bool ok = true;
  if (console_) {
    ok = WriteConsoleText(handle_, text);
  } else {
    std::string lines;
    lines.reserve(text.size() + text.size() / 16);
    for (char c : text) {
      if (c == '\n') lines += '\r';
      lines += c;
    }
    ok = WriteAllBytes(handle_, lines.data(), lines.size());
  }
  if (!ok) failed_ = true;
  return ok;
}

std::string Utf8FromWide(const wchar_t* text) {
  // Passing the length explicitly keeps the terminating zero out of the converted size.
  const std::size_t size = std::wcslen(text);
  if (size == 0) return {};
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(size), nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(size), out.data(), length, nullptr,
                      nullptr);
  return out;
}

}  // namespace cli

#endif
