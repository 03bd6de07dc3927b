// Unit tests of draw_values: the values sortdemo and the watch draw, as C's generator seeded with
// the second of the draw gives them.
#include "draw.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ctime>

#include "sort_ascending.hpp"

namespace {

using Values = std::array<int, value_count>;

// What C's generator seeded with `second` gives, each value from 1 to 100, written out here as
// the documents promise it, apart from draw.hpp.
Values values_of_second(std::time_t second) {
  std::srand(static_cast<unsigned>(second));
  Values values{};
  for (int& value : values) value = std::rand() % 100 + 1;
  return values;
}

// Several draws, each matched against every second the clock may have read during it, so that a
// draw across a second's turn cannot fail it; a draw seeded otherwise, or drawn otherwise, matches
// none of them.
TEST(DrawValues, DrawsWhatTheGeneratorSeededWithTheSecondGives) {
  for (int draw = 0; draw < 5; ++draw) {
    SCOPED_TRACE(draw);
    Values values;
    values.fill(-1);
    const std::time_t before = std::time(nullptr);
    draw_values(values);
    const std::time_t after = std::time(nullptr);
    bool matched = false;
    for (std::time_t second = before; second <= after; ++second) {
      if (values == values_of_second(second)) matched = true;
    }
    EXPECT_TRUE(matched) << "not the draw of a second from " << before << " to " << after;
    for (const int value : values) {
      EXPECT_GE(value, 1);
      EXPECT_LE(value, 100);
    }
  }
}

}  // namespace
