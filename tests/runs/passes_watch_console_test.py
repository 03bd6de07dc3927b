#!/usr/bin/python3
"""Tests `sortdemo-passes.exe --watch` in a Wine console, its screen read back by Debian's
python3-pyte: Wine's console on a pseudo-terminal shows the console's cells there as VT escapes.

  passes_watch_console_test.py PROGRAM WINE_RUN PREFIX [CASE...]
  passes_watch_console_test.py --list

Each case is a test of unittest's (CASE, as --list names them, runs that one alone; CTest
registers each under its own name). The console has 80 columns and 25 lines, as a school lab's.
"""
import fcntl
import os
import pty
import re
import select
import signal
import struct
import termios
import time
import unittest

import pyte
from wcwidth import wcswidth

from listed_cases import arguments_and_cases, run_cases
from wine_console import wine_environment  # tests/wine, on PYTHONPATH

WAIT = 60  # seconds for the console to show what it must: a hang check, not a timing
COLUMNS, LINES = 80, 25


class Console:
    """`wine ARGV...` on a pseudo-terminal of 80 x 25, the screen as pyte keeps it."""

    def __init__(self, argv):
        env = wine_environment(dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all",
                                    TERM="xterm"))
        self.screen = pyte.Screen(COLUMNS, LINES)
        self.stream = pyte.ByteStream(self.screen)
        self.written = b""
        self.status = None
        self.pid, self.terminal = pty.fork()
        if self.pid == 0:
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", LINES, COLUMNS, 0, 0))
                os.execvpe("wine", ["wine", *argv], env)
            finally:
                os._exit(127)

    def pump(self, until, what):
        deadline = time.monotonic() + WAIT
        while not until(self):
            if time.monotonic() > deadline:
                raise AssertionError(f"{what} not shown within {WAIT} s; the console:\n"
                                     + "\n".join(self.screen.display))
            if select.select([self.terminal], [], [], 0.1)[0]:
                try:
                    more = os.read(self.terminal, 65536)
                except OSError:  # the console is gone with its program
                    more = b""
                self.written += more
                self.stream.feed(more)
            if self.status is None:
                ended, wait_status = os.waitpid(self.pid, os.WNOHANG)
                if ended:
                    self.status = os.waitstatus_to_exitcode(wait_status)

    def shows(self, *patterns):
        """Whether the console shows each of PATTERNS: its drawing is cell by cell, not whole."""
        return lambda console: all(re.search(pattern, self.text(), re.M) for pattern in patterns)

    def text(self):
        return "\n".join(line.rstrip() for line in self.screen.display)

    def press(self, keys, until, what):
        os.write(self.terminal, keys)
        self.pump(until, what)

    def ended(self, what):
        self.pump(lambda console: console.status is not None, what)
        return self.status

    def close(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass
        os.close(self.terminal)


class PassesWatchConsole(unittest.TestCase):
    def started(self, *argv):
        console = Console(argv)
        self.addCleanup(console.close)
        return console

    # It draws, in Chinese, within 80 columns; the keys move it; q ends it with status 0.
    def test_DrawsAndMovesAtItsKeysThenEndsAtQ(self):
        console = self.started(PROGRAM, "--watch", "56", "2", "9", "4", "1")
        console.pump(console.shows(r"^原數列 +56 +2 +9 +4 +1$", r"q 結束$"),
                     "the list as given and the keys")
        console.press(b" ", console.shows(r"^第 1 輪 +2 +56 +9 +4 +1\n {9}\^\^  \^\^$",
                                          r"^ +比較第 1、2 個：56 > 2，交換$",
                                          r"^>     左邊的比較大，就交換$", r"q 結束$"),
                      "the first step, its marks, its words and the line carried out")
        cells = [console.screen.buffer[0][x] for x in range(COLUMNS)]
        self.assertEqual("".join(c.data for c in cells if (c.fg, c.bg) == ("white", "red")),
                         " 256", "the two exchanged not painted so")
        console.press(b"\x1b[C", console.shows(r"^第 1 輪 +2 +9 +56 +4 +1$"), "a step by →")
        # Each line drawn over the one before: no mark of the step after is left.
        console.press(b"\x7f", console.shows(r"^第 1 輪 +2 +56 +9 +4 +1\n {9}\^\^  \^\^$"),
                      "a step back by Backspace, with its marks alone")
        console.press(b"n", console.shows(r"^第 2 輪 +2 +9 +4 +1 \|56$"), "the next pass by n")
        console.press(b"nnn", console.shows(r"^第 4 輪之後已排好$", r"q 結束$"), "the end")
        for line in console.screen.display:
            self.assertLessEqual(wcswidth(line.rstrip()), COLUMNS - 1, line)
        console.press(b"q", lambda console: console.status is not None, "the end of the run")
        self.assertEqual(console.status, 0)

    # The numbers from a pipe, the keys from the console itself.
    def test_TakesPipedNumbersAndItsKeysFromTheConsole(self):
        console = self.started("cmd", "/c", f"echo 3 1 2 | {PROGRAM_NAME} --watch")
        console.pump(console.shows(r"^原數列 +3 +1 +2$"), "the piped list")
        console.press(b" ", console.shows(r"^第 1 輪 +1 +3 +2$"), "a step at a key")
        os.write(console.terminal, b"q")
        self.assertEqual(console.ended("the end of the run"), 0)

    # With no numbers, ten as sortdemo.exe draws them.
    def test_DrawsTenNumbersWhenGivenNone(self):
        console = self.started(PROGRAM, "--watch")
        console.pump(console.shows(r"^原數列( +[0-9]+){10}$", r"q 結束$"), "ten numbers")
        values = re.findall(r"[0-9]+", console.screen.display[0])
        self.assertTrue(all(1 <= int(value) <= 100 for value in values), values)
        os.write(console.terminal, b"q")
        self.assertEqual(console.ended("the end of the run"), 0)

    # The console's code page after the run is the one before it.
    def test_LeavesTheCodePageAsFound(self):
        console = self.started("cmd", "/c",
                               f"chcp 950 >nul & chcp & {PROGRAM_NAME} --watch 3 1 2 & chcp")
        console.pump(console.shows(r"^原數列 +3 +1 +2$"), "the list as given")
        os.write(console.terminal, b"q")
        self.assertEqual(console.ended("the end of the run"), 0)
        said = console.written.decode("utf-8", "replace")
        pages = re.findall(r"code page: *([0-9]+)", said)
        self.assertEqual(len(pages), 2, said)
        self.assertEqual(pages[0], pages[1], "the code page changed")

    # With its output no console, though its keys are, one line naming --steps, and status 2.
    def test_SaysWhereItCannotDraw(self):
        for name in ("out.txt", "err.txt"):
            self.addCleanup(lambda name=name: os.path.exists(name) and os.remove(name))
        console = self.started("cmd", "/c", f"{PROGRAM_NAME} --watch 3 1 2 >out.txt 2>err.txt")
        self.assertEqual(console.ended("the end of the run"), 2)
        with open("out.txt", "rb") as out, open("err.txt", "rb") as err:
            self.assertEqual(out.read(), b"")
            said = err.read().decode("big5")
        self.assertRegex(said, r"^sortdemo-passes: --watch 要在終端機裡才能顯示；改用 --steps "
                         r"看每一次比較\r?\n$")


if __name__ == "__main__":
    (PROGRAM, WINE_RUN, PREFIX), cases = arguments_and_cases(PassesWatchConsole, 3)
    PROGRAM_DIR, PROGRAM_NAME = os.path.split(PROGRAM)
    os.chdir(PROGRAM_DIR)
    # Creates the prefix on first use, as every Windows test's first run does.
    os.spawnvp(os.P_WAIT, WINE_RUN, [WINE_RUN, PREFIX, "cmd", "/c", "exit"])
    run_cases(PassesWatchConsole, cases)
