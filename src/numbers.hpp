// How sortdemo-passes reads integers as students have them: with a sign or none and leading zeros,
// in ASCII or full-width digits, separated as an input method types them, from the lines of a
// file as a spreadsheet or Notepad saves it.
#pragma once

#include <array>
#include <cstddef>

#include "text.hpp"

// The fewest and the most numbers sortdemo-passes sorts: the most a table lays out in 80 columns
// with each row folded into a few lines.
inline constexpr std::size_t fewest_numbers = 2;
inline constexpr std::size_t most_numbers = 30;

// Between two numbers: a space, tab or carriage return, a comma or semicolon, and what a Chinese
// input method types for them (the full-width space, comma and semicolon, the enumeration comma);
// also a byte-order mark in mid-text, where files were joined, and DOS's end-of-file mark.
inline bool is_separator(char32_t character) {
  switch (character) {
    case ' ':
    case '\t':
    case '\r':
    case ',':
    case ';':
    case 0x1A:
    case u'　':
    case u'，':
    case u'、':
    case u'；':
    case 0xFEFF:
      return true;
    default:
      return false;
  }
}

// The digit the character writes, ASCII or full-width (０ to ９), or -1.
inline int digit_of(char32_t character) {
  if (character >= '0' && character <= '9') return static_cast<int>(character - '0');
  if (character >= U'０' && character <= U'９') return static_cast<int>(character - U'０');
  return -1;
}

// Whether the character writes a number the program does not read: another script's digit
// (Arabic-Indic, Devanagari, Thai, ...), a Roman numeral, a Hangzhou numeral, a superscript, a
// circled number. A line holding one is refused, never passed over as a line of words.
inline bool is_digit_like(char32_t character) {
  // The zero of each run of ten decimal digits outside ASCII and the full-width forms.
  static constexpr char32_t zeros[] = {
      0x0660, 0x06F0, 0x07C0,  0x0966,  0x09E6,  0x0A66,  0x0AE6,  0x0B66,  0x0BE6, 0x0C66, 0x0CE6,
      0x0D66, 0x0DE6, 0x0E50,  0x0ED0,  0x0F20,  0x1040,  0x1090,  0x17E0,  0x1810, 0x1946, 0x19D0,
      0x1A80, 0x1A90, 0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,  0xA8D0,  0xA900, 0xA9D0, 0xA9F0,
      0xAA50, 0xABF0, 0x104A0, 0x1D7CE, 0x1D7D8, 0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1FBF0};
  for (const char32_t zero : zeros) {
    if (character >= zero && character <= zero + 9) return true;
  }
  static constexpr char32_t ranges[][2] = {
      {0x00B2, 0x00B3}, {0x00B9, 0x00B9}, {0x00BC, 0x00BE}, {0x2070, 0x2079}, {0x2080, 0x2089},
      {0x2150, 0x2189}, {0x2460, 0x249B}, {0x24EA, 0x24FF}, {0x2776, 0x2793}, {0x3021, 0x3029},
      {0x3038, 0x303A}, {0x3251, 0x325F}, {0x3280, 0x3289}, {0x32B1, 0x32BF}};
  for (const auto& range : ranges) {
    if (character >= range[0] && character <= range[1]) return true;
  }
  return false;
}

// The numbers read so far: `count` counts every one seen, the first most_numbers of them kept,
// so that a refusal can say how many there were.
struct Numbers {
  std::array<int, most_numbers> values;
  std::size_t count;
};

// What the reading refused: a word that is no integer or one out of range; on standard input, a
// line that is neither UTF-8 nor Big5, a line of words between numbers, or a sheet of columns.
enum class Fault {
  none,
  not_an_integer,
  out_of_range,
  unknown_encoding,
  words_between_numbers,
  sheet_of_columns
};

// What was refused, the line it stands on (from 1; 0 in an argument) and what it is quoted by.
struct BadWord {
  Fault fault;
  std::size_t line;
  Quote quote;
};

// What ends the reading of a text: in an argument, the first word that is not a number refuses
// it. Standard input is read by lines, and no number in it is ever passed over: a line that holds
// a digit of any kind holds numbers alone, or is refused. A line of words before the numbers (a
// heading) is passed over; after them, sortdemo's second heading ends them, and so does a line
// of words with no number after it, but one with numbers after it is refused. A blank line, or
// one of separators alone (a spreadsheet's empty cells), is passed over anywhere. Where no
// byte-order mark says, the text is UTF-8 or Big5, as its bytes read.
enum class Text { argument, lines };

// Whether the line is sortdemo's second heading, as its own run writes it.
inline bool is_sortdemo_heading(const Quote& line) {
  const char32_t heading[] = U"由小到大排序後...";
  const std::size_t size = sizeof heading / sizeof heading[0] - 1;
  if (line.size != size || line.cut) return false;
  for (std::size_t i = 0; i < size; ++i) {
    if (line.characters[i] != heading[i]) return false;
  }
  return true;
}

// A column's name in a sheet's heading is set apart by what a spreadsheet saves between cells.
inline bool is_between_cells(char32_t character) {
  return character == ',' || character == ';' || character == '\t' || character == u'，' ||
         character == u'；' || character == u'、';
}

// Adds the numbers of the text to `numbers`: each word a sign (+ - ＋ －) or none, then one digit
// or more, together within a 32-bit int. What is refused is told in `bad`.
inline bool read_numbers(Bytes& bytes, Encoding platform, Text text, Numbers& numbers,
                         BadWord& bad) {
  Encoding encoding = platform;
  // Without a mark, standard input's encoding is told from its first bytes past ASCII.
  bool settled = encoding_after_mark(bytes, encoding) || text == Text::argument;
  // The reading so far, by lines.
  std::size_t line = 1;
  bool begun = false;             // a line of numbers was read
  BadWord words_after{};          // the first line of words after numbers
  std::size_t heading_cells = 0;  // the columns named by the last heading
  BadWord heading{};              // that heading
  std::size_t lines_of_numbers = 0;
  bool in_columns = true;       // no line of numbers holds more than the heading names
  bool several_a_line = false;  // some line holds more than one number
  // The line being read.
  Quote whole_line{};
  BadWord first_bad{};
  bool holds_digits = false;
  bool unreadable = false;
  std::size_t in_line = 0;
  std::size_t cells = 0;
  bool in_cell = false;
  // The word being read.
  bool in_word = false;
  bool negative = false;
  bool digits = false;
  bool broken = false;
  // The magnitude stops growing past the largest one taken, so any number of digits fits.
  constexpr unsigned long long beyond = 2147483649ULL;
  unsigned long long magnitude = 0;
  Quote quote{};
  const auto refuse = [&](const BadWord& refused) {
    bad = refused;
    return false;
  };
  for (;;) {
    if (!settled && bytes.peek() >= 0x80) {
      encoding = encoding_of_bytes(bytes);
      settled = true;
    }
    const char32_t character = next_character(bytes, encoding);
    const bool line_ends = character == end_of_text || character == '\n';
    if (line_ends || is_separator(character)) {
      if (in_word) {
        in_word = false;
        const Fault fault = broken || !digits ? Fault::not_an_integer
                            : magnitude > (negative ? 2147483648ULL : 2147483647ULL)
                                ? Fault::out_of_range
                                : Fault::none;
        if (fault == Fault::none) {
          if (numbers.count < most_numbers) {
            numbers.values[numbers.count] =
                negative ? static_cast<int>(-static_cast<long long>(magnitude))
                         : static_cast<int>(magnitude);
          }
          ++numbers.count;
          ++in_line;
        } else if (first_bad.fault == Fault::none) {
          first_bad = {fault, text == Text::lines ? line : 0, quote};
          if (text == Text::argument) return refuse(first_bad);
        }
      }
      if (is_between_cells(character)) in_cell = false;
      if (!line_ends) {
        // As a terminal would show the line, and within its columns: a tab as a space.
        if (character != '\r' && whole_line.size > 0) {
          add_to(whole_line, character == '\t' ? U' ' : character);
        }
        continue;
      }
      if (text == Text::lines && whole_line.size > 0) {
        if (unreadable) return refuse({Fault::unknown_encoding, line, {}});
        if (holds_digits) {
          if (words_after.fault != Fault::none) return refuse(words_after);
          if (first_bad.fault != Fault::none) {
            // A row of cells, a name among them, under a heading of columns: a sheet too.
            return refuse(heading_cells >= 2 && cells >= 2 ? heading : first_bad);
          }
          begun = true;
          ++lines_of_numbers;
          if (in_line > heading_cells) in_columns = false;
          if (in_line > 1) several_a_line = true;
        } else if (!begun) {
          heading = {Fault::sheet_of_columns, line, whole_line};
          heading_cells = cells;
        } else if (is_sortdemo_heading(whole_line)) {
          break;
        } else if (words_after.fault == Fault::none) {
          words_after = {Fault::words_between_numbers, line, whole_line};
        }
      }
      if (character == end_of_text) break;
      ++line;
      whole_line = {};
      first_bad = {};
      holds_digits = unreadable = in_cell = false;
      in_line = cells = 0;
      continue;
    }
    if (!in_word) {
      in_word = true;
      negative = digits = broken = false;
      magnitude = 0;
      quote = {};
    }
    if (!in_cell) {
      in_cell = true;
      ++cells;
    }
    add_to(quote, character);
    add_to(whole_line, character);
    const int digit = digit_of(character);
    if (digit >= 0) {
      digits = holds_digits = true;
      magnitude = magnitude * 10 + static_cast<unsigned>(digit);
      if (magnitude > beyond) magnitude = beyond;
    } else if (quote.size == 1 && (character == '+' || character == u'＋')) {
    } else if (quote.size == 1 && (character == '-' || character == u'－')) {
      negative = true;
    } else {
      broken = true;
      if (is_digit_like(character)) holds_digits = true;
      if (character >= stray_byte && character < big5_character) unreadable = true;
    }
  }
  // A heading that names columns over lines of a number in each is a sheet, not a list.
  if (heading_cells >= 2 && lines_of_numbers >= 2 && in_columns && several_a_line) {
    return refuse(heading);
  }
  return true;
}
