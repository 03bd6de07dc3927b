// End-to-end tests of sortdemo-passes.exe on Windows: its Big5 tables are the zip README's, and
// it reads and refuses in Big5.
#include <windows.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run_harness.hpp"

namespace {

using namespace run_harness;

// Big5 bytes as UTF-8, read through Windows' own code page 950 as a console on it would show them.
std::string utf8_of_big5(const std::string& big5) {
  if (big5.empty()) return "";
  const int big5_size = static_cast<int>(big5.size());
  const int wide_size =
      MultiByteToWideChar(950, MB_ERR_INVALID_CHARS, big5.data(), big5_size, nullptr, 0);
  if (wide_size == 0) return "(not Big5: " + big5 + ")";
  std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
  MultiByteToWideChar(950, MB_ERR_INVALID_CHARS, big5.data(), big5_size, wide.data(), wide_size);
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

// A walkthrough a document shows: the numbers its command gives, and the table printed for them.
struct Walkthrough {
  std::string arguments;
  std::vector<std::string> table;
};

// Each line of the zip's README that runs sortdemo-passes on ten numbers, at a prompt or none,
// with the indented lines after it up to a blank one, their indentation taken off.
std::vector<Walkthrough> walkthroughs_in(const std::string& document) {
  std::vector<Walkthrough> found;
  std::istringstream in(document);
  static const std::regex command(R"( *(?:C:\\[^>]*>)?sortdemo-passes((?: -?[0-9]+){10}))");
  bool in_table = false;
  std::smatch match;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(' ') == std::string::npos) {
      in_table = false;
    } else if (std::regex_match(line, match, command)) {
      found.push_back({match[1].str(), {}});
      in_table = true;
    } else if (in_table) {
      found.back().table.push_back(line.substr(line.find_first_not_of(' ')));
    }
  }
  return found;
}

TEST_F(PassesRun, PrintsTheZipReadmesWalkthroughsInBig5) {
  const std::vector<Walkthrough> walkthroughs =
      walkthroughs_in(read_file(fs::path(SOURCE_DIR) / "packaging" / "windows" / "README.txt"));
  ASSERT_FALSE(walkthroughs.empty()) << "README.txt shows no run of sortdemo-passes";
  for (const Walkthrough& walkthrough : walkthroughs) {
    SCOPED_TRACE("sortdemo-passes " + walkthrough.arguments);
    const Outcome run = run_passes(walkthrough.arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> printed;
    for (std::size_t at = 0, end; (end = run.out.find(line_end, at)) != std::string::npos;
         at = end + 2) {
      printed.push_back(utf8_of_big5(run.out.substr(at, end - at)));
    }
    std::string shown;
    for (const std::string& line : printed) shown += line + "\n";
    EXPECT_EQ(printed, walkthrough.table) << "the program prints, decoded from Big5:\n" << shown;
    EXPECT_EQ(run.out.substr(run.out.size() < 2 ? 0 : run.out.size() - 2), line_end)
        << "the last line has no line end";
  }
}

// What a console on code page 950 passes: full-width digits and spaces in Big5, here on standard
// input; and a refusal in Chinese, which counts what it saw and says what to type.
TEST_F(PassesRun, ReadsBig5FullWidthDigitsAndRefusesInChinese) {
  input_ = dir_ / "input";
  std::ofstream(input_, std::ios::binary) << "\xA2\xB8\xA2\xB6\xA1\x40\xA2\xB7\xA2\xB2 22\r\n";
  const Outcome run = run_passes("");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(utf8_of_big5(run.out.substr(0, run.out.find(line_end))), "原數列   97  83  22");
  input_.clear();
  const Outcome refused = run_passes("5");
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(utf8_of_big5(refused.err),
            "sortdemo-passes: 1 個引數裡有 1 個數，但它只排 2 到 30 個數；請輸入 2 到 30 個整數，"
            "例如：sortdemo-passes 97 83 22 17 97 25 49 91 48 78\r\n");
}

}  // namespace
