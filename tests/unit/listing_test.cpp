// Unit tests of write_listing: every width a value can have, written exactly, on chosen values.
#include "listing.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "output_of.hpp"
#include "sort_ascending.hpp"

namespace {

using Values = std::array<int, value_count>;

// What write_listing writes for `values` under `heading`.
std::string written(const char* heading, const Values& values) {
  return output_of([&](std::FILE* file) { write_listing(file, heading, values); });
}

TEST(WriteListing, WritesEveryWidthOfValueInPlainDecimal) {
  struct Case {
    std::string name;
    Values values;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"one digit", {1, 2, 3, 4, 5, 6, 7, 8, 9, 1}, "1 2 3 4 5 6 7 8 9 1 "},
      {"two digits", {10, 11, 19, 20, 50, 90, 98, 99, 10, 99}, "10 11 19 20 50 90 98 99 10 99 "},
      {"three digits",
       {100, 100, 100, 100, 100, 100, 100, 100, 100, 100},
       "100 100 100 100 100 100 100 100 100 100 "},
      {"every width together",
       {100, 7, 42, 1, 99, 10, 9, 100, 55, 3},
       "100 7 42 1 99 10 9 100 55 3 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(written("heading", c.values), "heading\n" + c.line + "\n");
  }
}

}  // namespace
