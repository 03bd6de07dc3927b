// End-to-end tests of sortdemo-passes on every platform: the forms it takes numbers in, standard
// input, and the manners of a small tool.
#include <fstream>
#include <string>
#include <vector>

#include "run_harness.hpp"

namespace {

using namespace run_harness;

// The first line of the table: the list as the program read it.
std::string first_line(const std::string& out) { return out.substr(0, out.find(line_end)); }

// The numbers of the first row, which follow its label.
std::vector<int> numbers_of_first_row(const std::string& out) {
  std::istringstream row(first_line(out));
  std::string label;
  row >> label;
  std::vector<int> numbers;
  for (std::string word; row >> word;) {
    if (word.find_first_not_of("-0123456789") == std::string::npos)
      numbers.push_back(std::stoi(word));
  }
  return numbers;
}

TEST_F(PassesRun, GivesOneQuotedLineWithCommasTheTableOfTenArguments) {
  const Outcome arguments = run_passes("97 83 22 17 97 25 49 91 48 78");
  EXPECT_EQ(arguments.status, 0) << arguments.err;
  EXPECT_EQ(numbers_of_first_row(arguments.out),
            (std::vector<int>{97, 83, 22, 17, 97, 25, 49, 91, 48, 78}));
  const Outcome line = run_passes("\"97, 83, 22; 17, +97 025 49 91 48 078\"");
  EXPECT_EQ(line.status, 0) << line.err;
  EXPECT_EQ(line.out, arguments.out);
}

// sortdemo's listing, from a file and through a pipe: the table is of its first line of values.
TEST_F(PassesRun, ShowsThePassesOfSortdemosRunFromStandardInput) {
  const Outcome run = run_sortdemo();
  const Listing listing = read_listing(run.out);
  ASSERT_TRUE(listing.drawn) << run.out;
  input_ = dir_ / "listing";
  fs::rename(out_file(), input_);
  const Outcome passes = run_passes("--steps");
  EXPECT_EQ(passes.status, 0) << passes.err;
  EXPECT_EQ(passes.err, "");
  EXPECT_EQ(numbers_of_first_row(passes.out),
            std::vector<int>(listing.drawn->begin(), listing.drawn->end()));

  // Whatever sortdemo writes after the values it drew, and for as long, is read to its end: it
  // meets no closed pipe and ends as it always does.
  input_.clear();
  const int status = run_command(started(sortdemo_path()) + " <" + null_device + " 2>" +
                                 quoted(dir_ / "sortdemo-err") + " | " + started(passes_path()) +
                                 " >" + quoted(out_file()) + " 2>" + quoted(err_file()));
  EXPECT_EQ(status, 0) << read_file(err_file());
  const std::vector<int> piped = numbers_of_first_row(read_file(out_file()));
  EXPECT_EQ(piped.size(), 10u) << read_file(out_file());
  EXPECT_EQ(read_file(dir_ / "sortdemo-err").find("write error"), std::string::npos);
}

// What a class saves, as the tools save it, given on standard input: read the same on every
// platform, whatever its own encoding, or refused naming the line to mend.
TEST_F(PassesRun, ReadsWhatAClassSavesOrNamesTheLineToMend) {
#ifdef _WIN32
  const auto line_named = [](int line) {  // 第 N 行, in Big5
    return "\xB2\xC4 " + std::to_string(line) + " \xA6\xE6";
  };
#else
  const auto line_named = [](int line) { return "line " + std::to_string(line) + ": "; };
#endif
  struct Case {
    std::string name;
    std::string saved;
    std::vector<int> numbers;  // none where it is refused
    int refused_line;
  };
  const std::vector<Case> cases = {
      {"Notepad's UTF-8, typed with an input method",
       "85\r\n72\r\n\xEF\xBC\x99\xEF\xBC\x90\r\n66\r\n",
       {85, 72, 90, 66},
       0},
      {"Notepad's ANSI, a heading first",
       "\xA4\xC0\xBC\xC6\r\n85\r\n\xA2\xB8\xA2\xAF\r\n",
       {85, 90},
       0},
      {"lines of separators alone",
       "5\r\n,,,\r\n3\r\n\xEF\xBC\x8C\xEF\xBC\x8C\r\n8\r\n",
       {5, 3, 8},
       0},
      {"an absent student between scores", "85\r\n\xAF\xCA\xA6\xD2\r\n72\r\n", {}, 2},
      {"a sheet of seat numbers and scores",
       "\xE5\xBA\xA7\xE8\x99\x9F,\xE5\x88\x86\xE6\x95\xB8\r\n1,97\r\n2,83\r\n",
       {},
       1},
      {"neither UTF-8 nor Big5", "85\r\ncaf\xE9\r\n72\r\n", {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input_ = dir_ / "saved.txt";
    std::ofstream(input_, std::ios::binary) << c.saved;
    const Outcome run = run_passes("");
    if (c.refused_line == 0) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(numbers_of_first_row(run.out), c.numbers);
    } else {
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.out, "");
      EXPECT_NE(run.err.find(line_named(c.refused_line)), std::string::npos) << run.err;
    }
  }
}

TEST_F(PassesRun, PrintsHelpAndVersionOnStandardOutputWithStatusZero) {
  for (const std::string option : {"--help", "-h 3 x", "--version"}) {
    SCOPED_TRACE(option);
    const Outcome run = run_passes(option);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(option == "--version" ? "sortdemo-passes (sortdemo) 1." : "--steps"),
              std::string::npos)
        << run.out;
  }
  // After --, a word that looks like an option is a number, or no number at all.
  const Outcome numbers = run_passes("-- -5 -3");
  EXPECT_EQ(numbers.status, 0) << numbers.err;
  EXPECT_EQ(numbers_of_first_row(numbers.out), (std::vector<int>{-5, -3}));
  const Outcome help = run_passes("1 2 -- --help");
  EXPECT_EQ(help.status, 2);
  EXPECT_EQ(help.out, "");
}

}  // namespace
