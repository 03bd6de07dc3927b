// sortdemo-passes: shows, pass by pass, how sortdemo's bubble sort orders 2 to 30 numbers of one's
// own.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "draw.hpp"
#include "language.hpp"
#include "numbers.hpp"
#include "table.hpp"
#include "text.hpp"
#include "watch_console.hpp"
#include "words.hpp"

#ifdef _WIN32
#include <conio.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// Exit status for input the program cannot take, as many command-line tools have it.
constexpr int bad_input = 2;

// The reader's words, in the language and encoding of the locale (Traditional Chinese in Big5 on
// Windows, for a console on code page 950, as sortdemo's headings are); and what the program is
// given is read in that encoding, as that terminal types it.
const Words& words = words_of_this_run();
const Encoding encoding = words.encoding;

// The refusal's lines on standard error, begun with the program's name and ended with what to
// do, in one write, so that runs sharing one standard error cannot tear each other's lines.
struct Refusal : Line {
  Refusal() : Line(stderr, words.encoding) { add("sortdemo-passes: "); }
  int ends_with(const char* what_to_do = words.what_to_type) {
    add(what_to_do);
    end();
    return bad_input;
  }
};

int refuse_word(const BadWord& bad) {
  Refusal line;
  if (bad.line > 0) add_counted(line, words.on_line, bad.line);
  switch (bad.fault) {
    case Fault::unknown_encoding:
      line.add(words.unknown_encoding);
      return line.ends_with("");
    case Fault::words_between_numbers:
      add_quoted(line, words.words_between_numbers, bad.quote);
      return line.ends_with("");
    case Fault::sheet_of_columns:
      add_quoted(line, words.sheet_of_columns, bad.quote);
      return line.ends_with("");
    case Fault::out_of_range:
      add_quoted(line, words.out_of_range, bad.quote);
      return line.ends_with();
    default:
      add_quoted(line, words.not_an_integer, bad.quote);
      return line.ends_with();
  }
}

bool is_option(const char* argument) {
#ifdef _WIN32
  if (std::strcmp(argument, "/?") == 0) return true;
#endif
  const char second = argument[0] == '-' ? argument[1] : '\0';
  return second == '-' || second == '?' || (second >= 'a' && second <= 'z') ||
         (second >= 'A' && second <= 'Z');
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

// What is left of standard input, read and dropped: a program that writes into the pipe, as
// sortdemo does its second listing and PAUSE, must not meet a pipe closed behind it, which on
// Windows fails its writes and elsewhere ends the writer by SIGPIPE.
void read_to_the_end() {
  char rest[512];
  while (std::fread(rest, 1, sizeof rest, stdin) == sizeof rest) {
  }
}

int write_usage() {
  std::fputs(words.usage, stdout);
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
  // Double-clicked in Explorer, it has a console of its own, which closes when it ends, and reads
  // that console: it shows how to use it and waits for a key, as a run from a command prompt, or
  // with its input redirected, need not.
  DWORD processes[2];
  if (argc == 1 && GetConsoleProcessList(processes, 2) == 1 && stdin_is_a_terminal()) {
    write_usage();
    std::fputs(words.press_a_key, stdout);
    std::fflush(stdout);
    _getch();
    return ended(EXIT_SUCCESS);
  }
  // Bytes as they are: text mode would end UTF-16 at its first 1A byte and join CR to LF.
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  bool steps = false;
  bool watch = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (std::strcmp(argument, "--") == 0) break;
    if (!is_option(argument)) continue;
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0 ||
        std::strcmp(argument, "-?") == 0 || argument[0] == '/') {
      return ended(write_usage());
    }
    if (std::strcmp(argument, "--version") == 0) {
      std::fputs("sortdemo-passes (sortdemo) " SORTDEMO_VERSION "\n", stdout);
      return ended(EXIT_SUCCESS);
    }
    if (std::strcmp(argument, "--watch") == 0) {
      watch = true;
      continue;
    }
    if (std::strcmp(argument, "--steps") != 0) {
      Refusal line;
      Bytes bytes(argument, argument + std::strlen(argument));
      Quote quote{};
      for (char32_t c; (c = next_character(bytes, encoding)) != end_of_text;) add_to(quote, c);
      add_quoted(line, words.unknown_option, quote);
      return line.ends_with(words.where_to_look);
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
    Bytes bytes(argv[i], argv[i] + std::strlen(argv[i]));
    if (!read_numbers(bytes, encoding, Text::argument, numbers, bad)) return refuse_word(bad);
  }
  if (arguments == 0 && watch && stdin_is_a_terminal()) {
    // Ten as sortdemo draws them, so that a run from a menu shows a sort at once.
    std::array<int, value_count> drawn;
    draw_values(drawn);
    std::memcpy(numbers.values.data(), drawn.data(), sizeof drawn);
    numbers.count = value_count;
  } else if (arguments == 0) {
    if (stdin_is_a_terminal()) {
      Refusal line;
      line.add(words.none_given);
      return line.ends_with();
    }
    Bytes input(stdin);
    const bool read = read_numbers(input, encoding, Text::lines, numbers, bad);
    read_to_the_end();
    if (!read) return refuse_word(bad);
  }
  if (numbers.count < fewest_numbers || numbers.count > most_numbers) {
    Refusal line;
    if (arguments == 0) {
      add_counted(line, words.numbers_on_input, numbers.count);
    } else {
      add_counted(line, words.arguments, arguments);
      add_counted(line, words.numbers, numbers.count);
    }
    line.add(numbers.count < fewest_numbers ? words.too_few : words.too_many);
    return line.ends_with();
  }

  if (watch) return watch_sort(numbers.values.data(), numbers.count, words);
  write_passes(stdout, numbers.values.data(), numbers.count, words, steps);
  return ended(EXIT_SUCCESS);
}
