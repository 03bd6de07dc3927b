// The exchange sort that sortdemo shows: a bubble sort of fixed shape over a list of values.
#pragma once

#include <array>
#include <cstddef>

// How many values sortdemo draws and sorts.
inline constexpr std::size_t value_count = 10;

// What sort_ascending tells whoever watches it: each comparison, once its two values stand as it
// left them (exchanged or not), and each pass, once it is done. When nobody watches, these are
// empty and compile to nothing, so sortdemo's own sort costs what it did before it could be
// watched.
struct unwatched {
  template <typename T>
  void compared(const T*, std::size_t, bool) const {}
  template <typename T>
  void passed(const T*, std::size_t) const {}
};

// One pass of the sort: walks positions 0 to bound - 1 upwards and exchanges each element with
// the next one when it is greater, which carries the largest of indexes 0 to bound to index bound.
// Neighbours that compare equal are never exchanged, so equal elements keep their order.
//
// Only `<` is asked of T ("the first is greater" is written as `second < first`), so tests can
// count the comparisons and follow equal elements with a type of their own.
// `values` is whatever indexes its elements: a std::array of a known length, or a pointer.
template <typename List, typename Watcher>
void exchange_pass(List& values, std::size_t bound, Watcher& watcher) {
  for (std::size_t position = 0; position < bound; ++position) {
    auto& first = values[position];
    auto& second = values[position + 1];
    // Selected, not branched on: the compiler makes conditional moves of this, so a comparison
    // of random values costs no mispredicted branch. Both are written back either way.
    const bool exchange = second < first;
    const auto lower = exchange ? second : first;
    const auto upper = exchange ? first : second;
    first = lower;
    second = upper;
    watcher.compared(&values[0], position, exchange);
  }
}

// Puts the first `count` values of `values` in non-decreasing order by exchanging neighbours that
// stand in the wrong order. The shape is fixed, because it is what the program demonstrates: count
// - 1 passes, each one place shorter than the last, and count (count - 1) / 2 comparisons whatever
// the input, with no early stop.
//
// It tells `watcher` of each comparison and each pass, so that sortdemo-passes shows the very
// passes that sortdemo makes rather than a copy of them. `values` indexes as exchange_pass's does:
// sortdemo's array keeps the very code it had when ten was the only length.
template <typename List, typename Watcher>
void sort_each_pass(List& values, std::size_t count, Watcher& watcher) {
  for (std::size_t bound = count < 2 ? 0 : count - 1; bound > 0; --bound) {
    exchange_pass(values, bound, watcher);
    watcher.passed(&values[0], bound);
  }
}

// The list as a pointer and a length, as sortdemo-passes has it: from 2 to 30 values.
template <typename T, typename Watcher = unwatched>
void sort_ascending(T* values, std::size_t count, Watcher&& watcher = {}) {
  sort_each_pass(values, count, watcher);
}

// The same over a whole array, whose length the compiler then knows, as sortdemo's ten.
template <typename T, std::size_t count, typename Watcher = unwatched>
void sort_ascending(std::array<T, count>& values, Watcher&& watcher = {}) {
  sort_each_pass(values, count, watcher);
}
