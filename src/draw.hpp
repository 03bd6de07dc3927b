// How sortdemo draws its values, which the watch draws as sortdemo does where it is given none.
#pragma once

#include <array>
#include <cstdlib>
#include <ctime>

#include "sort_ascending.hpp"

// value_count values from 1 to 100 into `values`, from C's generator seeded with the clock. Whole
// seconds: two runs started within the same second draw the same values.
inline void draw_values(std::array<int, value_count>& values) {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  // Cleared after the seeding, as sortdemo cleared its values when it drew them itself: in this
  // order the compilers give sortdemo the very bytes it had then, on every platform.
  values = {};
  for (int& value : values) value = std::rand() % 100 + 1;
}
