// The words of sortdemo-passes: the shapes they come in, and every language's, which the build
// makes from po/ (its table's, its refusals' and its help's, each line within 80 columns).
#pragma once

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
