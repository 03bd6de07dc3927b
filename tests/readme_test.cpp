// Checks README.md against the sort: its walkthrough must be what sort_ascending does to its
// sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "sort_ascending.hpp"

namespace {

using Values = std::array<int, value_count>;

std::vector<std::string> readme_lines() {
  std::ifstream in(README_PATH);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of the first fenced block of kind `fence` (```console, ```text) after the line
// `heading`.
std::vector<std::string> block_after(const std::vector<std::string>& lines,
                                     const std::string& heading, const std::string& fence) {
  auto at = std::find(lines.begin(), lines.end(), heading);
  at = std::find(at, lines.end(), "```" + fence);
  if (at == lines.end()) return {};
  return {at + 1, std::find(at + 1, lines.end(), "```")};
}

Values parse_values(const std::string& line) {
  Values values{};
  std::istringstream in(line);
  for (int& value : values) in >> value;
  return values;
}

std::string joined(const Values& values, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to; ++i) text += (i > from ? " " : "") + std::to_string(values[i]);
  return text;
}

std::size_t pairs_out_of_order(const Values& values) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < value_count; ++i) {
    for (std::size_t j = i + 1; j < value_count; ++j) {
      if (values[j] < values[i]) ++count;
    }
  }
  return count;
}

std::string counted(std::size_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// The walkthrough the README should show for `drawn`: the list after each exchange_pass, the
// settled tail right of a bar, and what the pass cost, in a column of its own.
std::vector<std::string> walkthrough(Values values) {
  std::vector<std::string> lines = {"drawn    " + joined(values, 0, value_count)};
  std::vector<std::string> lists;
  std::vector<std::string> costs;
  for (std::size_t bound = value_count - 1; bound > 0; --bound) {
    const std::size_t before = pairs_out_of_order(values);
    exchange_pass(values, bound);
    lists.push_back(joined(values, 0, bound) + " | " + joined(values, bound, value_count));
    costs.push_back(counted(bound, "comparison") + ", " +
                    counted(before - pairs_out_of_order(values), "exchange"));
  }
  std::size_t width = 0;
  for (const std::string& list : lists) width = std::max(width, list.size());
  for (std::size_t pass = 0; pass < lists.size(); ++pass) {
    std::ostringstream line;
    line << std::left << std::setw(9) << "pass " + std::to_string(pass + 1)
         << std::setw(static_cast<int>(width)) << lists[pass] << "      " << costs[pass];
    lines.push_back(line.str());
  }
  return lines;
}

TEST(Readme, WalksThroughTheSortOfItsSampleRun) {
  const std::vector<std::string> lines = readme_lines();
  ASSERT_FALSE(lines.empty()) << "cannot read " << README_PATH;
  const std::vector<std::string> run = block_after(lines, "## A run", "console");
  ASSERT_GE(run.size(), 5u) << "no sample run under '## A run'";
  const Values drawn = parse_values(run[2]);
  Values sorted = drawn;
  sort_ascending(sorted);
  EXPECT_EQ(parse_values(run[4]), sorted) << "the sample's second listing is not its first sorted";

  const std::vector<std::string> shown = block_after(lines, "## How the sort works", "text");
  const std::vector<std::string> expected = walkthrough(drawn);
  std::string expected_block;
  for (const std::string& line : expected) expected_block += line + "\n";
  EXPECT_EQ(shown, expected) << "the walkthrough should read:\n" << expected_block;
}

}  // namespace
