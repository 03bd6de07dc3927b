// The words of sortdemo-passes, every word of one language in one place: its table's, its
// refusals' and its help's, each line of them within 80 columns.
#pragma once

#include "numbers.hpp"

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

// The words of one language, in the encoding they are written in. A "\n" in them breaks a line
// that would be too wide for 80 columns with the widest number or word it holds.
struct Words {
  Encoding encoding;
  // The table.
  const char* as_given;
  Counted pass;
  const char* total;
  Counted comparisons;
  const char* between_counts;
  Counted exchanges;
  const char* legend;
  const char* legend_of_steps;
  const char* in_order_as_given;
  const char* in_order_before_pass;
  const char* in_order_after_pass;
  const char* early_stop_before_pass;
  const char* early_stop_after_pass;
  Counted early_stop_comparisons;
  // A step: the two positions, their values each with its place as given, and the verdict.
  const char* step_before;
  const char* step_and;
  const char* step_after_positions;
  const char* step_before_verdict;
  const char* exchanged;
  const char* kept;
  // A refusal: what was wrong, then what to do.
  Quoting not_an_integer;
  Quoting out_of_range;
  Counted arguments;
  Counted numbers;
  Counted numbers_on_input;
  const char* too_few;
  const char* too_many;
  const char* none_given;
  Quoting unknown_option;
  const char* what_to_type;
  const char* where_to_look;
  // --help, and what a double-clicked program waits with.
  const char* usage;
  const char* press_a_key;
};

inline constexpr Words english_words{
    Encoding::utf8,
    "as given",
    {"pass ", "", ""},
    "total",
    {"", " comparison", " comparisons"},
    ", ",
    {"", " exchange", " exchanges"},
    "right of |: the settled places",
    "; #n: a value's place in the list as given",
    "in order as given",
    "in order after ",
    "",
    "a sort that stops after a pass without an exchange would end after ",
    "",
    {",\nwith ", " comparison", " comparisons"},
    "",
    " and ",
    "  ",
    "  ",
    "exchanged",
    "kept",
    {"\"", "\" is not an integer"},
    {"", " is outside -2147483648 to 2147483647"},
    {"", " argument holding ", " arguments holding "},
    {"", " number", " numbers"},
    {"", " number on standard input", " numbers on standard input"},
    ", where it takes 2 to 30",
    ", where it takes 2 to 30",
    "no numbers given",
    {"\"", "\" is not an option"},
    "\ntype 2 to 30 integers, as in:\n  sortdemo-passes 97 83 22 17 97 25 49 91 48 78",
    "\nsortdemo-passes --help says what it takes",
    "Usage: sortdemo-passes [--steps] [--] NUMBER...\n"
    "   or: COMMAND | sortdemo-passes [--steps]\n"
    "Shows each pass of sortdemo's bubble sort over 2 to 30 integers, each from\n"
    "-2147483648 to 2147483647, in ASCII or full-width digits, with a sign\n"
    "(+ - ＋ －) or none. They are the arguments, separated by spaces (full-width\n"
    "too), tabs, commas (, ，), enumeration commas (、) or semicolons (; ；); one\n"
    "quoted line will do. With none on the command line, they are the lines of\n"
    "standard input that hold numbers, in UTF-8, or after a byte-order mark in\n"
    "UTF-16, so that sortdemo | sortdemo-passes shows the passes of that very run.\n"
    "\n"
    "  --steps         show, under each pass, each comparison it made\n"
    "  -h, -?, --help  show this help and exit\n"
    "  --version       show the version and exit\n"
    "  --              end the options: all that follows are numbers\n",
    "\nPress any key to close this window . . .",
};

// Traditional Chinese in Big5 (code page 950), for a Windows console on code page 950. The table:
// 原數列, 第 N 輪, 合計, 比較 N 次，交換 N 次, | 右邊是已排好的部分, ；#n 表示原本排第 n 個,
// 原數列已排好, 第 N 輪之後已排好, 如果改成某一輪沒有交換就提早停止，會在第 N 輪之後結束，共比較 M
// 次; a step: 比較第 1、2 個：25 #1 < 39 #2，不交換 (or 交換). The refusals: 「ten」不是整數, N
// 不在 -2147483648 到 2147483647 之間, 輸入了 N 個數 (標準輸入裡有 N 個數)，太少了 (太多了)；
// 只能排 2 到 30 個, 沒有輸入數字, 沒有 --bogus 這個選項；, then 請輸入 2 到 30 個整數，例如：
// and the example, or 輸入 sortdemo-passes /? 可看用法. The help begins 用法：sortdemo-passes.
inline constexpr Words big5_words{
    Encoding::big5,
    "\xAD\xEC\xBC\xC6\xA6\x43",
    {"\xB2\xC4 ", " \xBD\xFC", " \xBD\xFC"},
    "\xA6\x58\xAD\x70",
    {"\xA4\xF1\xB8\xFB ", " \xA6\xB8", " \xA6\xB8"},
    "\xA1\x41",
    {"\xA5\xE6\xB4\xAB ", " \xA6\xB8", " \xA6\xB8"},
    "| \xA5\x6B\xC3\xE4\xAC\x4F\xA4\x77\xB1\xC6\xA6\x6E\xAA\xBA\xB3\xA1\xA4\xC0",
    "\xA1\x46#n \xAA\xED\xA5\xDC\xAD\xEC\xA5\xBB\xB1\xC6\xB2\xC4 n \xAD\xD3",
    "\xAD\xEC\xBC\xC6\xA6\x43\xA4\x77\xB1\xC6\xA6\x6E",
    "",
    "\xA4\xA7\xAB\xE1\xA4\x77\xB1\xC6\xA6\x6E",
    "\xA6\x70\xAA\x47\xA7\xEF\xA6\xA8\xAC\x59\xA4\x40\xBD\xFC\xA8\x53\xA6\xB3\xA5\xE6\xB4\xAB"
    "\xB4\x4E\xB4\xA3\xA6\xAD\xB0\xB1\xA4\xEE\xA1\x41\xB7\x7C\xA6\x62",
    "\xA4\xA7\xAB\xE1\xB5\xB2\xA7\xF4",
    {"\xA1\x41\xA6\x40\xA4\xF1\xB8\xFB ", " \xA6\xB8", " \xA6\xB8"},
    "\xA4\xF1\xB8\xFB\xB2\xC4 ",
    "\xA1\x42",
    " \xAD\xD3\xA1\x47",
    "\xA1\x41",
    "\xA5\xE6\xB4\xAB",
    "\xA4\xA3\xA5\xE6\xB4\xAB",
    {"\xA1\x75", "\xA1\x76\xA4\xA3\xAC\x4F\xBE\xE3\xBC\xC6"},
    {"", " \xA4\xA3\xA6\x62 -2147483648 \xA8\xEC 2147483647 \xA4\xA7\xB6\xA1"},
    {nullptr, nullptr, nullptr},
    {"\xBF\xE9\xA4\x4A\xA4\x46 ", " \xAD\xD3\xBC\xC6", " \xAD\xD3\xBC\xC6"},
    {"\xBC\xD0\xB7\xC7\xBF\xE9\xA4\x4A\xB8\xCC\xA6\xB3 ", " \xAD\xD3\xBC\xC6", " \xAD\xD3\xBC\xC6"},
    "\xA1\x41\xA4\xD3\xA4\xD6\xA4\x46\xA1\x46\xA5\x75\xAF\xE0\xB1\xC6 2 \xA8\xEC 30 \xAD\xD3",
    "\xA1\x41\xA4\xD3\xA6\x68\xA4\x46\xA1\x46\xA5\x75\xAF\xE0\xB1\xC6 2 \xA8\xEC 30 \xAD\xD3",
    "\xA8\x53\xA6\xB3\xBF\xE9\xA4\x4A\xBC\xC6\xA6\x72",
    {"\xA8\x53\xA6\xB3 ", " \xB3\x6F\xAD\xD3\xBF\xEF\xB6\xB5\xA1\x46"},
    "\n"
    "\xBD\xD0\xBF\xE9\xA4\x4A 2 \xA8\xEC 30 \xAD\xD3\xBE\xE3\xBC\xC6\xA1\x41\xA8\xD2\xA6\x70"
    "\xA1\x47\n"
    "  sortdemo-passes 97 83 22 17 97 25 49 91 48 78",
    "\n"
    "\xBF\xE9\xA4\x4A sortdemo-passes /? \xA5\x69\xAC\xDD\xA5\xCE\xAA\x6B",
    "\xA5\xCE\xAA\x6B\xA1\x47sortdemo-passes [--steps] [--] \xBC\xC6\xA6\x72...\n"
    "  \xA9\xCE\xA1\x47\xA9\x52\xA5\x4F | sortdemo-passes [--steps]\n"
    "\xA4\x40\xBD\xFC\xA4\x40\xBD\xFC\xA6\x61\xC5\xE3\xA5\xDC sortdemo \xAA\xBA\xAE\xF0\xAA"
    "\x77\xB1\xC6\xA7\xC7\xAB\xE7\xBB\xF2\xB1\xC6\xA6\x6E 2 \xA8\xEC 30 \xAD\xD3\xBE\xE3\xBC"
    "\xC6\xA1\x43\xA8\x43\xAD\xD3\xBC\xC6\xA4\xB6\xA9\xF3\n"
    "-2147483648 \xA9\x4D 2147483647 \xA4\xA7\xB6\xA1\xA1\x41\xA5\xCE\xA5\x62\xA7\xCE\xA9\xCE"
    "\xA5\xFE\xA7\xCE\xBC\xC6\xA6\x72\xA1\x41\xAB\x65\xAD\xB1\xA5\x69\xA5\x5B\xA5\xBF\xAD\x74"
    "\xB8\xB9\xA1\x5D+ - \xA1\xCF \xA1\xD0\xA1\x5E\xA1\x43\n"
    "\xBC\xC6\xA6\x72\xBC\x67\xA6\x62\xA9\x52\xA5\x4F\xA6\x43\xA4\x57\xA1\x41\xA5\xCE\xAA\xC5"
    "\xAE\xE6\xA1\x5D\xA5\x62\xA7\xCE\xA9\xCE\xA5\xFE\xA7\xCE\xA1\x5E\xA1\x42\xA9\x77\xA6\xEC"
    "\xA6\x72\xA4\xB8\xA1\x42\xB3\x72\xB8\xB9\xA1\x5D, \xA1\x41\xA1\x5E\xA1\x42\xB9\x79\xB8"
    "\xB9\xA1\x5D\xA1\x42\xA1\x5E\n"
    "\xA9\xCE\xA4\xC0\xB8\xB9\xA1\x5D; \xA1\x46\xA1\x5E\xB9\x6A\xB6\x7D\xA1\x41\xA4\x5D\xA5"
    "\x69\xA5\x48\xBE\xE3\xA6\xE6\xA9\xF1\xA6\x62\xA4\x40\xB9\xEF\xA4\xDE\xB8\xB9\xB8\xCC\xA1"
    "\x43\xA9\x52\xA5\x4F\xA6\x43\xA4\x57\xA8\x53\xA6\xB3\xBC\xC6\xA6\x72\xAE\xC9\xA1\x41\xB1"
    "\x71\xBC\xD0\xB7\xC7\n"
    "\xBF\xE9\xA4\x4A\xC5\xAA\xA8\xFA\xA6\xB3\xBC\xC6\xA6\x72\xAA\xBA\xA8\xBA\xB4\x58\xA6\xE6"
    "\xA1\x5D"
    "Big5\xA1\x46\xB6\x7D\xC0\x59\xA6\xB3\xA6\xEC\xA4\xB8\xB2\xD5\xB6\xB6\xA7\xC7\xBC\xD0\xB0"
    "\x4F\xAE\xC9\xA1\x41UTF-8 \xA9\xCE UTF-16\xA1\x5E\xA1\x41\n"
    "\xA9\xD2\xA5\x48 sortdemo | sortdemo-passes \xB7\x7C\xC5\xE3\xA5\xDC\xA8\xBA\xA4\x40\xA6"
    "\xB8\xB0\xF5\xA6\xE6\xAA\xBA\xB1\xC6\xA7\xC7\xB9\x4C\xB5\x7B\xA1\x43\n"
    "\n"
    "  --steps             \xA6\x62\xA8\x43\xA4\x40\xBD\xFC\xA4\x55\xAD\xB1\xA6\x43\xA5\x58"
    "\xB3\x6F\xA4\x40\xBD\xFC\xAA\xBA\xA8\x43\xA4\x40\xA6\xB8\xA4\xF1\xB8\xFB\n"
    "  -h, -?, --help, /?  \xC5\xE3\xA5\xDC\xB3\x6F\xAC\x71\xBB\xA1\xA9\xFA\n"
    "  --version           \xC5\xE3\xA5\xDC\xAA\xA9\xA5\xBB\n"
    "  --                  \xBF\xEF\xB6\xB5\xA8\xEC\xA6\xB9\xAC\xB0\xA4\xEE\xA1\x41\xAB\xE1"
    "\xAD\xB1\xAA\xBA\xB3\xA3\xAC\x4F\xBC\xC6\xA6\x72\n",
    "\n"
    "\xBD\xD0\xAB\xF6\xA5\xF4\xB7\x4E\xC1\xE4\xC3\xF6\xB3\xAC\xB3\x6F\xAD\xD3\xB5\xF8\xB5\xA1 "
    ". . .",
};
