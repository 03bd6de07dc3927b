// How `sortdemo-passes --watch` takes the reader's terminal (VT100 escapes and termios) or Windows
// console (its own functions), draws watch.hpp's screens there, reads the keys, and leaves it as
// it found it however the run ends.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text.hpp"
#include "watch.hpp"
#include "words.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

// What watch_console tells of a key: a key's Key, or that the pause of play is over.
inline constexpr Key pause_over = Key::none;

#ifdef _WIN32

namespace console {

inline HANDLE found_screen =
    INVALID_HANDLE_VALUE;  // the console's screen as found, shown again after
inline HANDLE keys = INVALID_HANDLE_VALUE;
inline DWORD found_mode = 0;

// Hands the console back as it was: its own screen, with its colours and cursor, which the watch
// never drew on, and its keys' mode. Its code page the watch never changes: it writes UTF-16.
inline void restore() {
  SetConsoleActiveScreenBuffer(found_screen);
  SetConsoleMode(keys, found_mode);
}

// Ctrl-Break, the window's closing, a logoff or a shutdown end the process once this returns: the
// console is handed back first, to the command prompt that started the watch.
inline BOOL WINAPI restore_before_the_end(DWORD) {
  restore();
  return FALSE;
}

}  // namespace console

class Console {
 public:
  Unwatchable open(const Size& needed) {
    using namespace console;
    DWORD mode = 0;
    found_screen = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!GetConsoleMode(found_screen, &mode)) return Unwatchable::no_terminal;
    keys = GetStdHandle(STD_INPUT_HANDLE);
    if (!GetConsoleMode(keys, &found_mode)) {
      // The numbers came from a pipe or a file: the keys, from the console itself.
      keys = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
      if (!GetConsoleMode(keys, &found_mode)) return Unwatchable::no_terminal;
    }
    lines_ = fits(found_screen, needed);
    if (lines_ == 0) return Unwatchable::too_small;
    screen_ =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (screen_ == INVALID_HANDLE_VALUE) return Unwatchable::no_terminal;
    SetConsoleActiveScreenBuffer(screen_);
    const CONSOLE_CURSOR_INFO hidden{25, FALSE};
    SetConsoleCursorInfo(screen_, &hidden);
    // Key by key, Ctrl-C among them, and the window's changes of size.
    SetConsoleCtrlHandler(restore_before_the_end, TRUE);
    SetConsoleMode(keys, ENABLE_WINDOW_INPUT);
    return Unwatchable::no;
  }

  // The window's lines, as they were at the start: the screen the watch draws on keeps its size
  // however the window changes, which scrolls it.
  std::size_t fits(const Size&) const { return lines_; }

  void draw(const Screen& screen, bool colour) {
    colour_ = colour;
    for (SHORT line = 0; static_cast<std::size_t>(line) < screen.lines(); ++line) {
      const Screen::Row& row = screen.row(static_cast<std::size_t>(line));
      SetConsoleCursorPosition(screen_, COORD{0, line});
      for (std::size_t run = 0; run <= row.run_count; ++run) {
        const std::size_t from = run == 0 ? 0 : row.runs[run - 1].from;
        const std::size_t to = run < row.run_count ? row.runs[run].from : row.size;
        SetConsoleTextAttribute(screen_,
                                attribute_of(run == 0 ? Paint::plain : row.runs[run - 1].paint));
        if (from < to && to <= row.size) write(row.text.data() + from, to - from);
      }
      // Over what the step before drew there.
      SetConsoleTextAttribute(screen_, attribute_of(Paint::plain));
      wchar_t blanks[widest_line];
      for (wchar_t& blank : blanks) blank = L' ';
      DWORD written = 0;
      WriteConsoleW(screen_, blanks, static_cast<DWORD>(widest_line - row.columns), &written,
                    nullptr);
    }
  }

  Key key(int pause) {
    for (;;) {
      if (WaitForSingleObject(console::keys, pause < 0 ? INFINITE : static_cast<DWORD>(pause)) ==
          WAIT_TIMEOUT) {
        return pause_over;
      }
      INPUT_RECORD input;
      DWORD read = 0;
      if (!ReadConsoleInputW(console::keys, &input, 1, &read) || read == 0) return Key::quit;
      if (input.EventType == WINDOW_BUFFER_SIZE_EVENT) return Key::redraw;
      const KEY_EVENT_RECORD& pressed = input.Event.KeyEvent;
      if (input.EventType != KEY_EVENT || !pressed.bKeyDown) continue;
      if (pressed.uChar.UnicodeChar != 0) return key_of_character(pressed.uChar.UnicodeChar);
      if (pressed.wVirtualKeyCode == VK_RIGHT) return Key::next;
      if (pressed.wVirtualKeyCode == VK_LEFT) return Key::back;
      if (pressed.wVirtualKeyCode == VK_HOME) return Key::start;
    }
  }

  void close() { console::restore(); }

 private:
  static std::size_t fits(HANDLE screen, const Size& needed) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen, &info)) return 0;
    const auto lines = static_cast<std::size_t>(info.srWindow.Bottom - info.srWindow.Top + 1);
    const auto columns = static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
    return columns > needed.columns && lines >= needed.lines ? lines : 0;
  }
  // Plain, compared (black on yellow), exchanged (white on red), settled (green), carried out
  // (black on white), or with NO_COLOR all plain.
  WORD attribute_of(Paint paint) const {
    constexpr WORD white = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
    constexpr WORD attributes[] = {white, BACKGROUND_RED | BACKGROUND_GREEN,
                                   BACKGROUND_RED | white | FOREGROUND_INTENSITY,
                                   FOREGROUND_GREEN | FOREGROUND_INTENSITY,
                                   BACKGROUND_RED | BACKGROUND_GREEN | BACKGROUND_BLUE};
    return attributes[colour_ ? static_cast<int>(paint) : 0];
  }
  // Big5 text as the console's own UTF-16, whatever its code page.
  void write(const char* text, std::size_t size) {
    wchar_t wide[Screen::most_bytes];
    const int units = MultiByteToWideChar(950, 0, text, static_cast<int>(size), wide,
                                          static_cast<int>(Screen::most_bytes));
    DWORD written = 0;
    WriteConsoleW(screen_, wide, static_cast<DWORD>(units), &written, nullptr);
  }

  HANDLE screen_ = INVALID_HANDLE_VALUE;
  std::size_t lines_ = 0;
  bool colour_ = true;
};

#else

namespace terminal {

inline int keys = -1;
inline termios found{};
inline volatile std::sig_atomic_t resized = 0;
// The signals' mask as found: resizes and suspensions are held back but while the watch waits for
// a key (ppoll lets them in then), so that none comes between a look at `resized` and the wait.
inline sigset_t waiting_mask{};
inline constexpr char take_screen[] = "\033[?1049h\033[?25l";
inline constexpr char leave_screen[] = "\033[m\033[?25h\033[?1049l";

inline void write_all(const char* text, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, text, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    size -= static_cast<std::size_t>(written);
  }
}

// Key by key, unechoed; the terminal's Ctrl-C, Ctrl-Z and Ctrl-\ still signal.
inline void take() {
  termios raw = found;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(keys, TCSANOW, &raw);
  write_all(take_screen, sizeof take_screen - 1);
}

// Only what a signal handler may do: write and tcsetattr.
inline void restore() {
  write_all(leave_screen, sizeof leave_screen - 1);
  tcsetattr(keys, TCSANOW, &found);
}

inline void handle(int signal_number, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

// The terminal restored, then the signal's own end of the program.
inline void on_ending(int signal_number) {
  restore();
  handle(signal_number, SIG_DFL);
  raise(signal_number);
}

// Suspended: the terminal restored while the shell has it; taken and drawn again on `fg`.
inline void on_suspend(int) {
  const int saved = errno;
  restore();
  handle(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  handle(SIGTSTP, on_suspend);
  take();
  resized = 1;
  errno = saved;
}

inline void on_resize(int) { resized = 1; }

}  // namespace terminal

class Console {
 public:
  Unwatchable open(const Size& needed) {
    using namespace terminal;
    if (isatty(STDOUT_FILENO) != 1) return Unwatchable::no_terminal;
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) {
      return Unwatchable::dumb_terminal;
    }
    // The numbers came from a pipe or a file: the keys, from the terminal itself.
    keys = isatty(STDIN_FILENO) == 1 ? STDIN_FILENO : ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (keys < 0 || tcgetattr(keys, &found) != 0) return Unwatchable::no_terminal;
    if (fits(needed) == 0) return Unwatchable::too_small;
    for (const int ending : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) handle(ending, on_ending);
    handle(SIGTSTP, on_suspend);
    handle(SIGWINCH, on_resize);
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGWINCH);
    sigaddset(&held, SIGTSTP);
    sigprocmask(SIG_BLOCK, &held, &waiting_mask);
    take();
    return Unwatchable::no;
  }

  // The window's lines, where it has the columns and lines `needed`; otherwise 0.
  std::size_t fits(const Size& needed) const {
    winsize window{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) != 0) return 0;
    return window.ws_col > needed.columns && window.ws_row >= needed.lines ? window.ws_row : 0;
  }

  // The whole screen in one write, each line cleared before it is drawn.
  void draw(const Screen& screen, bool colour) {
    static char out[Screen::most_lines * Screen::most_bytes * 4];
    std::size_t size = 0;
    const auto put = [&](const char* text) {
      while (*text != '\0' && size < sizeof out) out[size++] = *text++;
    };
    for (std::size_t line = 0; line < screen.lines(); ++line) {
      const Screen::Row& row = screen.row(line);
      char move[12];
      std::snprintf(move, sizeof move, "\033[%u;1H", static_cast<unsigned>(line + 1));
      put(move);
      put("\033[2K");
      for (std::size_t run = 0; run <= row.run_count; ++run) {
        const std::size_t from = run == 0 ? 0 : row.runs[run - 1].from;
        const std::size_t to = run < row.run_count ? row.runs[run].from : row.size;
        if (colour && run > 0) put(sgr_of(row.runs[run - 1].paint));
        for (std::size_t at = from; at < to && at < row.size && size < sizeof out; ++at) {
          out[size++] = row.text[at];
        }
      }
      if (colour) put("\033[m");
    }
    put("\033[J");
    terminal::write_all(out, size);
  }

  Key key(int pause) {
    using terminal::keys;
    pollfd ready{keys, POLLIN, 0};
    if (held_ == 0) {
      // Resized, or back from a suspension, before the wait or during it.
      if (terminal::resized) {
        terminal::resized = 0;
        return Key::redraw;
      }
      const timespec wait{pause / 1000, pause % 1000 * 1000000L};
      const int polled = ppoll(&ready, 1, pause < 0 ? nullptr : &wait, &terminal::waiting_mask);
      if (polled < 0 && errno == EINTR) {
        terminal::resized = 0;
        return Key::redraw;
      }
      if (polled == 0) return pause_over;
      const ssize_t size = polled < 0 ? -1 : read(keys, typed_, sizeof typed_);
      if (size <= 0) return Key::quit;  // the terminal is gone
      held_ = static_cast<std::size_t>(size);
    }
    // Esc alone, or the start of what an arrow key or Home sends, which may come a moment later.
    if (typed_[0] == '\033' && held_ == 1 && poll(&ready, 1, 50) == 1) {
      const ssize_t more = read(keys, typed_ + 1, sizeof typed_ - 1);
      if (more > 0) held_ += static_cast<std::size_t>(more);
    }
    std::size_t used = 1;
    if (typed_[0] == '\033' && held_ >= 2 && (typed_[1] == '[' || typed_[1] == 'O')) {
      used = 2;
      while (used < held_ && (typed_[used] < 0x40 || typed_[used] > 0x7E)) ++used;
      if (used < held_) ++used;
    }
    const Key key = key_of(typed_, used);
    held_ -= used;
    std::memmove(typed_, typed_ + used, held_);
    return key;
  }

  void close() { terminal::restore(); }

 private:
  // The key of one key's bytes.
  static Key key_of(const unsigned char* typed, std::size_t size) {
    if (typed[0] == '\033' && size > 1) {
      const unsigned char last = typed[size - 1];
      if (last == 'C') return Key::next;
      if (last == 'D') return Key::back;
      if (last == 'H' || (last == '~' && size == 4 && (typed[2] == '1' || typed[2] == '7'))) {
        return Key::start;
      }
      return Key::redraw;
    }
    return key_of_character(typed[0]);
  }

  static const char* sgr_of(Paint paint) {
    switch (paint) {
      case Paint::compared:
        return "\033[m\033[30;43m";
      case Paint::exchanged:
        return "\033[m\033[1;37;41m";
      case Paint::settled:
        return "\033[m\033[32m";
      case Paint::carried_out:
        return "\033[m\033[7m";
      default:
        return "\033[m";
    }
  }

  // What was typed and not yet taken: keys typed faster than they are drawn come in one read.
  unsigned char typed_[32];
  std::size_t held_ = 0;
};

#endif

// Watches the sort of the `count` values at `given` at the reader's keys, until `q` or Esc; the
// status of the run: 0, or 2 where it cannot draw.
inline int watch_sort(const int* given, std::size_t count, const Words& words) {
  const WatchedSort sort(given, count);
  // Every line within widest_line columns, as the unit tests hold every step's to; as many lines
  // at every step as at the first.
  Screen first(words.encoding);
  draw_watch(first, Watch{sort}, words);
  const Size needed{widest_line, first.lines()};
  Console console;
  const Unwatchable why = console.open(needed);
  if (why != Unwatchable::no) {
    Line line(stderr, words.encoding);
    line.add("sortdemo-passes: ");
    add_unwatchable(line, words, why, needed);
    line.end();
    return 2;
  }
  const char* no_color = std::getenv("NO_COLOR");
  const bool colour = no_color == nullptr || *no_color == '\0';
  Watch watch{sort};
  for (Key key = Key::redraw; watch.press(key);) {
    Screen screen(words.encoding);
    if (const std::size_t lines = console.fits(needed)) {
      draw_watch(screen, watch, words, lines < Screen::most_lines ? lines : Screen::most_lines);
    } else {
      add_unwatchable(screen.line(), words, Unwatchable::too_small, needed);
      screen.end();
    }
    console.draw(screen, colour);
    key = console.key(watch.playing ? watch.pause() : -1);
    if (key == pause_over) key = Key::next;  // only while it plays
  }
  console.close();
  return 0;
}
