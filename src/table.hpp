// How sortdemo-passes writes its table: a list, then each pass that sort_ascending makes of it,
// laid out within 80 columns, and with --steps each comparison under its pass.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>

#include "numbers.hpp"
#include "sort_ascending.hpp"
#include "text.hpp"
#include "words.hpp"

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

// Digits and sign of `number`.
inline std::size_t width_of(int number) {
  char digits[12];
  return digits_of(number, digits);
}

// How a table of `count` values is laid out: the label column, each value right-aligned in a
// column of the widest value's width with two columns between (the bar takes the second of them),
// and each pass's counts three columns after its values. A list too wide for that is folded:
// the counts on a line of their own under the values (`counts_column` 0), and each row in `lines`
// lines of values, as many in each give or take one, the longer ones first, all in the same
// columns.
struct Layout {
  std::size_t label_width;
  std::size_t value_width;
  std::size_t position_width;
  std::size_t lines;
  std::size_t counts_column;
};

inline void add_counts(Line& row, const Words& words, std::size_t comparisons,
                       std::size_t exchanges) {
  add_counted(row, words.comparisons, comparisons);
  row.add(words.between_counts);
  add_counted(row, words.exchanges, exchanges);
}

inline Layout layout_of(const int* values, std::size_t count, const Words& words) {
  Layout layout{0, 1, width_of(static_cast<int>(count)), 1, 0};
  Line label(nullptr, words.encoding);
  add_counted(label, words.pass, count - 1);  // the widest label of a pass is the last one's
  std::size_t widest = label.column();
  for (const char* word : {words.as_given, words.total}) {
    const std::size_t columns = columns_of(word, words.encoding);
    if (columns > widest) widest = columns;
  }
  layout.label_width = widest + 2;
  for (std::size_t i = 0; i < count; ++i) {
    if (width_of(values[i]) > layout.value_width) layout.value_width = width_of(values[i]);
  }
  // The total's counts are the widest: every comparison, and at most as many exchanges.
  Line counts(nullptr, words.encoding);
  const std::size_t comparisons = count * (count - 1) / 2;
  add_counts(counts, words, comparisons, comparisons);
  const std::size_t row = layout.label_width + count * (layout.value_width + 2) - 2;
  if (row + 3 + counts.column() <= widest_line) {
    layout.counts_column = row + 3;
  } else {
    const std::size_t fit = (widest_line - layout.label_width + 2) / (layout.value_width + 2);
    layout.lines = (count + fit - 1) / fit;
  }
  return layout;
}

// The first value of line `line` of a row of `count` values, the longer lines first.
inline std::size_t first_of_line(const Layout& layout, std::size_t count, std::size_t line) {
  return (line * count + layout.lines - 1) / layout.lines;
}

// The values of a row after its label, the bar before index `bound` (none when bound is `count`),
// and the counts.
inline void add_row(Line& row, const Layout& layout, const int* values, std::size_t count,
                    std::size_t bound, const Words& words, std::size_t comparisons,
                    std::size_t exchanges) {
  std::size_t line = 0;
  std::size_t next_line = 0;  // the value that begins it
  for (std::size_t i = 0; i < count; ++i) {
    if (i == next_line) {
      ++line;
      next_line = first_of_line(layout, count, line);
      if (i > 0) row.end();
      row.pad_to(layout.label_width - 1);
      row.add(i == bound ? "|" : " ");
    } else {
      row.add(i == bound ? " |" : "  ");
    }
    row.add_number(values[i], layout.value_width);
  }
  if (comparisons == 0) {
    row.end();
    return;
  }
  if (layout.counts_column == 0) row.end();
  row.pad_to(layout.counts_column == 0 ? layout.label_width : layout.counts_column);
  add_counts(row, words, comparisons, exchanges);
  row.end();
}

// One line under a pass: the two positions compared (from 1), their values, each with its
// position in the list as given, and what the sort did with them.
inline void write_step(Line& line, const Layout& layout, const Words& words, const Step& step) {
  const auto add_left = [&](std::size_t number) {
    const std::size_t from = line.column();
    line.add_number(static_cast<int>(number));
    line.pad_to(from + layout.position_width);
  };
  line.pad_to(layout.label_width);
  line.add(words.step_before);
  line.add_number(static_cast<int>(step.position + 1), layout.position_width);
  line.add(words.step_and);
  add_left(step.position + 2);
  line.add(words.step_after_positions);
  line.add_number(step.first, layout.value_width);
  line.add(" #");
  add_left(step.first_origin + 1);
  line.add(step.second < step.first ? " > " : step.first < step.second ? " < " : " = ");
  line.add_number(step.second, layout.value_width);
  line.add(" #");
  // Where the verdict is set apart by spaces, the verdicts stand in one column; where it follows
  // at once (after a full-width comma), no gap comes before it.
  if (words.step_before_verdict[0] == ' ') {
    add_left(step.second_origin + 1);
  } else {
    line.add_number(static_cast<int>(step.second_origin + 1));
  }
  line.add(words.step_before_verdict);
  line.add(step.exchanged ? words.exchanged : words.kept);
  line.add(words.step_after_verdict);
  line.end();
}

// What a sort's passes tell once they are done: the pass after which the list was in order (0 for
// the list as given), and where a sort that stops after a pass without an exchange would have
// ended, with how many comparisons.
struct Ending {
  std::size_t in_order_after = 0;
  std::size_t early_stop_after = 0;
  std::size_t early_stop_comparisons = 0;

  // As pass `number` ends, with its counts.
  void count(std::size_t number, std::size_t comparisons, std::size_t exchanged) {
    if (exchanged > 0) in_order_after = number;
    if (early_stop_after == 0) {
      early_stop_comparisons += comparisons;
      if (exchanged == 0) early_stop_after = number;
    }
  }
  // After the last pass, `passes`, which ends the early-stopping sort where none before did.
  void end(std::size_t passes) {
    if (early_stop_after == 0) early_stop_after = passes;
  }
};

// The line under the totals that says after which pass the list was in order, as the table and
// the watch's last screen both say it; its end is the caller's, as a stream and a screen each end
// a line their own way.
inline void add_in_order(Line& line, const Words& words, const Ending& ending) {
  if (ending.in_order_after == 0) {
    line.add(words.in_order_as_given);
  } else {
    line.add(words.in_order_before_pass);
    add_counted(line, words.pass, ending.in_order_after);
    line.add(words.in_order_after_pass);
  }
}

// The line under it: after which pass a sort that stops after a pass without an exchange would
// have ended, as both say it. The table adds its comparisons, whose words may break the line.
inline void add_early_stop(Line& line, const Words& words, const Ending& ending) {
  line.add(words.early_stop_before_pass);
  add_counted(line, words.pass, ending.early_stop_after);
  line.add(words.early_stop_after_pass);
}

// A value as the table follows it through the sort: with the position it held in the list as
// given. The sort asks only `<` of it, of the values alone, so equal ones keep their order.
struct Tagged {
  int value;
  std::size_t origin;
};

inline bool operator<(const Tagged& left, const Tagged& right) { return left.value < right.value; }

// The table's rows as the sort makes its passes: it watches each comparison of a pass, then
// writes the pass's row, and with --steps its comparisons, and keeps the totals.
class PassesTable {
 public:
  PassesTable(Line& line, const Layout& layout, const Words& words, std::size_t count, bool steps)
      : line_(line), layout_(layout), words_(words), count_(count), steps_(steps) {}

  void compared(const Tagged* list, std::size_t position, bool exchanged) {
    // The pair as it stood before the sort wrote it back.
    const Tagged& first = list[exchanged ? position + 1 : position];
    const Tagged& second = list[exchanged ? position : position + 1];
    steps_taken_[compared_++] = {position,     first.value,   second.value,
                                 first.origin, second.origin, exchanged};
    if (exchanged) ++exchanged_;
  }

  void passed(const Tagged* list, std::size_t bound) {
    ++pass_;
    std::array<int, most_numbers> shown{};
    for (std::size_t i = 0; i < count_; ++i) shown[i] = list[i].value;
    add_counted(line_, words_.pass, pass_);
    add_row(line_, layout_, shown.data(), count_, bound, words_, compared_, exchanged_);
    if (steps_) {
      for (std::size_t i = 0; i < compared_; ++i)
        write_step(line_, layout_, words_, steps_taken_[i]);
    }
    comparisons += compared_;
    exchanges += exchanged_;
    ending.count(pass_, compared_, exchanged_);
    compared_ = exchanged_ = 0;
  }

  // The totals, once the sort is done.
  std::size_t comparisons = 0;
  std::size_t exchanges = 0;
  Ending ending;

 private:
  Line& line_;
  const Layout& layout_;
  const Words& words_;
  std::size_t count_;
  bool steps_;
  std::size_t pass_ = 0;
  std::array<Step, most_numbers - 1> steps_taken_{};
  std::size_t compared_ = 0;
  std::size_t exchanged_ = 0;
};

// The table for the `count` values at `given` (2 to 30): the list as given; a row for each pass,
// the settled tail right of a bar and the pass's counts, and, with `steps`, a line for each
// comparison under it; their totals; a legend; then the pass after which the list was in order,
// and where a sort that stops once a pass exchanges nothing would have ended, and with how many
// comparisons.
inline void write_passes(std::FILE* out, const int* given, std::size_t count, const Words& words,
                         bool steps) {
  const Layout layout = layout_of(given, count, words);
  Line line(out, words.encoding);
  line.add(words.as_given);
  add_row(line, layout, given, count, count, words, 0, 0);

  std::array<Tagged, most_numbers> values{};
  for (std::size_t i = 0; i < count; ++i) values[i] = {given[i], i};
  PassesTable table(line, layout, words, count, steps);
  sort_ascending(values.data(), count, table);
  // The last pass ends the early-stopping sort too, where none before it exchanged nothing.
  table.ending.end(count - 1);
  const Ending& ending = table.ending;

  line.add(words.total);
  line.pad_to(layout.counts_column == 0 ? layout.label_width : layout.counts_column);
  add_counts(line, words, table.comparisons, table.exchanges);
  line.end();
  line.add(words.legend);
  if (steps) line.add(words.legend_of_steps);
  line.end();
  add_in_order(line, words, ending);
  line.end();
  add_early_stop(line, words, ending);
  add_counted(line, words.early_stop_comparisons, ending.early_stop_comparisons);
  line.end();
}
