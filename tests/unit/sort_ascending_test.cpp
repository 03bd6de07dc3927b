// Unit tests of sort_ascending: results against std::stable_sort, comparison count, stability.
#include "sort_ascending.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using Values = std::array<int, value_count>;

Values stable_sorted(Values values) {
  std::stable_sort(values.begin(), values.end());
  return values;
}

// An element that remembers where it stood and counts every comparison made of it, so a test can
// see the number of comparisons and whether equal elements kept their order.
struct Tagged {
  int value;
  int origin;
};

long comparisons = 0;

bool operator<(const Tagged& left, const Tagged& right) {
  ++comparisons;
  return left.value < right.value;
}

using TaggedValues = std::array<Tagged, value_count>;

TaggedValues tagged(const Values& values) {
  TaggedValues result{};
  for (std::size_t i = 0; i < value_count; ++i) {
    result[i] = {values[i], static_cast<int>(i)};
  }
  return result;
}

// Sorts a copy with sort_ascending and checks it against std::stable_sort, element by element
// and by origin, and that exactly 45 comparisons were made.
void expect_sorted_stably_in_45_comparisons(const Values& input) {
  TaggedValues sorted = tagged(input);
  comparisons = 0;
  sort_ascending(sorted);
  ASSERT_EQ(comparisons, 45);

  TaggedValues expected = tagged(input);
  std::stable_sort(expected.begin(), expected.end(),
                   [](const Tagged& a, const Tagged& b) { return a.value < b.value; });
  for (std::size_t i = 0; i < value_count; ++i) {
    ASSERT_EQ(sorted[i].value, expected[i].value) << "at index " << i;
    ASSERT_EQ(sorted[i].origin, expected[i].origin) << "equal values reordered at index " << i;
  }
}

TEST(SortAscending, SortsTheCasesThatMatter) {
  struct Case {
    std::string name;
    Values input;
    Values expected;
  };
  const std::vector<Case> cases = {
      {"already ascending", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"strictly descending",
       {100, 90, 80, 70, 60, 50, 40, 30, 20, 10},
       {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
      {"ten equal values",
       {42, 42, 42, 42, 42, 42, 42, 42, 42, 42},
       {42, 42, 42, 42, 42, 42, 42, 42, 42, 42}},
      {"three 7s among others",
       {7, 50, 3, 7, 99, 1, 7, 64, 20, 8},
       {1, 3, 7, 7, 7, 8, 20, 50, 64, 99}},
      {"1 and 100 together",
       {100, 1, 55, 100, 1, 23, 77, 1, 100, 50},
       {1, 1, 1, 23, 50, 55, 77, 100, 100, 100}},
      {"signed comparison",
       {0, -1, INT_MAX, INT_MIN, 5, -100, 1, INT_MIN, INT_MAX, -5},
       {INT_MIN, INT_MIN, -100, -5, -1, 0, 1, 5, INT_MAX, INT_MAX}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Values values = c.input;
    sort_ascending(values);
    EXPECT_EQ(values, c.expected);
    expect_sorted_stably_in_45_comparisons(c.input);
  }
}

TEST(SortAscending, MatchesStdSortOnEveryPermutationOfTenDistinctValues) {
  Values permutation{};
  std::iota(permutation.begin(), permutation.end(), 1);
  const Values expected = permutation;
  long checked = 0;
  do {
    Values values = permutation;
    sort_ascending(values);
    ASSERT_EQ(values, expected) << "after " << checked << " permutations";
    ++checked;
  } while (std::next_permutation(permutation.begin(), permutation.end()));
  EXPECT_EQ(checked, 3628800);  // 10!: the loop above really walked them all
}

// Every list of length ten over {1, 2, 3}: many runs of equal values, where a sort that moves
// an equal neighbour or stops early goes wrong.
TEST(SortAscending, SortsEveryListOverThreeValuesStablyIn45Comparisons) {
  Values digits{};
  for (int code = 0; code < 59049; ++code) {  // 3^10
    int rest = code;
    for (int& digit : digits) {
      digit = rest % 3 + 1;
      rest /= 3;
    }
    SCOPED_TRACE("list number " + std::to_string(code));
    Values values = digits;
    sort_ascending(values);
    ASSERT_EQ(values, stable_sorted(digits));
    expect_sorted_stably_in_45_comparisons(digits);
    if (HasFatalFailure()) return;
  }
}

// sortdemo-passes sorts lists of 2 to 30 values through the pointer and length: each of every
// length from 0 to 30, stably, in n (n - 1) / 2 comparisons.
TEST(SortAscending, SortsListsOfEveryLengthStably) {
  std::mt19937 generator(20261221);
  for (std::size_t n = 0; n <= 30; ++n) {
    SCOPED_TRACE(std::to_string(n) + " values");
    std::uniform_int_distribution<int> value(1, 5);
    std::vector<Tagged> list(n);
    for (std::size_t i = 0; i < n; ++i) list[i] = {value(generator), static_cast<int>(i)};
    std::vector<Tagged> expected = list;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Tagged& a, const Tagged& b) { return a.value < b.value; });
    comparisons = 0;
    sort_ascending(list.data(), n);
    EXPECT_EQ(comparisons, static_cast<long>(n * (n < 1 ? 0 : n - 1) / 2));
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_EQ(list[i].value, expected[i].value) << "at index " << i;
      EXPECT_EQ(list[i].origin, expected[i].origin) << "equal values reordered at index " << i;
    }
  }
}

}  // namespace
