#!/usr/bin/python3
"""Tests `sortdemo-passes.exe --watch` in a Wine console, its screen read back by Debian's
python3-pyte (through harness/terminal.py): Wine's console on a pseudo-terminal shows the
console's cells there as VT escapes.

  passes_watch_console_test.py PROGRAM WINE_RUN PREFIX [CASE...]
  passes_watch_console_test.py --list

Each case is a test of unittest's (CASE, as --list names them, runs that one alone; CTest
registers each under its own name). The console has 80 columns and 25 lines, as a school lab's.
"""
import os
import re
import unittest

from wcwidth import wcswidth

from listed_cases import arguments_and_cases, run_cases
from wine_console import in_console  # harness, on PYTHONPATH

WAIT = 60  # seconds for the console to show what it must: a hang check, not a timing
COLUMNS, LINES = 80, 25


class PassesWatchConsole(unittest.TestCase):
    def started(self, *argv):
        console = in_console(PREFIX, argv, dict(os.environ, TERM="xterm"), columns=COLUMNS,
                             lines=LINES)
        self.addCleanup(console.close)
        return console

    def pump(self, console, until, what):
        console.pump(until, what, WAIT)

    def press(self, console, keys, until, what):
        console.send(keys)
        console.pump(until, what, WAIT)

    # It draws, in Chinese, within 80 columns; the keys move it; q ends it with status 0.
    def test_DrawsAndMovesAtItsKeysThenEndsAtQ(self):
        console = self.started(PROGRAM, "--watch", "56", "2", "9", "4", "1")
        self.pump(console, console.shows(r"^原數列 +56 +2 +9 +4 +1$", r"q 結束$"),
                  "the list as given and the keys")
        self.press(console, b" ",
                   console.shows(r"^第 1 輪 +2 +56 +9 +4 +1\n {9}\^\^  \^\^$",
                                 r"^ +比較第 1、2 個：56 > 2，交換$",
                                 r"^>     左邊的比較大，就交換$", r"q 結束$"),
                   "the first step, its marks, its words and the line carried out")
        cells = [console.screen.buffer[0][x] for x in range(COLUMNS)]
        self.assertEqual("".join(c.data for c in cells if (c.fg, c.bg) == ("white", "red")),
                         " 256", "the two exchanged not painted so")
        self.press(console, b"\x1b[C", console.shows(r"^第 1 輪 +2 +9 +56 +4 +1$"),
                   "a step by →")
        # Each line drawn over the one before: no mark of the step after is left.
        self.press(console, b"\x7f", console.shows(r"^第 1 輪 +2 +56 +9 +4 +1\n {9}\^\^  \^\^$"),
                   "a step back by Backspace, with its marks alone")
        self.press(console, b"n", console.shows(r"^第 2 輪 +2 +9 +4 +1 \|56$"),
                   "the next pass by n")
        self.press(console, b"nnn", console.shows(r"^第 4 輪之後已排好$", r"q 結束$"), "the end")
        for line in console.screen.display:
            self.assertLessEqual(wcswidth(line.rstrip()), COLUMNS - 1, line)
        console.send(b"q")
        self.assertEqual(console.ended("the end of the run", WAIT), 0)

    # The numbers from a pipe, the keys from the console itself.
    def test_TakesPipedNumbersAndItsKeysFromTheConsole(self):
        console = self.started("cmd", "/c", f"echo 3 1 2 | {PROGRAM_NAME} --watch")
        self.pump(console, console.shows(r"^原數列 +3 +1 +2$"), "the piped list")
        self.press(console, b" ", console.shows(r"^第 1 輪 +1 +3 +2$"), "a step at a key")
        console.send(b"q")
        self.assertEqual(console.ended("the end of the run", WAIT), 0)

    # With no numbers, ten as sortdemo.exe draws them.
    def test_DrawsTenNumbersWhenGivenNone(self):
        console = self.started(PROGRAM, "--watch")
        self.pump(console, console.shows(r"^原數列( +[0-9]+){10}$", r"q 結束$"), "ten numbers")
        values = re.findall(r"[0-9]+", console.screen.display[0])
        self.assertTrue(all(1 <= int(value) <= 100 for value in values), values)
        console.send(b"q")
        self.assertEqual(console.ended("the end of the run", WAIT), 0)

    # The console's code page after the run is the one before it.
    def test_LeavesTheCodePageAsFound(self):
        console = self.started("cmd", "/c",
                               f"chcp 950 >nul & chcp & {PROGRAM_NAME} --watch 3 1 2 & chcp")
        self.pump(console, console.shows(r"^原數列 +3 +1 +2$"), "the list as given")
        console.send(b"q")
        self.assertEqual(console.ended("the end of the run", WAIT), 0)
        said = console.written.decode("utf-8", "replace")
        pages = re.findall(r"code page: *([0-9]+)", said)
        self.assertEqual(len(pages), 2, said)
        self.assertEqual(pages[0], pages[1], "the code page changed")

    # With its output no console, though its keys are, one line naming --steps, and status 2.
    def test_SaysWhereItCannotDraw(self):
        for name in ("out.txt", "err.txt"):
            self.addCleanup(lambda name=name: os.path.exists(name) and os.remove(name))
        console = self.started("cmd", "/c", f"{PROGRAM_NAME} --watch 3 1 2 >out.txt 2>err.txt")
        self.assertEqual(console.ended("the end of the run", WAIT), 2)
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
