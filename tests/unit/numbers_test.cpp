// Unit tests of sortdemo-passes' reading: the forms numbers come in, what a class saves and pipes
// in, and how a refusal quotes what it was given.
#include "numbers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "output_of.hpp"
#include "text.hpp"
#include "words.hpp"

namespace {

using List = std::vector<int>;

// What read_numbers makes of `text`: the numbers, or what it refused, on which line, and the
// characters it is quoted by.
struct Read {
  List numbers;
  std::size_t count;
  Fault fault;
  std::size_t line;
  std::u32string quoted;
};

Read read(const std::string& text, Encoding platform, Text kind = Text::argument) {
  Numbers numbers{};
  BadWord bad{};
  Bytes bytes(text.data(), text.data() + text.size());
  Read result{{}, 0, Fault::none, 0, U""};
  if (!read_numbers(bytes, platform, kind, numbers, bad)) {
    result.fault = bad.fault;
    result.line = bad.line;
    result.quoted.assign(bad.quote.characters.data(), bad.quote.size);
    if (bad.quote.cut) result.quoted += U"...";
  }
  for (std::size_t i = 0; i < std::min(numbers.count, most_numbers); ++i) {
    result.numbers.push_back(numbers.values[i]);
  }
  result.count = numbers.count;
  return result;
}

// UTF-16 as Notepad's "Unicode" (little-endian) or its "Unicode big endian" saves it, after the
// byte-order mark that both write; code points past U+FFFF as surrogate pairs.
std::string utf16(const std::u16string& text, bool little_endian) {
  std::string bytes = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += little_endian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

std::string repeated(const std::string& text, std::size_t times) {
  std::string result;
  while (times-- > 0) result += text;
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
      // What a Chinese input method types between numbers and before them: ，、；＋－.
      {"full-width commas in UTF-8", "97，83，22", Encoding::utf8, {97, 83, 22}},
      {"full-width commas in Big5",
       "97\xA1\x41"
       "83\xA1\x41"
       "22",
       Encoding::big5,
       {97, 83, 22}},
      {"full-width digits and commas in UTF-8", "９７，８３，２２", Encoding::utf8, {97, 83, 22}},
      {"enumeration commas in UTF-8", "97、83、22", Encoding::utf8, {97, 83, 22}},
      {"enumeration commas in Big5",
       "97\xA1\x42"
       "83\xA1\x42"
       "22",
       Encoding::big5,
       {97, 83, 22}},
      {"a full-width semicolon in UTF-8", "９７；８３", Encoding::utf8, {97, 83}},
      {"a full-width semicolon in Big5",
       "\xA2\xB8\xA2\xB6\xA1\x46\xA2\xB7\xA2\xB2",
       Encoding::big5,
       {97, 83}},
      {"full-width signs in UTF-8", "－５　３ ＋５　＋３", Encoding::utf8, {-5, 3, 5, 3}},
      {"full-width signs in Big5",
       "\xA1\xD0\xA2\xB4\xA1\x40\xA1\xCF\xA2\xB4",
       Encoding::big5,
       {-5, 5}},
      {"the ends of an int",
       "-2147483648 2147483647 -0 +0",
       Encoding::utf8,
       {INT_MIN, INT_MAX, 0, 0}},
      {"many leading zeros", std::string(300, '0') + "7", Encoding::utf8, {7}},
      // A spreadsheet's "CSV UTF-8", and PowerShell 5's Out-File -Encoding UTF8, begin with a
      // byte-order mark, on Windows as well: what follows is UTF-8 there too.
      {"UTF-8 after its mark",
       "\xEF\xBB\xBF"
       "5 3 8",
       Encoding::utf8,
       {5, 3, 8}},
      {"UTF-8 after its mark on Windows",
       "\xEF\xBB\xBF"
       "５,3",
       Encoding::big5,
       {5, 3}},
      {"UTF-16 after a little-endian mark",
       utf16(u"９７，83；22", true),
       Encoding::big5,
       {97, 83, 22}},
      {"UTF-16 after a big-endian mark", utf16(u"97 －83", false), Encoding::utf8, {97, -83}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read got = read(c.text, c.encoding);
    EXPECT_EQ(got.fault, Fault::none) << ::testing::PrintToString(got.quoted);
    EXPECT_EQ(got.numbers, c.numbers);
  }
}

TEST(ReadNumbers, RefusesTheFirstWordThatIsNoIntegerItTakes) {
  struct Case {
    std::string text;
    Encoding encoding;
    Fault fault;
    std::u32string quoted;
  };
  const std::u32string nines(20, U'9');
  const std::vector<Case> cases = {
      {"1 ten 3", Encoding::utf8, Fault::not_an_integer, U"ten"},
      {"1 4.5 x", Encoding::utf8, Fault::not_an_integer, U"4.5"},
      {"1 - 2", Encoding::utf8, Fault::not_an_integer, U"-"},
      {"1 +-2", Encoding::utf8, Fault::not_an_integer, U"+-2"},
      {"12a 3", Encoding::utf8, Fault::not_an_integer, U"12a"},
      {"5-3", Encoding::utf8, Fault::not_an_integer, U"5-3"},
      {"2147483648", Encoding::utf8, Fault::out_of_range, U"2147483648"},
      {"-2147483649", Encoding::utf8, Fault::out_of_range, U"-2147483649"},
      {std::string(300, '9'), Encoding::utf8, Fault::out_of_range, nines + U"..."},
      // 2^64 + 5: a magnitude that wrapped would read as 5.
      {"18446744073709551621 3", Encoding::utf8, Fault::out_of_range, U"18446744073709551621"},
      // A Big5 character whose second byte is an ASCII digit's is no digit.
      {"1 \xA4\x31", Encoding::big5, Fault::not_an_integer, {stray_byte + 0xA4, U'1'}},
      // Big5's full-width digits are not UTF-8's, nor the other way round.
      {"\xA2\xB0", Encoding::utf8, Fault::not_an_integer, {stray_byte + 0xA2, stray_byte + 0xB0}},
      {"\xEF\xBC\x91", Encoding::big5, Fault::not_an_integer, {U'嚗', stray_byte + 0x91}},
      // Overlong and surrogate forms are no UTF-8: C0 B3 is not "3", ED A0 80 no character.
      {"\xC0\xB3 1", Encoding::utf8, Fault::not_an_integer, {stray_byte + 0xC0, stray_byte + 0xB3}},
      {"\xE0\x80\xB1",
       Encoding::utf8,
       Fault::not_an_integer,
       {stray_byte + 0xE0, stray_byte + 0x80, stray_byte + 0xB1}},
      {"1\xED\xA0\x80",
       Encoding::utf8,
       Fault::not_an_integer,
       {U'1', stray_byte + 0xED, stray_byte + 0xA0, stray_byte + 0x80}},
      // A character of four UTF-8 bytes, past U+FFFF, is one character, and no digit.
      {"1 \xF0\x9F\x98\x80", Encoding::utf8, Fault::not_an_integer, U"\U0001F600"},
      // ｐ (U+FF50, EF BD 90) is a letter, as are its neighbours of the full-width digits' bytes.
      {"\xEF\xBD\x90 3", Encoding::utf8, Fault::not_an_integer, U"ｐ"},
      {"\xEF\xBD\x99", Encoding::utf8, Fault::not_an_integer, U"ｙ"},
      // A lead byte of Big5's user-defined area (0x81 to 0xA0) begins a character of two bytes.
      {"1 \x95\x41\x95\x42",
       Encoding::big5,
       Fault::not_an_integer,
       {big5_character + 0x9541, big5_character + 0x9542}},
      // A long word is quoted whole characters at a time, within 20 columns: ten of two columns.
      {repeated("\x81\xA1", 21), Encoding::big5, Fault::not_an_integer,
       std::u32string(20, big5_character + 0x81A1) + U"..."},
      {"１２３４５６７８９０１２３４５６７８９０１", Encoding::utf8, Fault::out_of_range,
       U"１２３４５６７８９０１２３４５６７８９０..."},
      // A mark inside the text (files joined) is no part of a word.
      {"3\xEF\xBB\xBF"
       "1 x",
       Encoding::utf8, Fault::not_an_integer, U"x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    const Read got = read(c.text, c.encoding);
    EXPECT_EQ(got.fault, c.fault);
    EXPECT_EQ(got.quoted, c.quoted);
  }
}

// Standard input, line by line: what a student saves or pipes in, in every form a Windows or a
// Linux program writes it.
TEST(ReadNumbers, ReadsTheLinesOfStandardInputThatHoldNumbers) {
  struct Case {
    std::string name;
    std::string text;
    Encoding platform;
    List numbers;
  };
  // sortdemo's own run, as Windows' gives it: its headings are Big5.
  const std::string listing =
      "\xB1\xC6\xA7\xC7\xAB\x65...\r\n25 39 56 2 25 24 51 46 38 31 \r\n"
      "\xA5\xD1\xA4\x70\xA8\xEC\xA4\x6A\xB1\xC6\xA7\xC7\xAB\xE1...\r\n"
      "2 24 25 25 31 38 39 46 51 56 \r\n";
  const List drawn = {25, 39, 56, 2, 25, 24, 51, 46, 38, 31};
  const std::vector<Case> cases = {
      {"sortdemo's listing on Windows", listing, Encoding::big5, drawn},
      {"sortdemo's listing on Linux", listing, Encoding::utf8, drawn},
      {"a spreadsheet's CSV UTF-8 on Windows",
       "\xEF\xBB\xBF"
       "5\r\n3\r\n8\r\n",
       Encoding::big5,
       {5, 3, 8}},
      {"a spreadsheet's CSV UTF-8 on Linux",
       "\xEF\xBB\xBF"
       "5\r\n3\r\n8\r\n",
       Encoding::utf8,
       {5, 3, 8}},
      {"PowerShell 5's >", utf16(u"5\r\n3\r\n8\r\n", true), Encoding::big5, {5, 3, 8}},
      {"Notepad's Unicode big endian", utf16(u"５\r\n３\r\n", false), Encoding::utf8, {5, 3}},
      {"an empty cell", "5\r\n3\r\n\r\n8\r\n1\r\n", Encoding::big5, {5, 3, 8, 1}},
      {"empty cells of a row", "5,3,,\n,,\n8,,1\n", Encoding::utf8, {5, 3, 8, 1}},
      {"full-width separators alone", "5\n\xE3\x80\x80\xEF\xBC\x8C\n3\n", Encoding::utf8, {5, 3}},
      {"a heading, then the numbers", "numbers:\n3 1\n2\n", Encoding::utf8, {3, 1, 2}},
      {"a line of words after the last number", "3 1\nend\n\n", Encoding::utf8, {3, 1}},
      {"DOS's end-of-file mark after them", "3\r\n1\r\n\x1A", Encoding::big5, {3, 1}},
      {"no line end at the end", "3 1", Encoding::utf8, {3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read got = read(c.text, c.platform, Text::lines);
    EXPECT_EQ(got.fault, Fault::none) << ::testing::PrintToString(got.quoted);
    EXPECT_EQ(got.numbers, c.numbers);
  }
  // A word on a line of numbers refuses it, wherever it stands in the line.
  for (const std::string& text : {std::string("3 1,two\n"), std::string("3\ntwo 1\n")}) {
    SCOPED_TRACE(text);
    const Read got = read(text, Encoding::utf8, Text::lines);
    EXPECT_EQ(got.fault, Fault::not_an_integer);
    EXPECT_EQ(got.quoted, U"two");
  }
}

// What a class saves and pipes in, as each tool writes it, read the same on every platform and in
// every locale's encoding: each number taken, or the line that stops it named and quoted, so that
// no number is ever lost unsaid.
TEST(ReadNumbers, ReadsWhatAClassSavesOrNamesTheLineThatStopsIt) {
  struct Case {
    std::string name;
    std::string text;
    List numbers;
    Fault fault;
    std::size_t line;
    std::u32string quoted;
  };
  const std::string big5_listing =
      "\xB1\xC6\xA7\xC7\xAB\x65...\r\n25 39 56 2 \r\n"
      "\xA5\xD1\xA4\x70\xA8\xEC\xA4\x6A\xB1\xC6\xA7\xC7\xAB\xE1...\r\n2 25 39 56 \r\n"
      "\xBD\xD0\xAB\xF6\xA5\xF4\xB7\x4E\xC1\xE4\xC4\x7E\xC4\xF2 . . . \r\n";
  // Past what the reader looks ahead to tell the encoding: UTF-8 headings, then a Big5 line.
  const std::string late_big5 = repeated("\xE4\xB8\x80\n", 1400) + "5\n\xA4\xC0\n3\n";
  const Fault none = Fault::none;
  const Fault between = Fault::words_between_numbers;
  const Fault sheet = Fault::sheet_of_columns;
  const std::vector<Case> cases = {
      // Notepad's "UTF-8" of Windows 10 and 11 has no mark: what an input method typed is read.
      {"Notepad's UTF-8",
       "85\r\n72\r\n\xEF\xBC\x99\xEF\xBC\x90\r\n66\r\n",
       {85, 72, 90, 66},
       none,
       0,
       U""},
      {"Notepad's UTF-8 with a heading", "分數\r\n８５\r\n72\r\n", {85, 72}, none, 0, U""},
      // Notepad's "ANSI" and Excel's CSV on a Traditional Chinese Windows: Big5.
      {"Notepad's ANSI",
       "\xA4\xC0\xBC\xC6\r\n85\r\n\xA2\xB8\xA2\xAF\r\n66\r\n",
       {85, 90, 66},
       none,
       0,
       U""},
      {"Excel's CSV", "\xA4\xC0\xBC\xC6,\r\n85,\r\n72,\r\n", {85, 72}, none, 0, U""},
      {"sortdemo's run on Windows, PAUSE's prompt after it",
       big5_listing,
       {25, 39, 56, 2},
       none,
       0,
       U""},
      {"sortdemo's run through iconv",
       "排序前...\n25 39 56 2 \n由小到大排序後...\n2 25 39 56 \n",
       {25, 39, 56, 2},
       none,
       0,
       U""},
      // Lines of separators alone, of every kind, wherever they stand.
      {"lines of separators", "5\n,,,\n3\n，，\n8\n　\n、；\n1", {5, 3, 8, 1}, none, 0, U""},
      {"lines of Big5 separators",
       "5\r\n,,,\r\n3\r\n\xA1\x41\xA1\x41\r\n8\r\n",
       {5, 3, 8},
       none,
       0,
       U""},
      {"a line of words after the last", "5\n3\n平均\n\n", {5, 3}, none, 0, U""},
      {"a row on one line under columns", "甲,乙,丙\n5,3,8\n", {5, 3, 8}, none, 0, U""},
      {"rows under a heading of one column",
       "math scores\n90 80\n70 60\n",
       {90, 80, 70, 60},
       none,
       0,
       U""},
      // What stands between numbers would drop the scores below it: it is refused, by line.
      {"an absent student", "85\n缺考\n72\n", {85}, between, 2, U"缺考"},
      {"an absent student in Big5", "85\r\n\xAF\xCA\xA6\xD2\r\n72\r\n", {85}, between, 2, U"缺考"},
      {"N/A", "85\nN/A\n\n72\n", {85}, between, 2, U"N/A"},
      {"what PowerShell 5's pipe makes of ９０", "85\n??\n72\n", {85}, between, 2, U"??"},
      {"two lines of words, then numbers", "5\nx y\nz\n3\n", {5}, between, 2, U"x y"},
      {"a name beside a score", "85\n王小明\t72\n", {85}, Fault::not_an_integer, 2, U"王小明"},
      // Digits the program does not read are never passed over as words.
      {"Arabic-Indic digits first",
       "\xD9\xA3\xD9\xA5\n12\n",
       {},
       Fault::not_an_integer,
       1,
       U"\u0663\u0665"},
      {"a circled number", "12\n\xE2\x91\xA0\n", {12}, Fault::not_an_integer, 2, U"\u2460"},
      {"a NO-BREAK SPACE from a web page",
       "50\xC2\xA0"
       "3\n",
       {},
       Fault::not_an_integer,
       1,
       U"50\u00A0"
       U"3"},
      // A sheet of seat numbers and scores is not a list.
      {"a sheet",
       "座號,分數\r\n1,97\r\n2,83\r\n3,22\r\n",
       {1, 97, 2, 83, 3, 22},
       sheet,
       1,
       U"座號,分數"},
      {"a sheet in Big5 with a cell empty",
       "\xAE\x79\xB8\xB9\t\xA4\xC0\xBC\xC6\r\n1\t97\r\n2\t\r\n3\t22\r\n",
       {1, 97, 2, 3, 22},
       sheet,
       1,
       U"座號 分數"},
      {"a sheet with the students' names",
       "座號,姓名,分數\n1,王小明,97\n2,李小華,83\n",
       {},
       sheet,
       1,
       U"座號,姓名,分數"},
      {"a name beside each score under a heading of one column",
       "姓名 分數\n王小明 97\n",
       {},
       Fault::not_an_integer,
       2,
       U"王小明"},
      // What the bytes cannot settle.
      {"Latin-1", "caf\xE9\n5\n3\n", {}, Fault::unknown_encoding, 1, U""},
      {"Windows-1252's euro sign, which begins no Big5 pair",
       "5\n\x80"
       "5\n",
       {},
       Fault::unknown_encoding,
       2,
       U""},
      {"Big5 after UTF-8", late_big5, {5}, Fault::unknown_encoding, 1402, U""},
      {"a Big5 heading, then a line of Latin-1",
       "\xA4\xC0\xBC\xC6\n5\ncaf\xE9\n3\n",
       {5},
       Fault::unknown_encoding,
       3,
       U""},
  };
  for (const Encoding platform : {Encoding::utf8, Encoding::big5}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (platform == Encoding::big5 ? ", on Big5" : ", on UTF-8"));
      const Read got = read(c.text, platform, Text::lines);
      EXPECT_EQ(got.fault, c.fault);
      EXPECT_EQ(got.line, c.line);
      EXPECT_EQ(got.quoted, c.quoted);
      if (c.fault == Fault::none) {
        EXPECT_EQ(got.numbers, c.numbers);
      }
    }
  }
}

// However long a line, its numbers are all counted, so that too many are refused with their count.
TEST(ReadNumbers, CountsTheNumbersOfALineOfAnyLength) {
  std::string many;
  for (int i = 0; i < 2000; ++i) many += std::to_string(i % 100) + " ";
  const Read counted = read(many + "\n", Encoding::utf8, Text::lines);
  EXPECT_EQ(counted.fault, Fault::none);
  EXPECT_EQ(counted.count, 2000u);
  const Read spaced = read("3" + std::string(100000, ' ') + "1\n", Encoding::utf8, Text::lines);
  EXPECT_EQ(spaced.numbers, (List{3, 1}));
}

// What a refusal quotes of a word read in one encoding, written in the words' encoding: whole
// characters only, each of them in the bytes of the encoding written, and by a visible name one
// that it has no bytes for or that a terminal would not show as itself.
TEST(AddQuoted, WritesTheWordsCharactersWholeInTheWordsEncoding) {
  struct Case {
    std::string name;
    std::string word;
    Encoding read_in;
    Encoding written_in;
    std::string quoted;
  };
  const std::vector<Case> cases = {
      {"Big5 as Big5", "\xA4\x51\x81\xA1\xA2\xB0x", Encoding::big5, Encoding::big5,
       "[\xA4\x51\x81\xA1\xA2\xB0x]"},
      {"a long Big5 word", repeated("\xA4\x51", 15), Encoding::big5, Encoding::big5,
       "[" + repeated("\xA4\x51", 10) + "...]"},
      {"UTF-8 as UTF-8", "\xEF\xBD\x90\xE4\xB8\x80\xE4\xBF\xA1x", Encoding::utf8, Encoding::utf8,
       "[\xEF\xBD\x90\xE4\xB8\x80\xE4\xBF\xA1x]"},
      {"a long UTF-8 word", repeated("\xE4\xB8\x80", 15), Encoding::utf8, Encoding::utf8,
       "[" + repeated("\xE4\xB8\x80", 10) + "...]"},
      {"UTF-16 as UTF-8", utf16(u"\u4E00\uFF11x\U0001F600", true), Encoding::utf8, Encoding::utf8,
       "[\xE4\xB8\x80\xEF\xBC\x91x\xF0\x9F\x98\x80]"},
      // The first surrogates of each kind: U+10348 is D800 DF48, U+10FC00 DBFF DC00.
      {"UTF-16's first and last high surrogates", utf16(u"\U00010348\U0010FC00", false),
       Encoding::utf8, Encoding::utf8, "[\xF0\x90\x8D\x88\xF4\x8F\xB0\x80]"},
      {"UTF-8 as Big5", "\xEF\xBB\xBF\xEF\xBC\x91\xE4\xB8\x80\xC3\xA9x", Encoding::big5,
       Encoding::big5, "[\xA2\xB0\xA4\x40<U+00E9>x]"},
      {"Big5 as UTF-8", "\xA4\xFD\xA4\x70\xA9\xFA\x95\x41", Encoding::big5, Encoding::utf8,
       "[王小明<0x9541>]"},
      // The first and the last leads of code page 950, its extensions' included, and back.
      {"Big5's first and last leads as UTF-8", "\xA1\x5D\xF9\xD6\xF9\xFE", Encoding::big5,
       Encoding::utf8, "[（碁▓]"},
      {"UTF-8 as Big5's first and last leads", "（碁▓", Encoding::utf8, Encoding::big5,
       "[\xA1\x5D\xF9\xD6\xF9\xFE]"},
      // What a terminal would show as a space, as nothing or as another character.
      {"what does not show", std::string("5\xC2\xA0") + '\0' + "\xE3\x80\x80", Encoding::utf8,
       Encoding::utf8, "[5<U+00A0><NUL>\xE3\x80\x80]"},
      {"what a terminal would act on", "\x1B[2J\xE2\x80\x8B\x7F", Encoding::utf8, Encoding::utf8,
       "[<U+001B>[2J<U+200B>...]"},
      // The last of the marks that steer the text's direction, and the first character of three
      // UTF-8 bytes, which is shown as itself.
      {"a right-to-left mark beside U+0800", "\xE2\x80\x8F\xE0\xA0\x80", Encoding::utf8,
       Encoding::utf8, "[<U+200F>\xE0\xA0\x80]"},
      {"what does not show, in Big5", std::string("5\xC2\xA0") + '\0' + "\xE3\x80\x80",
       Encoding::utf8, Encoding::big5, "[5<U+00A0><NUL>\xA1\x40]"},
      {"bytes that begin no character", "\xA4\xC0\xFF", Encoding::utf8, Encoding::big5,
       "[<0xA4><0xC0><0xFF>]"},
      {"a lone surrogate of UTF-16", utf16(u"5\xD800", true), Encoding::utf8, Encoding::utf8,
       "[5<U+D800>]"},
      {"a cut UTF-16 unit", utf16(u"5", true) + "7", Encoding::utf8, Encoding::utf8, "[5<0x37>]"},
      // Names are cut whole, within 20 columns.
      {"many names", repeated("\xC2\xA0", 5), Encoding::utf8, Encoding::utf8,
       "[<U+00A0><U+00A0>...]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes(c.word.data(), c.word.data() + c.word.size());
    Encoding encoding = c.read_in;
    encoding_after_mark(bytes, encoding);
    Quote quote{};
    for (char32_t character; (character = next_character(bytes, encoding)) != end_of_text;) {
      add_to(quote, character);
    }
    const std::string written = output_of([&](std::FILE* file) {
      Line line(file, c.written_in);
      add_quoted(line, {"[", "]"}, quote);
      line.end();
    });
    EXPECT_EQ(written, c.quoted + "\n");
  }
}

}  // namespace
