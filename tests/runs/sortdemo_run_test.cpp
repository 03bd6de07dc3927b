// End-to-end tests of sortdemo on every platform: the built program run as a user would run it.
#include <ctime>
#include <optional>
#include <string>

#include "run_harness.hpp"

namespace {

using namespace run_harness;

// A run seeds from std::time, so it draws in one of the seconds from the one it was started in
// to the one it had ended by; however slow the run (Wine on a busy machine takes seconds), what
// it drew must be what one of them gives, and nothing else.
TEST_F(SortdemoRun, ListsTheDrawnValuesThenTheSortedValues) {
  const std::time_t started = std::time(nullptr);
  const Outcome run = run_sortdemo();
  const std::time_t ended = std::time(nullptr);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(after_the_four_lines(run.out), pause_output());
  const std::optional<Values> drawn = read_listing(run.out).drawn;
  std::time_t second = started;
  while (second < ended && drawn != values_drawn_in(second)) ++second;
  EXPECT_EQ(drawn, values_drawn_in(second))
      << "as seeded with none of the seconds " << started << " to " << ended;
}

TEST_F(SortdemoRun, IgnoresItsArguments) {
  const Outcome run = run_sortdemo("a \"b c\" --help -1 -");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(after_the_four_lines(run.out), pause_output());
}

}  // namespace
