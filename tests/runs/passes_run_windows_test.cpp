// End-to-end tests of sortdemo-passes.exe on Windows: its Big5 tables are the zip README's, and
// it reads and refuses in Big5.
#include <windows.h>

#include <cstring>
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
// input.
TEST_F(PassesRun, ReadsBig5FullWidthDigits) {
  input_ = dir_ / "input";
  std::ofstream(input_, std::ios::binary) << "\xA2\xB8\xA2\xB6\xA1\x40\xA2\xB7\xA2\xB2 22\r\n";
  const Outcome run = run_passes("");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(utf8_of_big5(run.out.substr(0, run.out.find(line_end))), "原數列   97  83  22");
}

// What Windows programs save a column of numbers as: Excel's "CSV UTF-8" and PowerShell 5's
// Out-File -Encoding UTF8 (UTF-8 after a byte-order mark), PowerShell 5's `>` and Notepad's
// "Unicode" (UTF-16 after one). The heading's full-width colon ends in a byte 1A, which a stream
// in text mode would take for the end of the file.
TEST_F(PassesRun, ReadsWhatWindowsProgramsSave) {
  struct Case {
    std::string name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"UTF-8 after its mark",
       "\xEF\xBB\xBF"
       "5\r\n3\r\n8\r\n"},
      {"UTF-16 after its mark", std::string("\xFF\xFE\x78\x65\x57\x5B\x1A\xFF\r\0\n\0"
                                            "5\0\r\0\n\0"
                                            "3\0\r\0\n\0"
                                            "8\0\r\0\n\0",
                                            26)},
      {"an empty cell", "5\r\n3\r\n\r\n8\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input_ = dir_ / "input";
    std::ofstream(input_, std::ios::binary) << c.bytes;
    const Outcome run = run_passes("");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(utf8_of_big5(run.out.substr(0, run.out.find(line_end))), "原數列   5  3  8");
  }
}

// The fixtures' lines, as the program writes them: with CR LF.
std::string with_crlf(const std::string& text) {
  std::string result;
  for (const char c : text) result += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return result;
}

// Each comparison of a list with equal values, as a person wrote it down in Big5.
TEST_F(PassesRun, ShowsTheStepsAsTheFixtureHasThem) {
  const std::string steps = read_file(fs::path(FIXTURES_DIR) / "passes-steps.big5");
  ASSERT_FALSE(steps.empty());
  const Outcome run = run_passes("--steps 3 1 3 2");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, with_crlf(steps)) << "the program prints, decoded from Big5:\n"
                                       << utf8_of_big5(run.out);
}

// The help, as the fixture has it, for each way of asking; /? and -? among them.
TEST_F(PassesRun, PrintsTheHelpAsTheFixtureHasIt) {
  const std::string help = read_file(fs::path(FIXTURES_DIR) / "passes-help.big5");
  ASSERT_FALSE(help.empty());
  for (const std::string option : {"/?", "-?", "--help", "-h"}) {
    SCOPED_TRACE(option);
    const Outcome run = run_passes(option);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, with_crlf(help)) << utf8_of_big5(run.out);
  }
}

// Each refusal in Chinese, as the fixture has it: the command, then the lines on standard error.
TEST_F(PassesRun, RefusesInChineseAsTheFixtureHasIt) {
  const std::vector<FixedRefusal> refusals = fixed_refusals();
  for (const FixedRefusal& refusal : refusals) {
    SCOPED_TRACE(refusal.command);
    std::string command = refusal.command;
    command.replace(command.find("sortdemo-passes"), std::strlen("sortdemo-passes"),
                    quoted(passes_path()));
    const int status =
        run_command(command + " >" + quoted(out_file()) + " 2>" + quoted(err_file()));
    EXPECT_EQ(status, 2);
    EXPECT_EQ(read_file(out_file()), "");
    EXPECT_EQ(read_file(err_file()), refusal.says) << "the program says, decoded from Big5:\n"
                                                   << utf8_of_big5(read_file(err_file()));
  }
  EXPECT_FALSE(refusals.empty()) << "no cases in the fixture";
}

}  // namespace
