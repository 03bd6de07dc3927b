// How sortdemo-passes reads and writes text: UTF-8, Big5 and UTF-16, told apart by a byte-order
// mark or by the bytes themselves, the columns a terminal gives each character, a visible name
// for what a terminal would not show, and a line put together to its columns.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include "big5_table.hpp"
#endif

// A Linux terminal's UTF-8, the Big5 of a Windows console on code page 950, and the UTF-16 that
// Notepad's "Unicode" and PowerShell 5's `>` write, which always begins with a byte-order mark.
enum class Encoding { utf8, big5, utf16le, utf16be };

// Characters are read as Unicode code points, but for what has none: a Big5 character of the
// user-defined area is big5_character plus its two bytes, and a byte that begins no character (a
// lone Big5 lead byte, broken UTF-8, half of a UTF-16 unit) is stray_byte plus that byte.
inline constexpr char32_t stray_byte = 0x110000;
inline constexpr char32_t big5_character = 0x120000;
inline constexpr char32_t end_of_text = 0xFFFFFFFF;

// The character of a Big5 pair as code page 950 has it, or 0 where it has none.
inline char32_t unicode_of_big5(unsigned pair) {
#ifdef _WIN32
  // Windows' own table, which the image has no room to carry.
  const char bytes[2] = {static_cast<char>(pair >> 8), static_cast<char>(pair & 0xFF)};
  wchar_t unit = 0;
  if (MultiByteToWideChar(950, MB_ERR_INVALID_CHARS, bytes, 2, &unit, 1) != 1) return 0;
  return unit >= 0xE000 && unit <= 0xF8FF ? 0 : static_cast<char32_t>(unit);
#else
  const unsigned lead = pair >> 8;
  const unsigned trail = pair & 0xFF;
  if (lead < big5_first_lead || lead > big5_last_lead) return 0;
  const unsigned column = trail >= 0xA1 ? trail - 0xA1 + 63 : trail - 0x40;
  return big5_to_unicode[(lead - big5_first_lead) * 157 + column];
#endif
}

// The Big5 pair of a character, or 0 where Big5 has none. Where two pairs give one character,
// the one code page 950 writes it as.
inline unsigned big5_of(char32_t character) {
  if (character >= big5_character && character < big5_character + 0x10000) {
    return character - big5_character;
  }
  if (character < 0x80 || character > 0xFFFF) return 0;
#ifdef _WIN32
  const auto unit = static_cast<wchar_t>(character);
  char bytes[2];
  BOOL lossy = FALSE;
  if (WideCharToMultiByte(950, 0, &unit, 1, bytes, 2, nullptr, &lossy) != 2 || lossy) return 0;
  return static_cast<unsigned>(static_cast<unsigned char>(bytes[0]) << 8 |
                               static_cast<unsigned char>(bytes[1]));
#else
  for (std::size_t i = sizeof big5_to_unicode / sizeof big5_to_unicode[0]; i-- > 0;) {
    if (big5_to_unicode[i] == character) {
      const auto column = static_cast<unsigned>(i % 157);
      return (big5_first_lead + static_cast<unsigned>(i / 157)) << 8 |
             (column < 63 ? column + 0x40 : column - 63 + 0xA1);
    }
  }
  return 0;
#endif
}

// The bytes of an argument or of a stream, read one by one, with a look ahead far enough to tell
// an encoding from them.
class Bytes {
 public:
  static constexpr std::size_t lookahead = 4096;

  Bytes(const char* text, const char* end)
      : at_(reinterpret_cast<const unsigned char*>(text)),
        end_(reinterpret_cast<const unsigned char*>(end)) {}
  explicit Bytes(std::FILE* file) : file_(file) {}
  Bytes(const Bytes&) = delete;
  Bytes& operator=(const Bytes&) = delete;

  // The byte `ahead` bytes after the next (0, the next itself), or EOF; `ahead` below lookahead.
  int peek(std::size_t ahead = 0) {
    if (held() <= ahead && file_ != nullptr) fill();
    return ahead < held() ? at_[ahead] : EOF;
  }
  void skip(std::size_t count) { at_ += count < held() ? count : held(); }
  int take() {
    const int next = peek();
    skip(1);
    return next;
  }

 private:
  std::size_t held() const { return static_cast<std::size_t>(end_ - at_); }
  void fill() {
    const std::size_t kept = held();
    if (kept > 0) std::memmove(block_, at_, kept);
    at_ = block_;
    end_ = block_ + kept + std::fread(block_ + kept, 1, sizeof block_ - kept, file_);
  }

  const unsigned char* at_ = nullptr;
  const unsigned char* end_ = nullptr;
  std::FILE* file_ = nullptr;
  unsigned char block_[lookahead];
};

// A byte-order mark says what the text is, and is no part of it.
inline bool encoding_after_mark(Bytes& bytes, Encoding& encoding) {
  const int first = bytes.peek();
  const int second = bytes.peek(1);
  if (first == 0xFF && second == 0xFE) {
    encoding = Encoding::utf16le;
  } else if (first == 0xFE && second == 0xFF) {
    encoding = Encoding::utf16be;
  } else if (first == 0xEF && second == 0xBB && bytes.peek(2) == 0xBF) {
    encoding = Encoding::utf8;
  } else {
    return false;
  }
  bytes.skip(encoding == Encoding::utf8 ? 3 : 2);
  return true;
}

// The bytes of the UTF-8 character `ahead` bytes on, as Unicode allows them (no overlong form, no
// surrogate, nothing past U+10FFFF), or 0 where none begins there; `character` gets it.
inline std::size_t utf8_at(Bytes& bytes, std::size_t ahead, char32_t& character) {
  const int lead = bytes.peek(ahead);
  if (lead < 0x80) {
    character = static_cast<char32_t>(lead);
    return lead == EOF ? 0 : 1;
  }
  const std::size_t size = lead >= 0xF5   ? 0
                           : lead >= 0xF0 ? 4
                           : lead >= 0xE0 ? 3
                           : lead >= 0xC2 ? 2
                                          : 0;
  if (size == 0) return 0;
  const int second = bytes.peek(ahead + 1);
  const int lowest = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const int highest = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (second < lowest || second > highest) return 0;
  character = static_cast<char32_t>(lead) & (0x7Fu >> size);
  for (std::size_t i = 1; i < size; ++i) {
    const int next = bytes.peek(ahead + i);
    if ((next & 0xC0) != 0x80 || next == EOF) return 0;
    character = character << 6 | static_cast<char32_t>(next & 0x3F);
  }
  return size;
}

inline bool is_big5_pair(int lead, int trail) {
  return lead >= 0x81 && lead <= 0xFE &&
         ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE));
}

// What a text that has no byte-order mark is in, told from its next bytes: UTF-8 where they all
// read as UTF-8 (Notepad's, a spreadsheet's and PowerShell 7's files, on Windows too), else Big5
// (Notepad's "ANSI" and Excel's CSV on a Traditional Chinese Windows), where a byte that begins
// no character then tells the line that reads as neither.
inline Encoding encoding_of_bytes(Bytes& bytes) {
  // A character cut by the end of what is seen is taken for whole where more text follows.
  constexpr std::size_t seen = Bytes::lookahead - 4;
  const bool cut = bytes.peek(seen) != EOF;
  char32_t character = 0;
  for (std::size_t at = 0, size = 0; at < seen && bytes.peek(at) != EOF; at += size) {
    size = utf8_at(bytes, at, character);
    if (size == 0) return cut && at + 4 > seen ? Encoding::utf8 : Encoding::big5;
  }
  return Encoding::utf8;
}

inline char32_t next_character(Bytes& bytes, Encoding encoding) {
  const int lead = bytes.peek();
  if (lead == EOF) return end_of_text;
  const auto code = static_cast<char32_t>(lead);
  if (encoding == Encoding::utf16le || encoding == Encoding::utf16be) {
    const auto unit_at = [&](std::size_t ahead) -> char32_t {
      const int first = bytes.peek(ahead);
      const int second = bytes.peek(ahead + 1);
      if (first == EOF || second == EOF) return end_of_text;
      const auto a = static_cast<char32_t>(first);
      const auto b = static_cast<char32_t>(second);
      return encoding == Encoding::utf16le ? a | b << 8 : a << 8 | b;
    };
    const char32_t unit = unit_at(0);
    if (unit == end_of_text) {
      bytes.skip(1);
      return stray_byte + code;
    }
    bytes.skip(2);
    const char32_t low = unit >= 0xD800 && unit <= 0xDBFF ? unit_at(0) : end_of_text;
    if (low >= 0xDC00 && low <= 0xDFFF) {
      bytes.skip(2);
      return 0x10000 + ((unit - 0xD800) << 10 | (low - 0xDC00));
    }
    return unit;  // a lone surrogate is shown by its name
  }
  if (lead < 0x80) {
    bytes.skip(1);
    return code;
  }
  if (encoding == Encoding::big5) {
    const int trail = bytes.peek(1);
    if (!is_big5_pair(lead, trail)) {
      bytes.skip(1);
      return stray_byte + code;
    }
    bytes.skip(2);
    const auto pair = static_cast<unsigned>(lead << 8 | trail);
    const char32_t character = unicode_of_big5(pair);
    return character != 0 ? character : big5_character + pair;
  }
  char32_t character = 0;
  const std::size_t size = utf8_at(bytes, 0, character);
  bytes.skip(size > 0 ? size : 1);
  return size > 0 ? character : stray_byte + code;
}

// The columns a terminal gives a character: two for East Asian wide and full-width ones (Unicode's
// East Asian Width W and F, as gnulib's mbswidth counts them).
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

// Whether a terminal would show the character as nothing, or as another: the controls, and the
// spaces and joiners that look like an ordinary space or like none (a web page's NO-BREAK SPACE);
// not the ideographic space, which is a separator wherever it stands.
inline bool is_unseen(char32_t character) {
  return character < 0x20 || (character >= 0x7F && character <= 0xA0) || character == 0xAD ||
         character == 0x1680 || (character >= 0x2000 && character <= 0x200F) ||
         (character >= 0x2028 && character <= 0x202F) ||
         (character >= 0x205F && character <= 0x2064) ||
         (character >= 0xD800 && character <= 0xDFFF) || character == 0xFEFF;
}

// `name` then `value` in `digits` hexadecimal digits or more, then ">", into `shown`.
inline std::size_t write_name(const char* name, unsigned value, std::size_t digits, char* shown) {
  std::size_t size = std::strlen(name);
  std::memcpy(shown, name, size);
  while (digits < 8 && value >> (4 * digits) != 0) ++digits;
  while (digits-- > 0) shown[size++] = "0123456789ABCDEF"[value >> (4 * digits) & 0xF];
  shown[size++] = '>';
  return size;
}

// The character as a refusal shows it in `encoding`, into `shown` (room for 12 bytes): its own
// bytes, or where those would show nothing, another character or none at all, a visible name:
// <NUL>, <U+00A0>, or <0xA4> for a byte that begins no character.
inline std::size_t shown_form(char32_t character, Encoding encoding, char* shown) {
  const auto as_char = [](unsigned bits) { return static_cast<char>(bits); };
  if (character == 0) {
    std::memcpy(shown, "<NUL>", 5);
    return 5;
  }
  if (character >= stray_byte && character < big5_character) {
    return write_name("<0x", character - stray_byte, 2, shown);
  }
  if (!is_unseen(character)) {
    if (character < 0x80) {
      shown[0] = as_char(character);
      return 1;
    }
    if (encoding == Encoding::big5) {
      if (const unsigned pair = big5_of(character)) {
        shown[0] = as_char(pair >> 8);
        shown[1] = as_char(pair & 0xFF);
        return 2;
      }
    } else if (character < stray_byte) {
      const std::size_t size = character < 0x800 ? 2 : character < 0x10000 ? 3 : 4;
      constexpr unsigned char leads[] = {0, 0, 0xC0, 0xE0, 0xF0};  // of UTF-8's 2, 3 or 4 bytes
      for (std::size_t i = size - 1; i > 0; --i, character >>= 6) {
        shown[i] = as_char(0x80 | (character & 0x3F));
      }
      shown[0] = as_char(leads[size] | character);
      return size;
    }
  }
  if (character >= big5_character) return write_name("<0x", character - big5_character, 4, shown);
  return write_name("<U+", character, 4, shown);
}

// The widest line the program writes: a Windows console of 80 columns, given a line of 80, moves
// to the next line before the line end comes, which then leaves a blank line.
inline constexpr std::size_t widest_line = 79;

// The digits and sign of `number`, into `digits`; how many.
inline std::size_t digits_of(int number, char (&digits)[12]) {
  return static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr -
                                  digits);
}

// A line put together in memory, so that its columns can be padded and it goes out in one write
// (which keeps the lines of runs that share a stream whole). Its columns are those a terminal
// shows for its encoding. A line without a stream measures, and holds what it was given.
class Line {
 public:
  Line(std::FILE* out, Encoding encoding) : out_(out), encoding_(encoding) {}
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;

  void add(const char* text) { add(text, std::strlen(text)); }
  void add(const char* text, std::size_t size) {
    measure(text, size);
    while (size > 0) {
      if (held_ == sizeof text_) write_held();
      const std::size_t room = sizeof text_ - held_;
      const std::size_t part = size < room ? size : room;
      std::memcpy(text_ + held_, text, part);
      held_ += part;
      text += part;
      size -= part;
    }
  }
  // A character read in any encoding, in the line's, or by a visible name.
  void add_character(char32_t character) {
    char shown[12];
    add(shown, shown_form(character, encoding_, shown));
  }
  void add_number(int number, std::size_t width = 0) {
    char digits[12];
    const std::size_t size = digits_of(number, digits);
    for (std::size_t pad = size; pad < width; ++pad) add(" ", 1);
    add(digits, size);
  }
  void pad_to(std::size_t column) {
    while (column_ < column) add(" ", 1);
  }
  std::size_t column() const { return column_; }
  Encoding encoding() const { return encoding_; }
  // What a line without a stream holds so far (its last 512 bytes), as a screen keeps it.
  const char* text() const { return text_; }
  std::size_t size() const { return held_; }
  void clear() { held_ = column_ = 0; }
  // With its line end, and the line begins again.
  void end() {
    add("\n", 1);
    write_held();
  }

 private:
  // The columns a terminal gives the text: in Big5, two for each character of two bytes.
  void measure(const char* text, std::size_t size) {
    Bytes bytes(text, text + size);
    for (int lead; (lead = bytes.peek()) != EOF;) {
      if (lead == '\n') {
        column_ = 0;
        bytes.skip(1);
      } else if (encoding_ == Encoding::big5) {
        const bool pair = is_big5_pair(lead, bytes.peek(1));
        column_ += pair ? 2 : 1;
        bytes.skip(pair ? 2 : 1);
      } else {
        column_ += columns_of(next_character(bytes, encoding_));
      }
    }
  }
  void write_held() {
    if (out_ != nullptr) std::fwrite(text_, 1, held_, out_);
    held_ = 0;
  }

  std::FILE* out_;
  Encoding encoding_;
  char text_[512];
  std::size_t held_ = 0;
  std::size_t column_ = 0;
};

inline std::size_t columns_of(const char* text, std::size_t size, Encoding encoding) {
  Line measured(nullptr, encoding);
  measured.add(text, size);
  return measured.column();
}

inline std::size_t columns_of(const char* text, Encoding encoding) {
  return columns_of(text, std::strlen(text), encoding);
}

// A word or a line as a refusal quotes it: its first characters and whether there were more,
// however long it was. As it is written, it is cut to shown_columns.
inline constexpr std::size_t shown_columns = 20;
struct Quote {
  std::array<char32_t, shown_columns> characters;
  std::size_t size;
  bool cut;
};

inline void add_to(Quote& quote, char32_t character) {
  if (quote.size < quote.characters.size()) {
    quote.characters[quote.size++] = character;
  } else {
    quote.cut = true;
  }
}
