// Unit tests of write_passes: each row against one pass of the sort, the totals against the rows,
// and the columns, in both languages, on the lists that matter.
#include "passes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Values = std::array<int, value_count>;

// What write_passes writes, line by line, read back from a temporary file.
std::vector<std::string> table_of(const Values& drawn, const Words& words) {
  // The deleter closes the stream on every return, and closing a tmpfile stream also deletes its
  // file.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
  if (!file) {
    ADD_FAILURE() << "no temporary file";
    // ADD_FAILURE does not leave the function. The empty result then fails the caller's check of
    // the line count before any line is indexed.
    return {};
  }
  write_passes(file.get(), drawn, words);
  // A stream open for both needs a repositioning between the last write and the first read.
  std::rewind(file.get());
  // Starting with one empty line keeps back() valid. Each line end opens another, so "a\nb\n"
  // gives "a", "b" and an empty string, which is checked and dropped below.
  std::vector<std::string> lines(1);
  // An int keeps EOF apart from every byte value, including the high bytes of Big5 text.
  for (int c; (c = std::fgetc(file.get())) != EOF;) {
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += static_cast<char>(c);
    }
  }
  EXPECT_EQ(lines.back(), "") << "the last line has no line end";
  lines.pop_back();
  return lines;
}

// Reading stops at the first word that is not a number, so callers pass only the part of a line
// that holds the list.
std::vector<long long> numbers_in(const std::string& text) {
  std::vector<long long> numbers;
  std::istringstream in(text);
  for (long long number; in >> number;) numbers.push_back(number);
  return numbers;
}

// The whole numbers written in `text` in ASCII digits, which no byte of a Big5 character is.
std::vector<long long> counts_in(const std::string& text) {
  std::vector<long long> counts;
  for (std::size_t at = 0; (at = text.find_first_of("0123456789", at)) != std::string::npos;) {
    // Digits that run to the end of the text give npos, which min turns into the size: in "sum 45"
    // the run goes from 4 to 6.
    const std::size_t end = std::min(text.find_first_not_of("0123456789", at), text.size());
    counts.push_back(std::stoll(text.substr(at, end - at)));
    at = end;
  }
  return counts;
}

// Equal values do not count as out of order. Swapping two neighbours that are out of order lowers
// this count by exactly one, and the test derives its expected exchanges from that.
std::size_t pairs_out_of_order(const Values& values) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < value_count; ++i) {
    for (std::size_t j = i + 1; j < value_count; ++j) {
      if (values[j] < values[i]) ++count;
    }
  }
  return count;
}

// A row of a pass: the label, the list left and right of the bar, and the counts, which start in
// column `counts_at`.
struct PassRow {
  std::vector<long long> unsettled;
  std::vector<long long> settled;
  // Comparisons first, then exchanges.
  std::vector<long long> counts;
  std::size_t counts_at;
};

// The list of a row starts in the column after the labels and is ASCII; two spaces end it.
constexpr std::size_t list_at = 9;

std::optional<PassRow> pass_row(const std::string& line) {
  const std::size_t bar = line.find(" | ", list_at);
  const std::size_t list_end = line.find("  ", list_at);
  // A bar beyond the double space is not part of the list, so such a line is no row either.
  if (bar == std::string::npos || list_end == std::string::npos || bar > list_end) return {};
  PassRow row;
  row.unsettled = numbers_in(line.substr(list_at, bar - list_at));
  row.settled = numbers_in(line.substr(bar + 3, list_end - bar - 3));
  row.counts_at = line.find_first_not_of(' ', list_end);
  if (row.counts_at == std::string::npos) return {};
  row.counts = counts_in(line.substr(row.counts_at));
  return row;
}

struct Language {
  std::string name;
  const Words& words;
};

TEST(WritePasses, ShowsEachPassOfTheSortAndItsTotals) {
  struct Case {
    std::string name;
    Values drawn;
  };
  const std::vector<Case> cases = {
      {"the documents' sample run", {97, 83, 22, 17, 97, 25, 49, 91, 48, 78}},
      {"in order", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"reversed", {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}},
      {"all equal", {42, 42, 42, 42, 42, 42, 42, 42, 42, 42}},
      {"equal values apart", {7, 50, 3, 7, 99, 1, 7, 64, 20, 8}},
      {"in order but the last", {2, 3, 4, 5, 6, 7, 8, 9, 10, 1}},
      {"negative and extreme values", {0, -1, INT_MAX, INT_MIN, 5, -100, 1, INT_MIN, INT_MAX, -5}},
  };
  for (const Language& language :
       {Language{"English", english_words}, Language{"Big5", big5_words}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(language.name + ", " + c.name);
      const std::vector<std::string> lines = table_of(c.drawn, language.words);
      // One line for the drawn list, nine passes and three closing lines make 13. The check is
      // fatal because the lines are indexed below.
      ASSERT_EQ(lines.size(), 1 + (value_count - 1) + 3);

      std::vector<long long> drawn(c.drawn.begin(), c.drawn.end());
      EXPECT_EQ(numbers_in(lines[0].substr(list_at)), drawn) << lines[0];
      EXPECT_TRUE(lines[0][list_at - 1] == ' ' && lines[0][list_at] != ' ')
          << "the list does not start in its column";

      // Each row is one more pass of the sort over the list of the row before it.
      Values list = c.drawn;
      std::size_t exchanges = 0;
      std::optional<std::size_t> in_order_after;
      if (std::is_sorted(list.begin(), list.end())) in_order_after = 0;
      std::optional<std::size_t> early_stop_after;
      std::optional<std::size_t> counts_at;
      for (std::size_t number = 1; number < value_count; ++number) {
        const std::string& line = lines[number];
        SCOPED_TRACE(line);
        const std::optional<PassRow> row = pass_row(line);
        ASSERT_TRUE(row) << "not a row of a pass";
        EXPECT_TRUE(line[list_at - 1] == ' ' && line[list_at] != ' ')
            << "the list does not start in its column";
        // Pass 1 has bound 9: nine comparisons, then nine values left of the bar and one right of
        // it. Pass 9 has bound 1.
        const std::size_t bound = value_count - number;
        // This must be counted before exchange_pass changes the list in place.
        const std::size_t before = pairs_out_of_order(list);
        exchange_pass(list, bound);
        EXPECT_EQ(row->unsettled, std::vector<long long>(list.begin(), list.begin() + bound));
        EXPECT_EQ(row->settled, std::vector<long long>(list.begin() + bound, list.end()));
        const std::size_t exchanged = before - pairs_out_of_order(list);
        EXPECT_EQ(row->counts, (std::vector<long long>{static_cast<long long>(bound),
                                                       static_cast<long long>(exchanged)}));
        exchanges += exchanged;
        if (!in_order_after && std::is_sorted(list.begin(), list.end())) in_order_after = number;
        // The first pass without an exchange is where a sort that watches for one could stop. A
        // list drawn in order gives 1 here but 0 for in_order_after.
        if (!early_stop_after && exchanged == 0) early_stop_after = number;
        if (!counts_at) counts_at = row->counts_at;
        EXPECT_EQ(row->counts_at, *counts_at) << "the counts are not in one column";
      }

      const std::string& total = lines[value_count];
      // The bounds 9 + 8 + ... + 1 add up to 45 comparisons, whatever the values are.
      EXPECT_EQ(counts_in(total), (std::vector<long long>{45, static_cast<long long>(exchanges)}))
          << total;
      // The falls in the count add up to all the pairs out of order at the start, provided the
      // passes leave none: 45 for the reversed list, 0 for equal values.
      EXPECT_EQ(exchanges, pairs_out_of_order(c.drawn));
      EXPECT_EQ(total.find_first_not_of(' ', list_at), counts_at)
          << "the totals are not in the column";
      const std::string& in_order = lines[value_count + 1];
      // A list in order from the start gets a line without any number, not a 0.
      EXPECT_EQ(counts_in(in_order),
                *in_order_after == 0
                    ? std::vector<long long>{}
                    : std::vector<long long>{static_cast<long long>(*in_order_after)})
          << in_order;
      // When every pass exchanges something, as with the reversed list, no early stop is possible
      // and all nine passes are expected.
      EXPECT_EQ(counts_in(lines[value_count + 2]),
                std::vector<long long>{static_cast<long long>(early_stop_after.value_or(9))})
          << lines[value_count + 2];
    }
  }
}

}  // namespace
