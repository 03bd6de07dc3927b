// How sortdemo-passes writes its table: a list, then each pass that sort_ascending makes of it.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "sort_ascending.hpp"

// A phrase around a count: `before`, the number, then `one` or `many` after it.
struct Counted {
  const char* before;
  const char* one;
  const char* many;
};

// The words of the table in one language. Every row is laid out by bytes, so the words must take
// one column per byte: ASCII does, and so does Big5, whose characters are two bytes and two
// columns wide.
struct Words {
  const char* drawn;
  Counted pass;
  const char* total;
  Counted comparisons;
  const char* between_counts;
  Counted exchanges;
  const char* in_order_as_drawn;
  const char* in_order_before_pass;
  const char* in_order_after_pass;
  const char* early_stop_before_pass;
  const char* early_stop_after_pass;
};

inline constexpr Words english_words{
    "drawn",
    {"pass ", "", ""},
    "total",
    {"", " comparison", " comparisons"},
    ", ",
    {"", " exchange", " exchanges"},
    "in order as drawn",
    "in order after ",
    "",
    "a sort that stops after a pass without an exchange would end after ",
    "",
};

// Traditional Chinese in Big5 (code page 950), for a Windows console on code page 950:
// 原數列, 第 N 輪, 合計, 比較 N 次, 交換 N 次, 原數列已排好, 第 N 輪之後已排好,
// 如果改成某一輪沒有交換就提早停止，會在第 N 輪之後結束. A pass is 輪, as Taiwan's textbooks
// say it; the early stop names its subject, a sort changed so, for it is not this one's.
inline constexpr Words big5_words{
    "\xAD\xEC\xBC\xC6\xA6\x43",
    {"\xB2\xC4 ", " \xBD\xFC", " \xBD\xFC"},
    "\xA6\x58\xAD\x70",
    {"\xA4\xF1\xB8\xFB ", " \xA6\xB8", " \xA6\xB8"},
    "\xA1\x41",
    {"\xA5\xE6\xB4\xAB ", " \xA6\xB8", " \xA6\xB8"},
    "\xAD\xEC\xBC\xC6\xA6\x43\xA4\x77\xB1\xC6\xA6\x6E",
    "",
    "\xA4\xA7\xAB\xE1\xA4\x77\xB1\xC6\xA6\x6E",
    "\xA6\x70\xAA\x47\xA7\xEF\xA6\xA8\xAC\x59\xA4\x40\xBD\xFC\xA8\x53\xA6\xB3\xA5\xE6\xB4\xAB"
    "\xB4\x4E\xB4\xA3\xA6\xAD\xB0\xB1\xA4\xEE\xA1\x41\xB7\x7C\xA6\x62",
    "\xA4\xA7\xAB\xE1\xB5\xB2\xA7\xF4",
};

// What one pass did: the list after it, its bound (the list right of the bound is settled), and
// the comparisons and exchanges it made.
struct Pass {
  std::array<int, value_count> list;
  std::size_t bound;
  std::size_t comparisons;
  std::size_t exchanges;
};

struct Passes {
  std::array<Pass, value_count - 1> pass;
  std::size_t count;
};

namespace watched {

struct Tally {
  std::size_t comparisons;
  std::size_t exchanges;
};

// A value that counts what the sort asks of it. exchange_pass exchanges two neighbours exactly
// when `second < first` holds, so a `<` that holds is an exchange.
struct Value {
  int value;
  Tally* tally;
};

inline bool operator<(const Value& left, const Value& right) {
  const bool less = left.value < right.value;
  ++left.tally->comparisons;
  if (less) ++left.tally->exchanges;
  return less;
}

}  // namespace watched

// The passes of sort_ascending over `drawn`, each as the sort left the list after it.
inline Passes passes_of(const std::array<int, value_count>& drawn) {
  watched::Tally tally{0, 0};
  std::array<watched::Value, value_count> values{};
  for (std::size_t i = 0; i < value_count; ++i) values[i] = {drawn[i], &tally};
  Passes passes{};
  sort_ascending(values,
                 [&](const std::array<watched::Value, value_count>& list, std::size_t bound) {
                   // Nine passes, each with its row: a sort of another shape would find no
                   // row beyond the ninth rather than write past them.
                   if (passes.count == passes.pass.size()) return;
                   Pass& pass = passes.pass[passes.count++];
                   for (std::size_t i = 0; i < value_count; ++i) pass.list[i] = list[i].value;
                   pass.bound = bound;
                   pass.comparisons = tally.comparisons;
                   pass.exchanges = tally.exchanges;
                   tally = {0, 0};
                 });
  return passes;
}

// A line put together in memory, so that its columns can be padded and it goes out in one write.
class Line {
 public:
  void add(const char* text) { add(text, std::strlen(text)); }
  void add(const char* text, std::size_t size) {
    if (size > capacity - size_) size = capacity - size_;
    std::memcpy(text_ + size_, text, size);
    size_ += size;
  }
  void add(std::size_t count) { add_number(static_cast<int>(count)); }  // counts are at most 45
  void add_number(int number) {
    char digits[12];
    add(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr -
                                         digits));
  }
  void add(const Counted& phrase, std::size_t count) {
    add(phrase.before);
    add(count);
    add(count == 1 ? phrase.one : phrase.many);
  }
  void pad_to(std::size_t width) {
    while (size_ < width && size_ < capacity) text_[size_++] = ' ';
  }
  std::size_t size() const { return size_; }
  // In one write, with its line end.
  void write(std::FILE* out) {
    text_[size_] = '\n';
    std::fwrite(text_, 1, size_ + 1, out);
  }

 private:
  char text_[320];  // room for the widest row, ten values of 11 characters each, and more
  static constexpr std::size_t capacity = sizeof text_ - 1;  // a line end always fits
  std::size_t size_ = 0;
};

// Wide enough for every row's label and two spaces after it: 第 N 輪 is seven bytes in Big5.
inline constexpr std::size_t label_width = 9;
inline constexpr char gap_before_counts[] = "      ";

inline void add_list(Line& row, const std::array<int, value_count>& list, std::size_t from,
                     std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    if (i > from) row.add(" ");
    row.add_number(list[i]);
  }
}

inline void add_counts(Line& row, const Words& words, std::size_t comparisons,
                       std::size_t exchanges) {
  row.add(words.comparisons, comparisons);
  row.add(words.between_counts);
  row.add(words.exchanges, exchanges);
}

// The table for `drawn`: the list as drawn; a row for each pass, the settled tail right of a bar
// and the pass's counts in a column of their own; their totals in the same column; then the pass
// after which the list was in order, and where a sort that stops once a pass exchanges nothing
// would have ended.
inline void write_passes(std::FILE* out, const std::array<int, value_count>& drawn,
                         const Words& words) {
  const Passes passes = passes_of(drawn);
  Line first;
  first.add(words.drawn);
  first.pad_to(label_width);
  add_list(first, drawn, 0, value_count);
  first.write(out);

  Line rows[value_count - 1];
  std::size_t counts_column = 0;
  std::size_t comparisons = 0;
  std::size_t exchanges = 0;
  std::size_t in_order_after = 0;
  std::size_t early_stop_after = 0;
  for (std::size_t number = 1; number <= passes.count; ++number) {
    const Pass& pass = passes.pass[number - 1];
    Line& row = rows[number - 1];
    row.add(words.pass, number);
    row.pad_to(label_width);
    add_list(row, pass.list, 0, pass.bound);
    row.add(" | ");
    add_list(row, pass.list, pass.bound, value_count);
    if (row.size() > counts_column) counts_column = row.size();
    comparisons += pass.comparisons;
    exchanges += pass.exchanges;
    if (pass.exchanges > 0) in_order_after = number;
    if (pass.exchanges == 0 && early_stop_after == 0) early_stop_after = number;
  }
  if (early_stop_after == 0) early_stop_after = passes.count;  // the last pass ends it anyway
  counts_column += sizeof gap_before_counts - 1;

  for (std::size_t number = 1; number <= passes.count; ++number) {
    Line& row = rows[number - 1];
    row.pad_to(counts_column);
    const Pass& pass = passes.pass[number - 1];
    add_counts(row, words, pass.comparisons, pass.exchanges);
    row.write(out);
  }
  Line total;
  total.add(words.total);
  total.pad_to(counts_column);
  add_counts(total, words, comparisons, exchanges);
  total.write(out);

  Line in_order;
  if (in_order_after == 0) {
    in_order.add(words.in_order_as_drawn);
  } else {
    in_order.add(words.in_order_before_pass);
    in_order.add(words.pass, in_order_after);
    in_order.add(words.in_order_after_pass);
  }
  in_order.write(out);
  Line early_stop;
  early_stop.add(words.early_stop_before_pass);
  early_stop.add(words.pass, early_stop_after);
  early_stop.add(words.early_stop_after_pass);
  early_stop.write(out);
}
