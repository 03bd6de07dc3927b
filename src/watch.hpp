// What `sortdemo-passes --watch` shows at each step of the sort and how its keys move through the
// steps: platform-free, drawn by watch_console.hpp on a terminal or a Windows console.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>

#include "numbers.hpp"
#include "sort_ascending.hpp"
#include "table.hpp"
#include "text.hpp"
#include "words.hpp"

// The most comparisons the sort makes, of most_numbers values.
inline constexpr std::size_t most_comparisons = most_numbers * (most_numbers - 1) / 2;

// One comparison of the sort: the pass it belongs to (from 1), the position of its left value,
// and whether the two were exchanged.
struct Comparison {
  std::size_t pass;
  std::size_t position;
  bool exchanged;
};

// Every step of the sort of a list, worked out beforehand, so that a step back shows exactly
// what the step before showed. Step 0 is the list as given; step k, the list after the k-th
// comparison.
class WatchedSort {
 public:
  WatchedSort(const int* given, std::size_t count) : count_(count) {
    std::memcpy(lists_[0].data(), given, count * sizeof *given);
    std::array<int, most_numbers> values{};
    std::memcpy(values.data(), given, count * sizeof *given);
    sort_ascending(values.data(), count, *this);
    ending.end(count - 1);
  }

  // What sort_ascending tells its watcher.
  void compared(const int* list, std::size_t position, bool exchanged) {
    ++steps_;
    comparisons_[steps_] = {pass_ + 1, position, exchanged};
    exchanges_[steps_] = exchanges_[steps_ - 1] + (exchanged ? 1 : 0);
    std::memcpy(lists_[steps_].data(), list, count_ * sizeof *list);
  }
  void passed(const int*, std::size_t) {
    ++pass_;
    const std::size_t first = first_of(pass_);
    ending.count(pass_, steps_ - first + 1, exchanges_[steps_] - exchanges_[first - 1]);
  }

  std::size_t count() const { return count_; }
  std::size_t steps() const { return steps_; }
  const int* list_at(std::size_t step) const { return lists_[step].data(); }
  // Of step 1 and later.
  const Comparison& comparison_at(std::size_t step) const { return comparisons_[step]; }
  std::size_t pass_at(std::size_t step) const { return step == 0 ? 0 : comparisons_[step].pass; }
  // The step of a pass's first comparison (from pass 1: passes of count - 1, count - 2, ...
  // comparisons); that of a pass past the last, one past the last step.
  std::size_t first_of(std::size_t pass) const {
    return 1 + (pass - 1) * count_ - (pass - 1) * pass / 2;
  }
  std::size_t exchanges_by(std::size_t step) const { return exchanges_[step]; }
  // The comparisons and exchanges of step's pass, up to that step.
  std::size_t pass_comparisons_by(std::size_t step) const {
    return step == 0 ? 0 : step - first_of(pass_at(step)) + 1;
  }
  std::size_t pass_exchanges_by(std::size_t step) const {
    return step == 0 ? 0 : exchanges_[step] - exchanges_[first_of(pass_at(step)) - 1];
  }
  // The first index right of the bar: the places the passes done so far have settled.
  std::size_t settled_from(std::size_t step) const {
    if (step == 0) return count_;
    const std::size_t pass = pass_at(step);
    const bool pass_done = step + 1 == first_of(pass + 1);
    return count_ - (pass_done ? pass : pass - 1);
  }

  // After the sort, as the table says it.
  Ending ending;

 private:
  std::size_t count_;
  std::size_t steps_ = 0;
  std::size_t pass_ = 0;
  std::array<std::array<int, most_numbers>, most_comparisons + 1> lists_{};
  std::array<Comparison, most_comparisons + 1> comparisons_{};
  std::array<std::size_t, most_comparisons + 1> exchanges_{};
};

// What a key asks of the watch.
enum class Key : unsigned char {
  none,
  next,
  back,
  next_pass,
  start,
  play,
  faster,
  slower,
  quit,
  redraw
};

// What a key that types a character asks: Space and Enter the next step, Backspace the one
// before, n the next pass, p play or pause, + and - the pace, q, Esc and Ctrl-C the end.
inline Key key_of_character(unsigned character) {
  constexpr char typed[] = " \r\n\x7f\bnNpP+=-qQ\x1b\x03";
  constexpr Key keys[] = {Key::next, Key::next,      Key::next,      Key::back,
                          Key::back, Key::next_pass, Key::next_pass, Key::play,
                          Key::play, Key::faster,    Key::faster,    Key::slower,
                          Key::quit, Key::quit,      Key::quit,      Key::quit};
  for (std::size_t i = 0; i < sizeof keys / sizeof keys[0]; ++i) {
    if (character == static_cast<unsigned char>(typed[i])) return keys[i];
  }
  return Key::redraw;
}

// The pauses between two steps as the watch plays, in milliseconds, slowest first.
inline constexpr int paces[] = {2000, 1000, 500, 250, 100};

// Where the watch stands: the step shown, and whether it plays, at which pace.
struct Watch {
  const WatchedSort& sort;
  std::size_t step = 0;
  bool playing = false;
  std::size_t pace = 1;

  bool at_end() const { return step == sort.steps(); }
  int pause() const { return paces[pace]; }

  // What `key` does; false once it ends the watch.
  bool press(Key key) {
    const std::size_t last = sort.steps();
    if (key == Key::quit) return false;
    if (key == Key::next && step < last) ++step;
    if (key == Key::back && step > 0) --step;
    if (key == Key::next_pass) {
      const std::size_t next = sort.first_of(sort.pass_at(step) + 1);
      step = next < last ? next : last;
    }
    if (key == Key::start) step = 0;
    if (key == Key::play) playing = !playing;
    if (key == Key::faster && pace + 1 < sizeof paces / sizeof paces[0]) ++pace;
    if (key == Key::slower && pace > 0) --pace;
    if (key == Key::start || at_end()) playing = false;
    return true;
  }
  // A step of play, once its pause is over.
  void played() { press(Key::next); }
};

// How a cell is drawn: plainly, as one of the two values compared (kept or exchanged), as a
// settled value, or as the algorithm's line being carried out.
enum class Paint : unsigned char { plain, compared, exchanged, settled, carried_out };

// The lines of a screen, each its bytes in the words' encoding, its columns, and where its paint
// changes. Each is put together by a Line that keeps what it is given (line()), in its columns;
// end() begins the next.
class Screen {
 public:
  static constexpr std::size_t most_lines = 32;
  static constexpr std::size_t most_bytes = 320;
  static constexpr std::size_t most_runs = 12;
  struct Run {
    std::size_t from;
    Paint paint;
  };
  struct Row {
    std::array<char, most_bytes> text;
    std::size_t size;
    std::size_t columns;
    std::array<Run, most_runs> runs;
    std::size_t run_count;
    // The paint of the byte at `at`.
    Paint paint_at(std::size_t at) const {
      Paint paint = Paint::plain;
      for (std::size_t run = 0; run < run_count && runs[run].from <= at; ++run) {
        paint = runs[run].paint;
      }
      return paint;
    }
  };

  explicit Screen(Encoding encoding) : line_(nullptr, encoding) {}

  Line& line() { return line_; }
  void add(const char* text) { line_.add(text); }
  void add_number(int number, std::size_t width = 0) { line_.add_number(number, width); }
  void pad_to(std::size_t column) { line_.pad_to(column); }
  // What is added from here on is painted so, to the end of its line or the next paint.
  void paint(Paint paint) {
    Row& row = rows_[lines_ < most_lines ? lines_ : most_lines - 1];
    if (row.run_count < most_runs) row.runs[row.run_count++] = {line_.size(), paint};
  }
  void end() {
    if (lines_ < most_lines) {
      Row& row = rows_[lines_];
      row.size = line_.size() < most_bytes ? line_.size() : most_bytes;
      std::memcpy(row.text.data(), line_.text(), row.size);
      row.columns = line_.column();
    }
    line_.clear();
    ++lines_;
  }

  // The lines ended so far, and each of them.
  std::size_t lines() const { return lines_; }
  const Row& row(std::size_t line) const { return rows_[line]; }

 private:
  Line line_;
  std::array<Row, most_lines> rows_{};
  std::size_t lines_ = 0;
};

namespace watching {

// The words' lines of the algorithm: for each pass, for each pair, compare, exchange.
inline constexpr std::size_t algorithm_lines = 4;

// The algorithm's line that `step` carries out.
inline std::size_t carried_out(const WatchedSort& sort, std::size_t step) {
  if (step == 0) return 0;
  return sort.comparison_at(step).exchanged ? 3 : 2;
}

// The list at `step`, each value in its column, a line of marks under each line of values.
inline void add_list(Screen& screen, const Layout& layout, const Words& words,
                     const WatchedSort& sort, std::size_t step) {
  const int* values = sort.list_at(step);
  const std::size_t count = sort.count();
  const std::size_t bar = sort.settled_from(step);
  const bool compared = step > 0;
  const Comparison none{0, count, false};
  const Comparison& pair = compared ? sort.comparison_at(step) : none;
  const Paint pair_paint = pair.exchanged ? Paint::exchanged : Paint::compared;
  const auto in_pair = [&](std::size_t i) { return i == pair.position || i == pair.position + 1; };
  for (std::size_t line = 0; line < layout.lines; ++line) {
    const std::size_t first = first_of_line(layout, count, line);
    const std::size_t last = first_of_line(layout, count, line + 1);
    if (first == 0) {
      if (step == 0) {
        screen.add(words.as_given);
      } else {
        add_counted(screen.line(), words.pass, sort.pass_at(step));
      }
    }
    for (std::size_t i = first; i < last; ++i) {
      screen.pad_to(layout.label_width - 1 + (i - first) * (layout.value_width + 2));
      screen.add(i == bar ? "|" : " ");
      screen.paint(in_pair(i) ? pair_paint : i >= bar ? Paint::settled : Paint::plain);
      screen.add_number(values[i], layout.value_width);
      screen.paint(Paint::plain);
    }
    screen.end();
    for (std::size_t i = first; i < last; ++i) {
      if (!in_pair(i)) continue;
      screen.pad_to(layout.label_width + (i - first) * (layout.value_width + 2));
      screen.paint(pair_paint);
      for (std::size_t mark = 0; mark < layout.value_width; ++mark) screen.add("^");
      screen.paint(Paint::plain);
    }
    screen.end();
  }
}

// The comparison of `step` as --steps says it, without the places as given.
inline void add_step(Screen& screen, const Layout& layout, const Words& words,
                     const WatchedSort& sort, std::size_t step) {
  if (step > 0) {
    const Comparison& pair = sort.comparison_at(step);
    const int* after = sort.list_at(step);
    const int first = after[pair.exchanged ? pair.position + 1 : pair.position];
    const int second = after[pair.exchanged ? pair.position : pair.position + 1];
    screen.pad_to(layout.label_width);
    screen.add(words.step_before);
    screen.add_number(static_cast<int>(pair.position + 1));
    screen.add(words.step_and);
    screen.add_number(static_cast<int>(pair.position + 2));
    screen.add(words.step_after_positions);
    screen.add_number(first);
    screen.add(second < first ? " > " : first < second ? " < " : " = ");
    screen.add_number(second);
    screen.add(words.step_before_verdict);
    screen.add(pair.exchanged ? words.exchanged : words.kept);
    screen.add(words.step_after_verdict);
  }
  screen.end();
}

// This pass's counts so far, then the totals, each after its label as the table has them.
inline void add_counts_so_far(Screen& screen, const Layout& layout, const Words& words,
                              const WatchedSort& sort, std::size_t step) {
  if (step > 0) {
    add_counted(screen.line(), words.pass, sort.pass_at(step));
    screen.pad_to(layout.label_width);
    add_counts(screen.line(), words, sort.pass_comparisons_by(step), sort.pass_exchanges_by(step));
  }
  screen.end();
  screen.add(words.total);
  screen.pad_to(layout.label_width);
  add_counts(screen.line(), words, step, sort.exchanges_by(step));
  screen.end();
}

// The algorithm's lines, the one carried out marked.
inline void add_algorithm(Screen& screen, const Words& words, const WatchedSort& sort,
                          std::size_t step) {
  const char* text = words.watch_algorithm;
  const std::size_t marked = carried_out(sort, step);
  for (std::size_t line = 0; line < algorithm_lines; ++line) {
    const char* end = std::strchr(text, '\n');
    const std::size_t size = end ? static_cast<std::size_t>(end - text) : std::strlen(text);
    if (line == marked) screen.paint(Paint::carried_out);
    screen.add(line == marked ? "> " : "  ");
    screen.line().add(text, size);
    screen.end();
    text += end ? size + 1 : size;
  }
}

}  // namespace watching

// The screen of `watch`: the list with its marks, the step in words, the counts, the algorithm;
// at the end, what the table says after its totals; as it plays, its pace; and the keys, on the
// last of `lines` lines. It has the same lines at every step: as many as it takes, with a blank
// line between its parts and more above the keys where `lines` leaves room.
inline void draw_watch(Screen& screen, const Watch& watch, const Words& words,
                       std::size_t lines = 0) {
  using namespace watching;
  const WatchedSort& sort = watch.sort;
  const Layout layout = layout_of(sort.list_at(0), sort.count(), words);
  const std::size_t list_lines = 2 * layout.lines;
  constexpr std::size_t end_lines = 3;
  const std::size_t needed = list_lines + 3 + algorithm_lines + end_lines + 1;
  std::size_t blanks = needed < lines ? lines - needed : 0;
  const auto blank = [&] {
    if (blanks > 0) {
      screen.end();
      --blanks;
    }
  };
  add_list(screen, layout, words, sort, watch.step);
  blank();
  add_step(screen, layout, words, sort, watch.step);
  add_counts_so_far(screen, layout, words, sort, watch.step);
  blank();
  add_algorithm(screen, words, sort, watch.step);
  blank();
  const std::size_t before_end = screen.lines();
  if (watch.at_end()) {
    add_in_order(screen.line(), words, sort.ending);
    screen.end();
    add_early_stop(screen.line(), words, sort.ending);
    screen.end();
  } else if (watch.playing) {
    add_counted(screen.line(), words.watch_playing, static_cast<std::size_t>(watch.pause()));
    screen.end();
  }
  while (screen.lines() < before_end + end_lines) screen.end();
  while (blanks > 0) blank();
  screen.add(words.watch_keys);
  screen.end();
}

// The columns and lines a window must have for the watch.
struct Size {
  std::size_t columns;
  std::size_t lines;
};

// Why the watch cannot draw, and its words, as a refusal and a screen too small say it.
enum class Unwatchable { no, no_terminal, dumb_terminal, too_small };

inline void add_unwatchable(Line& line, const Words& words, Unwatchable why, const Size& needed) {
  if (why == Unwatchable::too_small) {
    line.add(words.watch_small_before);
    line.add_number(static_cast<int>(needed.columns + 1));
    line.add(words.watch_small_by);
    line.add_number(static_cast<int>(needed.lines));
    line.add(words.watch_small_after);
  } else {
    line.add(why == Unwatchable::dumb_terminal ? words.watch_dumb_terminal
                                               : words.watch_no_terminal);
  }
  line.add(words.watch_instead);
}
