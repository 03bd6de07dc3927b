// How sortdemo writes a listing: a heading line, then the values on one line, each followed by
// a space.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdio>

// Flushed at once: each line must have reached the stream before the command interpreter, which
// shares it, starts writing.
inline void end_line(std::FILE* out) {
  std::fputc('\n', out);
  std::fflush(out);
}

// C's stdio and to_chars rather than iostreams: no locale, and a small Windows image whose imports
// every Windows from XP on has. The heading is written byte for byte as it is given.
template <std::size_t count>
void write_listing(std::FILE* out, const char* heading, const std::array<int, count>& values) {
  std::fputs(heading, out);
  end_line(out);
  for (int value : values) {
    char digits[12];  // any int, sign included, and the space
    char* end = std::to_chars(digits, digits + sizeof digits - 1, value).ptr;
    *end++ = ' ';
    std::fwrite(digits, 1, static_cast<std::size_t>(end - digits), out);
  }
  end_line(out);
}
