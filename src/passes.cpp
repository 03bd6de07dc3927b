// sortdemo-passes: shows, pass by pass, how sortdemo's bubble sort orders 2 to 30 numbers of one's
// own.
#include "passes.hpp"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "numbers.hpp"

#ifdef _WIN32
#include <conio.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// Exit status for input the program cannot take, as many command-line tools have it.
constexpr int bad_input = 2;

// What the program says when it refuses, or is asked, in one language.
struct Sayings {
  const char* not_an_integer;  // after the quoted word
  const char* out_of_range;    // after the number
  Counted arguments;           // how many arguments held
  Counted numbers;             // how many numbers
  Counted numbers_on_input;
  const char* how_many;
  const char* none_given;
  const char* line_too_long;
  const char* unknown_option;  // after the quoted option
  const char* what_to_type;
  const char* where_to_look;
  const char* usage;
};

constexpr Sayings english_sayings{
    " is not an integer",
    " is outside -2147483648 to 2147483647",
    {"", " argument holding ", " arguments holding "},
    {"", " number", " numbers"},
    {"", " number on standard input", " numbers on standard input"},
    ", where it takes 2 to 30",
    "no numbers given",
    "a line of standard input is longer than 4096 bytes",
    " is not an option",
    "; type 2 to 30 integers, as in: sortdemo-passes 97 83 22 17 97 25 49 91 48 78",
    "; sortdemo-passes --help says what it takes",
    "Usage: sortdemo-passes [--steps] [--] NUMBER...\n"
    "   or: COMMAND | sortdemo-passes [--steps]\n"
    "Shows each pass of sortdemo's bubble sort over 2 to 30 integers, each from\n"
    "-2147483648 to 2147483647. They are the arguments, separated by spaces,\n"
    "commas or semicolons (one quoted line will do); with none on the command\n"
    "line, the first lines of standard input that hold numbers, so that\n"
    "sortdemo | sortdemo-passes shows the passes of that very run.\n"
    "\n"
    "  --steps     show, under each pass, each comparison it made\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n"
    "  --          end the options: all that follows are numbers\n",
};

// Traditional Chinese in Big5 (code page 950), as the table's words on Windows.
constexpr Sayings big5_sayings{
    " \xA4\xA3\xAC\x4F\xBE\xE3\xBC\xC6",
    " \xB6\x57\xA5\x58 -2147483648 \xA8\xEC 2147483647 \xAA\xBA\xBD\x64\xB3\xF2",
    {"", " \xAD\xD3\xA4\xDE\xBC\xC6\xB8\xCC\xA6\xB3 ",
     " \xAD\xD3\xA4\xDE\xBC\xC6\xB8\xCC\xA6\xB3 "},
    {"", " \xAD\xD3\xBC\xC6", " \xAD\xD3\xBC\xC6"},
    {"\xBC\xD0\xB7\xC7\xBF\xE9\xA4\x4A\xB8\xCC\xA6\xB3 ", " \xAD\xD3\xBC\xC6", " \xAD\xD3\xBC\xC6"},
    "\xA1\x41\xA6\xFD\xA5\xA6\xA5\x75\xB1\xC6 2 \xA8\xEC 30 \xAD\xD3\xBC\xC6",
    "\xA8\x53\xA6\xB3\xB5\xB9\xBC\xC6\xA6\x72",
    "\xBC\xD0\xB7\xC7\xBF\xE9\xA4\x4A\xA6\xB3\xA4\x40\xA6\xE6\xB6\x57\xB9\x4C 4096 "
    "\xAD\xD3\xA6\xEC\xA4\xB8\xB2\xD5",
    " \xA4\xA3\xAC\x4F\xBF\xEF\xB6\xB5",
    "\xA1\x46\xBD\xD0\xBF\xE9\xA4\x4A 2 \xA8\xEC 30 "
    "\xAD\xD3\xBE\xE3\xBC\xC6\xA1\x41\xA8\xD2\xA6\x70\xA1\x47sortdemo-passes 97 83 22 17 97 25 49 "
    "91 48 78",
    "\xA1\x46sortdemo-passes /? \xB7\x7C\xBB\xA1\xA9\xFA\xA5\xCE\xAA\x6B",
    "\xA5\xCE\xAA\x6B\xA1\x47sortdemo-passes [--steps] [--] \xBC\xC6\xA6\x72...\n"
    "  \xA9\xCE\xA1\x47\xA9\x52\xA5\x4F | sortdemo-passes [--steps]\n"
    "\xA4\x40\xBD\xFC\xA4\x40\xBD\xFC\xA6\x61\xC5\xE3\xA5\xDC sortdemo "
    "\xAA\xBA\xAE\xF0\xAA\x77\xB1\xC6\xA7\xC7\xAB\xE7\xBB\xF2\xB1\xC6\xA6\x6E 2 \xA8\xEC 30 "
    "\xAD\xD3\xBE\xE3\xBC\xC6\xA1\x41\xA8\x43\xAD\xD3\xA4\xB6\xA9\xF3\n"
    "-2147483648 \xA9\x4D 2147483647 "
    "\xA4\xA7\xB6\xA1\xA1\x43\xBC\xC6\xA6\x72\xBC\x67\xA6\x62\xA9\x52\xA5\x4F\xA6\x43\xA4\x57\xA1"
    "\x41\xA5\xCE\xAA\xC5\xAE\xE6\xA1\x42\xB3\x72\xB8\xB9\xA9\xCE\xA4\xC0\xB8\xB9\xB9\x6A\xB6\x7D\n"
    "\xA1\x5D\xA4\x5D\xA5\x69\xA5\x48\xBE\xE3\xA6\xE6\xA9\xF1\xA6\x62\xA4\x40\xB9\xEF\xA4\xDE\xB8"
    "\xB9\xB8\xCC\xA1\x5E\xA1\x46\xA9\x52\xA5\x4F\xA6\x43\xA4\x57\xA8\x53\xA6\xB3\xBC\xC6\xA6\x72"
    "\xAE\xC9\xA1\x41\xB1\x71\xBC\xD0\xB7\xC7\xBF\xE9\xA4\x4A\xB8\xCC\xB2\xC4\xA4\x40\xA6\xE6\xA6"
    "\xB3\n"
    "\xBC\xC6\xA6\x72\xAA\xBA\xA6\x61\xA4\xE8\xC5\xAA\xA8\xFA\xA1\x41\xA9\xD2\xA5\x48 sortdemo | "
    "sortdemo-passes "
    "\xB7\x7C\xC5\xE3\xA5\xDC\xA8\xBA\xA4\x40\xA6\xB8\xB0\xF5\xA6\xE6\xAA\xBA\xB1\xC6\xA7\xC7\xB9"
    "\x4C\xB5\x7B\xA1\x43\n"
    "\n"
    "  --steps         "
    "\xA6\x62\xA8\x43\xA4\x40\xBD\xFC\xA4\x55\xAD\xB1\xA6\x43\xA5\x58\xA5\xA6\xB0\xB5\xAA\xBA\xA8"
    "\x43\xA4\x40\xA6\xB8\xA4\xF1\xB8\xFB\n"
    "  -h, --help, /?  \xC5\xE3\xA5\xDC\xB3\x6F\xAC\x71\xBB\xA1\xA9\xFA\n"
    "  --version       \xC5\xE3\xA5\xDC\xAA\xA9\xA5\xBB\n"
    "  --              "
    "\xBF\xEF\xB6\xB5\xA8\xEC\xA6\xB9\xAC\xB0\xA4\xEE\xA1\x41\xAB\xE1\xAD\xB1\xAA\xBA\xB3\xA3\xAC"
    "\x4F\xBC\xC6\xA6\x72\n",
};

#ifdef _WIN32
// For a console on code page 950, as sortdemo's headings are.
constexpr Encoding encoding = Encoding::big5;
constexpr const Words& words = big5_words;
constexpr const Sayings& sayings = big5_sayings;
#else
constexpr Encoding encoding = Encoding::utf8;
constexpr const Words& words = english_words;
constexpr const Sayings& sayings = english_sayings;
#endif

// Says what was wrong and what to do, in one write, so that runs sharing one standard error
// cannot tear each other's lines.
int refuse(Line& line, const char* what_to_do = sayings.what_to_type) {
  line.add(what_to_do);
  line.end();
  return bad_input;
}

// The refusal's line on standard error, begun with the program's name.
struct Refusal : Line {
  Refusal() : Line(stderr) { add("sortdemo-passes: "); }
};

int refuse_with(const char* what_was_wrong) {
  Refusal line;
  line.add(what_was_wrong);
  return refuse(line);
}

// A word of any length is quoted in part, enough to find it, and cut between two characters.
void add_quoted(Line& line, const char* word, std::size_t size) {
  constexpr std::size_t shown = 40;
  std::size_t kept = 0;
  for (const char* end = word + size; kept < size;) {
    const std::size_t next = character_size(word + kept, end, encoding);
    if (kept + next > shown) break;
    kept += next;
  }
  line.add("\"");
  line.add(word, kept);
  line.add(kept < size ? "...\"" : "\"");
}

int refuse_word(const BadWord& bad) {
  Refusal line;
  if (bad.fault == Fault::out_of_range) {
    // In range or not, a number of more digits than are shown would be cut: quoted then.
    if (bad.size <= 40) {
      line.add(bad.word, bad.size);
    } else {
      add_quoted(line, bad.word, bad.size);
    }
    line.add(sayings.out_of_range);
  } else {
    add_quoted(line, bad.word, bad.size);
    line.add(sayings.not_an_integer);
  }
  return refuse(line);
}

bool is_option(const char* argument) {
#ifdef _WIN32
  if (std::strcmp(argument, "/?") == 0) return true;
#endif
  const char second = argument[0] == '-' ? argument[1] : '\0';
  return second == '-' || (second >= 'a' && second <= 'z') || (second >= 'A' && second <= 'Z');
}

bool stdin_is_a_terminal() {
#ifdef _WIN32
  // A console, not the character device NUL, which _isatty takes for one.
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
#else
  return isatty(STDIN_FILENO) == 1;
#endif
}

// Reads the numbers of standard input: the lines from the first that holds a digit up to the
// next that holds none (sortdemo's listing, or a file of numbers on one line or many). The rest
// is left for read_to_the_end.
int read_standard_input(Numbers& numbers) {
  static char text[4096];
  bool begun = false;
  for (int c = 0; c != EOF;) {
    std::size_t size = 0;
    while ((c = std::getc(stdin)) != EOF && c != '\n') {
      if (size == sizeof text) return refuse_with(sayings.line_too_long);
      text[size++] = static_cast<char>(c);
    }
    if (!holds_a_digit(text, text + size, encoding)) {
      if (begun) break;
      continue;
    }
    begun = true;
    BadWord bad{};
    if (!read_numbers(text, text + size, encoding, numbers, bad)) return refuse_word(bad);
  }
  return 0;
}

// What is left of standard input, read and dropped: a program that writes into the pipe, as
// sortdemo does its second listing and PAUSE, must not meet a pipe closed behind it, which on
// Windows fails its writes.
void read_to_the_end() {
  char rest[512];
  while (std::fread(rest, 1, sizeof rest, stdin) == sizeof rest) {
  }
}

int write_usage(std::FILE* out) {
  std::fputs(sayings.usage, out);
  return EXIT_SUCCESS;
}

// A table or text that was lost must not look like success to whoever asked for it.
int ended(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("sortdemo-passes: write error on standard output\n", stderr);
    return EXIT_FAILURE;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // Double-clicked in Explorer, it has a console of its own, which closes when it ends: it shows
  // how to use it and waits for a key, as a run from a command prompt need not.
  DWORD processes[2];
  if (argc == 1 && GetConsoleProcessList(processes, 2) == 1) {
    write_usage(stdout);
    std::fputs(
        "\n\xBD\xD0\xAB\xF6\xA5\xF4\xB7\x4E\xC1\xE4\xC3\xF6\xB3\xAC\xB3\x6F\xAD\xD3\xB5\xF8\xB5\xA1"
        " . . .",
        stdout);
    std::fflush(stdout);
    _getch();
    return ended(EXIT_SUCCESS);
  }
#endif
  bool steps = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (std::strcmp(argument, "--") == 0) break;
    if (!is_option(argument)) continue;
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0 ||
        argument[0] == '/') {
      return ended(write_usage(stdout));
    }
    if (std::strcmp(argument, "--version") == 0) {
      std::fputs("sortdemo-passes (sortdemo) " SORTDEMO_VERSION "\n", stdout);
      return ended(EXIT_SUCCESS);
    }
    if (std::strcmp(argument, "--steps") != 0) {
      Refusal line;
      add_quoted(line, argument, std::strlen(argument));
      line.add(sayings.unknown_option);
      return refuse(line, sayings.where_to_look);
    }
    steps = true;
  }

  Numbers numbers{};
  BadWord bad{};
  std::size_t arguments = 0;
  bool past_options = false;
  for (int i = 1; i < argc; ++i) {
    if (!past_options && std::strcmp(argv[i], "--") == 0) {
      past_options = true;
      continue;
    }
    if (!past_options && is_option(argv[i])) continue;
    ++arguments;
    const char* argument = argv[i];
    if (!read_numbers(argument, argument + std::strlen(argument), encoding, numbers, bad)) {
      return refuse_word(bad);
    }
  }
  if (arguments == 0) {
    if (stdin_is_a_terminal()) return refuse_with(sayings.none_given);
    const int refused = read_standard_input(numbers);
    read_to_the_end();
    if (refused) return refused;
  }
  if (numbers.count < fewest_numbers || numbers.count > most_numbers) {
    Refusal line;
    if (arguments == 0) {
      add_counted(line, sayings.numbers_on_input, numbers.count);
    } else {
      add_counted(line, sayings.arguments, arguments);
      add_counted(line, sayings.numbers, numbers.count);
    }
    line.add(sayings.how_many);
    return refuse(line);
  }

  write_passes(stdout, numbers.values.data(), numbers.count, words, steps);
  return ended(EXIT_SUCCESS);
}
