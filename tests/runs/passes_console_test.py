#!/usr/bin/python3
"""Tests sortdemo-passes.exe alone in a console of its own, under Wine, as Explorer starts it.

  passes_console_test.py PROGRAM WINE_RUN PREFIX [CASE...]
  passes_console_test.py --list

Each case is a test of unittest's (CASE, as --list names them, runs that one alone; CTest
registers each under its own name). The console is a pseudo-terminal that Wine takes for one:
the program started on it with no arguments is the only process of that console, as one
double-clicked in Explorer is.
"""
import os
import tempfile
import time
import unittest

from listed_cases import arguments_and_cases, run_cases
from terminal import Terminal  # harness, on PYTHONPATH

TIMEOUT = 60  # seconds for a run that ends by itself: a hang check, not a timing


def started(input_path=None):
    """PROGRAM started with no arguments in a console of its own (standard input from INPUT_PATH,
    if given)."""
    argv = [WINE_RUN, PREFIX, "--console", PROGRAM]
    if input_path:
        argv = ["sh", "-c", 'exec "$@" <"$0"', input_path, *argv]
    return Terminal(argv)


def shown(console):
    return "\n".join(console.lines())


class PassesConsole(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="sortdemo-console-")

    def tearDown(self):
        for name in os.listdir(self.work):
            os.remove(os.path.join(self.work, name))
        os.rmdir(self.work)

    # Double-clicked, it shows how to use it and waits for a key before its window closes.
    def test_ShowsItsUsageAndWaitsForAKeyWhenDoubleClicked(self):
        console = started()
        self.addCleanup(console.close)
        console.pump(lambda console: (shown(console).endswith(". . .")
                                      or console.status() is not None), "a prompt", TIMEOUT)
        self.assertIsNone(console.status(), f"ended before a key, having shown {shown(console)!r}")
        self.assertIn("sortdemo-passes [--steps | --watch]", shown(console), "no usage shown")
        time.sleep(1)
        self.assertIsNone(console.status(), "did not wait for a key")
        console.send(b"\r")
        self.assertEqual(console.ended("the end once a key was pressed", TIMEOUT), 0)

    # Alone in its console but with its input redirected (sortdemo-passes.exe < three.txt, as a
    # program that gives it a console of its own starts it), it reads the input: no usage, no wait.
    def test_ReadsRedirectedInputAloneInAConsole(self):
        three = os.path.join(self.work, "three.txt")
        with open(three, "wb") as f:
            f.write(b"97\r\n83\r\n22\r\n")
        console = started(three)
        self.addCleanup(console.close)
        self.assertEqual(console.ended("the end by itself", TIMEOUT), 0)
        self.assertNotIn(". . .", shown(console), "waited for a key")
        self.assertRegex(shown(console), r"83 +22 +\|97", "no table of 97 83 22")


if __name__ == "__main__":
    (PROGRAM, WINE_RUN, PREFIX), cases = arguments_and_cases(PassesConsole, 3)
    # Creates the prefix on first use, as every Windows test's first run does.
    os.spawnvp(os.P_WAIT, WINE_RUN, [WINE_RUN, PREFIX, "cmd", "/c", "exit"])
    run_cases(PassesConsole, cases)
