#!/usr/bin/python3
"""Tests `sortdemo-passes --watch` at a pseudo-terminal, its screen read back as the user sees it,
cells and colours, by Debian's python3-pexpect (which drives it) and python3-pyte (a terminal's
screen of 80 columns and 24 lines), through harness/terminal.py.

  passes_watch_test.py PROGRAM [CASE...]
  passes_watch_test.py --list

Each case is a test of unittest's (CASE, as --list names them, runs that one alone; CTest
registers each under its own name). Each run is a shell at the terminal that writes the
terminal's settings (stty -g) before and after the program, and the program's status; the zh_TW
locale is made with localedef in a folder of the test's own, found through LOCPATH.
"""
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from listed_cases import arguments_and_cases, run_cases
from terminal import WAIT, Terminal  # harness, on PYTHONPATH

LIST = ["56", "2", "9", "4", "1"]  # passes begin at steps 1, 5, 8 and 10; the last is step 10
# The shell around a run: what the terminal's settings were, before and after, and the status.
# Its traps are handlers, which the program does not inherit as it would an ignored signal.
SHELL = ('trap ":" INT TERM HUP QUIT; stty -g >"$W/before"; {run}; s=$?; '
         'stty -g >"$W/after"; echo $s >"$W/s"; mv "$W/s" "$W/status"; sleep 60')
# The program as a shell's job: in a process group of its own that has the terminal, under a
# parent that waits for it to end, as a shell's `fg` does, so that Ctrl-Z stops it.
JOB = """
import os, signal, sys
pid = os.fork()
if pid == 0:
    os.setpgid(0, 0)
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    os.tcsetpgrp(2, os.getpgrp())
    signal.signal(signal.SIGTTOU, signal.SIG_DFL)
    os.execv(sys.argv[1], sys.argv[1:])
for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGTTOU):
    signal.signal(signum, signal.SIG_IGN)
status = os.waitpid(pid, 0)[1]
os.tcsetpgrp(2, os.getpgrp())
sys.exit(os.waitstatus_to_exitcode(status) % 256 if os.WIFEXITED(status)
         else 128 + os.WTERMSIG(status))
"""
KEYS = {"space": " ", "enter": "\r", "right": "\x1b[C", "left": "\x1b[D", "backspace": "\x7f",
        "home": "\x1b[H", "esc": "\x1b"}


def state_of(pid):
    with open(f"/proc/{pid}/stat") as f:
        return f.read().rsplit(")", 1)[1].split()[0]


class Run(Terminal):
    """The program started at a terminal of COLUMNS x LINES by the shell command RUN ({p} the
    program), in ENV; its screen as pyte keeps it, and all it wrote."""

    def __init__(self, work, run, env=None, columns=80, lines=24):
        self.work = work
        command = SHELL.format(run=run.format(p='/usr/bin/python3 -c "$J" "$P"'))
        environment = {"PATH": "/usr/bin:/bin", "TERM": "xterm", "W": work, "P": PROGRAM,
                       "J": JOB, "LANG": "C.UTF-8"}
        environment.update(env or {})
        environment = {k: v for k, v in environment.items() if v is not None}
        super().__init__(["/bin/sh", "-c", command], env=environment, columns=columns,
                         lines=lines)

    def press(self, key, until, what):
        self.send(KEYS.get(key, key))
        self.pump(until, what)

    def row(self, line):
        return self.screen.display[line].rstrip()

    def shell_has_it(self):
        """Whether the shell has written the program's status: it has ended."""
        return os.path.exists(os.path.join(self.work, "status"))

    def program_status(self):
        """The program's status, once it has ended, and all it wrote read."""
        self.pump(lambda run: run.shell_has_it(), "the end of the run")
        self.read_the_rest()
        with open(os.path.join(self.work, "status")) as f:
            return int(f.read())

    def settings(self, when):
        with open(os.path.join(self.work, when)) as f:
            return f.read()

    def program_pid(self):
        """The program's process id: the child of the shell's child."""
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            for entry in os.listdir("/proc"):
                try:
                    with open(f"/proc/{entry}/stat") as f:
                        fields = f.read().rsplit(")", 1)[1].split()
                except (OSError, IndexError):
                    continue
                if int(fields[1]) == self.child.pid:
                    parent = int(entry)
                    with open(f"/proc/{parent}/task/{parent}/children") as f:
                        children = f.read().split()
                    if children:
                        return int(children[0])
            time.sleep(0.1)
        raise AssertionError("the program did not start")


class PassesWatch(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="sortdemo-watch-")
        self.runs = []

    def tearDown(self):
        for run in self.runs:
            run.close()
        shutil.rmtree(self.work)

    def started(self, run="{p} --watch " + " ".join(LIST), **options):
        work = tempfile.mkdtemp(dir=self.work)
        started = Run(work, run, **options)
        self.runs.append(started)
        return started

    def cells(self, run, line, text):
        """The cells of the first TEXT on LINE of the screen."""
        column = run.screen.display[line].index(text)
        return [run.screen.buffer[line][x] for x in range(column, column + len(text))]

    def assertLeftAsFound(self, run, status):
        self.assertEqual(run.program_status(), status)
        self.assertEqual(run.settings("after"), run.settings("before"),
                         "the terminal's settings are not those it had")
        taken, left = run.written.rfind(b"\x1b[?1049h"), run.written.rfind(b"\x1b[?1049l")
        self.assertGreater(taken, -1, "never took the alternate screen")
        self.assertGreater(left, taken, "did not leave the alternate screen")
        self.assertGreater(run.written.rfind(b"\x1b[?25h"), run.written.rfind(b"\x1b[?25l"),
                           "left the cursor hidden")
        self.assertFalse(run.screen.cursor.hidden)

    # Each key's effect on the list, the marks and their colours, the step in words, the counts
    # and the algorithm's line; then the end, and q.
    def test_EachKeyMovesTheWatchAndItsScreenShowsTheStep(self):
        run = self.started()
        run.pump(run.shows(r"^as given +56 +2 +9 +4 +1$"), "the list as given")
        self.assertRegex(run.text(), r"(?m)^total +0 comparisons, 0 exchanges$")
        self.assertIn("q end", run.row(23), "no keys at the bottom")
        self.assertRegex(run.text(), r"(?m)^> for each pass")

        run.press("space", run.shows(r"^pass 1 +2 +56 +9 +4 +1$"), "the first exchange")
        self.assertEqual(run.row(1), " " * 10 + "^^  ^^", "no marks under the two compared")
        for cell in self.cells(run, 0, "2  56"):
            if cell.data != " ":
                self.assertEqual((cell.fg, cell.bg), ("white", "red"), "not painted exchanged")
        for cell in self.cells(run, 0, "9"):
            self.assertEqual(cell.bg, "default")
        self.assertRegex(run.text(), r"(?m)^ +1 and 2  56 > 2  exchanged$")
        self.assertRegex(run.text(), r"(?m)^pass 1 +1 comparison, 1 exchange$")
        self.assertRegex(run.text(), r"(?m)^total +1 comparison, 1 exchange$")
        line = next(y for y, text in enumerate(run.screen.display) if text.startswith(">"))
        self.assertIn("exchange them", run.row(line))
        self.assertTrue(all(cell.reverse for cell in self.cells(run, line, "exchange them")),
                        "the line carried out is not painted")

        run.press("enter", run.shows(r"^pass 1 +2 +9 +56 +4 +1$"), "the second step, by Enter")
        run.press("right", run.shows(r"^pass 1 +2 +9 +4 +56 +1$"), "the third step, by →")
        run.press("left", run.shows(r"^pass 1 +2 +9 +56 +4 +1$"), "a step back, by ←")
        run.press("backspace", run.shows(r"^pass 1 +2 +56 +9"), "a step back, by Backspace")
        run.press("n", run.shows(r"^pass 2 +2 +9 +4 +1 \|56$"), "the next pass, by n")
        self.assertRegex(run.text(), r"(?m)^ +1 and 2  2 < 9  kept$")
        self.assertRegex(run.text(), r"(?m)^> +compare the two$")
        for cell in self.cells(run, 0, "2   9"):
            if cell.data != " ":
                self.assertEqual((cell.fg, cell.bg), ("black", "brown"), "not painted compared")
        self.assertEqual({cell.fg for cell in self.cells(run, 0, "56")}, {"green"},
                         "the settled value is not painted settled")
        run.press("home", run.shows(r"^as given +56 +2 +9 +4 +1$"), "the start, by Home")
        for _ in range(4):
            run.child.send("n")
        run.pump(run.shows(r"^in order after pass 4$"), "the end")
        self.assertRegex(run.text(),
                         r"(?m)^a sort that stops after a pass without an exchange would end "
                         r"after pass 4$")
        self.assertRegex(run.text(), r"(?m)^total +10 comparisons, 8 exchanges$")
        run.child.send("q")
        self.assertLeftAsFound(run, 0)

    def test_ForwardsToTheEndThenBackShowsTheListAsGiven(self):
        run = self.started()
        run.pump(run.shows(r"^as given"), "the list as given")
        first = run.text()
        run.child.send(" " * 12)
        run.pump(run.shows(r"^in order after pass 4$"), "the end")
        run.child.send("\x7f" * 12)
        run.pump(lambda run: run.text() == first, "the first screen again")
        run.child.send("q")
        self.assertLeftAsFound(run, 0)

    # However it ends, the terminal is left as found: its settings, the alternate screen and the
    # cursor.
    def test_LeavesTheTerminalAsFoundHoweverItEnds(self):
        endings = [("q", None, 0), ("esc", None, 0), ("\x03", None, 128 + signal.SIGINT),
                   (None, signal.SIGTERM, 128 + signal.SIGTERM),
                   (None, signal.SIGHUP, 128 + signal.SIGHUP)]
        for key, signum, status in endings:
            with self.subTest(key=key, signal=signum):
                run = self.started()
                run.pump(run.shows(r"^as given"), "the list as given")
                run.press("space", run.shows(r"^pass 1"), "the first step")
                if key:
                    run.child.send(KEYS.get(key, key))
                else:
                    os.kill(run.program_pid(), signum)
                self.assertLeftAsFound(run, status)

    # Ctrl-Z gives the shell the terminal as found; fg draws the screen again.
    def test_SuspendedRestoresTheTerminalAndDrawsAgainOnContinuing(self):
        run = self.started()
        run.pump(run.shows(r"^as given"), "the list as given")
        found = run.settings("before")
        run.press("space", run.shows(r"^pass 1"), "the first step")
        pid = run.program_pid()
        os.kill(pid, signal.SIGTSTP)
        run.pump(lambda run: run.written.endswith(b"\x1b[?1049l"), "the terminal handed back")
        run.pump(lambda run: state_of(pid) == "T", "the program stopped")
        with open(os.readlink(f"/proc/{pid}/fd/0")) as terminal:
            shown = subprocess.run(["stty", "-g"], stdin=terminal, capture_output=True,
                                   text=True, timeout=WAIT).stdout
        self.assertEqual(shown, found, "suspended with the terminal's settings changed")
        run.screen.reset()
        os.kill(pid, signal.SIGCONT)
        run.pump(run.shows(r"^pass 1 +2 +56"), "the screen drawn again")
        run.child.send("q")
        self.assertLeftAsFound(run, 0)

    # A smaller window says so on the screen; the window as large again draws the watch again.
    def test_DrawsAgainWhenTheWindowIsResized(self):
        run = self.started()
        run.pump(run.shows(r"^as given"), "the list as given")
        run.child.setwinsize(10, 80)
        run.pump(run.shows(r"needs a window of"), "that the window is too small")
        run.child.setwinsize(24, 80)
        run.pump(run.shows(r"^as given +56"), "the list drawn again")
        run.child.send("q")
        self.assertLeftAsFound(run, 0)

    # The numbers from a pipe, the keys from the terminal.
    def test_TakesAPipedListAndItsKeysFromTheTerminal(self):
        run = self.started("printf '3 1 2\\n' | {p} --watch")
        run.pump(run.shows(r"^as given +3 +1 +2$"), "the piped list")
        run.press("space", run.shows(r"^pass 1 +1 +3 +2$"), "a step at a key")
        run.child.send("q")
        self.assertLeftAsFound(run, 0)

    # With no numbers, ten as sortdemo draws them.
    def test_DrawsTenNumbersWhenGivenNone(self):
        run = self.started("{p} --watch")
        run.pump(run.shows(r"^as given( +[0-9]+){10}$"), "ten numbers")
        for value in re.findall(r"[0-9]+", run.row(0)):
            self.assertTrue(1 <= int(value) <= 100, run.row(0))
        run.child.send("q")
        self.assertLeftAsFound(run, 0)

    # p plays at a pace that + and - change; p again pauses.
    def test_PlaysAtAPaceAndPauses(self):
        run = self.started()
        run.pump(run.shows(r"^as given"), "the list as given")
        run.press("p", run.shows(r"^playing: a step every 1000 ms$"), "that it plays")
        run.press("+", run.shows(r"^playing: a step every 500 ms$"), "a faster pace")
        run.pump(run.shows(r"^pass 1"), "a step played")
        run.press("p", lambda run: "playing" not in run.text(), "the pause")
        run.child.send("q")
        self.assertLeftAsFound(run, 0)

    def test_MarksWithoutColourUnderNoColor(self):
        run = self.started(env={"NO_COLOR": "1"})
        run.pump(run.shows(r"^as given"), "the list as given")
        run.press("space", run.shows(r"^pass 1 +2 +56"), "the first step")
        self.assertEqual(run.row(1), " " * 10 + "^^  ^^", "no marks under the two compared")
        self.assertRegex(run.text(), r"(?m)^> +if the left one is larger")
        for line in run.screen.buffer.values():
            for cell in line.values():
                self.assertEqual((cell.fg, cell.bg, cell.reverse, cell.bold),
                                 ("default", "default", False, False), "a colour under NO_COLOR")
        run.child.send("q")
        self.assertLeftAsFound(run, 0)

    # In the reader's language: Traditional Chinese under zh_TW.UTF-8.
    def test_SpeaksTheReadersLanguage(self):
        locales = os.path.join(self.work, "locales")
        os.makedirs(locales)
        subprocess.run(["localedef", "-i", "zh_TW", "-f", "UTF-8",
                        os.path.join(locales, "zh_TW.UTF-8")], stdout=subprocess.DEVNULL)
        run = self.started(env={"LANG": "zh_TW.UTF-8", "LOCPATH": locales})
        run.pump(run.shows(r"^原數列 +56"), "the list as given in Chinese")
        run.press("space", run.shows(r"比較第 1、2 個：56 > 2，交換$"), "the step in Chinese")
        self.assertRegex(run.text(), r"(?m)^第 1 輪 +比較 1 次，交換 1 次$")
        self.assertIn("q 結束", run.row(23))
        run.child.send("q")
        self.assertLeftAsFound(run, 0)

    # Where it cannot draw, one line in the reader's language naming --steps, and status 2.
    def test_SaysWhereItCannotDraw(self):
        cases = [("TERM=dumb", {"TERM": "dumb"}, 80, 24, "needs a TERM, not dumb"),
                 ("TERM unset", {"TERM": None}, 80, 24, "needs a TERM, not dumb"),
                 ("a small window", {}, 40, 10, "needs a window of [0-9]+x[0-9]+")]
        for name, env, columns, lines, why in cases:
            with self.subTest(name):
                run = self.started(run="{p} --watch 3 1 2 2>&1", env=env, columns=columns,
                                   lines=lines)
                self.assertEqual(run.program_status(), 2)
                self.assertEqual(run.settings("after"), run.settings("before"))
                said = run.written.decode()
                self.assertNotIn("\x1b", said, "drew where it cannot")
                self.assertRegex(said, rf"^sortdemo-passes: --watch {why}; --steps shows each "
                                 r"comparison\r\n$")
        with self.subTest("not a terminal"):
            # Keys at a terminal, but its output into a pipe.
            keys, terminal = os.openpty()
            try:
                ran = subprocess.run([PROGRAM, "--watch", "3", "1", "2"], capture_output=True,
                                     stdin=terminal, timeout=WAIT,
                                     env={"TERM": "xterm", "PATH": "/usr/bin:/bin"})
            finally:
                os.close(keys)
                os.close(terminal)
            self.assertEqual(ran.returncode, 2)
            self.assertEqual(ran.stdout, b"")
            self.assertEqual(ran.stderr, b"sortdemo-passes: --watch needs a terminal; "
                             b"--steps shows each comparison\n")


if __name__ == "__main__":
    (PROGRAM,), cases = arguments_and_cases(PassesWatch, 1)
    run_cases(PassesWatch, cases)
