// Unit tests of sortdemo-passes' reading and its table: the forms numbers come in, and each pass,
// step and count of the table against an oracle, in both languages, for lists of every length.
#include "passes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "numbers.hpp"
#include "output_of.hpp"

namespace {

using List = std::vector<int>;

// What read_numbers makes of `text`: the numbers, or the fault of the first bad word and it.
struct Read {
  List numbers;
  Fault fault;
  std::string word;
};

Read read(const std::string& text, Encoding encoding) {
  Numbers numbers{};
  BadWord bad{Fault::none, nullptr, 0};
  Read result{{}, Fault::none, ""};
  if (!read_numbers(text.data(), text.data() + text.size(), encoding, numbers, bad)) {
    result.fault = bad.fault;
    result.word.assign(bad.word, bad.size);
  }
  for (std::size_t i = 0; i < std::min(numbers.count, most_numbers); ++i) {
    result.numbers.push_back(numbers.values[i]);
  }
  return result;
}

TEST(ReadNumbers, TakesNumbersAsStudentsHaveThem) {
  const List sample = {97, 83, 22, 17, 97, 25, 49, 91, 48, 78};
  struct Case {
    std::string name;
    std::string text;
    Encoding encoding;
    List numbers;
  };
  const std::vector<Case> cases = {
      {"spaces", "97 83 22 17 97 25 49 91 48 78", Encoding::utf8, sample},
      {"commas", "97,83,22,17,97,25,49,91,48,78", Encoding::utf8, sample},
      {"commas and spaces, a line end", "97, 83, 22, 17, 97, 25, 49, 91, 48, 78\r\n",
       Encoding::utf8, sample},
      {"semicolons and tabs", "97;83;22\t17;97;25;49;91;48;78", Encoding::utf8, sample},
      {"leading plus and zeros", "+97 083 0022 +017 97 25 49 91 48 78", Encoding::utf8, sample},
      {"full-width digits and spaces in UTF-8",
       "\xEF\xBC\x99\xEF\xBC\x97\xE3\x80\x80\xEF\xBC\x98\xEF\xBC\x93 22 17 97 25 49 91 48 78",
       Encoding::utf8, sample},
      {"full-width digits and spaces in Big5",
       "\xA2\xB8\xA2\xB6\xA1\x40\xA2\xB7\xA2\xB2 22 17 97 25 49 91 48 78", Encoding::big5, sample},
      {"every full-width digit in UTF-8",
       "\xEF\xBC\x90\xEF\xBC\x91 \xEF\xBC\x92\xEF\xBC\x93 \xEF\xBC\x94\xEF\xBC\x95 "
       "\xEF\xBC\x96\xEF\xBC\x97 \xEF\xBC\x98\xEF\xBC\x99",
       Encoding::utf8,
       {1, 23, 45, 67, 89}},
      {"every full-width digit in Big5",
       "\xA2\xAF\xA2\xB0 \xA2\xB1\xA2\xB2 \xA2\xB3\xA2\xB4 \xA2\xB5\xA2\xB6 \xA2\xB7\xA2\xB8",
       Encoding::big5,
       {1, 23, 45, 67, 89}},
      {"the ends of an int",
       "-2147483648 2147483647 -0 +0",
       Encoding::utf8,
       {INT_MIN, INT_MAX, 0, 0}},
      {"many leading zeros", std::string(300, '0') + "7", Encoding::utf8, {7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read got = read(c.text, c.encoding);
    EXPECT_EQ(got.fault, Fault::none) << got.word;
    EXPECT_EQ(got.numbers, c.numbers);
  }
}

TEST(ReadNumbers, RefusesTheFirstWordThatIsNoIntegerItTakes) {
  struct Case {
    std::string text;
    Encoding encoding;
    Fault fault;
    std::string word;
  };
  const std::vector<Case> cases = {
      {"1 ten 3", Encoding::utf8, Fault::not_an_integer, "ten"},
      {"1 4.5 x", Encoding::utf8, Fault::not_an_integer, "4.5"},
      {"1 - 2", Encoding::utf8, Fault::not_an_integer, "-"},
      {"1 +-2", Encoding::utf8, Fault::not_an_integer, "+-2"},
      {"12a 3", Encoding::utf8, Fault::not_an_integer, "12a"},
      {"2147483648", Encoding::utf8, Fault::out_of_range, "2147483648"},
      {"-2147483649", Encoding::utf8, Fault::out_of_range, "-2147483649"},
      {std::string(300, '9'), Encoding::utf8, Fault::out_of_range, std::string(300, '9')},
      // A Big5 character whose second byte is an ASCII digit's is no digit.
      {"1 \xA4\x31", Encoding::big5, Fault::not_an_integer, "\xA4\x31"},
      // Big5's full-width digits are not UTF-8's, nor the other way round.
      {"\xA2\xB0", Encoding::utf8, Fault::not_an_integer, "\xA2\xB0"},
      {"\xEF\xBC\x91", Encoding::big5, Fault::not_an_integer, "\xEF\xBC\x91"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    const Read got = read(c.text, c.encoding);
    EXPECT_EQ(got.fault, c.fault);
    EXPECT_EQ(got.word, c.word);
  }
}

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

// A row of the list: its values left and right of the bar, and the column each value ends in.
struct Row {
  List unsettled;
  List settled;
  std::vector<std::size_t> ends;
  bool bar;
};

// The row's list stands between its label and the column of the counts.
Row row_of(const std::string& line, std::size_t label_size, std::size_t counts_at) {
  Row row{{}, {}, {}, false};
  const std::string list = line.substr(0, std::min(counts_at, line.size()));
  static const std::regex token("-?[0-9]+|\\|");
  for (std::sregex_iterator at(list.begin() + static_cast<long>(label_size), list.end(), token),
       end;
       at != end; ++at) {
    if (at->str() == "|") {
      row.bar = true;
      continue;
    }
    (row.bar ? row.settled : row.unsettled).push_back(std::stoi(at->str()));
    row.ends.push_back(label_size + static_cast<std::size_t>(at->position()) +
                       static_cast<std::size_t>(at->length()));
  }
  return row;
}

std::string label(const Counted& phrase, std::size_t count) {
  return phrase.before + std::to_string(count) + (count == 1 ? phrase.one : phrase.many);
}

struct Language {
  std::string name;
  const Words& words;
};

// Checks the table of `given` against an oracle: a value and the position it held in the list as
// given, followed through the steps; each pass one place shorter; the list after the last pass
// std::stable_sort's; the exchanges of each pass the pairs out of order it put right.
void expect_the_sorts_table(const List& given, const Language& language, bool steps) {
  const Words& words = language.words;
  const std::vector<std::string> lines = table_of(given, words, steps);
  const std::size_t n = given.size();
  const std::size_t passes = n - 1;
  const std::size_t step_lines = steps ? n * (n - 1) / 2 : 0;
  ASSERT_EQ(lines.size(), 1 + passes + step_lines + 4);
  const std::string& total = lines[1 + passes + step_lines];
  ASSERT_EQ(total.rfind(words.total, 0), 0u) << total;
  const std::size_t counts_at = total.find_first_not_of(' ', std::strlen(words.total));

  const Row first = row_of(lines[0], std::strlen(words.as_given), counts_at);
  EXPECT_EQ(lines[0].rfind(words.as_given, 0), 0u) << lines[0];
  EXPECT_EQ(first.unsettled, given) << lines[0];
  EXPECT_FALSE(first.bar);

  std::vector<std::pair<int, std::size_t>> list;  // value, and its position as given
  for (std::size_t i = 0; i < n; ++i) list.emplace_back(given[i], i + 1);
  const auto values_of = [&] {
    List values;
    for (const auto& value : list) values.push_back(value.first);
    return values;
  };
  std::size_t at = 1;
  std::size_t exchanges = 0;
  std::size_t in_order_after = 0;
  std::size_t early_stop_after = 0;
  std::size_t early_stop_comparisons = 0;
  static const std::regex step_line(
      R"( +([0-9]+)[^0-9]+([0-9]+) +(-?[0-9]+) #([0-9]+) +([<=>]) +(-?[0-9]+) #([0-9]+) +(.*))");
  for (std::size_t number = 1; number <= passes; ++number) {
    const std::string& line = lines[at++];
    SCOPED_TRACE(line);
    const std::string pass_label = label(words.pass, number);
    ASSERT_EQ(line.rfind(pass_label, 0), 0u) << "not the row of pass " << number;
    const Row row = row_of(line, pass_label.size(), counts_at);
    const std::size_t bound = n - number;
    const List before = values_of();
    std::size_t exchanged = 0;
    for (std::size_t position = 1; steps && position <= bound; ++position) {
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
      const bool exchange = right.first < left.first;
      EXPECT_EQ(part[8].str(), exchange ? words.exchanged : words.kept);
      if (exchange) {
        std::swap(left, right);
        ++exchanged;
      }
    }
    if (!steps) {
      // Without the steps to follow, the pass is what it must be: its largest value carried to
      // the bound, the rest in their order.
      for (std::size_t i = 0; i < bound; ++i) {
        if (list[i + 1].first < list[i].first) {
          std::swap(list[i], list[i + 1]);
          ++exchanged;
        }
      }
    }
    const List after = values_of();
    EXPECT_EQ(row.unsettled, List(after.begin(), after.begin() + static_cast<long>(bound)));
    EXPECT_EQ(row.settled, List(after.begin() + static_cast<long>(bound), after.end()));
    EXPECT_TRUE(row.bar);
    EXPECT_EQ(row.ends, first.ends) << "the values do not stand in the columns of the list";
    EXPECT_EQ(exchanged, pairs_out_of_order(before) - pairs_out_of_order(after));
    const List counts = numbers_in(line.substr(std::min(counts_at, line.size())));
    EXPECT_EQ(counts, (List{static_cast<int>(bound), static_cast<int>(exchanged)}));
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
  EXPECT_EQ(numbers_in(total.substr(counts_at)),
            (List{static_cast<int>(n * (n - 1) / 2), static_cast<int>(exchanges)}))
      << total;
  EXPECT_EQ(lines[at + 1], std::string(words.legend) + (steps ? words.legend_of_steps : ""));
  EXPECT_EQ(numbers_in(lines[at + 2]),
            in_order_after == 0 ? List{} : List{static_cast<int>(in_order_after)})
      << lines[at + 2];
  EXPECT_EQ(numbers_in(lines[at + 3]),
            (List{static_cast<int>(early_stop_after), static_cast<int>(early_stop_comparisons)}))
      << lines[at + 3];
}

const std::vector<Language>& languages() {
  static const std::vector<Language> both = {{"English", english_words}, {"Big5", big5_words}};
  return both;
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

// The widest table there is: 30 values of 11 characters, each row and step line whole.
TEST(WritePasses, KeepsTheWidestRowsWhole) {
  const List widest(most_numbers, INT_MIN);
  for (const Language& language : languages()) {
    SCOPED_TRACE(language.name);
    expect_the_sorts_table(widest, language, true);
  }
}

}  // namespace
