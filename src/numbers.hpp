// How sortdemo-passes reads integers as students have them: separated by spaces, commas or
// semicolons, with a leading + or zeros, in ASCII or full-width digits.
#pragma once

#include <array>
#include <cstddef>

// The fewest and the most numbers sortdemo-passes sorts: a table of 30 still fits a wide terminal.
inline constexpr std::size_t fewest_numbers = 2;
inline constexpr std::size_t most_numbers = 30;

// The encoding of what the program is given: a Linux terminal's UTF-8, or the Big5 of a Windows
// console on code page 950, whose characters are a lead byte of 0x81 or more and one byte after.
enum class Encoding { utf8, big5 };

// The bytes of the character at `at`: only its length matters, so that a full-width character is
// looked at whole and never taken apart.
inline std::size_t character_size(const char* at, const char* end, Encoding encoding) {
  const auto lead = static_cast<unsigned char>(*at);
  std::size_t size = 1;
  if (encoding == Encoding::big5) {
    if (lead >= 0x81) size = 2;
  } else if (lead >= 0xF0) {
    size = 4;
  } else if (lead >= 0xE0) {
    size = 3;
  } else if (lead >= 0xC0) {
    size = 2;
  }
  const auto left = static_cast<std::size_t>(end - at);
  return size < left ? size : left;
}

inline bool is_character(const char* at, std::size_t size, const char* bytes) {
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] == '\0' || at[i] != bytes[i]) return false;
  }
  return bytes[size] == '\0';
}

// A space, tab or line end, a comma, a semicolon, or the full-width space of a Chinese IME.
inline bool is_separator(const char* at, std::size_t size, Encoding encoding) {
  if (size == 1)
    return *at == ' ' || *at == '\t' || *at == '\r' || *at == '\n' || *at == ',' || *at == ';';
  return is_character(at, size, encoding == Encoding::big5 ? "\xA1\x40" : "\xE3\x80\x80");
}

// The digit the character at `at` writes, ASCII or full-width (０ to ９: U+FF10 to U+FF19, in Big5
// A2 AF to A2 B8), or -1.
inline int digit_of(const char* at, std::size_t size, Encoding encoding) {
  const auto last = static_cast<unsigned char>(at[size - 1]);
  if (size == 1) return last >= '0' && last <= '9' ? last - '0' : -1;
  if (encoding == Encoding::big5) {
    return size == 2 && at[0] == '\xA2' && last >= 0xAF && last <= 0xB8 ? last - 0xAF : -1;
  }
  return size == 3 && at[0] == '\xEF' && at[1] == '\xBC' && last >= 0x90 && last <= 0x99
             ? last - 0x90
             : -1;
}

// Whether `text` writes any digit at all: a line of standard input without one (a heading, a
// prompt) holds no numbers.
inline bool holds_a_digit(const char* text, const char* end, Encoding encoding) {
  for (const char* at = text; at < end;) {
    const std::size_t size = character_size(at, end, encoding);
    if (digit_of(at, size, encoding) >= 0) return true;
    at += size;
  }
  return false;
}

// The numbers read so far: `count` counts every one seen, the first most_numbers of them kept,
// so that a refusal can say how many there were.
struct Numbers {
  std::array<int, most_numbers> values;
  std::size_t count;
};

// What was wrong with a word that is not a number the program takes.
enum class Fault { none, not_an_integer, out_of_range };

struct BadWord {
  Fault fault;
  const char* word;
  std::size_t size;
};

// Reads the word at `word` (up to `end`, no separator in it): a + or - sign or none, then one
// digit or more, which together must lie within a 32-bit int.
inline Fault read_word(const char* word, const char* end, Encoding encoding, int& number) {
  const char* at = word;
  const bool negative = *at == '-';
  if (*at == '-' || *at == '+') ++at;
  if (at == end) return Fault::not_an_integer;
  // The magnitude stops growing past the largest one taken, so any number of digits fits.
  constexpr unsigned long long beyond = 2147483649ULL;
  unsigned long long magnitude = 0;
  while (at < end) {
    const std::size_t size = character_size(at, end, encoding);
    const int digit = digit_of(at, size, encoding);
    if (digit < 0) return Fault::not_an_integer;
    magnitude = magnitude * 10 + static_cast<unsigned>(digit);
    if (magnitude > beyond) magnitude = beyond;
    at += size;
  }
  if (magnitude > (negative ? 2147483648ULL : 2147483647ULL)) return Fault::out_of_range;
  number =
      negative ? static_cast<int>(-static_cast<long long>(magnitude)) : static_cast<int>(magnitude);
  return Fault::none;
}

// Adds the numbers of `text` to `numbers`. Runs of separators count as one; the first word that
// is not a number stops the reading, and is told in `bad`.
inline bool read_numbers(const char* text, const char* end, Encoding encoding, Numbers& numbers,
                         BadWord& bad) {
  for (const char* at = text; at < end;) {
    std::size_t size = character_size(at, end, encoding);
    if (is_separator(at, size, encoding)) {
      at += size;
      continue;
    }
    const char* word = at;
    while (at < end && !is_separator(at, size, encoding)) {
      at += size;
      if (at < end) size = character_size(at, end, encoding);
    }
    int number = 0;
    const Fault fault = read_word(word, at, encoding, number);
    if (fault != Fault::none) {
      bad = {fault, word, static_cast<std::size_t>(at - word)};
      return false;
    }
    if (numbers.count < most_numbers) numbers.values[numbers.count] = number;
    ++numbers.count;
  }
  return true;
}
