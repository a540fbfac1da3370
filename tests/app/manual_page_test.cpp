// SPDX-License-Identifier: MIT
// The manual page's EXIT STATUS section against the program's own status
// constants: every status the program ends with is listed, with the cases
// that give it, and the page lists no other.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "app/startup.h"
#include "forms/application.h"

namespace {

// The EXIT STATUS section of a man(7) page: status -> its paragraph, with
// the roff requests' words kept and their names, escapes' backslashes and
// line breaks dropped.
std::map<int, std::string> ExitStatuses(const std::string& page) {
  std::map<int, std::string> statuses;
  std::istringstream in(page);
  std::string line;
  bool in_section = false;
  bool expect_status = false;
  int current = -1;
  while (std::getline(in, line)) {
    if (line.rfind(".SH", 0) == 0) {
      in_section = line == ".SH EXIT STATUS";
      continue;
    }
    if (!in_section) continue;
    if (line == ".TP") {
      expect_status = true;
      continue;
    }
    std::string words = line;
    if (!words.empty() && words[0] == '.') {
      std::size_t space = words.find(' ');
      words = space == std::string::npos ? "" : words.substr(space + 1);
    }
    std::string plain;
    for (char c : words) {
      if (c != '\\') plain += c;
    }
    if (expect_status) {
      expect_status = false;
      current = std::stoi(plain);
      EXPECT_EQ(statuses.count(current), 0u) << "status " << current << " listed twice";
      statuses[current];
      continue;
    }
    if (current >= 0) statuses[current] += plain + " ";
  }
  return statuses;
}

std::string ReadFile(const char* path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(ManualPage, ExitStatusSectionMatchesTheProgramsStatuses) {
  std::string page = ReadFile(CHOKECALC_MAN_PAGE);
  ASSERT_FALSE(page.empty()) << CHOKECALC_MAN_PAGE;
  std::map<int, std::string> statuses = ExitStatuses(page);

  std::set<int> listed;
  for (const auto& [status, text] : statuses) listed.insert(status);
  // The toolkit's status for a display it cannot open is 1, the same
  // number as Abort's, and is told in that entry.
  EXPECT_EQ(listed, (std::set<int>{app::kNormalExitStatus, forms::kAbortExitStatus,
                                   app::kStartupFailureStatus}));

  const std::string& normal = statuses[app::kNormalExitStatus];
  EXPECT_NE(normal.find("closed"), std::string::npos) << normal;
  EXPECT_EQ(normal.find("Abort"), std::string::npos) << normal;

  const std::string& aborted = statuses[forms::kAbortExitStatus];
  EXPECT_NE(aborted.find("Abort"), std::string::npos) << aborted;
  EXPECT_NE(aborted.find("while an error report was open"), std::string::npos) << aborted;
  EXPECT_NE(aborted.find("display"), std::string::npos) << aborted;

  const std::string& startup = statuses[app::kStartupFailureStatus];
  EXPECT_NE(startup.find("start-up"), std::string::npos) << startup;
  EXPECT_NE(startup.find("whichever button"), std::string::npos) << startup;
}

}  // namespace
