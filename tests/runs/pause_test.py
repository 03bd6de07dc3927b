#!/usr/bin/python3
"""Tests the Linux launcher's PAUSE at a terminal, as sortdemo's system("PAUSE") runs it: one key
ends it, whatever bytes that key sends, and nothing of it is left for what reads next; the
terminal is as it found it afterwards, whether a key or a signal ended it.

  pause_test.py PAUSE [CASE...]
  pause_test.py --list

Debian's pexpect gives PAUSE a pseudo-terminal and types at it. Each case is a test of unittest's,
which CTest registers under its own name.
"""
import os
import signal
import termios
import time
import unittest

import pexpect  # Debian's python3-pexpect

from listed_cases import arguments_and_cases, run_cases
from terminal import as_a_terminal_has  # harness, on PYTHONPATH

WAIT = 30  # seconds for what must come at once: a hang check, not a timing
PROMPT = "Press any key to continue . . ."
# Runs PAUSE as sortdemo's shell does, in the terminal's foreground, beside a shell that lives on
# when the terminal's Ctrl-C stops PAUSE; then says with what status it ended, whether the
# terminal's settings are those it had, and what was left of the key for the next reader.
SCRIPT = r"""
before=$(stty -g)
trap : INT
sh -c 'echo "PAUSE is $$"; exec "$0"' "$0"
echo "status $?"
[ "$(stty -g)" = "$before" ] && echo "settings kept" || echo "settings changed"
stty -icanon min 0 time 2
echo "left [$(dd bs=64 count=1 2>/dev/null | od -An -tx1 | tr -d ' \n')]"
"""


class Pause(unittest.TestCase):
    def started(self):
        terminal = pexpect.spawn("sh", ["-c", SCRIPT, ARGUMENTS[0]], encoding="utf-8",
                                 timeout=WAIT, dimensions=(24, 80), preexec_fn=as_a_terminal_has)
        self.addCleanup(terminal.close, force=True)
        terminal.expect(r"PAUSE is (\d+)")
        pid = int(terminal.match.group(1))
        terminal.expect_exact(PROMPT)
        # Then it waits for a key, once it has taken the terminal's echo away.
        deadline = time.monotonic() + WAIT
        while termios.tcgetattr(terminal.child_fd)[3] & termios.ECHO:
            self.assertLess(time.monotonic(), deadline, "it never waited for a key")
            time.sleep(0.05)
        return terminal, pid

    def ended(self, terminal):
        """PAUSE's status, whether the settings were kept, and what was left to read; what the
        shell says of a child a signal ended may come between."""
        said = []
        for pattern in (r"status (\d+)\r\n", r"(settings \w+)\r\n", r"left \[(\w*)\]"):
            terminal.expect(pattern)
            said.append(terminal.match.group(1))
        return int(said[0]), said[1], said[2]

    # Ctrl-C at the terminal; SIGTERM and SIGHUP sent to it, as a shutdown and a closed window.
    def test_EndsByTheSignalThatStopsItWithTheTerminalAsFound(self):
        for stop in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(stop.name):
                terminal, pid = self.started()
                if stop == signal.SIGINT:
                    terminal.sendintr()
                else:
                    os.kill(pid, stop)
                self.assertEqual(self.ended(terminal), (128 + stop, "settings kept", ""))

    def test_EndsAtOneKeyAndLeavesNothingOfIt(self):
        for name, key in (("a letter", "x"), ("Enter", "\r"), ("an arrow", "\x1b[C"),
                          ("a Chinese character", "排")):
            with self.subTest(name):
                terminal, _ = self.started()
                terminal.send(key)
                self.assertEqual(self.ended(terminal), (0, "settings kept", ""))
                if key.isprintable():
                    self.assertNotIn(key, terminal.before, "the key was echoed")


if __name__ == "__main__":
    ARGUMENTS, cases = arguments_and_cases(Pause, 1)
    run_cases(Pause, cases)
