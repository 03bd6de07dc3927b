// The words of sortdemo-passes: the shapes they come in, and every language's, which the build
// makes from po/ (its table's, its refusals' and its help's, each line within 80 columns).
#pragma once

#include <cstddef>

#include "text.hpp"

// A phrase around a count: `before`, the number, then `one` or `many` after it. A phrase whose
// `before` is nullptr is left out, count and all.
struct Counted {
  const char* before;
  const char* one;
  const char* many;
};

// A word the program quotes, between `before` and `after`.
struct Quoting {
  const char* before;
  const char* after;
};

// `Words`, the words of one language in the encoding they are written in (a "\n" in them breaks
// a line that would be too wide for 80 columns with the widest number or word it holds), made
// by cmake/words_table.py from po/: english_words, english_big5_words, and a Catalog of each
// other language, as zh_TW_utf8_words and zh_TW_big5_words.
#include "words_table.hpp"

// A phrase around a count, as the words have it: its words before the count, the count, and the
// words of one or of more after it.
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
