// How sortdemo-passes writes its table: a list, then each pass that sort_ascending makes of it,
// laid out within 80 columns.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "numbers.hpp"
#include "sort_ascending.hpp"
#include "text.hpp"
#include "words.hpp"

// The widest line the program writes: a Windows console of 80 columns, given a line of 80, moves
// to the next line before the line end comes, which then leaves a blank line.
inline constexpr std::size_t widest_line = 79;

// The digits and sign of `number`, into `digits`; how many.
inline std::size_t digits_of(int number, char (&digits)[12]) {
  return static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr -
                                  digits);
}

// A line put together in memory, so that its columns can be padded and it goes out in one write
// (which keeps the lines of runs that share a stream whole). Its columns are those a terminal
// shows for its encoding. A line without a stream only measures.
class Line {
 public:
  Line(std::FILE* out, Encoding encoding) : out_(out), encoding_(encoding) {}
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;

  void add(const char* text) { add(text, std::strlen(text)); }
  void add(const char* text, std::size_t size) {
    measure(text, size);
    while (out_ != nullptr && size > 0) {
      if (held_ == sizeof text_) write_held();
      const std::size_t room = sizeof text_ - held_;
      const std::size_t part = size < room ? size : room;
      std::memcpy(text_ + held_, text, part);
      held_ += part;
      text += part;
      size -= part;
    }
  }
  // A character read in any encoding, in the line's, or by a visible name.
  void add_character(char32_t character) {
    char shown[12];
    add(shown, shown_form(character, encoding_, shown));
  }
  void add_number(int number, std::size_t width = 0) {
    char digits[12];
    const std::size_t size = digits_of(number, digits);
    for (std::size_t pad = size; pad < width; ++pad) add(" ", 1);
    add(digits, size);
  }
  void pad_to(std::size_t column) {
    while (column_ < column) add(" ", 1);
  }
  std::size_t column() const { return column_; }
  Encoding encoding() const { return encoding_; }
  // With its line end, and the line begins again.
  void end() {
    add("\n", 1);
    write_held();
  }

 private:
  // The columns a terminal gives the text: in Big5, two for each character of two bytes.
  void measure(const char* text, std::size_t size) {
    Bytes bytes(text, text + size);
    for (int lead; (lead = bytes.peek()) != EOF;) {
      if (lead == '\n') {
        column_ = 0;
        bytes.skip(1);
      } else if (encoding_ == Encoding::big5) {
        const bool pair = is_big5_pair(lead, bytes.peek(1));
        column_ += pair ? 2 : 1;
        bytes.skip(pair ? 2 : 1);
      } else {
        column_ += columns_of(next_character(bytes, encoding_));
      }
    }
  }
  void write_held() {
    if (out_ != nullptr) std::fwrite(text_, 1, held_, out_);
    held_ = 0;
  }

  std::FILE* out_;
  Encoding encoding_;
  char text_[512];
  std::size_t held_ = 0;
  std::size_t column_ = 0;
};

inline std::size_t columns_of(const char* text, std::size_t size, Encoding encoding) {
  Line measured(nullptr, encoding);
  measured.add(text, size);
  return measured.column();
}

inline std::size_t columns_of(const char* text, Encoding encoding) {
  return columns_of(text, std::strlen(text), encoding);
}

inline void add_counted(Line& line, const Counted& phrase, std::size_t count) {
  if (phrase.before == nullptr) return;
  line.add(phrase.before);
  line.add_number(static_cast<int>(count));
  line.add(count == 1 ? phrase.one : phrase.many);
}

// A word as a refusal quotes it: within shown_columns, cut between two characters, with "..."
// where it went on.
inline void add_quoted(Line& line, const Quoting& quoting, const Quote& quote) {
  line.add(quoting.before);
  const std::size_t end = line.column() + shown_columns;
  std::size_t shown = 0;
  for (; shown < quote.size; ++shown) {
    char form[12];
    const std::size_t size = shown_form(quote.characters[shown], line.encoding(), form);
    if (line.column() + columns_of(form, size, line.encoding()) > end) break;
    line.add(form, size);
  }
  if (quote.cut || shown < quote.size) line.add("...");
  line.add(quoting.after);
}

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
  return digits_of(number, digits);
}

// How a table of `count` values is laid out: the label column, each value right-aligned in a
// column of the widest value's width with two columns between (the bar takes the second of them),
// and each pass's counts three columns after its values. A list too wide for that is folded:
// each row in lines of `per_line` values, all in the same columns, and the counts on a line of
// their own under them (`counts_column` 0).
struct Layout {
  std::size_t label_width;
  std::size_t value_width;
  std::size_t position_width;
  std::size_t per_line;
  std::size_t counts_column;
};

inline void add_counts(Line& row, const Words& words, std::size_t comparisons,
                       std::size_t exchanges) {
  add_counted(row, words.comparisons, comparisons);
  row.add(words.between_counts);
  add_counted(row, words.exchanges, exchanges);
}

inline Layout layout_of(const int* values, std::size_t count, const Words& words) {
  Layout layout{0, 1, width_of(static_cast<int>(count)), count, 0};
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
    const std::size_t lines = (count + fit - 1) / fit;
    layout.per_line = (count + lines - 1) / lines;
  }
  return layout;
}

// The values of a row after its label, the bar before index `bound` (none when bound is `count`),
// and the counts.
inline void add_row(Line& row, const Layout& layout, const int* values, std::size_t count,
                    std::size_t bound, const Words& words, std::size_t comparisons,
                    std::size_t exchanges) {
  for (std::size_t i = 0; i < count; ++i) {
    if (i % layout.per_line == 0) {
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
inline void write_step(Line& line, const Layout& layout, const Words& words,
                       const watched::Step& step) {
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
  add_left(step.second_origin + 1);
  line.add(words.step_before_verdict);
  line.add(step.exchanged ? words.exchanged : words.kept);
  line.add(words.step_after_verdict);
  line.end();
}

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
    std::array<int, most_numbers> shown{};
    for (std::size_t i = 0; i < count; ++i) shown[i] = list[i].value;
    add_counted(line, words.pass, number);
    add_row(line, layout, shown.data(), count, bound, words, record.count, exchanged);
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
  line.pad_to(layout.counts_column == 0 ? layout.label_width : layout.counts_column);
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
