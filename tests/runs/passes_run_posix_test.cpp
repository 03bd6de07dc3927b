// End-to-end tests of sortdemo-passes on Linux: its refusals and help, in English, each whole; a
// terminal with no numbers; a pipe read to its end.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "run_harness.hpp"

namespace {

using namespace run_harness;

TEST_F(PassesRun, RefusesWhatItCannotSortWithStatusTwoAndSaysWhatToDo) {
  const std::string type =
      "\ntype 2 to 30 integers, as in:\n  sortdemo-passes 97 83 22 17 97 25 49 91 48 78";
  const std::string nine = "1 2 3 4 5 6 7 8 9";
  struct Case {
    std::string name;
    std::string arguments;
    std::string input;  // standard input's text, where there is one
    std::string says;   // the whole line, but its program's name
  };
  const auto letters = [](std::size_t count) {
    std::string text;
    while (count-- > 0) text += "\xEF\xBD\x90";  // ｐ, two columns
    return text;
  };
  const std::string thirty_one = nine + " " + nine + " " + nine + " 1 2 3 4";
  const std::vector<Case> cases = {
      {"one number", "5", "", "1 argument holding 1 number, where it takes 2 to 30" + type},
      {"thirty-one in one argument", "'" + thirty_one + "'", "",
       "1 argument holding 31 numbers, where it takes 2 to 30" + type},
      {"an empty argument", "''", "",
       "1 argument holding 0 numbers, where it takes 2 to 30" + type},
      {"one on standard input", "", "sortdemo\n7\nnot a number\n",
       "1 number on standard input, where it takes 2 to 30" + type},
      {"none on standard input", "", "",
       "0 numbers on standard input, where it takes 2 to 30" + type},
      {"a word", nine + " ten", "", "\"ten\" is not an integer" + type},
      {"a word on standard input", "", "3 1,two", "line 1: \"two\" is not an integer" + type},
      {"a line of words between numbers, read from Big5", "", "85\n\xA4\xFD\xA4\x70\xA9\xFA\n72\n",
       "line 2: \"王小明\" stands between numbers\n"
       "put its number there, or take the line out, then try again"},
      {"a sheet of two columns", "", "seat,score\r\n1,97\r\n2,83\r\n",
       "line 1: \"seat,score\" heads columns of numbers\n"
       "this is a sheet, not a list: save the one column to sort alone (in Excel, copy\n"
       "it to a new sheet), or take the other columns out, then try again"},
      {"a line neither UTF-8 nor Big5", "", "5\ncaf\xE9\n",
       "line 2: its bytes are neither UTF-8 nor Big5\n"
       "save the file again as ANSI (Big5) or as UTF-8 with a byte-order mark (in\n"
       "Notepad: Save As, then Encoding), then try again"},
      {"a NO-BREAK SPACE from a web page", "",
       "50\xC2\xA0"
       "3\n",
       "line 1: \"50<U+00A0>3\" is not an integer" + type},
      {"a fraction", nine + " 4.5", "", "\"4.5\" is not an integer" + type},
      {"one above the largest int", "2147483648 " + nine, "",
       "2147483648 is outside -2147483648 to 2147483647" + type},
      {"one below the smallest int", "-2147483649 " + nine, "",
       "-2147483649 is outside -2147483648 to 2147483647" + type},
      {"a word of 300 digits", "1 " + std::string(300, '7'), "",
       std::string(20, '7') + "... is outside -2147483648 to 2147483647" + type},
      {"2^64 + 5, which wraps to 5", "18446744073709551621 3", "",
       "18446744073709551621 is outside -2147483648 to 2147483647" + type},
      {"a long word of full-width letters", "1 " + letters(15), "",
       "\"" + letters(10) + "...\" is not an integer" + type},
      {"an unknown option", "--step 1 2", "",
       "\"--step\" is not an option\nsortdemo-passes --help says what it takes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input_.clear();
    if (!c.input.empty() || c.arguments.empty()) {
      input_ = dir_ / "input";
      std::ofstream(input_) << c.input;
    }
    const Outcome run = run_passes(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "sortdemo-passes: " + c.says + "\n");
    // Each line within 79 columns: a character of three UTF-8 bytes here (ｐ) takes two.
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) {
      std::size_t columns = 0;
      for (const char byte : line) {
        const auto value = static_cast<unsigned char>(byte);
        if ((value & 0xC0) != 0x80) columns += value >= 0xE0 ? 2 : 1;
      }
      EXPECT_LE(columns, 79u) << line;
    }
  }
}

// At a terminal, with no numbers given, it says so at once rather than wait for input nobody
// knows it wants. The terminal is a pseudo-terminal of the test's own; were the program to read
// it, `timeout` ends the wait.
TEST_F(PassesRun, SaysNoNumbersAreGivenAtATerminal) {
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  input_ = ptsname(terminal);
  command_prefix_ = "timeout 20 ";
  const Outcome run = run_passes("--steps");
  close(terminal);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "sortdemo-passes: no numbers given\ntype 2 to 30 integers, as in:\n"
            "  sortdemo-passes 97 83 22 17 97 25 49 91 48 78\n");
}

// A writer that goes on writing after the numbers, a while later (sortdemo after its PAUSE, at a
// console), finds the pipe still read: it is not ended by SIGPIPE nor refused its write.
TEST_F(PassesRun, ReadsStandardInputToItsEnd) {
  const fs::path wrote = dir_ / "wrote";
  const int status = run_command("{ printf '3 1 2\\nend\\n'; sleep 1; printf 'later\\n' && : >" +
                                 quoted(wrote) + "; } | timeout 20 " + started(passes_path()) +
                                 " >" + quoted(out_file()) + " 2>" + quoted(err_file()));
  EXPECT_EQ(status, 0) << read_file(err_file());
  EXPECT_TRUE(fs::exists(wrote)) << "the writer's last line met a closed pipe";
}

// --help as a person wrote it in the fixture, and -? for it.
TEST_F(PassesRun, PrintsTheHelpAsTheFixtureHasIt) {
  const std::string help = read_file(fs::path(FIXTURES_DIR) / "passes-help.txt");
  ASSERT_FALSE(help.empty());
  for (const std::string option : {"--help", "-?", "-h"}) {
    SCOPED_TRACE(option);
    const Outcome run = run_passes("'" + option + "'");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, help);
  }
}

}  // namespace
