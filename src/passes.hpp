// How sortdemo-passes writes its table: a list, then each pass that sort_ascending makes of it.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "numbers.hpp"
#include "sort_ascending.hpp"

// A line put together in memory, so that its columns can be padded and it goes out in one write
// (which keeps the lines of runs that share a stream whole). The widest row, 30 values of 11
// characters each with its counts, fits; a longer line goes out in parts, never cut.
class Line {
 public:
  explicit Line(std::FILE* out) : out_(out) {}
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;

  void add(const char* text) { add(text, std::strlen(text)); }
  void add(const char* text, std::size_t size) {
    while (size > 0) {
      if (held_ == sizeof text_) write_held();
      const std::size_t room = sizeof text_ - held_;
      const std::size_t part = size < room ? size : room;
      std::memcpy(text_ + held_, text, part);
      held_ += part;
      column_ += part;
      text += part;
      size -= part;
    }
  }
  // Counts as well as values: none is past an int's range, and a narrower type keeps a 32-bit
  // image free of 64-bit division.
  void add_number(int number, std::size_t width = 0) {
    char digits[12];
    const auto size = static_cast<std::size_t>(
        std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
    for (std::size_t pad = size; pad < width; ++pad) add(" ", 1);
    add(digits, size);
  }
  void pad_to(std::size_t column) {
    while (column_ < column) add(" ", 1);
  }
  std::size_t column() const { return column_; }
  // With its line end, and the line begins again.
  void end() {
    add("\n", 1);
    write_held();
    column_ = 0;
  }

 private:
  void write_held() {
    std::fwrite(text_, 1, held_, out_);
    held_ = 0;
  }

  std::FILE* out_;
  char text_[512];
  std::size_t held_ = 0;
  std::size_t column_ = 0;
};

// A phrase around a count: `before`, the number, then `one` or `many` after it.
struct Counted {
  const char* before;
  const char* one;
  const char* many;
};

inline void add_counted(Line& line, const Counted& phrase, std::size_t count) {
  line.add(phrase.before);
  line.add_number(static_cast<int>(count));
  line.add(count == 1 ? phrase.one : phrase.many);
}

// The words of the table in one language. Every row is laid out by bytes, so the words must take
// one column per byte: ASCII does, and so does Big5, whose characters are two bytes and two
// columns wide.
struct Words {
  const char* as_given;
  Counted pass;
  const char* total;
  Counted comparisons;
  const char* between_counts;
  Counted exchanges;
  const char* legend;
  const char* legend_of_steps;
  const char* in_order_as_given;
  const char* in_order_before_pass;
  const char* in_order_after_pass;
  const char* early_stop_before_pass;
  const char* early_stop_after_pass;
  Counted early_stop_comparisons;
  const char* step_and;
  const char* exchanged;
  const char* kept;
};

inline constexpr Words english_words{
    "as given",
    {"pass ", "", ""},
    "total",
    {"", " comparison", " comparisons"},
    ", ",
    {"", " exchange", " exchanges"},
    "right of |: the settled places",
    "; #n: a value's place in the list as given",
    "in order as given",
    "in order after ",
    "",
    "a sort that stops after a pass without an exchange would end after ",
    "",
    {", with ", " comparison", " comparisons"},
    " and ",
    "exchanged",
    "kept",
};

// Traditional Chinese in Big5 (code page 950), for a Windows console on code page 950:
// 原數列, 第 N 輪, 合計, 比較 N 次, 交換 N 次, | 右邊是已排好的部分, #n 是這個數在原數列中的位置,
// 原數列已排好, 第 N 輪之後已排好, 如果改成某一輪沒有交換就提早停止，會在第 N 輪之後結束，
// 共比較 M 次; a step: 1 和 2, 交換 or 不交換.
inline constexpr Words big5_words{
    "\xAD\xEC\xBC\xC6\xA6\x43",
    {"\xB2\xC4 ", " \xBD\xFC", " \xBD\xFC"},
    "\xA6\x58\xAD\x70",
    {"\xA4\xF1\xB8\xFB ", " \xA6\xB8", " \xA6\xB8"},
    "\xA1\x41",
    {"\xA5\xE6\xB4\xAB ", " \xA6\xB8", " \xA6\xB8"},
    "| \xA5\x6B\xC3\xE4\xAC\x4F\xA4\x77\xB1\xC6\xA6\x6E\xAA\xBA\xB3\xA1\xA4\xC0",
    "\xA1\x46#n "
    "\xAC\x4F\xB3\x6F\xAD\xD3\xBC\xC6\xA6\x62\xAD\xEC\xBC\xC6\xA6\x43\xA4\xA4\xAA\xBA\xA6\xEC\xB8"
    "\x6D",
    "\xAD\xEC\xBC\xC6\xA6\x43\xA4\x77\xB1\xC6\xA6\x6E",
    "",
    "\xA4\xA7\xAB\xE1\xA4\x77\xB1\xC6\xA6\x6E",
    "\xA6\x70\xAA\x47\xA7\xEF\xA6\xA8\xAC\x59\xA4\x40\xBD\xFC\xA8\x53\xA6\xB3\xA5\xE6\xB4\xAB\xB4"
    "\x4E\xB4\xA3\xA6\xAD\xB0\xB1\xA4\xEE\xA1\x41\xB7\x7C\xA6\x62",
    "\xA4\xA7\xAB\xE1\xB5\xB2\xA7\xF4",
    {"\xA1\x41\xA6\x40\xA4\xF1\xB8\xFB ", " \xA6\xB8", " \xA6\xB8"},
    " \xA9\x4D ",
    "\xA5\xE6\xB4\xAB",
    "\xA4\xA3\xA5\xE6\xB4\xAB",
};

namespace watched {

// One comparison the sort made: of the values at `position` and the one after it, each with
// the position it held in the list as given, and whether the two were exchanged.
struct Step {
  std::size_t position;
  int first;
  int second;
  std::size_t first_origin;
  std::size_t second_origin;
  bool exchanged;
};

struct Value;

// What the sort asked of one pass, as it asked it.
struct Record {
  const Value* list;
  std::array<Step, most_numbers - 1> steps;
  std::size_t count;
};

// A value that records each comparison the sort makes of it. The sort compares the elements of
// the list in place, so their addresses tell their positions; exchange_pass exchanges two
// neighbours exactly when the one behind is less.
struct Value {
  int value;
  std::size_t origin;
  Record* record;
};

inline bool operator<(const Value& left, const Value& right) {
  const bool less = left.value < right.value;
  const Value& first = &left < &right ? left : right;
  const Value& second = &left < &right ? right : left;
  Record& record = *left.record;
  if (record.count < record.steps.size()) {
    record.steps[record.count++] = {static_cast<std::size_t>(&first - record.list),
                                    first.value,
                                    second.value,
                                    first.origin,
                                    second.origin,
                                    second.value < first.value};
  }
  return less;
}

}  // namespace watched

// Digits and sign of `number`.
inline std::size_t width_of(int number) {
  char digits[12];
  return static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr -
                                  digits);
}

// How a table of `count` values is laid out: the label column, each value right-aligned in a
// column of the widest value's width with two columns between (the bar takes the second of them),
// and the counts after three more.
struct Layout {
  std::size_t label_width;
  std::size_t value_width;
  std::size_t position_width;
  std::size_t counts_column;
};

inline Layout layout_of(const int* values, std::size_t count, const Words& words) {
  Layout layout{0, 1, width_of(static_cast<int>(count)), 0};
  // The widest label of a pass is the last one's.
  std::size_t label = std::strlen(words.pass.before) + width_of(static_cast<int>(count - 1)) +
                      std::strlen(words.pass.many);
  for (const char* word : {words.as_given, words.total}) {
    if (std::strlen(word) > label) label = std::strlen(word);
  }
  layout.label_width = label + 2;
  for (std::size_t i = 0; i < count; ++i) {
    if (width_of(values[i]) > layout.value_width) layout.value_width = width_of(values[i]);
  }
  layout.counts_column = layout.label_width + count * layout.value_width + (count - 1) * 2 + 3;
  return layout;
}

// The values of a row, the bar before index `bound` (none when bound is `count`).
template <typename Value>
void add_values(Line& row, const Layout& layout, const Value* values, std::size_t count,
                std::size_t bound, int (*value_of)(const Value&)) {
  row.pad_to(layout.label_width);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) row.add(i == bound ? " |" : "  ");
    row.add_number(value_of(values[i]), layout.value_width);
  }
}

inline void add_counts(Line& row, const Words& words, std::size_t comparisons,
                       std::size_t exchanges) {
  add_counted(row, words.comparisons, comparisons);
  row.add(words.between_counts);
  add_counted(row, words.exchanges, exchanges);
}

// One line under a pass: the two positions compared (from 1), their values, each with its
// position in the list as given, and what the sort did with them.
inline void write_step(Line& line, const Layout& layout, const Words& words,
                       const watched::Step& step) {
  const auto add_left = [&](std::size_t number, std::size_t width) {
    const std::size_t from = line.column();
    line.add_number(static_cast<int>(number));
    line.pad_to(from + width);
  };
  line.pad_to(layout.label_width);
  line.add_number(static_cast<int>(step.position + 1), layout.position_width);
  line.add(words.step_and);
  add_left(step.position + 2, layout.position_width + 2);
  line.add_number(step.first, layout.value_width);
  line.add(" #");
  add_left(step.first_origin + 1, layout.position_width);
  line.add(step.second < step.first ? " > " : step.first < step.second ? " < " : " = ");
  line.add_number(step.second, layout.value_width);
  line.add(" #");
  add_left(step.second_origin + 1, layout.position_width + 2);
  line.add(step.exchanged ? words.exchanged : words.kept);
  line.end();
}

inline int plain_value(const int& value) { return value; }
inline int watched_value(const watched::Value& value) { return value.value; }

// The table for the `count` values at `given` (2 to 30): the list as given; a row for each pass,
// the settled tail right of a bar and the pass's counts in a column of their own, and, with
// `steps`, a line for each comparison under it; their totals in the same column; a legend; then
// the pass after which the list was in order, and where a sort that stops once a pass exchanges
// nothing would have ended, and with how many comparisons.
inline void write_passes(std::FILE* out, const int* given, std::size_t count, const Words& words,
                         bool steps) {
  const Layout layout = layout_of(given, count, words);
  Line line(out);
  line.add(words.as_given);
  add_values(line, layout, given, count, count, plain_value);
  line.end();

  watched::Record record{};
  std::array<watched::Value, most_numbers> values{};
  for (std::size_t i = 0; i < count; ++i) values[i] = {given[i], i, &record};
  record.list = values.data();
  std::size_t number = 0;
  std::size_t comparisons = 0;
  std::size_t exchanges = 0;
  std::size_t in_order_after = 0;
  std::size_t early_stop_after = 0;
  std::size_t early_stop_comparisons = 0;
  sort_ascending(values.data(), count, [&](const watched::Value* list, std::size_t bound) {
    ++number;
    std::size_t exchanged = 0;
    for (std::size_t i = 0; i < record.count; ++i) {
      if (record.steps[i].exchanged) ++exchanged;
    }
    add_counted(line, words.pass, number);
    add_values(line, layout, list, count, bound, watched_value);
    line.pad_to(layout.counts_column);
    add_counts(line, words, record.count, exchanged);
    line.end();
    if (steps) {
      for (std::size_t i = 0; i < record.count; ++i)
        write_step(line, layout, words, record.steps[i]);
    }
    comparisons += record.count;
    exchanges += exchanged;
    if (exchanged > 0) in_order_after = number;
    if (early_stop_after == 0) {
      early_stop_comparisons += record.count;
      if (exchanged == 0) early_stop_after = number;
    }
    record.count = 0;
  });
  if (early_stop_after == 0) early_stop_after = number;  // the last pass ends it anyway

  line.add(words.total);
  line.pad_to(layout.counts_column);
  add_counts(line, words, comparisons, exchanges);
  line.end();
  line.add(words.legend);
  if (steps) line.add(words.legend_of_steps);
  line.end();
  if (in_order_after == 0) {
    line.add(words.in_order_as_given);
  } else {
    line.add(words.in_order_before_pass);
    add_counted(line, words.pass, in_order_after);
    line.add(words.in_order_after_pass);
  }
  line.end();
  line.add(words.early_stop_before_pass);
  add_counted(line, words.pass, early_stop_after);
  line.add(words.early_stop_after_pass);
  add_counted(line, words.early_stop_comparisons, early_stop_comparisons);
  line.end();
}
