// End-to-end tests of sortdemo-passes on Linux: its refusals, in English, each whole.
#include <string>
#include <vector>

#include "run_harness.hpp"

namespace {

using namespace run_harness;

TEST_F(PassesRun, RefusesWhatItCannotSortWithStatusTwoAndSaysWhatToDo) {
  const std::string type =
      "; type 2 to 30 integers, as in: sortdemo-passes 97 83 22 17 97 25 49 91 48 78";
  const std::string nine = "1 2 3 4 5 6 7 8 9";
  struct Case {
    std::string name;
    std::string arguments;
    std::string input;  // standard input's text, where there is one
    std::string says;   // the whole line, but its program's name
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
      {"a word on standard input", "", "3 1,two", "\"two\" is not an integer" + type},
      {"a fraction", nine + " 4.5", "", "\"4.5\" is not an integer" + type},
      {"one above the largest int", "2147483648 " + nine, "",
       "2147483648 is outside -2147483648 to 2147483647" + type},
      {"one below the smallest int", "-2147483649 " + nine, "",
       "-2147483649 is outside -2147483648 to 2147483647" + type},
      {"a word of 300 digits", "1 " + std::string(300, '7'), "",
       "\"" + std::string(40, '7') + "...\" is outside -2147483648 to 2147483647" + type},
      {"an unknown option", "--step 1 2", "",
       "\"--step\" is not an option; sortdemo-passes --help says what it takes"},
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
  }
}

}  // namespace
