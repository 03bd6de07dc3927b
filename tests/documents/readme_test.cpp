// Checks the documents users read against the programs: each sample run must be one its platform
// draws in the second it names, each walkthrough of the sort must be of it, each package name must
// carry the project's version, and the facts readers act on (a command to type, a file to open, a
// count, a status) must hold.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "numbers.hpp"
#include "sort_ascending.hpp"

namespace {

using Values = std::array<int, value_count>;

const std::string readme_md = SOURCE_DIR "/README.md";
const std::string windows_readme = SOURCE_DIR "/packaging/windows/README.txt";
const std::string man_page = SOURCE_DIR "/packaging/sortdemo.1";
const std::string passes_man_page = SOURCE_DIR "/packaging/sortdemo-passes.1";
const std::string launcher_man_page = SOURCE_DIR "/packaging/run-sortdemo.1";
const std::string chinese_man_pages = SOURCE_DIR "/packaging/zh_TW";
const std::string chinese_readme = SOURCE_DIR "/README.zh-TW.md";
const std::string linux_launcher = SOURCE_DIR "/packaging/run-sortdemo.sh";
const std::string debian_copyright = SOURCE_DIR "/packaging/debian/copyright";
const std::string debian_changelog = SOURCE_DIR "/packaging/debian/changelog";
const std::string windows_words = SOURCE_DIR "/tests/fixtures/windows-words.txt";
const std::string headings_fixture = SOURCE_DIR "/tests/fixtures/headings.big5";
const std::string launcher = SOURCE_DIR "/src/run-sortdemo.cmd";
const std::string launcher_fixture = SOURCE_DIR "/tests/fixtures/launcher-not-found.big5";
const std::string cannot_start_fixture = SOURCE_DIR "/tests/fixtures/launcher-cannot-start.big5";
const std::string licence = SOURCE_DIR "/LICENSE";

std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string utf8_of_big5(std::string big5) {
  std::string utf8(big5.size() * 2, '\0');
  iconv_t big5_to_utf8 = iconv_open("UTF-8", "BIG5");
  char* in = big5.data();
  char* out = utf8.data();
  std::size_t in_left = big5.size();
  std::size_t out_left = utf8.size();
  if (iconv(big5_to_utf8, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1)) {
    ADD_FAILURE() << "not Big5: " << big5;
  }
  iconv_close(big5_to_utf8);
  utf8.resize(utf8.size() - out_left);
  return utf8;
}

// The two headings the program writes (lines 1 and 3 of a run), in the UTF-8 that the documents
// are written in: every place that shows them is checked against the program itself, the
// contract's fixture included, so that a heading changed in the source names each stale place.
const std::vector<std::string>& headings() {
  static const std::vector<std::string> written = [] {
    std::vector<std::string> lines;
    if (std::FILE* run = popen("'" SORTDEMO_PROGRAM "' </dev/null 2>/dev/null", "r")) {
      std::string out;
      char buffer[256];
      for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, run)) > 0;) {
        out.append(buffer, got);
      }
      pclose(run);
      std::istringstream listing(out);
      for (std::string line; std::getline(listing, line);) lines.push_back(utf8_of_big5(line));
    }
    if (lines.size() < 4) {
      ADD_FAILURE() << SORTDEMO_PROGRAM " did not write its four lines";
      return std::vector<std::string>{"", ""};
    }
    return std::vector<std::string>{lines[0], lines[2]};
  }();
  return written;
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

// The values a run started in `second` draws with glibc, which the Linux programs link
// statically, as this test does: its own rand, seeded the same way.
Values drawn_by_glibc(std::time_t second) {
  std::srand(static_cast<unsigned>(second));
  Values values{};
  for (int& value : values) value = std::rand() % 100 + 1;
  return values;
}

// The values a run started in `second` draws on Windows, with msvcrt.dll's rand: a linear
// congruential generator whose state is the seed, each call giving bits 16 to 30 of the next state.
Values drawn_by_msvcrt(std::time_t second) {
  std::uint32_t state = static_cast<std::uint32_t>(second);
  Values values{};
  for (int& value : values) {
    state = state * 214013u + 2531011u;
    value = static_cast<int>((state >> 16) & 0x7fff) % 100 + 1;
  }
  return values;
}

// A second a document says a sample run started in, as the reader's clock showed it: in UTC,
// "2026-12-20 03:28:59 UTC", or in a time zone ahead of it, "2026-12-20 11:28:59（UTC+8）".
struct Stamp {
  std::time_t second;
  int hours_ahead_of_utc;
};

std::vector<Stamp> stamps_in(const std::vector<std::string>& lines) {
  static const std::regex stamp(
      R"(([0-9]{4})-([0-9]{2})-([0-9]{2}) ([0-9]{2}):([0-9]{2}):([0-9]{2})(?: |（| \()UTC)"
      R"(([+-][0-9]{1,2})?)");
  std::vector<Stamp> stamps;
  for (const std::string& line : lines) {
    for (std::sregex_iterator match(line.begin(), line.end(), stamp), end; match != end; ++match) {
      std::tm clock{};
      clock.tm_year = std::stoi((*match)[1]) - 1900;
      clock.tm_mon = std::stoi((*match)[2]) - 1;
      clock.tm_mday = std::stoi((*match)[3]);
      clock.tm_hour = std::stoi((*match)[4]);
      clock.tm_min = std::stoi((*match)[5]);
      clock.tm_sec = std::stoi((*match)[6]);
      const int ahead = (*match)[7].matched ? std::stoi((*match)[7]) : 0;
      stamps.push_back({timegm(&clock) - ahead * 3600, ahead});
    }
  }
  return stamps;
}

std::string zone_named(int hours_ahead_of_utc) {
  if (hours_ahead_of_utc == 0) return "UTC";
  return (hours_ahead_of_utc > 0 ? "UTC+" : "UTC") + std::to_string(hours_ahead_of_utc);
}

// Each document's sample run is one its platform's program gives: the values its runtime's rand
// draws for the second the document names, then those values sorted. The walkthroughs themselves
// are sortdemo-passes' output, as the documents' runner and the Windows tests check; here, that
// each is of its document's sample run, as the text says.
TEST(Documents, WalkThroughTheSortOfTheirSampleRun) {
  struct Document {
    std::string path;
    Values (*drawn_in)(std::time_t second);
    std::size_t samples;  // the zip's README shows its run, and walks through it, in each language
    // The zones each sample names its second in, in order: the reader's own time first.
    std::vector<int> hours_ahead_of_utc;
  };
  static const std::regex walkthrough_command(R"((?:^|[ >])sortdemo-passes((?: -?[0-9]+){10}))");
  // Taiwan's teachers read the zip's README by their own clock, with UTC beside it.
  for (const Document& document : std::vector<Document>{
           {readme_md, drawn_by_glibc, 1, {0}}, {windows_readme, drawn_by_msvcrt, 2, {8, 0}}}) {
    SCOPED_TRACE(document.path);
    const std::vector<std::string> lines = lines_of(document.path);
    // A sample run: its first line of ten values is the drawn list, the next one the sorted.
    std::vector<Values> listed;
    std::vector<Values> walked_through;
    for (const std::string& line : lines) {
      if (const std::optional<Values> values = values_of(line)) listed.push_back(*values);
      std::smatch command;
      if (std::regex_search(line, command, walkthrough_command)) {
        Values values{};
        std::istringstream in(command[1].str());
        for (int& value : values) in >> value;
        walked_through.push_back(values);
      }
    }
    ASSERT_EQ(listed.size(), 2 * document.samples) << "not " << document.samples << " sample runs";
    const std::vector<Stamp> stamps = stamps_in(lines);
    const std::size_t zones = document.hours_ahead_of_utc.size();
    std::string named_as;
    for (const int zone : document.hours_ahead_of_utc) named_as += " " + zone_named(zone);
    ASSERT_EQ(stamps.size(), document.samples * zones)
        << "a sample run without the second it started in, as YYYY-MM-DD HH:MM:SS in" << named_as;
    for (std::size_t sample = 0; sample < document.samples; ++sample) {
      SCOPED_TRACE("sample run " + std::to_string(sample + 1));
      const std::time_t second = stamps[sample * zones].second;
      for (std::size_t zone = 0; zone < zones; ++zone) {
        const Stamp& named = stamps[sample * zones + zone];
        EXPECT_EQ(named.hours_ahead_of_utc, document.hours_ahead_of_utc[zone])
            << "the sample's second is named in " << zone_named(named.hours_ahead_of_utc)
            << ", not in" << named_as << ", in that order";
        EXPECT_EQ(named.second, second)
            << "the sample's second in " << zone_named(named.hours_ahead_of_utc) << " is another";
      }
      const Values& drawn = listed[2 * sample];
      EXPECT_EQ(drawn, document.drawn_in(second))
          << "not what this platform's rand draws in the second named";
      Values sorted = drawn;
      sort_ascending(sorted);
      EXPECT_EQ(listed[2 * sample + 1], sorted)
          << "the sample's second listing is not its first sorted";
    }
    EXPECT_EQ(walked_through, std::vector<Values>(document.samples, listed[0]))
        << "the walkthroughs are not of the sample run";
  }
}

TEST(Readme, NamesThePackagesWithTheProjectsVersion) {
  static const std::regex versioned_name(R"(sortdemo[-_ ]([0-9]+(?:\.[0-9]+)+))");
  std::string wrong;
  for (const std::string& path :
       {readme_md, windows_readme, man_page, passes_man_page, launcher_man_page, chinese_readme,
        chinese_man_pages + "/sortdemo.1", chinese_man_pages + "/run-sortdemo.1"}) {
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
// (Notepad before Windows 10 1903 would take it for the ANSI code page), and it shows the headings
// as the console on code page 950 shows them. That its lines fit a window of 80 columns is held,
// as every file's width is, by its max_line_length in .editorconfig.
TEST(WindowsReadme, OpensInNotepadAsWritten) {
  const std::vector<std::string> lines = lines_of(windows_readme);
  ASSERT_FALSE(lines.empty()) << "cannot read " << windows_readme;
  EXPECT_EQ(lines[0].substr(0, 3), "\xEF\xBB\xBF") << "no byte order mark";
  std::string text;
  for (std::size_t number = 0; number < lines.size(); ++number) {
    EXPECT_EQ(lines[number].find('\r'), std::string::npos)
        << "line " << number + 1 << " ends in CR LF here; the build writes those";
    text += lines[number] + "\n";
  }
  for (const std::string& heading : headings()) {
    EXPECT_NE(text.find(heading), std::string::npos)
        << "no heading " << heading << " (" << headings_fixture << ")";
  }
}

// Notepad wraps a long line where the window ends, and a handout pasted from it does too, so a
// line break of the Chinese part shows in the middle of the text; in Markdown shown as HTML, a
// line break becomes a space, which Chinese never puts between two characters. Each must fall
// where a Chinese reader pauses, after punctuation that may close a line and before none that
// may not open one. A paragraph's last line may end as it likes: a paragraph ends at a blank line,
// at a heading (its underline, or Markdown's #), before a list item and before a sample (indented
// by four, or Markdown's fenced block or table), whose lines stay as typed. The lines of
// `path` before the first that is `last` (all, where it is empty or none is) are read; what is
// returned names each line that breaks where a sentence runs on.
std::string torn_chinese_lines(const std::string& path, const std::string& last, bool markdown) {
  static const std::vector<std::string> may_close = {"，", "。", "、", "；", "：",
                                                     "？", "！", "」", "）", "』"};
  static const std::vector<std::string> may_not_open = {"，", "。", "、", "；", "：", "？",
                                                        "！", "」", "）", "』", "……"};
  static const std::regex list_item(R"( *(?:- |[0-9]+\. ).*)");
  const std::vector<std::string> lines = lines_of(path);
  const auto end_of_part = last.empty() ? lines.end() : std::find(lines.begin(), lines.end(), last);
  // Whether each line is a paragraph's text: not blank, not an underline, not a sample.
  std::vector<bool> text(lines.size(), false);
  bool in_fence = false;
  for (std::size_t number = 0; number < lines.size(); ++number) {
    const std::string& line = lines[number];
    const std::size_t indent = line.find_first_not_of(' ');
    const bool fence =
        markdown && indent != std::string::npos && line.compare(indent, 3, "```") == 0;
    if (fence) in_fence = !in_fence;
    text[number] = indent != std::string::npos && indent < 4 && !fence && !in_fence &&
                   line.find_first_not_of("-=") != std::string::npos &&
                   !(markdown && (line[indent] == '#' || line[indent] == '|'));
  }
  std::string torn;
  for (std::size_t number = 0; number + 1 < lines.size(); ++number) {
    if (lines.begin() + static_cast<std::ptrdiff_t>(number) + 1 >= end_of_part) break;
    const std::string& line = lines[number];
    const std::string& next = lines[number + 1];
    if (!text[number] || !text[number + 1] || std::regex_match(next, list_item)) continue;
    const std::string end = line.substr(0, line.find_last_not_of(' ') + 1);
    const std::string start = next.substr(next.find_first_not_of(' '));
    const auto closes = [&end](const std::string& mark) {
      return end.size() >= mark.size() &&
             end.compare(end.size() - mark.size(), mark.size(), mark) == 0;
    };
    const auto opens = [&start](const std::string& mark) { return start.rfind(mark, 0) == 0; };
    if (std::none_of(may_close.begin(), may_close.end(), closes) ||
        std::any_of(may_not_open.begin(), may_not_open.end(), opens)) {
      torn += path + ":" + std::to_string(number + 1) + ": " + line + "\n";
    }
  }
  return torn;
}

TEST(WindowsReadme, BreaksChineseLinesOnlyAtPunctuation) {
  ASSERT_NE(lines_of(windows_readme).size(), 0u) << "cannot read " << windows_readme;
  EXPECT_EQ(torn_chinese_lines(windows_readme, "English", false), "")
      << "these lines break where a Chinese sentence runs on, not at punctuation";
}

TEST(ChineseReadme, BreaksLinesOnlyAtPunctuation) {
  ASSERT_NE(lines_of(chinese_readme).size(), 0u) << "cannot read " << chinese_readme;
  EXPECT_EQ(torn_chinese_lines(chinese_readme, "", true), "")
      << "these lines break where a Chinese sentence runs on, not at punctuation";
}

// The check above on documents of its own, each planted with one break where a sentence runs on,
// which it must name, and on sound ones, whose samples, headings and lists it must leave alone.
TEST(ChineseReadme, LineBreakCheckRefusesEachPlantedBreak) {
  std::string folder = ::testing::TempDir() + "line_break_check.XXXXXX";
  ASSERT_NE(mkdtemp(folder.data()), nullptr) << folder;
  const std::string document = folder + "/planted";
  const std::string sound_markdown =
      "# 標題\n\n第一句，\n第二句。\n\n- 項目一；\n  還是項目一。\n- 項目二\n\n```sh\n"
      "sortdemo 中文\n參數\n```\n\n| 表格 |\n| 一格 |\n";
  const std::string sound_text =
      "標題\n----\n\n第一句，\n第二句。\n\n    範例 中文\n    參數\n\n"
      "English\nan English line\nruns on\n";
  struct Case {
    std::string planted;
    std::string text;
    bool markdown;
    std::string named;  // the line it must name, or empty where it must pass
  };
  for (const Case& planted : std::vector<Case>{
           {"nothing, in Markdown", sound_markdown, true, ""},
           {"nothing, in README.txt's shape", sound_text, false, ""},
           {"a join between two characters", "正體\n中文的說明。\n", true, ":1: 正體"},
           {"a join after a word", "老師也可以輸入 `run-sortdemo`\n效果和選單一樣。\n", true,
            ":1: 老師"},
           {"a line opening with a closing mark", "他說「好。\n」第二句。\n", true, ":1: 他說"},
           {"a join in a list item", "- 沒有安裝 luit\n  請安裝它。\n", true, ":1: - 沒有"},
           {"a join in README.txt's shape", "標題\n----\n\n正體\n中文。\nEnglish\n", false,
            ":4: 正體"}}) {
    SCOPED_TRACE("planted: " + planted.planted);
    std::ofstream(document) << planted.text;
    const std::string torn = torn_chinese_lines(document, "English", planted.markdown);
    if (planted.named.empty()) {
      EXPECT_EQ(torn, "");
    } else {
      EXPECT_EQ(torn.rfind(document + planted.named, 0), 0u) << torn;
      EXPECT_EQ(std::count(torn.begin(), torn.end(), '\n'), 1) << torn;
    }
  }
  std::remove(document.c_str());
  rmdir(folder.c_str());
}

// Where a reader sees a heading: a run of Chinese characters that ends in "...", the only shape
// the headings have, found in each file that shows them or speaks of them, also where a line
// wraps inside it (Chinese lines wrap with nothing between the two parts). Each must be one of
// the program's, as the fixture holds them; a file meant to show both shows both; and the byte
// count of the floor benchmark's listing is the one its headings give.
TEST(Documents, ShowTheHeadingsAsTheProgramWritesThem) {
  const std::vector<std::string> fixture = lines_of(headings_fixture);
  for (std::size_t number = 0; number < headings().size(); ++number) {
    const std::string held = number < fixture.size() ? utf8_of_big5(fixture[number]) : "";
    EXPECT_EQ(held, headings()[number])
        << headings_fixture << ":" << number + 1 << ": the contract's heading is not the "
        << "program's (src/main.cpp)";
  }
  const auto is_chinese = [](const std::string& text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    return at + 2 < text.size() && lead >= 0xE4 && lead <= 0xE9;  // U+4000 to U+9FFF
  };
  struct Shown {
    std::string path;
    bool shows_both;
  };
  for (const Shown& file : std::vector<Shown>{{readme_md, true},
                                              {windows_readme, true},
                                              {SOURCE_DIR "/src/main.cpp", true},
                                              {SOURCE_DIR "/CONTRIBUTING.md", false},
                                              {man_page, false},
                                              {SOURCE_DIR "/bench/README.md", false}}) {
    // The file's text with its wrapped Chinese joined, and the line each byte of it stands on.
    std::string text;
    std::vector<std::size_t> line_of;
    const std::vector<std::string> lines = lines_of(file.path);
    for (std::size_t number = 0; number < lines.size(); ++number) {
      std::string line = lines[number];
      const std::size_t start = line.find_first_not_of(' ');
      const bool wraps = !text.empty() && start != std::string::npos && text.size() >= 3 &&
                         is_chinese(text, text.size() - 3) && is_chinese(line, start);
      if (wraps) {
        line = line.substr(start);
      } else if (number > 0) {
        text += '\n';
        line_of.push_back(number);
      }
      text += line;
      line_of.insert(line_of.end(), line.size(), number + 1);
    }
    std::vector<std::string> found;
    for (std::size_t dots = text.find("..."); dots != std::string::npos;
         dots = text.find("...", dots + 1)) {
      std::size_t begin = dots;
      while (begin >= 3 && is_chinese(text, begin - 3)) begin -= 3;
      if (begin == dots) continue;
      const std::string heading = text.substr(begin, dots + 3 - begin);
      found.push_back(heading);
      EXPECT_NE(std::find(headings().begin(), headings().end(), heading), headings().end())
          << file.path << ":" << line_of[begin] << ": shows the heading " << heading
          << ", which the program does not write: its headings are " << headings()[0] << " and "
          << headings()[1] << ", as " << headings_fixture << " should hold them";
    }
    if (!file.shows_both) continue;
    for (const std::string& heading : headings()) {
      EXPECT_NE(std::find(found.begin(), found.end(), heading), found.end())
          << file.path << " never shows the heading " << heading << " (" << headings_fixture << ")";
    }
  }

  // The floor writes the headings' bytes and the sample's two lines of values, each with its line
  // end; its source and the benchmarks' README say how many bytes that is.
  const std::string floor_c = SOURCE_DIR "/bench/floor.c";
  std::size_t listing = 0;
  for (const std::string& heading : lines_of(headings_fixture)) listing += heading.size() + 1;
  static const std::regex values_literal(R"re("((?:[0-9]+ ){10})\\n")re");
  for (const std::string& line : lines_of(floor_c)) {
    std::smatch match;
    if (std::regex_search(line, match, values_literal)) listing += match[1].str().size() + 1;
  }
  static const std::regex byte_count(R"(the same ([0-9]+) bytes)");
  for (const std::string& path : {floor_c, std::string(SOURCE_DIR "/bench/README.md")}) {
    const std::vector<std::string> lines = lines_of(path);
    int stated = 0;
    for (std::size_t number = 0; number < lines.size(); ++number) {
      std::smatch match;
      if (!std::regex_search(lines[number], match, byte_count)) continue;
      ++stated;
      EXPECT_EQ(match[1].str(), std::to_string(listing))
          << path << ":" << number + 1 << ": the listing with the headings of " << headings_fixture
          << " is " << listing << " bytes";
    }
    EXPECT_GT(stated, 0) << path << " does not say how many bytes the floor writes";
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
      {windows_readme, "the comparisons of the nine passes, in Chinese", "次，一共",
       ".*次，一共 " + comparisons + " 次.*"},
      {man_page, "the shell that PAUSE is handed to", "/bin/", R"(\.BR /bin/sh ,)"},
      // A chcp of any other number than 950 would leave the headings garbled.
      {readme_md, "the code page the headings need", R"(chcp\s+\d)",
       R"((?!.*chcp\s+(?!950\b)\d).*)"},
      {windows_readme, "the code page the headings need", R"(chcp\s+\d)",
       R"((?!.*chcp\s+(?!950\b)\d).*)"},
      {debian_copyright, "the licence each paragraph names", "^License:", "License: Expat"},
      {debian_copyright, "the copyright format", "^Format:",
       "Format: https://www\\.debian\\.org/doc/packaging-manuals/copyright-format/1\\.0/"},
      // What each program does, on Explorer's Details tab: sortdemo draws ten numbers, and
      // sortdemo-passes sorts the 2 to 30 it is given.
      {SOURCE_DIR "/src/sortdemo.rc", "how many numbers each program sorts", "#define DESCRIPTION_",
       R"(.*(ten random numbers|十個亂數|over 2 to 30 integers|排好您輸入的 2 到 30 個整數).*)"},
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

// Every place that says how many numbers sortdemo-passes takes says what numbers.hpp does.
TEST(Documents, SayHowManyNumbersSortdemoPassesTakes) {
  static const std::regex count(
      R"(\b([0-9]+) (?:to|到) ([0-9]+) ?(?:integers|numbers|個整數|個數))");
  const std::string takes = std::to_string(fewest_numbers) + " to " + std::to_string(most_numbers);
  for (const std::string& path : {readme_md, windows_readme, passes_man_page}) {
    SCOPED_TRACE(path);
    const std::vector<std::string> lines = lines_of(path);
    int said = 0;
    for (std::size_t number = 0; number < lines.size(); ++number) {
      const std::string& line = lines[number];
      for (std::sregex_iterator match(line.begin(), line.end(), count), end; match != end;
           ++match) {
        ++said;
        EXPECT_EQ((*match)[1].str() + " to " + (*match)[2].str(), takes)
            << path << ":" << number + 1 << ": " << line;
      }
    }
    EXPECT_GT(said, 0) << "never says how many numbers sortdemo-passes takes";
  }
}

// A Windows user opens or runs only what the zip holds, or Windows' own command interpreter.
TEST(WindowsReadme, NamesOnlyTheFilesUsersHave) {
  static const std::regex file_name(R"([\w.-]+\.(cmd|exe|txt)\b)");
  const std::vector<std::string> there = {
      "run-sortdemo.cmd", "watch-sortdemo.cmd", "sortdemo.exe", "sortdemo-passes.exe",
      "README.txt",       "LICENSE.txt",        "cmd.exe"};
  for (const std::string& line : lines_of(windows_readme)) {
    for (std::sregex_iterator name(line.begin(), line.end(), file_name), end; name != end; ++name) {
      EXPECT_NE(std::find(there.begin(), there.end(), name->str()), there.end())
          << name->str() << " in: " << line;
    }
  }
}

// What stands between `open` and `close` in `text`, each time.
std::vector<std::string> quoted(const std::string& text, const std::string& open,
                                const std::string& close) {
  std::vector<std::string> found;
  for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
    const std::size_t end = text.find(close, at + open.size());
    if (end == std::string::npos) break;
    found.push_back(text.substr(at + open.size(), end - at - open.size()));
    at = end + close.size();
  }
  return found;
}

// A teacher looks for the windows, tabs and buttons README.txt names by the words Windows shows:
// each of the fixture's words is quoted in its language's part, and every word quoted there that
// is not the program's own is one of them, in either language (what an English Windows shows,
// quoted in the Chinese, say). A word with no Chinese side is the English part's alone. Quotes
// may wrap: Chinese lines join with nothing between them, English ones with a space. Samples and
// commands, indented by four, are left out.
void expect_names_windows_own_words(const std::string& readme, const std::string& words) {
  std::vector<std::string> chinese_words;
  std::vector<std::string> english_words;
  for (const std::string& line : lines_of(words)) {
    const std::size_t tab = line.find('\t');
    if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
    if (tab > 0) chinese_words.push_back(line.substr(0, tab));
    english_words.push_back(line.substr(tab + 1));
  }
  ASSERT_FALSE(chinese_words.empty()) << "no words in " << words;
  std::vector<std::string> either = chinese_words;
  either.insert(either.end(), english_words.begin(), english_words.end());
  std::string chinese_part;
  std::string english_part;
  bool in_english = false;
  for (const std::string& line : lines_of(readme)) {
    if (line == "English") in_english = true;
    const std::size_t text = line.find_first_not_of(' ');
    if (text == std::string::npos || text >= 4) continue;  // a sample's quotes are cmd's
    if (in_english) {
      english_part += " " + line.substr(text);
    } else {
      chinese_part += line.substr(text);
    }
  }
  struct Part {
    std::string name;
    std::string text;
    std::string open;
    std::string close;
    const std::vector<std::string>& words;
    std::vector<std::string> the_programs_own;
  };
  std::vector<std::string> chinese_own = headings();
  chinese_own.push_back("|");  // the walkthrough's bar
  for (const Part& part :
       std::vector<Part>{{"Chinese", chinese_part, "「", "」", chinese_words, chinese_own},
                         {"English",
                          english_part,
                          "\"",
                          "\"",
                          english_words,
                          {"before sorting...", "after sorting from small to large..."}}}) {
    SCOPED_TRACE(readme + ", the " + part.name + " part, against " + words);
    const std::vector<std::string> found = quoted(part.text, part.open, part.close);
    for (const std::string& word : found) {
      const bool known = std::find(either.begin(), either.end(), word) != either.end() ||
                         std::find(part.the_programs_own.begin(), part.the_programs_own.end(),
                                   word) != part.the_programs_own.end();
      EXPECT_TRUE(known) << part.open << word << part.close << " is no word of Windows' listed";
    }
    for (const std::string& word : part.words) {
      EXPECT_NE(std::find(found.begin(), found.end(), word), found.end())
          << part.open << word << part.close << " is never named";
    }
  }
}

TEST(WindowsReadme, NamesWindowsOwnWords) {
  expect_names_windows_own_words(windows_readme, windows_words);
}

// The check above on a README.txt and a fixture of its own, small: one that no longer names a
// word of the fixture, in either part, must be refused for that word alone.
TEST(WindowsReadme, WordsCheckRefusesAReadmeThatNoLongerNamesAWord) {
  std::string folder = ::testing::TempDir() + "windows_words_check.XXXXXX";
  ASSERT_NE(mkdtemp(folder.data()), nullptr) << folder;
  const std::string words = folder + "/windows-words.txt";
  const std::string readme = folder + "/README.txt";
  std::ofstream(words) << "# A tab, then English.\n內容\tProperties\n解除封鎖\tUnblock\n"
                          "\tSmart App Control\n";
  const std::string english =
      "English\n  In \"Properties\", click \"Unblock\".\n  Not \"Smart App Control\".\n";
  // What an English Windows shows may be quoted in the Chinese too.
  const std::string chinese = "在「內容」中，按「解除封鎖」（英文是「Unblock」）。\n";
  struct Case {
    std::string planted;
    std::string text;
    std::string refusal;  // empty: the README must pass
  };
  for (const Case& planted : std::vector<Case>{
           {"nothing", chinese + english, ""},
           {"a Chinese word unquoted", "在「內容」中，按解除封鎖。\n" + english,
            "「解除封鎖」 is never named"},
           {"an English word left out",
            chinese + "English\n  In \"Properties\", click OK.\n  Not \"Smart App Control\".\n",
            "\"Unblock\" is never named"},
           {"a word of the English alone left out",
            chinese + "English\n  In \"Properties\", click \"Unblock\".\n",
            "\"Smart App Control\" is never named"},
           {"a word quoted that Windows does not show",
            "在「內容」中，按「解除封鎖」或「解除鎖定」。\n" + english,
            "「解除鎖定」 is no word of Windows' listed"}}) {
    SCOPED_TRACE("planted: " + planted.planted);
    std::ofstream(readme) << planted.text;
    ::testing::TestPartResultArray failures;
    {
      const ::testing::ScopedFakeTestPartResultReporter intercepted(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      expect_names_windows_own_words(readme, words);
    }
    std::vector<std::string> messages;
    for (int i = 0; i < failures.size(); ++i) {
      messages.push_back(failures.GetTestPartResult(i).message());
    }
    const bool refused_for_it =
        messages.size() == 1 && messages[0].find(planted.refusal) != std::string::npos;
    EXPECT_TRUE(planted.refusal.empty() ? messages.empty() : refused_for_it)
        << "refused for: " << ::testing::PrintToString(messages);
  }
  std::remove(words.c_str());
  std::remove(readme.c_str());
  rmdir(folder.c_str());
}

// The Debian copyright file's licence text is the project's LICENSE, the Expat one.
TEST(DebianCopyright, HoldsTheLicencesText) {
  std::vector<std::string> held;
  bool in_licence = false;
  for (const std::string& line : lines_of(debian_copyright)) {
    if (line.rfind("License:", 0) == 0) {
      in_licence = held.empty();  // the first paragraph with a text of its own
    } else if (in_licence && line.rfind(" ", 0) == 0) {
      held.push_back(line == " ." ? "" : line.substr(1));
    } else if (!held.empty()) {
      in_licence = false;
    }
  }
  std::vector<std::string> text = lines_of(licence);
  const auto permission = std::find_if(text.begin(), text.end(), [](const std::string& line) {
    return line.rfind("Permission is hereby granted", 0) == 0;
  });
  EXPECT_EQ(held, std::vector<std::string>(permission, text.end()))
      << debian_copyright << " does not hold the licence of " << licence;
}

// A double-click that finds no sortdemo.exe beside the launcher says what to do, in the words the
// fixture keeps (Big5, as the launcher is): Chinese first, then English within 79 columns.
TEST(WindowsLauncher, SaysWhatToDoWhenTheProgramIsMissing) {
  const std::vector<std::string> words = lines_of(launcher_fixture);
  std::vector<std::string> said;
  for (const std::string& line : lines_of(launcher)) {
    if (line.rfind("  echo ", 0) == 0) said.push_back(line.substr(7));
  }
  EXPECT_EQ(said, words) << launcher << " does not say the lines of " << launcher_fixture;
  ASSERT_EQ(words.size(), 2u) << launcher_fixture;
  EXPECT_NE(words[0].find("\xA7\xE4\xA4\xA3\xA8\xEC"), std::string::npos)  // 找不到, not found
      << launcher_fixture << ":1 does not say the program was not found";
  EXPECT_LE(words[1].size(), 79u) << launcher_fixture << ":2 wraps on an 80-column console";
}

// Where Windows will not start sortdemo.exe, the launcher says so, with what Windows answered, in
// the words the fixture keeps: Chinese, then English, each line within 79 columns (in Big5 a
// character's two bytes are two columns) with the longest answer, 4 digits.
TEST(WindowsLauncher, SaysWhatToDoWhenTheProgramCannotStart) {
  const std::vector<std::string> words = lines_of(cannot_start_fixture);
  std::vector<std::string> said;
  bool after_label = false;
  for (const std::string& line : lines_of(launcher)) {
    if (line == ":cannot_start") after_label = true;
    if (after_label && line.rfind("echo ", 0) == 0) said.push_back(line.substr(5));
  }
  EXPECT_EQ(said, words) << launcher << " does not say the lines of " << cannot_start_fixture;
  ASSERT_FALSE(words.empty()) << cannot_start_fixture;
  EXPECT_NE(words[0].find("%status%"), std::string::npos)
      << cannot_start_fixture << ":1 does not say what Windows answered";
  for (std::size_t number = 0; number < words.size(); ++number) {
    std::string shown = words[number];
    const std::size_t status = shown.find("%status%");
    if (status != std::string::npos) shown.replace(status, 8, "4551");
    EXPECT_LE(shown.size(), 79u) << cannot_start_fixture << ":" << number + 1
                                 << " wraps on an 80-column console";
  }
}

// What sortdemo-passes prints, as its fixtures hold it (the run tests hold the program to them):
// no line wider than 79 columns, in Big5 (two bytes, two columns) and in UTF-8 (a CJK or
// full-width character two columns), the commands that the refusals' fixture gives aside.
TEST(PassesFixtures, KeepEveryLineWithin80Columns) {
  const std::string fixtures = SOURCE_DIR "/tests/fixtures/";
  for (const std::string name :
       {"passes-help.big5", "passes-steps.big5", "passes-refusals.big5", "passes-help.txt"}) {
    const std::vector<std::string> lines = lines_of(fixtures + name);
    EXPECT_FALSE(lines.empty()) << fixtures << name;
    for (std::size_t number = 0; number < lines.size(); ++number) {
      const std::string& line = lines[number];
      if (line.rfind("> ", 0) == 0 || line.rfind("#", 0) == 0) continue;
      std::size_t columns = line.size();
      if (name.find(".txt") != std::string::npos) {
        columns = 0;
        for (std::size_t at = 0; at < line.size(); ++at) {
          const auto byte = static_cast<unsigned char>(line[at]);
          if ((byte & 0xC0) == 0x80) continue;
          // Three bytes from E2 BA 80 (U+2E80) on are CJK or full-width here: two columns.
          columns += byte >= 0xE3 || (byte == 0xE2 && at + 1 < line.size() &&
                                      static_cast<unsigned char>(line[at + 1]) >= 0xBA)
                         ? 2u
                         : 1u;
        }
      }
      EXPECT_LE(columns, 79u) << fixtures << name << ":" << number + 1 << ": " << line;
    }
  }
}

// Each man page's synopsis and exit statuses are its program's: sortdemo takes nothing and ends
// with 0 or 1; run-sortdemo takes --watch alone; sortdemo-passes takes numbers or reads them,
// watches them or ten of its own, and refuses others with 2.
TEST(ManPage, ShowsTheProgramsUsageAndStatuses) {
  struct Page {
    std::string path;
    std::vector<std::string> synopsis;
    std::vector<std::string> statuses;
  };
  for (const Page& page : std::vector<Page>{
           {man_page, {".B sortdemo"}, {".B 0", ".B 1"}},
           {launcher_man_page,
            {".B run-sortdemo", ".RB [ \\-\\-watch ]"},
            {".B 0", ".B 1", ".B 2", ".B 127"}},
           {passes_man_page,
            {".B sortdemo-passes", ".RB [ \\-\\-steps \" | \" \\-\\-watch ]", ".RB [ \\-\\- ]",
             ".I number ...", ".br", ".I command", ".B | sortdemo-passes",
             ".RB [ \\-\\-steps \" | \" \\-\\-watch ]", ".br", ".B sortdemo-passes \\-\\-watch"},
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

// What a page's reader acts on, by kind: the options, the exit statuses, the environment's
// variables and the files it names, each with the line that first names it.
using Named = std::map<std::string, std::map<std::string, std::size_t>>;

// The tags of the .TP items of a section, whatever its heading's language.
void name_tags(const std::vector<std::string>& lines, const std::vector<std::string>& headings,
               const std::string& kind, Named& named) {
  bool inside = false;
  for (std::size_t number = 0; number + 1 < lines.size(); ++number) {
    if (lines[number].rfind(".SH ", 0) == 0) {
      inside =
          std::find(headings.begin(), headings.end(), lines[number].substr(4)) != headings.end();
    } else if (inside && lines[number] == ".TP") {
      named[kind].emplace(lines[number + 1], number + 2);
    }
  }
}

Named named_in(const std::string& path) {
  static const std::regex option(R"((?:^|[^A-Za-z0-9_\\])(\\-(?:\\-)?[A-Za-z][A-Za-z0-9]*))");
  static const std::regex file(R"((?:^|[^A-Za-z0-9_.\\])((?:/[A-Za-z0-9_.]+)+))");
  const std::vector<std::string> lines = lines_of(path);
  Named named;
  for (std::size_t number = 0; number < lines.size(); ++number) {
    const std::string& line = lines[number];
    if (line.rfind(".\\\"", 0) == 0) continue;  // a comment
    for (const auto& [kind, pattern] : {std::pair{"option", &option}, std::pair{"file", &file}}) {
      for (std::sregex_iterator found(line.begin(), line.end(), *pattern), end; found != end;
           ++found) {
        named[kind].emplace((*found)[1], number + 1);
      }
    }
  }
  name_tags(lines, {"EXIT STATUS", "結束狀態"}, "exit status", named);
  name_tags(lines, {"ENVIRONMENT", "環境"}, "variable", named);
  return named;
}

// Each page of packaging/zh_TW is the page of the same name translated: it names the same
// options, exit statuses, variables and files as the English one, no more and no fewer, and has
// its synopsis.
TEST(ManPage, TranslatedOnesNameWhatTheEnglishOnesName) {
  std::vector<std::string> translated;
  for (const auto& entry : std::filesystem::directory_iterator(chinese_man_pages)) {
    translated.push_back(entry.path().filename().string());
  }
  std::sort(translated.begin(), translated.end());
  // The Chinese words of the English pages' placeholders, each on the Chinese --help's usage.
  const std::vector<std::pair<std::string, std::string>> placeholders = {{"number", "數字"},
                                                                         {"command", "命令"}};
  const std::vector<std::string> help = lines_of(SOURCE_DIR "/tests/fixtures/passes-help.big5");
  ASSERT_GE(help.size(), 2u);
  const std::string usage = utf8_of_big5(help[0]) + "\n" + utf8_of_big5(help[1]);
  for (const auto& [word, chinese_word] : placeholders) {
    EXPECT_NE(usage.find(chinese_word), std::string::npos)
        << "the Chinese --help's usage does not call " << word << " " << chinese_word;
  }
  EXPECT_EQ(translated,
            (std::vector<std::string>{"run-sortdemo.1", "sortdemo-passes.1", "sortdemo.1"}));
  for (const std::string& name : translated) {
    const std::string english = SOURCE_DIR "/packaging/" + name;
    const std::string chinese = chinese_man_pages + "/" + name;
    SCOPED_TRACE(chinese);
    // The synopsis's placeholders are in Chinese, as the Chinese --help has them.
    std::vector<std::string> synopsis = man_section(english, "SYNOPSIS");
    for (std::string& line : synopsis) {
      for (const auto& [word, chinese_word] : placeholders) {
        if (line.rfind(".I " + word, 0) == 0) line.replace(3, word.size(), chinese_word);
      }
    }
    EXPECT_EQ(man_section(chinese, "總覽"), synopsis);
    Named in_english = named_in(english);
    Named in_chinese = named_in(chinese);
    EXPECT_FALSE(in_english["exit status"].empty()) << english << " names no exit status";
    for (const char* kind : {"option", "exit status", "variable", "file"}) {
      for (const auto& [one, other] :
           {std::pair{&in_english, &in_chinese}, std::pair{&in_chinese, &in_english}}) {
        const std::string& path = one == &in_english ? english : chinese;
        const std::string& other_path = one == &in_english ? chinese : english;
        for (const auto& [word, line] : (*one)[kind]) {
          EXPECT_TRUE((*other)[kind].count(word)) << path << ":" << line << ": the " << kind << " "
                                                  << word << " is not named in " << other_path;
        }
      }
    }
  }
}

// The Linux launcher's PAUSE prompt, in Chinese and in English, has its home in the launcher;
// each line of a document that shows it shows it whole (a man page's \  being a space).
TEST(Documents, ShowTheLinuxLaunchersPromptAsItWritesIt) {
  static const std::regex prompt_words(R"(^  say "\$1" '([^']+)' '([^']+)'$)");
  std::vector<std::string> prompts;
  for (const std::string& line : lines_of(linux_launcher)) {
    std::smatch match;
    if (std::regex_match(line, match, prompt_words)) prompts = {match[1], match[2]};
  }
  ASSERT_EQ(prompts.size(), 2u) << linux_launcher << " words its prompt otherwise";
  const std::vector<std::string> beginnings = {"請按任意鍵繼續", "Press any key"};
  for (const std::string& path :
       {readme_md, chinese_readme, launcher_man_page, chinese_man_pages + "/run-sortdemo.1"}) {
    const std::vector<std::string> lines = lines_of(path);
    int shown = 0;
    for (std::size_t number = 0; number < lines.size(); ++number) {
      const std::string line = std::regex_replace(lines[number], std::regex(R"(\\ )"), " ");
      for (std::size_t language = 0; language < 2; ++language) {
        if (line.find(beginnings[language]) == std::string::npos) continue;
        ++shown;
        EXPECT_NE(line.find(prompts[language]), std::string::npos)
            << path << ":" << number + 1 << " does not show the prompt " << prompts[language]
            << " of " << linux_launcher;
      }
    }
    EXPECT_GE(shown, 2) << path << " does not show the launcher's prompts";
  }
}

}  // namespace
