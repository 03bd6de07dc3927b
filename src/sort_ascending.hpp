// The exchange sort that sortdemo shows: a bubble sort of fixed shape over the ten drawn values.
#pragma once

#include <array>
#include <cstddef>

inline constexpr std::size_t value_count = 10;

// One pass of the sort: walks positions 0 to bound - 1 upwards and exchanges each element with
// the next one when it is greater, which carries the largest of indexes 0 to bound to index bound.
// Neighbours that compare equal are never exchanged, so equal elements keep their order.
//
// Only `<` is asked of T ("the first is greater" is written as `second < first`), so tests can
// count the comparisons and follow equal elements with a type of their own.
template <typename T>
void exchange_pass(std::array<T, value_count>& values, std::size_t bound) {
  for (std::size_t position = 0; position < bound; ++position) {
    T& first = values[position];
    T& second = values[position + 1];
    // Selected, not branched on: the compiler makes conditional moves of this, so a comparison
    // of random values costs no mispredicted branch. Both are written back either way.
    const bool exchange = second < first;
    const T lower = exchange ? second : first;
    const T upper = exchange ? first : second;
    first = lower;
    second = upper;
  }
}

// What sort_ascending tells after each pass when nobody watches: nothing, and it compiles to
// nothing, so sortdemo's own sort costs what it did before it could be watched.
struct unwatched {
  template <typename List>
  void operator()(const List&, std::size_t) const {}
};

// Puts the values in non-decreasing order by exchanging neighbours that stand in the wrong order.
// The shape is fixed, because it is what the program demonstrates: nine passes, each one place
// shorter than the last, and 45 comparisons whatever the input, with no early stop.
//
// After each pass it calls after_each_pass(values, bound), so that sortdemo-passes shows the very
// passes that sortdemo makes rather than a copy of them.
template <typename T, typename AfterPass = unwatched>
void sort_ascending(std::array<T, value_count>& values, AfterPass after_each_pass = {}) {
  for (std::size_t bound = value_count - 1; bound > 0; --bound) {
    exchange_pass(values, bound);
    after_each_pass(static_cast<const std::array<T, value_count>&>(values), bound);
  }
}
