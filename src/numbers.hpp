// How sortdemo-passes reads integers as students have them: with a sign or none and leading zeros,
// in ASCII or full-width digits, separated as an input method types them, in UTF-8, Big5 or UTF-16.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>

// The fewest and the most numbers sortdemo-passes sorts: the most a table lays out in 80 columns
// with each row folded into a few lines.
inline constexpr std::size_t fewest_numbers = 2;
inline constexpr std::size_t most_numbers = 30;

// A Linux terminal's UTF-8, the Big5 of a Windows console on code page 950, and the UTF-16 that
// Notepad's "Unicode" and PowerShell 5's `>` write, which always begins with a byte-order mark.
enum class Encoding { utf8, big5, utf16le, utf16be };

// Characters are read as Unicode code points, but for what has none here: a Big5 character that
// the reader need not tell apart is big5_character plus its two bytes, and a byte that begins no
// character (a lone Big5 lead byte, broken UTF-8) is stray_byte plus that byte.
inline constexpr char32_t stray_byte = 0x110000;
inline constexpr char32_t big5_character = 0x120000;
inline constexpr char32_t end_of_text = 0xFFFFFFFF;

// The Big5 characters that mean something to the reader, but the full-width digits (A2 AF to A2 B8,
// in order): the full-width space, comma and semicolon, the enumeration comma, the full-width plus
// and minus signs.
struct Big5Character {
  unsigned short big5;
  char16_t unicode;
};
inline constexpr Big5Character big5_punctuation[] = {{0xA140, u'　'}, {0xA141, u'，'},
                                                     {0xA142, u'、'}, {0xA146, u'；'},
                                                     {0xA1CF, u'＋'}, {0xA1D0, u'－'}};

// The Big5 bytes of a character the reader tells apart, or 0.
inline unsigned big5_of(char32_t character) {
  if (character >= U'０' && character <= U'９') return 0xA2AF + (character - U'０');
  for (const Big5Character& known : big5_punctuation) {
    if (known.unicode == character) return known.big5;
  }
  return 0;
}

// The bytes of an argument or of a stream, read one by one; what a look ahead took that belongs
// to the next character is put back.
class Bytes {
 public:
  Bytes(const char* text, const char* end) : at_(text), end_(end) {}
  explicit Bytes(std::FILE* file) : file_(file) {}

  int take() {
    if (held_ > 0) return back_[--held_];
    if (file_ != nullptr) return std::getc(file_);
    return at_ < end_ ? static_cast<unsigned char>(*at_++) : EOF;
  }
  void put_back(int byte) {
    if (byte != EOF) back_[held_++] = static_cast<unsigned char>(byte);
  }

 private:
  std::FILE* file_ = nullptr;
  const char* at_ = nullptr;
  const char* end_ = nullptr;
  unsigned char back_[4] = {};
  int held_ = 0;
};

// A byte-order mark says what the text is, and is no part of it; without one, it is `otherwise`.
inline Encoding encoding_after_mark(Bytes& bytes, Encoding otherwise) {
  const int first = bytes.take();
  const int second = bytes.take();
  if (first == 0xFF && second == 0xFE) return Encoding::utf16le;
  if (first == 0xFE && second == 0xFF) return Encoding::utf16be;
  if (first == 0xEF && second == 0xBB) {
    const int third = bytes.take();
    if (third == 0xBF) return Encoding::utf8;
    bytes.put_back(third);
  }
  bytes.put_back(second);
  bytes.put_back(first);
  return otherwise;
}

inline char32_t next_character(Bytes& bytes, Encoding encoding) {
  const int lead = bytes.take();
  if (lead == EOF) return end_of_text;
  const auto code = static_cast<char32_t>(lead);
  if (encoding == Encoding::utf16le || encoding == Encoding::utf16be) {
    const int other = bytes.take();
    if (other == EOF) return stray_byte + code;
    const auto second = static_cast<char32_t>(other);
    const char32_t unit = encoding == Encoding::utf16le ? code | second << 8 : code << 8 | second;
    // A character past U+FFFF (two units, a surrogate pair) is neither a digit nor a separator:
    // each unit is read as a unit that is no character.
    return unit >= 0xD800 && unit <= 0xDFFF ? stray_byte : unit;
  }
  if (lead < 0x80) return code;
  if (encoding == Encoding::big5) {
    // Any lead byte from 0x81, the user-defined area's included, takes a trail byte after it.
    if (lead >= 0x81 && lead <= 0xFE) {
      const int trail = bytes.take();
      if ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE)) {
        const auto pair = static_cast<unsigned short>(lead << 8 | trail);
        if (pair >= 0xA2AF && pair <= 0xA2B8) return U'０' + (pair - 0xA2AFu);
        for (const Big5Character& known : big5_punctuation) {
          if (known.big5 == pair) return known.unicode;
        }
        return big5_character + pair;
      }
      bytes.put_back(trail);
    }
    return stray_byte + code;
  }
  const int following = lead >= 0xF5   ? -1
                        : lead >= 0xF0 ? 3
                        : lead >= 0xE0 ? 2
                        : lead >= 0xC2 ? 1
                                       : -1;
  if (following < 0) return stray_byte + code;
  char32_t character = code & (0x3Fu >> following);
  for (int i = 0; i < following; ++i) {
    const int next = bytes.take();
    if ((next & 0xC0) != 0x80) {
      bytes.put_back(next);
      return stray_byte + code;
    }
    character = character << 6 | static_cast<char32_t>(next & 0x3F);
  }
  return character;
}

// The columns a terminal gives a character: two for East Asian wide and full-width ones (Unicode's
// East Asian Width W and F, as gnulib's mbswidth counts them) and for every Big5 character.
inline std::size_t columns_of(char32_t character) {
  if (character >= big5_character) return 2;
  static constexpr char32_t wide[][2] = {
      {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x4DBF},   {0x4E00, 0xA4CF},
      {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},
      {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD}};
  for (const auto& range : wide) {
    if (character >= range[0] && character <= range[1]) return 2;
  }
  return 1;
}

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

// The numbers read so far: `count` counts every one seen, the first most_numbers of them kept,
// so that a refusal can say how many there were.
struct Numbers {
  std::array<int, most_numbers> values;
  std::size_t count;
};

// What was wrong with a word that is not a number the program takes.
enum class Fault { none, not_an_integer, out_of_range };

// A word as a refusal shows it: its first characters, as many as fill shown_columns, and whether
// there were more, however long it was.
inline constexpr std::size_t shown_columns = 20;
struct Quote {
  std::array<char32_t, shown_columns> characters;
  std::size_t size;
  std::size_t columns;
  bool cut;
};

inline void add_to(Quote& quote, char32_t character) {
  const std::size_t columns = columns_of(character);
  if (!quote.cut && quote.columns + columns <= shown_columns) {
    quote.characters[quote.size++] = character;
    quote.columns += columns;
  } else {
    quote.cut = true;
  }
}

struct BadWord {
  Fault fault;
  Quote quote;
};

// What ends the reading of a text: in an argument, the first word that is not a number refuses
// it. Standard input is read by lines: before the first line that holds a digit, a line of words
// (a heading) is passed over, and after it ends the list, as sortdemo's second heading does; a
// blank line, or one of separators alone (a spreadsheet's empty cells), is passed over anywhere.
enum class Text { argument, lines };

// Adds the numbers of the text to `numbers`: each word a sign (+ - ＋ －) or none, then one digit
// or more, together within a 32-bit int. A word that is not one is told in `bad`.
inline bool read_numbers(Bytes& bytes, Encoding platform, Text text, Numbers& numbers,
                         BadWord& bad) {
  const Encoding encoding = encoding_after_mark(bytes, platform);
  bool begun = false;
  bool line_has_digit = false;
  BadWord first_bad{Fault::none, {}};
  bool in_word = false;
  bool negative = false;
  bool digits = false;
  bool broken = false;
  // The magnitude stops growing past the largest one taken, so any number of digits fits.
  constexpr unsigned long long beyond = 2147483649ULL;
  unsigned long long magnitude = 0;
  Quote quote{};
  for (;;) {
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
        } else if (first_bad.fault == Fault::none) {
          first_bad = {fault, quote};
        }
      }
      if (text == Text::lines && line_ends) {
        if (line_has_digit) {
          begun = true;
        } else if (first_bad.fault != Fault::none) {
          if (begun) return true;
          first_bad.fault = Fault::none;
        }
        line_has_digit = false;
      }
      if (first_bad.fault != Fault::none && (text == Text::argument || line_ends)) {
        bad = first_bad;
        return false;
      }
      if (character == end_of_text) return true;
      continue;
    }
    const bool first = !in_word;
    if (first) {
      in_word = true;
      negative = digits = broken = false;
      magnitude = 0;
      quote = {};
    }
    add_to(quote, character);
    const int digit = digit_of(character);
    if (digit >= 0) {
      digits = line_has_digit = true;
      magnitude = magnitude * 10 + static_cast<unsigned>(digit);
      if (magnitude > beyond) magnitude = beyond;
    } else if (first && (character == '+' || character == u'＋')) {
    } else if (first && (character == '-' || character == u'－')) {
      negative = true;
    } else {
      broken = true;
    }
  }
}
