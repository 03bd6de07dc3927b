// Checks the documents users read against the programs: each walkthrough of the sort must be of
// its sample run, each package name must carry the project's version, and the facts readers act
// on (a command to type, a file to open, a count, a status) must hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "sort_ascending.hpp"

namespace {

using Values = std::array<int, value_count>;

const std::string readme_md = SOURCE_DIR "/README.md";
const std::string windows_readme = SOURCE_DIR "/packaging/windows/README.txt";
const std::string man_page = SOURCE_DIR "/packaging/sortdemo.1";
const std::string passes_man_page = SOURCE_DIR "/packaging/sortdemo-passes.1";
const std::string debian_copyright = SOURCE_DIR "/packaging/debian/copyright";
const std::string debian_changelog = SOURCE_DIR "/packaging/debian/changelog";

std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Columns a line takes in a terminal or Notepad: a character of three or more bytes in UTF-8 (all
// the Chinese these documents hold, and its full-width punctuation) takes two.
std::size_t columns(const std::string& text) {
  std::size_t count = 0;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) count += byte >= 0xE0 ? 2 : 1;
  }
  return count;
}

// The ten values of a line that holds nothing else (but indentation and trailing spaces).
std::optional<Values> values_of(const std::string& line) {
  static const std::regex ten_values(R"(\s*((?:(?:[1-9][0-9]?|100) +){9}(?:[1-9][0-9]?|100)) *)");
  std::smatch match;
  if (!std::regex_match(line, match, ten_values)) return {};
  Values values{};
  std::istringstream in(match[1].str());
  for (int& value : values) in >> value;
  return values;
}

// The walkthroughs themselves are sortdemo-passes' output, as the documents' runner and the
// Windows tests check; here, that each is of its document's sample run, as the text says.
TEST(Documents, WalkThroughTheSortOfTheirSampleRun) {
  struct Document {
    std::string path;
    std::size_t walkthroughs;  // the zip's README shows one in each language
  };
  static const std::regex walkthrough_command(R"((?:^|[ >])sortdemo-passes((?: -?[0-9]+){10}))");
  for (const Document& document : std::vector<Document>{{readme_md, 1}, {windows_readme, 2}}) {
    SCOPED_TRACE(document.path);
    // The sample run: its first line of ten values is the drawn list, the next one the sorted.
    std::vector<Values> listed;
    std::vector<Values> walked_through;
    for (const std::string& line : lines_of(document.path)) {
      if (const std::optional<Values> values = values_of(line)) listed.push_back(*values);
      std::smatch command;
      if (std::regex_search(line, command, walkthrough_command)) {
        Values values{};
        std::istringstream in(command[1].str());
        for (int& value : values) in >> value;
        walked_through.push_back(values);
      }
    }
    ASSERT_GE(listed.size(), 2u) << "no sample run";
    Values sorted = listed[0];
    sort_ascending(sorted);
    EXPECT_EQ(listed[1], sorted) << "the sample's second listing is not its first sorted";
    EXPECT_EQ(walked_through, std::vector<Values>(document.walkthroughs, listed[0]))
        << "the walkthroughs are not of the sample run";
  }
}

TEST(Readme, NamesThePackagesWithTheProjectsVersion) {
  static const std::regex versioned_name(R"(sortdemo[-_ ]([0-9]+(?:\.[0-9]+)+))");
  std::string wrong;
  for (const std::string& path : {readme_md, windows_readme, man_page, passes_man_page}) {
    const std::vector<std::string> lines = lines_of(path);
    for (std::size_t number = 0; number < lines.size(); ++number) {
      const std::string& line = lines[number];
      for (std::sregex_iterator name(line.begin(), line.end(), versioned_name), end; name != end;
           ++name) {
        if ((*name)[1] != PROJECT_VERSION) {
          wrong += path + ":" + std::to_string(number + 1) + ": " + line + "\n";
        }
      }
    }
  }
  EXPECT_EQ(wrong, "") << "these lines name another version than " << PROJECT_VERSION;
}

// Windows users open the zip's README in Notepad: it says it is UTF-8 with a byte order mark
// (Notepad before Windows 10 1903 would take it for the ANSI code page), its lines fit a window
// of 80 columns, and it shows the headings as the console on code page 950 shows them.
TEST(WindowsReadme, OpensInNotepadAsWritten) {
  const std::vector<std::string> lines = lines_of(windows_readme);
  ASSERT_FALSE(lines.empty()) << "cannot read " << windows_readme;
  EXPECT_EQ(lines[0].substr(0, 3), "\xEF\xBB\xBF") << "no byte order mark";
  std::string text;
  for (std::size_t number = 0; number < lines.size(); ++number) {
    const std::string shown = number == 0 ? lines[0].substr(3) : lines[number];
    EXPECT_LE(columns(shown), 78u) << "line " << number + 1 << ": " << shown;
    EXPECT_EQ(lines[number].find('\r'), std::string::npos)
        << "line " << number + 1 << " ends in CR LF here; the build writes those";
    text += lines[number] + "\n";
  }
  for (const char* heading : {"排序前...", "由小到大排序後..."}) {
    EXPECT_NE(text.find(heading), std::string::npos) << "no heading " << heading;
  }
}

// The lines of the section NAME of the man page at `path`, up to the next section.
std::vector<std::string> man_section(const std::string& path, const std::string& name) {
  const std::vector<std::string> lines = lines_of(path);
  auto line = std::find(lines.begin(), lines.end(), ".SH " + name);
  std::vector<std::string> section;
  if (line == lines.end()) return section;
  for (++line; line != lines.end() && line->rfind(".SH ", 0) != 0; ++line) section.push_back(*line);
  return section;
}

TEST(Documents, StateTheFactsReadersActOn) {
  const std::string comparisons = std::to_string(value_count * (value_count - 1) / 2);
  // Each line of the document that `picks` finds must match `says` whole, and there is one.
  struct Fact {
    std::string path;
    std::string what;
    std::string picks;
    std::string says;
  };
  const std::vector<Fact> facts = {
      {windows_readme, "certutil prints the SHA-256 that the .sha256 file holds",
       "certutil -hashfile",
       R"(\s*certutil -hashfile sortdemo-)" PROJECT_VERSION R"(-win32\.zip SHA256)"},
      {readme_md, "the comparisons of the nine passes", "comparisons make",
       ".*comparisons make " + comparisons + ",.*"},
      {windows_readme, "the comparisons of the nine passes", "comparisons make",
       ".*comparisons make " + comparisons + ",.*"},
      {windows_readme, "the comparisons of the nine passes, in Chinese", "次比較",
       ".*次比較，一共 " + comparisons + " 次.*"},
      {man_page, "the shell that PAUSE is handed to", "/bin/", R"(\.BR /bin/sh ,)"},
      {debian_copyright, "the copyright format", "^Format:",
       "Format: https://www\\.debian\\.org/doc/packaging-manuals/copyright-format/1\\.0/"},
      {debian_changelog, "the release this version is for", R"(^sortdemo \()",
       R"(sortdemo \()" PROJECT_VERSION R"(\) unstable; urgency=medium)"},
  };
  for (const Fact& fact : facts) {
    SCOPED_TRACE(fact.path + ": " + fact.what);
    const std::regex picks(fact.picks);
    const std::regex says(fact.says);
    int picked = 0;
    for (const std::string& line : lines_of(fact.path)) {
      if (!std::regex_search(line, picks)) continue;
      ++picked;
      EXPECT_TRUE(std::regex_match(line, says)) << line;
    }
    EXPECT_GT(picked, 0) << "no line says it";
  }
}

// A Windows user opens or runs only what the zip holds, or Windows' own command interpreter.
TEST(WindowsReadme, NamesOnlyTheFilesUsersHave) {
  static const std::regex file_name(R"([\w.-]+\.(cmd|exe|txt)\b)");
  const std::vector<std::string> there = {"run-sortdemo.cmd", "sortdemo.exe", "sortdemo-passes.exe",
                                          "README.txt",       "LICENSE.txt",  "cmd.exe"};
  for (const std::string& line : lines_of(windows_readme)) {
    for (std::sregex_iterator name(line.begin(), line.end(), file_name), end; name != end; ++name) {
      EXPECT_NE(std::find(there.begin(), there.end(), name->str()), there.end())
          << name->str() << " in: " << line;
    }
  }
}

// Each man page's synopsis and exit statuses are its program's: sortdemo takes nothing and ends
// with 0 or 1; sortdemo-passes takes ten numbers, and refuses others with 2.
TEST(ManPage, ShowsTheProgramsUsageAndStatuses) {
  struct Page {
    std::string path;
    std::vector<std::string> synopsis;
    std::vector<std::string> statuses;
  };
  for (const Page& page :
       std::vector<Page>{{man_page, {".B sortdemo"}, {".B 0", ".B 1"}},
                         {passes_man_page,
                          {".B sortdemo-passes", ".I n1 n2 n3 n4 n5 n6 n7 n8 n9 n10"},
                          {".B 0", ".B 1", ".B 2"}}}) {
    SCOPED_TRACE(page.path);
    EXPECT_EQ(man_section(page.path, "SYNOPSIS"), page.synopsis);
    const std::vector<std::string> exit_status = man_section(page.path, "EXIT STATUS");
    std::vector<std::string> tags;
    for (std::size_t i = 0; i + 1 < exit_status.size(); ++i) {
      if (exit_status[i] == ".TP") tags.push_back(exit_status[i + 1]);
    }
    EXPECT_EQ(tags, page.statuses);
  }
}

}  // namespace
