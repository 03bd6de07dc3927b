#!/usr/bin/env python3
"""Tests sortdemo-passes.exe alone in a console of its own, under Wine, as Explorer starts it.

  passes_console_test.py PROGRAM WINE_RUN PREFIX [CASE...]
  passes_console_test.py --list

Each case is a test of unittest's (CASE, as --list names them, runs that one alone; CTest
registers each under its own name). The console is a pseudo-terminal that Wine takes for one:
the program started on it with no arguments is the only process of that console, as one
double-clicked in Explorer is.
"""
import os
import pty
import re
import select
import signal
import tempfile
import time
import unittest

from listed_cases import arguments_and_cases, run_cases
from wine_console import wine_environment  # tests/wine, on PYTHONPATH

TIMEOUT = 60  # seconds for a run that ends by itself: a hang check, not a timing


def started(program, prefix, input_path=None):
    """Starts PROGRAM with no arguments in a console of its own (standard input from
    INPUT_PATH, if given); returns its process id and the console."""
    env = wine_environment(dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all"))
    pid, console = pty.fork()
    if pid == 0:
        try:
            if input_path:
                os.dup2(os.open(input_path, os.O_RDONLY), 0)
            os.execvpe("wine", ["wine", program], env)
        finally:
            os._exit(127)
    return pid, console


def shown_until(pid, console, done, limit):
    """What the console shows until done(text) holds or the program ends, for at most LIMIT
    seconds; and its exit status, None while it runs. Wine's console moves the cursor over blanks:
    those moves are spaces here, and its other controls are left out."""
    shown, status, deadline = b"", None, time.monotonic() + limit
    while status is None and time.monotonic() < deadline:
        if select.select([console], [], [], 0.1)[0]:
            try:
                shown += os.read(console, 65536)
            except OSError:  # the console is gone with its program
                pass
        ended, wait_status = os.waitpid(pid, os.WNOHANG)
        if ended:
            status = os.waitstatus_to_exitcode(wait_status)
        text = re.sub(rb"\x1b\[([0-9]*)C", lambda move: b" " * int(move.group(1) or 1), shown)
        text = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", text)
        if done(text):
            break
    return text, status


def stop(pid):
    try:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
    except (ProcessLookupError, ChildProcessError):
        pass


class PassesConsole(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="sortdemo-console-")

    def tearDown(self):
        for name in os.listdir(self.work):
            os.remove(os.path.join(self.work, name))
        os.rmdir(self.work)

    # Double-clicked, it shows how to use it and waits for a key before its window closes.
    def test_ShowsItsUsageAndWaitsForAKeyWhenDoubleClicked(self):
        pid, console = started(PROGRAM, PREFIX)
        try:
            text, status = shown_until(pid, console, lambda text: text.endswith(b". . ."),
                                       TIMEOUT)
            self.assertIsNone(status, f"ended with {status} before a key, having shown {text!r}")
            self.assertIn(b"sortdemo-passes [--steps | --watch]", text, "no usage shown")
            _, status = shown_until(pid, console, lambda text: False, 1)
            self.assertIsNone(status, "did not wait for a key")
            os.write(console, b"\r")
            _, status = shown_until(pid, console, lambda text: False, TIMEOUT)
            self.assertEqual(status, 0, "did not end once a key was pressed")
        finally:
            stop(pid)
            os.close(console)

    # Alone in its console but with its input redirected (sortdemo-passes.exe < three.txt, as a
    # program that gives it a console of its own starts it), it reads the input: no usage, no wait.
    def test_ReadsRedirectedInputAloneInAConsole(self):
        three = os.path.join(self.work, "three.txt")
        with open(three, "wb") as f:
            f.write(b"97\r\n83\r\n22\r\n")
        pid, console = started(PROGRAM, PREFIX, three)
        try:
            text, status = shown_until(pid, console, lambda text: False, TIMEOUT)
            self.assertEqual(status, 0, f"did not end by itself, having shown {text!r}")
            self.assertNotIn(b". . .", text, "waited for a key")
            self.assertRegex(text, rb"83 +22 +\|97", "no table of 97 83 22")
        finally:
            stop(pid)
            os.close(console)


if __name__ == "__main__":
    (PROGRAM, WINE_RUN, PREFIX), cases = arguments_and_cases(PassesConsole, 3)
    # Creates the prefix on first use, as every Windows test's first run does.
    os.spawnvp(os.P_WAIT, WINE_RUN, [WINE_RUN, PREFIX, "cmd", "/c", "exit"])
    run_cases(PassesConsole, cases)
