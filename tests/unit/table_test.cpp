// Unit tests of sortdemo-passes' table: each pass, step and count against an oracle, in both
// languages, for lists of every length and width, within 80 columns.
#include "table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "output_of.hpp"

namespace {

using List = std::vector<int>;

// What write_passes writes, line by line.
std::vector<std::string> table_of(const List& given, const Words& words, bool steps) {
  const std::string written = output_of(
      [&](std::FILE* file) { write_passes(file, given.data(), given.size(), words, steps); });
  std::vector<std::string> lines(1);
  for (const char c : written) {
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  EXPECT_EQ(lines.back(), "") << "the last line has no line end";
  lines.pop_back();
  return lines;
}

// The whole numbers written in `text` in ASCII digits (no byte of a Big5 character is one), with
// a minus sign right before them.
List numbers_in(const std::string& text) {
  List numbers;
  static const std::regex number("-?[0-9]+");
  for (std::sregex_iterator at(text.begin(), text.end(), number), end; at != end; ++at) {
    numbers.push_back(static_cast<int>(std::stoll(at->str())));
  }
  return numbers;
}

std::size_t pairs_out_of_order(const List& values) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    for (std::size_t j = i + 1; j < values.size(); ++j) count += values[j] < values[i];
  }
  return count;
}

// The columns a terminal shows for `line`, counted apart from the program's own count: in Big5 a
// lead byte from 0x81 and the byte after it are two columns; in UTF-8, a character of CJK, Hangul
// or the full-width forms is two.
std::size_t columns_shown(const std::string& line, Encoding encoding) {
  std::size_t columns = 0;
  for (std::size_t at = 0; at < line.size();) {
    const auto lead = static_cast<unsigned char>(line[at]);
    if (encoding == Encoding::big5) {
      columns += lead >= 0x81 ? 2 : 1;
      at += lead >= 0x81 ? 2 : 1;
      continue;
    }
    const std::size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    auto code = static_cast<char32_t>(size == 1 ? lead : lead & (0x7F >> size));
    for (std::size_t i = 1; i < size && at + i < line.size(); ++i) {
      code = code << 6 | (static_cast<unsigned char>(line[at + i]) & 0x3F);
    }
    const bool wide = (code >= 0x2E80 && code <= 0xA4CF) || (code >= 0xAC00 && code <= 0xD7A3) ||
                      (code >= 0xF900 && code <= 0xFAFF) || (code >= 0xFF00 && code <= 0xFF60) ||
                      (code >= 0xFFE0 && code <= 0xFFE6);
    columns += wide ? 2 : 1;
    at += size;
  }
  return columns;
}

// A row of the list: its values left and right of the bar, and where each value ends (the line
// of the row it stands on, and the column after it), over the label's line and the lines of
// values folded under it.
struct Row {
  List unsettled;
  List settled;
  std::vector<std::pair<std::size_t, std::size_t>> ends;
  bool bar;
};

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Reads the row at lines[at], which begins with `label`, and moves `at` past it: its values, on
// that line and on the lines of values after it, then `counts` (none for the list as given), at
// the end of its last line of values or on a line of their own under them.
Row read_row(const std::vector<std::string>& lines, std::size_t& at, const std::string& label,
             const std::string& counts, Encoding encoding) {
  Row row{{}, {}, {}, false};
  EXPECT_EQ(lines[at].rfind(label, 0), 0u) << lines[at] << "\nis not the row of " << label;
  // The label column is the widest label's and two more, whichever row's label this is.
  EXPECT_EQ(lines[at].compare(label.size(), 2, "  "), 0) << lines[at] << "\ncrowds its label";
  bool counted = counts.empty();
  for (std::size_t in_row = 0; at < lines.size(); ++in_row) {
    std::string line = lines[at];
    if (in_row == 0) {
      // The label's columns, so that the ASCII after it stands where a terminal shows it.
      line.replace(0, label.size(), std::string(columns_shown(label, encoding), ' '));
    } else if (line.find_first_not_of(" 0123456789-|") != std::string::npos) {
      break;  // no line of values
    }
    ++at;
    if (!counted && ends_with(line, counts)) {
      line.resize(line.size() - counts.size());
      EXPECT_TRUE(ends_with(line, "   ")) << "the counts are not apart from the values";
      counted = true;
    }
    static const std::regex token("-?[0-9]+|\\|");
    for (std::sregex_iterator part(line.begin(), line.end(), token), end; part != end; ++part) {
      if (part->str() == "|") {
        row.bar = true;
        continue;
      }
      (row.bar ? row.settled : row.unsettled).push_back(std::stoi(part->str()));
      row.ends.emplace_back(in_row, static_cast<std::size_t>(part->position() + part->length()));
    }
    if (counted && !counts.empty()) return row;
  }
  if (!counted) {
    const std::string line = at < lines.size() ? lines[at++] : "";
    EXPECT_EQ(line.substr(line.find_first_not_of(' ')), counts)
        << "the row's counts are neither after its values nor on the line under them";
  }
  return row;
}

std::string label(const Counted& phrase, std::size_t count) {
  return phrase.before + std::to_string(count) + (count == 1 ? phrase.one : phrase.many);
}

std::string counts_of(const Words& words, std::size_t comparisons, std::size_t exchanges) {
  return label(words.comparisons, comparisons) + words.between_counts +
         label(words.exchanges, exchanges);
}

struct Language {
  std::string name;
  const Words& words;
};

// Checks the table of `given` against an oracle: a value and the position it held in the list as
// given, followed through the steps; each pass one place shorter; the list after the last pass
// std::stable_sort's; the exchanges of each pass the pairs out of order it put right; every value
// in the column it had in the list as given; no line wider than 79 columns.
void expect_the_sorts_table(const List& given, const Language& language, bool steps) {
  const Words& words = language.words;
  const std::vector<std::string> lines = table_of(given, words, steps);
  for (const std::string& line : lines) {
    EXPECT_LE(columns_shown(line, words.encoding), 79u) << line;
    // A full-width comma brings its own room: no space stands before it.
    const std::string comma = words.encoding == Encoding::big5 ? "\xA1\x41" : "\xEF\xBC\x8C";
    EXPECT_EQ(line.find(" " + comma), std::string::npos) << line;
  }
  const std::size_t n = given.size();
  const std::size_t passes = n - 1;
  std::size_t at = 0;
  const Row first = read_row(lines, at, words.as_given, "", words.encoding);
  EXPECT_EQ(first.unsettled, given) << lines[0];
  EXPECT_FALSE(first.bar);

  std::vector<std::pair<int, std::size_t>> list;  // value, and its position as given
  for (std::size_t i = 0; i < n; ++i) list.emplace_back(given[i], i + 1);
  const auto values_of = [&] {
    List values;
    for (const auto& value : list) values.push_back(value.first);
    return values;
  };
  std::size_t exchanges = 0;
  std::size_t in_order_after = 0;
  std::size_t early_stop_after = 0;
  std::size_t early_stop_comparisons = 0;
  static const std::regex step_line(
      R"( +[^0-9]*([0-9]+)[^0-9]+([0-9]+)[^0-9]+?(-?[0-9]+) #([0-9]+))"
      R"( +([<=>]) +(-?[0-9]+) #([0-9]+) *(.*))");
  for (std::size_t number = 1; number <= passes; ++number) {
    ASSERT_LT(at, lines.size()) << "no row of pass " << number;
    SCOPED_TRACE(lines[at]);
    const std::size_t bound = n - number;
    const List before = values_of();
    // The pass as it must be: its largest value carried to the bound, the rest in their order.
    std::vector<bool> exchange(bound);
    std::size_t exchanged = 0;
    auto after_pass = list;
    for (std::size_t i = 0; i < bound; ++i) {
      exchange[i] = after_pass[i + 1].first < after_pass[i].first;
      if (exchange[i]) {
        std::swap(after_pass[i], after_pass[i + 1]);
        ++exchanged;
      }
    }
    const Row row = read_row(lines, at, label(words.pass, number),
                             counts_of(words, bound, exchanged), words.encoding);
    for (std::size_t position = 1; steps && position <= bound; ++position) {
      ASSERT_LT(at, lines.size());
      const std::string& step = lines[at++];
      SCOPED_TRACE(step);
      std::smatch part;
      ASSERT_TRUE(std::regex_match(step, part, step_line)) << "not a step";
      EXPECT_EQ(std::stoul(part[1]), position);
      EXPECT_EQ(std::stoul(part[2]), position + 1);
      auto& left = list[position - 1];
      auto& right = list[position];
      EXPECT_EQ(std::make_pair(std::stoi(part[3]), static_cast<std::size_t>(std::stoul(part[4]))),
                std::make_pair(left.first, left.second));
      EXPECT_EQ(std::make_pair(std::stoi(part[6]), static_cast<std::size_t>(std::stoul(part[7]))),
                std::make_pair(right.first, right.second));
      EXPECT_EQ(part[5].str(), left.first > right.first   ? ">"
                               : left.first < right.first ? "<"
                                                          : "=");
      std::string verdict = words.step_before_verdict;
      verdict.erase(0, verdict.find_first_not_of(' ') == std::string::npos
                           ? verdict.size()
                           : verdict.find_first_not_of(' '));
      verdict += exchange[position - 1] ? words.exchanged : words.kept;
      verdict += words.step_after_verdict;
      EXPECT_EQ(part[8].str(), verdict);
      if (exchange[position - 1]) std::swap(left, right);
    }
    list = after_pass;
    const List after = values_of();
    EXPECT_EQ(row.unsettled, List(after.begin(), after.begin() + static_cast<long>(bound)));
    EXPECT_EQ(row.settled, List(after.begin() + static_cast<long>(bound), after.end()));
    EXPECT_TRUE(row.bar);
    EXPECT_EQ(row.ends, first.ends) << "the values do not stand in the columns of the list";
    EXPECT_EQ(exchanged, pairs_out_of_order(before) - pairs_out_of_order(after));
    exchanges += exchanged;
    if (exchanged > 0) in_order_after = number;
    if (early_stop_after == 0) {
      early_stop_comparisons += bound;
      if (exchanged == 0) early_stop_after = number;
    }
  }
  if (early_stop_after == 0) early_stop_after = passes;

  List sorted = given;
  std::stable_sort(sorted.begin(), sorted.end());
  EXPECT_EQ(values_of(), sorted);
  // Stability: equal values end in the order they were given in.
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end())) << "equal values exchanged";
  EXPECT_EQ(exchanges, pairs_out_of_order(given));
  ASSERT_GE(lines.size(), at + 4) << "no total, legend and end";
  const std::string& total = lines[at];
  const std::string total_counts = counts_of(words, n * (n - 1) / 2, exchanges);
  EXPECT_EQ(total.rfind(words.total, 0), 0u) << total;
  EXPECT_TRUE(ends_with(total, total_counts)) << total;
  EXPECT_EQ(lines[at + 1], std::string(words.legend) + (steps ? words.legend_of_steps : ""));
  EXPECT_EQ(numbers_in(lines[at + 2]),
            in_order_after == 0 ? List{} : List{static_cast<int>(in_order_after)})
      << lines[at + 2];
  std::string early_stop;  // one line or more, the table's last
  for (std::size_t i = at + 3; i < lines.size(); ++i) early_stop += lines[i] + "\n";
  EXPECT_EQ(numbers_in(early_stop),
            (List{static_cast<int>(early_stop_after), static_cast<int>(early_stop_comparisons)}))
      << early_stop;
}

// English, and each catalog of po/, in UTF-8 and, where it has them, in Big5.
const std::vector<Language>& languages() {
  static const std::vector<Language> every = [] {
    std::vector<Language> found = {{"English", english_words}};
    for (const Catalog& catalog : catalogs) {
      found.push_back({std::string(catalog.language) + " in UTF-8", *catalog.utf8});
      if (catalog.big5)
        found.push_back({std::string(catalog.language) + " in Big5", *catalog.big5});
    }
    return found;
  }();
  return every;
}

TEST(WritePasses, ShowsEachPassOfTheSortAndItsTotals) {
  struct Case {
    std::string name;
    List given;
  };
  const std::vector<Case> cases = {
      {"the documents' sample run", {97, 83, 22, 17, 97, 25, 49, 91, 48, 78}},
      {"in order", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"reversed", {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}},
      {"all equal", {42, 42, 42, 42, 42, 42, 42, 42, 42, 42}},
      {"two values, in order", {1, 2}},
      {"two equal values", {5, 5}},
      {"in order but the last", {2, 3, 4, 5, 6, 7, 8, 9, 10, 1}},
      {"values of every width", {0, -1, INT_MAX, INT_MIN, 5, -100, 1, INT_MIN, INT_MAX, -5}},
  };
  for (const Language& language : languages()) {
    for (const bool steps : {false, true}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(language.name + (steps ? ", steps, " : ", ") + c.name);
        expect_the_sorts_table(c.given, language, steps);
      }
    }
  }
}

// Lists of every length the program takes, with values few enough to repeat, so that equal
// values meet in the steps.
TEST(WritePasses, ShowsTheSortsStepsForRandomListsOfEveryLength) {
  std::mt19937 generator(20261221);
  for (std::size_t n = fewest_numbers; n <= most_numbers; ++n) {
    std::uniform_int_distribution<int> value(-3, static_cast<int>(n));
    for (int round = 0; round < 3; ++round) {
      List given(n);
      for (int& v : given) v = value(generator);
      for (const Language& language : languages()) {
        SCOPED_TRACE(language.name + ", " + std::to_string(n) + " values");
        expect_the_sorts_table(given, language, true);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Lists of every length, of values of every width, in both languages, with and without the
// steps: each laid out within 79 columns, folded where it must be, as the oracle checks.
TEST(WritePasses, LaysOutListsOfEveryLengthAndWidthWithin80Columns) {
  std::mt19937 generator(37);
  std::uniform_int_distribution<int> digits(1, 10);
  for (std::size_t n = fewest_numbers; n <= most_numbers; ++n) {
    List given(n);
    for (int& v : given) {
      long long largest = 1;
      for (int d = digits(generator); d > 0; --d) largest *= 10;
      v = static_cast<int>(std::uniform_int_distribution<long long>(
          -std::min(largest - 1, 2147483648LL), std::min(largest - 1, 2147483647LL))(generator));
    }
    for (const Language& language : languages()) {
      for (const bool steps : {false, true}) {
        SCOPED_TRACE(language.name + (steps ? ", steps, " : ", ") + std::to_string(n) + " values");
        expect_the_sorts_table(given, language, steps);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Every length the program takes against every width a value can have, in each language: the
// counts stand three columns after a row only where the widest of them (the total's, every pair
// exchanged) would end within 79 columns, else on a line of their own; the values are folded only
// where they would not fit 79 columns, and then into lines that hold as many values each, give or
// take one (30 values of seven characters are 6 + 6 + 6 + 6 + 6, not as many as fit, then the
// rest).
TEST(WritePasses, FoldsARowOnlyWhereItMustAndEvenly) {
  for (const Language& language : languages()) {
    const Words& words = language.words;
    for (std::size_t width = 1; width <= 11; ++width) {
      // A value of `width` characters: a 1 and zeros, or the most negative int.
      long long smallest = 1;
      for (std::size_t d = 1; d < std::min<std::size_t>(width, 10); ++d) smallest *= 10;
      const int value = width == 11 ? INT_MIN : static_cast<int>(smallest);
      for (std::size_t n = fewest_numbers; n <= most_numbers; ++n) {
        SCOPED_TRACE(language.name + ", " + std::to_string(n) + " values of width " +
                     std::to_string(width));
        const List given(n, value);
        expect_the_sorts_table(given, language, false);
        const std::vector<std::string> lines = table_of(given, words, false);
        std::size_t at = 0;
        const Row row = read_row(lines, at, words.as_given, "", words.encoding);
        std::vector<std::size_t> per_line;
        for (const auto& end : row.ends) {
          if (end.first >= per_line.size()) per_line.push_back(0);
          ++per_line.back();
        }
        // The row unfolded: from its first value's column, each value two columns after the last.
        const std::size_t unfolded = row.ends[0].second - width + n * (width + 2) - 2;
        const std::size_t comparisons = n * (n - 1) / 2;
        const std::size_t widest_counts =
            columns_shown(counts_of(words, comparisons, comparisons), words.encoding);
        const std::string& first_pass = lines[per_line.size()];
        EXPECT_EQ(ends_with(first_pass, counts_of(words, n - 1, 0)),
                  unfolded + 3 + widest_counts <= 79)
            << first_pass;
        EXPECT_EQ(per_line.size() > 1, unfolded > 79) << lines[0];
        const auto [fewest, most] = std::minmax_element(per_line.begin(), per_line.end());
        EXPECT_LE(*most - *fewest, 1u) << lines[0];
        if (HasFailure()) return;
      }
    }
  }
}

// The widest table there is: 30 values of 11 characters, each row and step line whole.
TEST(WritePasses, KeepsTheWidestRowsWhole) {
  const List widest(most_numbers, INT_MIN);
  for (const Language& language : languages()) {
    SCOPED_TRACE(language.name);
    expect_the_sorts_table(widest, language, true);
  }
}

}  // namespace
