// SPDX-License-Identifier: MIT
// chokecalc-cli.exe started as a Windows program starts another: through
// CreateProcessW with a UTF-16 command line, its standard output going to a
// file or a pipe, its standard error to a file. What arrives there is what a
// user finds in a file they redirected the output to (cmd's ">") or what the
// next program in a pipe reads.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// chokecalc-cli.exe, where the build puts it beside this test (CMakeLists.txt).
std::wstring CliPath() {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, length);
  path.erase(path.find_last_of(L"\\/") + 1);
  for (const char c : std::string(CHOKECALC_CLI_FROM_TEST)) {
    path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  }
  return path;
}

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                    static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                      out.data(), n);
  return out;
}

// One argument quoted as CommandLineToArgvW and the C run-time read it back.
std::wstring Quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

std::string ReadAll(HANDLE handle) {
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(handle, buffer, sizeof buffer, &got, nullptr) != FALSE && got > 0) {
    bytes.append(buffer, got);
  }
  return bytes;
}

class TempFile {
 public:
  explicit TempFile(const wchar_t* prefix) {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    wchar_t name[MAX_PATH];
    GetTempFileNameW(dir, prefix, 0, name);
    path_ = name;
  }
  ~TempFile() { DeleteFileW(path_.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // A handle the child inherits, writing from the start of the file.
  HANDLE OpenForChild() const {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  std::string Bytes() const {
    HANDLE file = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "(no file)";
    std::string bytes = ReadAll(file);
    CloseHandle(file);
    return bytes;
  }

 private:
  std::wstring path_;
};

struct Result {
  DWORD status = 0xFFFFFFFF;
  std::string out;
  std::string err;
};

enum class Output { kFile, kPipe };

struct Invocation {
  explicit Invocation(std::vector<std::string> a, Output o = Output::kFile)
      : args(std::move(a)), output(o) {}
  std::vector<std::string> args;  // UTF-8, after the program's name
  Output output;
  // Variables removed from the child's environment, and ones added.
  std::vector<std::wstring> unset;
  std::vector<std::wstring> set;  // "NAME=value"
};

Invocation WithEnvironment(std::vector<std::string> args, std::vector<std::wstring> unset,
                           std::vector<std::wstring> set = {}) {
  Invocation run(std::move(args));
  run.unset = std::move(unset);
  run.set = std::move(set);
  return run;
}

std::vector<wchar_t> Environment(const Invocation& run) {
  std::vector<wchar_t> block;
  wchar_t* strings = GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1) {
    const std::wstring text = entry;
    bool keep = true;
    for (const std::wstring& name : run.unset) {
      if (_wcsnicmp(text.c_str(), (name + L"=").c_str(), name.size() + 1) == 0) keep = false;
    }
    if (keep) block.insert(block.end(), text.c_str(), text.c_str() + text.size() + 1);
  }
  FreeEnvironmentStringsW(strings);
  for (const std::wstring& entry : run.set) {
    block.insert(block.end(), entry.c_str(), entry.c_str() + entry.size() + 1);
  }
  block.push_back(L'\0');
  return block;
}

Result RunCli(const Invocation& run) {
  Result result;
  std::wstring command_line = Quoted(CliPath());
  for (const std::string& arg : run.args) command_line += L" " + Quoted(Wide(arg));

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE null_in = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr);
  TempFile out_file(L"cco");
  TempFile err_file(L"cce");
  HANDLE out = INVALID_HANDLE_VALUE;
  HANDLE pipe_read = INVALID_HANDLE_VALUE;
  if (run.output == Output::kPipe) {
    EXPECT_NE(CreatePipe(&pipe_read, &out, &inherit, 0), FALSE);
    SetHandleInformation(pipe_read, HANDLE_FLAG_INHERIT, 0);
  } else {
    out = out_file.OpenForChild();
  }
  HANDLE err = err_file.OpenForChild();

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null_in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  std::vector<wchar_t> environment = Environment(run);
  const BOOL started = CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE,
                                      CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW,
                                      environment.data(), nullptr, &startup, &process);
  CloseHandle(null_in);
  CloseHandle(out);  // the child has its own; a pipe ends when the child does
  CloseHandle(err);
  if (started == FALSE) {
    ADD_FAILURE() << "cannot start chokecalc-cli.exe: error " << GetLastError();
    if (pipe_read != INVALID_HANDLE_VALUE) CloseHandle(pipe_read);
    return result;
  }
  if (pipe_read != INVALID_HANDLE_VALUE) {
    result.out = ReadAll(pipe_read);
    CloseHandle(pipe_read);
  }
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
  GetExitCodeProcess(process.hProcess, &result.status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (run.output == Output::kFile) result.out = out_file.Bytes();
  result.err = err_file.Bytes();
  return result;
}

const std::string kEnglishExample =
    "L, \u03bcH  d = 4 mm  MLT-0.125  MLT-0.25  MLT-0.5  MLT-1  MLT-2  ferrite\r\n"
    "10           51         78        72       58     43     38       27\r\n";
const std::string kRussianExample =
    "L, \u043c\u043a\u0413\u043d  d = 4 \u043c\u043c  \u041c\u041b\u0422-0.125  "
    "\u041c\u041b\u0422-0.25  \u041c\u041b\u0422-0.5  \u041c\u041b\u0422-1  \u041c\u041b\u0422-2  "
    "\u0444\u0435\u0440\u0440\u0438\u0442\u0435\r\n"
    "10             51         78        72       58     43     38       27\r\n"
    "100           160        245       226      185    136    119       85\r\n";
const std::string kInputError =
    "\u041e\u0448\u0438\u0431\u043a\u0430 \u0432\u0432\u043e\u0434\u0430";
const std::string kNumAllowed =
    "\u0414\u043e\u043f\u0443\u0441\u0442\u0438\u043c\u044b \u043b\u0438\u0448\u044c "
    "\u0447\u0438\u0441\u043b\u0430!";
const std::string kUsage =
    "usage: chokecalc-cli [-d DIAMETER] [--lang ru|en] [--json] [--] L [L ...]\r\n";

TEST(CliExe, TheWorkedExample) {
  const Result result = RunCli(Invocation({"--lang", "en", "-d", "4", "10"}));
  EXPECT_EQ(result.status, 0u);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, kEnglishExample);
}

// Redirected, the Russian table is UTF-8 without a byte-order mark, lines
// ended with CR LF; a pipe gets the same bytes as a file.
TEST(CliExe, RussianTableRedirectedIsUtf8) {
  for (const Output output : {Output::kFile, Output::kPipe}) {
    const Result result = RunCli(Invocation({"--lang", "ru", "-d", "4", "10", "100"}, output));
    EXPECT_EQ(result.status, 0u);
    EXPECT_EQ(result.out, kRussianExample) << (output == Output::kPipe ? "pipe" : "file");
  }
}

// Arguments come from the UTF-16 command line: Cyrillic ones arrive whole
// (no ANSI code page has to hold them) and come back in the messages.
TEST(CliExe, CyrillicArgumentsAndMessages) {
  const std::string mm = "4\u043c\u043c";
  const std::string word = "\u0444\u0435\u0440\u0440";
  const Result result = RunCli(Invocation({"--lang", "ru", "-d", mm, "--", "10", word}));
  EXPECT_EQ(result.status, 1u);
  EXPECT_EQ(result.err, "chokecalc-cli: d \"" + mm + "\": " + kInputError + ": " + kNumAllowed +
                            "\r\nchokecalc-cli: L \"" + word + "\": " + kInputError + ": " +
                            kNumAllowed + "\r\n");
  EXPECT_TRUE(result.out.starts_with("L, \u043c\u043a\u0413\u043d  d = " + mm + " \u043c\u043c  "))
      << result.out;
  EXPECT_NE(result.out.find("\r\n" + word + "              0          0"), std::string::npos)
      << result.out;
}

TEST(CliExe, Json) {
  const Result result = RunCli(Invocation({"--json", "-d", "4", "10"}, Output::kPipe));
  EXPECT_EQ(result.status, 0u);
  EXPECT_EQ(result.out,
            "{\r\n"
            "  \"diameter\": {\"input\": \"4\", \"mm\": 4, \"accepted\": true},\r\n"
            "  \"inductances\": [\r\n"
            "    {\"input\": \"10\", \"uH\": 10, \"accepted\": true, \"turns\": {\"own\": \"51\", "
            "\"MLT-0.125\": \"78\", \"MLT-0.25\": \"72\", \"MLT-0.5\": \"58\", \"MLT-1\": \"43\", "
            "\"MLT-2\": \"38\", \"ferrite\": \"27\"}}\r\n"
            "  ]\r\n"
            "}\r\n");
  // Russian words in JSON are UTF-8 too, in any language.
  const Result russian = RunCli(Invocation({"--json", "--lang", "ru", "--", "\u043c"}));
  EXPECT_EQ(russian.status, 1u);
  EXPECT_NE(russian.out.find("{\"input\": \"\u043c\", \"uH\": 0, \"accepted\": false"),
            std::string::npos)
      << russian.out;
}

TEST(CliExe, ExitStatusesAndHelp) {
  const Result usage = RunCli(Invocation({"--bogus", "10"}));
  EXPECT_EQ(usage.status, 2u);
  EXPECT_EQ(usage.out, "");
  EXPECT_EQ(usage.err, "chokecalc-cli: unknown option \"--bogus\"\r\n" + kUsage);
  const Result none = RunCli(Invocation({}));
  EXPECT_EQ(none.status, 2u);
  const Result help = RunCli(Invocation({"--help"}));
  EXPECT_EQ(help.status, 0u);
  EXPECT_TRUE(help.out.starts_with(kUsage)) << help.out;
  // It says how it writes on Windows.
  EXPECT_NE(help.out.find("UTF-8 without a byte-order\r\nmark"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("In a console window"), std::string::npos) << help.out;
}

// Without LC_ALL, LC_MESSAGES or LANG the language is Windows' display
// language; one of them, as a Unix-like shell on Windows sets, wins.
TEST(CliExe, LanguageOfWindowsUnlessTheEnvironmentNamesOne) {
  const std::vector<std::wstring> locale_variables = {L"LC_ALL", L"LC_MESSAGES", L"LANG"};
  const bool russian_windows = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN;
  const Result windows = RunCli(WithEnvironment({"10"}, locale_variables));
  EXPECT_EQ(windows.status, 0u);
  EXPECT_TRUE(
      windows.out.starts_with(russian_windows ? "L, \u043c\u043a\u0413\u043d" : "L, \u03bcH"))
      << windows.out;
  const Result lang = RunCli(WithEnvironment({"10"}, locale_variables, {L"LANG=ru_RU.UTF-8"}));
  EXPECT_TRUE(lang.out.starts_with("L, \u043c\u043a\u0413\u043d")) << lang.out;
  const Result c = RunCli(WithEnvironment({"10"}, locale_variables, {L"LC_ALL=C"}));
  EXPECT_TRUE(c.out.starts_with("L, \u03bcH")) << c.out;
}

// The two runs of this suite (CMakeLists.txt) are under Windows in Russian
// and in English, which Wine takes from the locale it starts in: the test
// above meets both.
TEST(CliExe, RunsUnderTheDisplayLanguageAsked) {
  const char* locale = std::getenv("LC_ALL");
  if (locale == nullptr) GTEST_SKIP() << "LC_ALL not set";
  const bool russian = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN;
  EXPECT_EQ(russian, std::string(locale).starts_with("ru_")) << locale;
}

}  // namespace
