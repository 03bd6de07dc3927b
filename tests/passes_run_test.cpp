// End-to-end tests of sortdemo-passes on every platform: what it takes, and what it refuses.
#include <string>
#include <vector>

#include "run_harness.hpp"

namespace {

using namespace run_harness;

// The first line of the table: the list as the program read it.
std::string first_line(const std::string& out) { return out.substr(0, out.find(line_end)); }

// The words +7, -0 and 007 must come back as 7, 0 and 7, so signs and leading zeros are covered
// too. Both ends of the int range stand twice, which shows that repeated values are kept in the
// order typed.
TEST_F(PassesRun, TakesEveryWholeNumberAnIntHolds) {
  const Outcome run = run_passes("-2147483648 2147483647 +7 -0 007 0 -1 1 -2147483648 2147483647");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string values = "-2147483648 2147483647 7 0 7 0 -1 1 -2147483648 2147483647";
  // A label may stand before the list, so only the tail of the line, as long as the expected text,
  // is compared.
  EXPECT_EQ(first_line(run.out).substr(first_line(run.out).size() - values.size()), values);
}

TEST_F(PassesRun, RefusesWhatIsNotTenWholeNumbersWithStatusTwo) {
  struct Case {
    std::string name;
    std::string arguments;
    std::string says;  // what the line must say was wrong
  };
  // Nine good numbers leave the added word as the only thing wrong in the cases that add one,
  // whether it comes last, like 4.5, or first, like the lone minus sign.
  const std::string nine = "1 2 3 4 5 6 7 8 9";
  const std::vector<Case> cases = {
      {"none", "", "0 numbers given, where it takes ten"},
      {"one", "5", "1 number given, where it takes ten"},
      {"nine", nine, "9 numbers given, where it takes ten"},
      {"eleven", nine + " 10 11", "11 numbers given, where it takes ten"},
      {"a word", nine + " ten", "\"ten\" is not a whole number"},
      {"a fraction", nine + " 4.5", "\"4.5\" is not a whole number"},
      {"an empty word", nine + " \"\"", "\"\" is not a whole number"},
      {"a sign alone", "- " + nine, "\"-\" is not a whole number"},
      {"digits then a letter", nine + " 12a", "\"12a\" is not a whole number"},
      {"one above the largest int", nine + " 2147483648",
       "2147483648 is outside -2147483648 to 2147483647"},
      {"one below the smallest int", "-2147483649 " + nine,
       "-2147483649 is outside -2147483648 to 2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = run_passes(c.arguments);
    EXPECT_EQ(run.status, 2);
    // Nothing of the table may come out when the arguments are refused.
    EXPECT_EQ(run.out, "");
    // The whole text is compared, so anything printed before or after this one line fails the case
    // as well.
    EXPECT_EQ(run.err, "sortdemo-passes: " + c.says +
                           "; type ten whole numbers, as in: "
                           "sortdemo-passes 97 83 22 17 97 25 49 91 48 78" +
                           line_end);
  }
}

}  // namespace
