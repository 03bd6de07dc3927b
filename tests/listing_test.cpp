// Unit tests of write_listing: every width a value can have, written exactly, on chosen values.
#include "listing.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "sort_ascending.hpp"

namespace {

using Values = std::array<int, value_count>;

// What write_listing writes for `values` under `heading`, read back from a temporary file.
std::string written(const char* heading, const Values& values) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
  if (!file) {
    ADD_FAILURE() << "no temporary file";
    return "";
  }
  write_listing(file.get(), heading, values);
  std::rewind(file.get());
  std::string content;
  for (int c; (c = std::fgetc(file.get())) != EOF;) content += static_cast<char>(c);
  return content;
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
