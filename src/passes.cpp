// sortdemo-passes: shows, pass by pass, how sortdemo's bubble sort orders ten numbers of one's own.
#include "passes.hpp"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace {

// Exit status for input the program cannot take, as many command-line tools have it.
constexpr int bad_input = 2;

constexpr char what_to_type[] =
    "type ten whole numbers, as in: sortdemo-passes 97 83 22 17 97 25 49 91 48 78";

// Says what was wrong and what to type, in one write, so that runs sharing one standard error
// cannot tear each other's lines.
int refuse(const char* before, const char* word, const char* after) {
  Line line;
  line.add("sortdemo-passes: ");
  line.add(before);
  // A word of any length is quoted in part: enough to find it on the command line.
  constexpr std::size_t shown = 40;
  const std::size_t size = std::strlen(word);
  line.add(word, size < shown ? size : shown);
  if (size > shown) line.add("...");
  line.add(after);
  line.add(what_to_type);
  line.write(stderr);
  return bad_input;
}

// A whole number is decimal digits, with a sign or none, that a 32-bit int holds.
int read_number(const char* word, int& number) {
  const char* digits = word[0] == '+' || word[0] == '-' ? word + 1 : word;
  const char* end = word + std::strlen(word);
  bool only_digits = digits != end;
  for (const char* c = digits; c != end; ++c) only_digits = only_digits && *c >= '0' && *c <= '9';
  if (!only_digits) return refuse("\"", word, "\" is not a whole number; ");
  // from_chars takes no plus sign.
  const std::from_chars_result read = std::from_chars(word[0] == '+' ? digits : word, end, number);
  if (read.ec == std::errc::result_out_of_range) {
    return refuse("", word, " is outside -2147483648 to 2147483647; ");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::array<int, value_count> drawn{};
  const std::size_t given = argc > 1 ? static_cast<std::size_t>(argc - 1) : 0;
  if (given != value_count) {
    char count[24];
    *std::to_chars(count, count + sizeof count - 1, given).ptr = '\0';
    return refuse("", count,
                  given == 1 ? " number given, where it takes ten; "
                             : " numbers given, where it takes ten; ");
  }
  for (std::size_t i = 0; i < value_count; ++i) {
    if (const int refused = read_number(argv[i + 1], drawn[i])) return refused;
  }

#ifdef _WIN32
  // For a console on code page 950, as sortdemo's headings are.
  write_passes(stdout, drawn, big5_words);
#else
  write_passes(stdout, drawn, english_words);
#endif

  // A table that was lost must not look like success to whoever asked for it.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("sortdemo-passes: write error on standard output\n", stderr);
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
