// Unit tests of what --watch shows and how its keys move: each step against a bubble sort of the
// test's own, the keys, the counts, the marked line of the algorithm, and every screen within 80
// columns and 24 lines in both languages, for lists of every length and width.
#include "watch.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using List = std::vector<int>;

// One comparison as the test's own sort makes it, and the list after it.
struct Expected {
  std::size_t pass;
  std::size_t position;
  bool exchanged;
  List after;
};

std::vector<Expected> steps_of(List list) {
  std::vector<Expected> steps;
  for (std::size_t pass = 1; pass < list.size(); ++pass) {
    for (std::size_t position = 0; position + pass < list.size(); ++position) {
      const bool exchanged = list[position + 1] < list[position];
      if (exchanged) std::swap(list[position], list[position + 1]);
      steps.push_back({pass, position, exchanged, list});
    }
  }
  return steps;
}

const std::vector<List> cases = {{56, 2, 9, 4, 1},
                                 {1, 2, 3, 4},
                                 {4, 3, 2, 1},
                                 {3, 1, 3, 2},
                                 {7, 7},
                                 {2, 1},
                                 {30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
                                  15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1}};

List list_at(const WatchedSort& sort, std::size_t step) {
  return List(sort.list_at(step), sort.list_at(step) + sort.count());
}

TEST(WatchedSort, ShowsEachComparisonOfTheSortInItsTurn) {
  for (const List& given : cases) {
    SCOPED_TRACE(::testing::PrintToString(given));
    const WatchedSort sort(given.data(), given.size());
    const std::vector<Expected> expected = steps_of(given);
    ASSERT_EQ(sort.steps(), expected.size());
    EXPECT_EQ(list_at(sort, 0), given);
    std::size_t exchanges = 0;
    std::size_t pass_comparisons = 0;
    std::size_t pass_exchanges = 0;
    for (std::size_t step = 1; step <= sort.steps(); ++step) {
      SCOPED_TRACE(step);
      const Expected& want = expected[step - 1];
      const Comparison& made = sort.comparison_at(step);
      EXPECT_EQ(made.pass, want.pass);
      EXPECT_EQ(made.position, want.position);
      EXPECT_EQ(made.exchanged, want.exchanged);
      EXPECT_EQ(list_at(sort, step), want.after);
      if (want.position == 0) pass_comparisons = pass_exchanges = 0;
      ++pass_comparisons;
      exchanges += want.exchanged;
      pass_exchanges += want.exchanged;
      EXPECT_EQ(sort.exchanges_by(step), exchanges);
      EXPECT_EQ(sort.pass_comparisons_by(step), pass_comparisons);
      EXPECT_EQ(sort.pass_exchanges_by(step), pass_exchanges);
      // Right of the bar, the places of the passes done, the one ending here among them.
      const bool ends_pass = step == sort.steps() || expected[step].pass != want.pass;
      EXPECT_EQ(sort.settled_from(step), given.size() - want.pass + (ends_pass ? 0 : 1));
    }
  }
}

// The keys, each from a step of the list {56, 2, 9, 4, 1}, whose passes begin at steps 1, 5, 8
// and 10, and whose last step is 10.
TEST(Watch, EachKeyMovesAsItSays) {
  const List given{56, 2, 9, 4, 1};
  const WatchedSort sort(given.data(), given.size());
  struct Case {
    std::size_t from;
    Key key;
    std::size_t to;
  };
  const Case keys[] = {
      {0, Key::next, 1},      {3, Key::next, 4},       {10, Key::next, 10},
      {4, Key::back, 3},      {1, Key::back, 0},       {0, Key::back, 0},
      {0, Key::next_pass, 1}, {1, Key::next_pass, 5},  {4, Key::next_pass, 5},
      {5, Key::next_pass, 8}, {9, Key::next_pass, 10}, {10, Key::next_pass, 10},
      {7, Key::start, 0},     {10, Key::start, 0},     {6, Key::faster, 6},
  };
  for (const Case& c : keys) {
    SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(static_cast<int>(c.key)));
    Watch watch{sort, c.from};
    EXPECT_TRUE(watch.press(c.key));
    EXPECT_EQ(watch.step, c.to);
  }
  Watch watch{sort};
  EXPECT_FALSE(watch.press(Key::quit));
}

// The keys that type a character, as a terminal sends them and a console reads them.
TEST(Watch, EachCharacterIsTheKeyTheBottomLineNames) {
  const std::pair<unsigned, Key> typed[] = {
      {' ', Key::next},   {'\r', Key::next},     {'\n', Key::next},     {0x7F, Key::back},
      {'\b', Key::back},  {'n', Key::next_pass}, {'N', Key::next_pass}, {'p', Key::play},
      {'P', Key::play},   {'+', Key::faster},    {'=', Key::faster},    {'-', Key::slower},
      {'q', Key::quit},   {'Q', Key::quit},      {0x1B, Key::quit},     {0x03, Key::quit},
      {'x', Key::redraw}, {0, Key::redraw},      {0x4E00, Key::redraw}};
  for (const auto& [character, key] : typed) {
    EXPECT_EQ(key_of_character(character), key) << "character " << character;
  }
}

// Play and its pace: it plays until the last step, and stops there; Home stops it too.
TEST(Watch, PlaysToTheEndAtAPaceOfItsKeys) {
  const List given{3, 1, 2};
  const WatchedSort sort(given.data(), given.size());
  Watch watch{sort};
  const int pace = watch.pause();
  watch.press(Key::faster);
  EXPECT_LT(watch.pause(), pace);
  watch.press(Key::slower);
  watch.press(Key::slower);
  EXPECT_GT(watch.pause(), pace);
  for (int i = 0; i < 10; ++i) watch.press(Key::slower);
  EXPECT_EQ(watch.pause(), paces[0]);
  watch.press(Key::play);
  EXPECT_TRUE(watch.playing);
  watch.played();
  watch.played();
  EXPECT_TRUE(watch.playing);
  watch.played();
  EXPECT_EQ(watch.step, 3u);
  EXPECT_FALSE(watch.playing) << "plays on past the last step";
  watch.press(Key::play);
  EXPECT_FALSE(watch.playing) << "plays at the end";
  watch.press(Key::start);
  watch.press(Key::play);
  watch.press(Key::start);
  EXPECT_FALSE(watch.playing);
}

TEST(Watch, ForwardsToTheEndThenBackReturnsTheListAsGiven) {
  for (const List& given : cases) {
    SCOPED_TRACE(::testing::PrintToString(given));
    const WatchedSort sort(given.data(), given.size());
    Watch watch{sort};
    std::vector<List> shown{list_at(sort, 0)};
    while (!watch.at_end()) {
      watch.press(Key::next);
      shown.push_back(list_at(sort, watch.step));
    }
    for (std::size_t back = shown.size(); back-- > 0;) {
      EXPECT_EQ(list_at(sort, watch.step), shown[back]);
      watch.press(Key::back);
    }
    EXPECT_EQ(watch.step, 0u);
    EXPECT_EQ(list_at(sort, watch.step), given);
  }
}

// The columns and lines the watch of `sort` needs at the most, over every step it shows.
Size size_of_watch(const WatchedSort& sort, const Words& words) {
  Size size{0, 0};
  for (std::size_t step = 0; step <= sort.steps(); ++step) {
    for (const bool playing : {false, true}) {
      Screen screen(words.encoding);
      draw_watch(screen, Watch{sort, step, playing}, words);
      if (screen.lines() > size.lines) size.lines = screen.lines();
      for (std::size_t line = 0; line < screen.lines(); ++line) {
        if (screen.row(line).columns > size.columns) size.columns = screen.row(line).columns;
      }
    }
  }
  return size;
}

std::string text_of(const Screen::Row& row) { return std::string(row.text.data(), row.size); }

// The screen's lines as text.
std::vector<std::string> lines_of(const Watch& watch, const Words& words) {
  Screen screen(words.encoding);
  draw_watch(screen, watch, words);
  std::vector<std::string> lines;
  for (std::size_t line = 0; line < screen.lines(); ++line)
    lines.push_back(text_of(screen.row(line)));
  return lines;
}

// The algorithm's line marked: the first before the sort, then the comparison's or the exchange's.
TEST(Watch, MarksTheLineOfTheAlgorithmCarriedOut) {
  const List given{3, 1, 2};  // exchanged, exchanged, kept
  const WatchedSort sort(given.data(), given.size());
  const std::size_t marked[] = {0, 3, 3, 2};
  for (const Words* words : {&english_words, &zh_TW_utf8_words}) {
    std::vector<std::string> algorithm(1);
    for (const char* c = words->watch_algorithm; *c != '\0'; ++c) {
      if (*c == '\n') {
        algorithm.emplace_back();
      } else {
        algorithm.back() += *c;
      }
    }
    ASSERT_EQ(algorithm.size(), watching::algorithm_lines);
    for (std::size_t step = 0; step <= sort.steps(); ++step) {
      SCOPED_TRACE(step);
      const std::vector<std::string> lines = lines_of(Watch{sort, step}, *words);
      for (std::size_t line = 0; line < algorithm.size(); ++line) {
        const std::string shown = (line == marked[step] ? "> " : "  ") + algorithm[line];
        EXPECT_NE(std::find(lines.begin(), lines.end(), shown), lines.end())
            << "no line \"" << shown << "\"";
      }
    }
  }
}

// The step in words, the counts, the marks under the pair and their paint, and at the end what
// the table says after its totals.
TEST(Watch, SaysTheStepAndItsCountsAndMarksThePair) {
  const List given{56, 2, 9, 4, 1};
  const WatchedSort sort(given.data(), given.size());
  Screen screen(Encoding::utf8);
  draw_watch(screen, Watch{sort, 6}, zh_TW_utf8_words);  // pass 2's second: 9 > 4
  std::string all;
  for (std::size_t line = 0; line < screen.lines(); ++line) all += text_of(screen.row(line)) + "\n";
  EXPECT_NE(all.find("第 2 輪   2   4   9   1 |56\n"), std::string::npos) << all;
  EXPECT_NE(all.find("\n             ^^  ^^\n"), std::string::npos) << all;
  EXPECT_NE(all.find("比較第 2、3 個：9 > 4，交換\n"), std::string::npos) << all;
  EXPECT_NE(all.find("第 2 輪  比較 2 次，交換 1 次\n"), std::string::npos) << all;
  EXPECT_NE(all.find("合計     比較 6 次，交換 5 次\n"), std::string::npos) << all;
  std::string before_end;
  for (const std::string& line : lines_of(Watch{sort, sort.steps() - 1}, zh_TW_utf8_words)) {
    before_end += line + "\n";
  }
  EXPECT_EQ(before_end.find("之後已排好"), std::string::npos) << "the end said before it";
  const Screen::Row& values = screen.row(0);
  const std::string text = text_of(values);
  EXPECT_EQ(values.paint_at(text.find(" 4 ") + 1), Paint::exchanged);
  EXPECT_EQ(values.paint_at(text.find(" 9 ") + 1), Paint::exchanged);
  EXPECT_EQ(values.paint_at(text.find(" 1 ") + 1), Paint::plain);
  EXPECT_EQ(values.paint_at(text.find("56")), Paint::settled);
  EXPECT_EQ(values.paint_at(text.find("  ", text.find("56"))), Paint::plain);

  std::string end;
  for (const std::string& line : lines_of(Watch{sort, sort.steps()}, zh_TW_utf8_words)) {
    end += line + "\n";
  }
  EXPECT_NE(end.find("第 4 輪之後已排好\n"), std::string::npos) << end;
  EXPECT_NE(end.find("如果改成某一輪沒有交換就提早停止，會在第 4 輪之後結束\n"), std::string::npos)
      << end;
  EXPECT_NE(end.find("合計     比較 10 次，交換 8 次\n"), std::string::npos) << end;
}

// Every screen of every step, for 2 to 30 values of every width, in each language and encoding:
// each line within 79 columns, the whole within 24 lines, the same lines at every step, and the
// keys on the last line of a window of 24.
TEST(Watch, EveryScreenFitsEightyColumnsAndTwentyFourLines) {
  const Words* languages[] = {&english_words, &english_big5_words, &zh_TW_utf8_words,
                              &zh_TW_big5_words};
  for (const Words* words : languages) {
    for (std::size_t width = 1; width <= 11; ++width) {
      for (std::size_t count = fewest_numbers; count <= most_numbers; ++count) {
        SCOPED_TRACE(std::to_string(count) + " values of width " + std::to_string(width));
        // Descending, so that every comparison exchanges, each value `width` wide.
        List given;
        int base = 0;
        for (std::size_t digits = 1; digits < width && digits < 10; ++digits) {
          base = base == 0 ? 10 : base * 10;
        }
        for (std::size_t i = 0; i < count; ++i) {
          const int offset = static_cast<int>(count - i);
          given.push_back(width == 1    ? offset % 10
                          : width == 11 ? -1000000000 - offset
                                        : base + offset);
        }
        const WatchedSort sort(given.data(), given.size());
        const Size size = size_of_watch(sort, *words);
        EXPECT_LE(size.columns, widest_line);
        EXPECT_LE(size.lines, 24u);
        Screen first(words->encoding);
        draw_watch(first, Watch{sort}, *words);
        Screen last(words->encoding);
        draw_watch(last, Watch{sort, sort.steps()}, *words);
        EXPECT_EQ(first.lines(), last.lines());
        EXPECT_EQ(first.lines(), size.lines);
        // In a window of 24 lines, the keys on its last.
        Screen window(words->encoding);
        draw_watch(window, Watch{sort, sort.steps()}, *words, 24);
        ASSERT_EQ(window.lines(), 24u);
        EXPECT_EQ(text_of(window.row(23)), words->watch_keys);
      }
    }
  }
}

// Why it cannot draw, in one line within 79 columns, in each language, naming --steps.
TEST(Watch, SaysWhyItCannotDrawInOneLineNamingSteps) {
  for (const Words* words : {&english_words, &zh_TW_utf8_words, &zh_TW_big5_words}) {
    for (const Unwatchable why :
         {Unwatchable::no_terminal, Unwatchable::dumb_terminal, Unwatchable::too_small}) {
      Screen screen(words->encoding);
      screen.add("sortdemo-passes: ");
      add_unwatchable(screen.line(), *words, why, Size{79, 24});
      screen.end();
      const std::string line = text_of(screen.row(0));
      EXPECT_EQ(line.find('\n'), std::string::npos) << "more than one line";
      EXPECT_LE(screen.row(0).columns, widest_line) << line;
      EXPECT_NE(line.find("--steps"), std::string::npos);
    }
  }
}

}  // namespace
