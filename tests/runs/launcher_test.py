#!/usr/bin/env python3
"""Tests run-sortdemo.cmd, the launcher Windows users double-click, under Wine.

  launcher_test.py PROGRAM_DIR STAND_INS FIXTURES_DIR WINE_RUN PREFIX [CASE...]
  launcher_test.py --list

Each case is a test of unittest's (CASE, as --list names them, runs that one alone; CTest
registers each under its own name).

PROGRAM_DIR holds sortdemo.exe and run-sortdemo.cmd, as the zip unpacks them. Each case copies
the launcher into a folder whose name cmd may take apart, with sortdemo.exe beside it, and starts
it both from inside that folder and by its full path from another, where a decoy chcp.cmd and a
decoy sortdemo.exe wait in the current folder and on PATH. Each run must write the four lines
(as FIXTURES_DIR states their contract), then cmd's PAUSE prompt, pass sortdemo's status on, and
leave the console on the code page it found. Every run has a console of its own (a
pseudo-terminal), so that chcp really reads and switches the code page.

The stand-ins built in STAND_INS show what the launcher is for. stand_in_sortdemo.exe, copied in
as sortdemo.exe, reports the console's code page while it runs, which must be 950 whatever the
console was on before, and ends with a status of the test's choosing, which the launcher must
pass on, also to a batch file that `call`s it and goes on. stand_in_chcp.exe, as the chcp.com of
a Windows folder of its own, answers as a German Windows does ("Aktive Codepage: 850."), whose
code page the launcher must still find and put back.

Wine's cmd drops a `%` from the folder name in `%~dp0`, which Windows' does not: `%` is not among
the folder names here for that reason.
"""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from listed_cases import arguments_and_cases, run_cases
from wine_console import run_in_console  # harness, on PYTHONPATH

MAX_PATH = 260
# Seconds a run under Wine may take before it is taken for a hang, and named. Each case starts
# Wine a dozen times or more, which on a loaded machine takes many times what it takes on an idle
# one (a few seconds a case); the case's own limit is ten minutes.
WINE_LIMIT = 150

# Starts the launcher in a console on code page FOUND, through cmd /c as Explorer does or by
# `call` from a batch file (HOW=call), with standard output and error in files, and reports its
# status and the console's code page after it. Everything in it comes from the environment, so
# that this file stays ASCII whatever the folder's name.
DRIVER = r"""@echo off
set "real_chcp=%SystemRoot%\System32\chcp.com"
"%real_chcp%" %FOUND% >nul
set "PATH=%SEARCH_PATH%"
if defined SYSTEM_ROOT set "SystemRoot=%SYSTEM_ROOT%"
if "%HOW%"=="call" goto call
"%ComSpec%" %DELAYED% /c ""%LAUNCHER%"" >"%OUT%" 2>"%ERR%" <NUL
goto report
:call
call "%LAUNCHER%" >"%OUT%" 2>"%ERR%" <NUL
:report
echo status=%errorlevel%
"%real_chcp%"
""".replace("\n", "\r\n")


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def for_cmd_line(text):
    # The driver's line holds the path outside quotes (cmd /c strips the outer pair): there, the
    # characters that end a command must be escaped. `!` needs nothing, delayed expansion being
    # off there; a `^` neither, since Wine's cmd, unlike Windows', keeps one before a letter.
    return re.sub(r"([&()<>|])", r"^\1", text)


class Suite:
    def __init__(self, program_dir, stand_ins, fixtures, wine_run, prefix):
        self.program_dir = program_dir
        self.stand_in = os.path.join(stand_ins, "stand_in_sortdemo.exe")
        self.fixtures = fixtures
        self.wine_run, self.prefix = wine_run, prefix
        with open(os.path.join(fixtures, "headings.big5"), "rb") as f:
            self.headings = f.read().split(b"\n")[:2]
        with open(os.path.join(fixtures, "listing-line.regex"), "rb") as f:
            self.values_line = re.compile(f.readline().rstrip(b"\n"))
        self.work = tempfile.mkdtemp(prefix="sortdemo-launcher-")
        self.env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")
        # Creates the prefix on first use and keeps Wine's server away from our terminals.
        subprocess.run([wine_run, prefix, "cmd", "/c", "exit"], check=True,
                       stdin=subprocess.DEVNULL, timeout=WINE_LIMIT)
        self.prompt = subprocess.run([wine_run, prefix, "cmd", "/c", "PAUSE"], timeout=WINE_LIMIT,
                                     stdin=subprocess.DEVNULL, capture_output=True).stdout
        with open(os.path.join(self.work, "driver.cmd"), "w", newline="") as f:
            f.write(DRIVER)
        # Decoys on PATH and in the folder the launcher is started from by its full path.
        self.decoys = os.path.join(self.work, "decoys")
        self.elsewhere = os.path.join(self.work, "elsewhere")
        for folder in (self.decoys, self.elsewhere):
            os.makedirs(folder)
            self.plant_decoy_chcp(folder)
            hostname = os.path.join(prefix, "drive_c", "windows", "system32", "hostname.exe")
            shutil.copy(hostname, os.path.join(folder, "sortdemo.exe"))  # not sortdemo
        # A Windows folder whose chcp speaks German; its System32 holds nothing else.
        self.german_windows = os.path.join(self.work, "german-windows")
        os.makedirs(os.path.join(self.german_windows, "System32"))
        shutil.copy(os.path.join(stand_ins, "stand_in_chcp.exe"),
                    os.path.join(self.german_windows, "System32", "chcp.com"))

    @staticmethod
    def plant_decoy_chcp(folder):
        # Run instead of Windows' chcp, it never hands control back.
        with open(os.path.join(folder, "chcp.cmd"), "w", newline="") as f:
            f.write("@echo decoy chcp\r\n")

    def folder(self, name, program="sortdemo", launcher="run-sortdemo.cmd", runs="sortdemo.exe"):
        """A folder with the launcher, and beside it the program it RUNS (sortdemo.exe), the
        stand-in in its place, one that Windows cannot start (program "damaged"), or (program
        None) nothing."""
        folder = os.path.join(self.work, "cases", name)
        os.makedirs(folder)
        shutil.copy(os.path.join(self.program_dir, launcher), folder)
        if program == "damaged":
            with open(os.path.join(folder, runs), "wb") as f:
                f.write(b"damaged\r\n")  # Windows: "not a valid Win32 application"
        elif program:
            shutil.copy(os.path.join(self.program_dir, runs) if program == "sortdemo"
                        else self.stand_in, os.path.join(folder, runs))
        self.plant_decoy_chcp(folder)  # for a start from inside the folder
        return folder

    def start(self, folder, from_inside=True, delayed=False, search_path=None, found=437,
              how="cmd /c", status=0, system_root=None, launcher="run-sortdemo.cmd"):
        """Starts the launcher in `folder` on a console on code page `found`, with the stand-in
        asked for `status` and SystemRoot set to `system_root` if given; returns its status, the
        console's code page after it, its standard output and error, and what the console
        showed."""
        if from_inside:
            cwd = folder
        else:
            cwd = self.elsewhere
            launcher = windows_path(os.path.join(folder, launcher))
            if how == "cmd /c":
                launcher = for_cmd_line(launcher)
        out, err = os.path.join(self.work, "out"), os.path.join(self.work, "err")
        for stale in (out, err):
            if os.path.exists(stale):
                os.remove(stale)
        env = dict(self.env, LAUNCHER=launcher, DELAYED="/v:on" if delayed else "",
                   SEARCH_PATH=windows_path(self.decoys) if search_path is None else search_path,
                   OUT=windows_path(out), ERR=windows_path(err), FOUND=str(found),
                   HOW="call" if how == "call" else "", STAND_IN_STATUS=str(status))
        if system_root:  # Wine's cmd takes a variable set empty for one that is defined
            env["SYSTEM_ROOT"] = windows_path(system_root)
        _, shown = run_in_console(["cmd", "/c", windows_path(os.path.join(self.work,
                                                                          "driver.cmd"))],
                                  cwd, env, timeout=WINE_LIMIT)
        status = re.search(r"status=(-?\d+)", shown)
        code_page = re.findall(r"Active code page: (\d+)", shown)
        read = lambda path: open(path, "rb").read() if os.path.exists(path) else b""
        return (int(status.group(1)) if status else None,
                int(code_page[-1]) if code_page else None, read(out), read(err), shown)

    def values(self, line):
        """The values of `line` if it has the shape of a line of values, else None."""
        return [int(v) for v in line.split()] if self.values_line.fullmatch(line) else None

    def problems_of_a_run(self, run, found=437):
        status, code_page, out, err, shown = run
        problems = []
        lines = out.split(b"\r\n")
        if not (len(lines) == 5 and [lines[0], lines[2]] == self.headings and
                self.values(lines[1]) and lines[4] == self.prompt):
            problems.append(f"wrote {out!r}, not the four lines of {self.fixtures}'s contract "
                            f"and then {self.prompt!r}")
        elif self.values(lines[3]) != sorted(self.values(lines[1])):
            problems.append(f"line 4 {lines[3]!r} is not line 2 sorted")
        if status != 0:
            problems.append(f"ended with status {status}; the console showed {shown!r}")
        if err:
            problems.append(f"wrote {err!r} on standard error")
        if code_page != found:
            problems.append(f"left the console on code page {code_page}, not {found}")
        return problems

    def problems_of_the_stand_in(self, run, found, status, how):
        got, code_page, out, err, shown = run
        problems = []
        if out != b"code page 950\r\n":
            problems.append(f"the program beside it reported {out!r}, not code page 950")
        # Wine 8's cmd gives a batch file that `call`s another 1 for any other status than 0 that
        # the other ends with (`exit /b 3` included); Windows' gives the status itself.
        accepted = {status, 1} if how == "call" and status else {status}
        if got not in accepted:
            problems.append(f"ended with status {got}, not {status}; the console showed {shown!r}")
        if err:
            problems.append(f"wrote {err!r} on standard error")
        if code_page != found:
            problems.append(f"left the console on code page {code_page}, not {found}")
        return problems


def long_name(work):
    # Long enough that the launcher's full path has 258 characters, one short of the 259 that
    # MAX_PATH leaves: the longest that every cmd here starts. Windows' and Wine 8's start a batch
    # file by a full path of 259 too, but Wine 10's (Debian 13's) says it cannot recognize it.
    base = windows_path(os.path.join(work, "cases")) + "\\"
    return "n" * (MAX_PATH - 2 - len(base) - len("\\run-sortdemo.cmd"))


# The folders a launcher must run from, whatever cmd makes of their names: (case, name, whether
# delayed expansion is on). A long name is made once the work folder is known.
FOLDERS = [
    ("Spaces", "sort demo 1.0", False),
    ("AnAmpersand", "R&D tools", False),
    ("Parentheses", "sortdemo (2)", False),
    ("ACaret", "a^b", False),
    ("ExclamationMarksAndDelayedExpansion", "wow!it!works", True),
    ("ChineseCharacters", "排序 示範", False),
    ("APathNearMaxPath", None, False),
]


class Launcher(unittest.TestCase):
    suite = None  # one Wine prefix, decoys and stand-ins for all the cases of a run

    @classmethod
    def setUpClass(cls):
        cls.suite = Suite(*ARGUMENTS)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.suite.work, ignore_errors=True)

    def runs_from(self, name, delayed=False, **start):
        folder = self.suite.folder(name or long_name(self.suite.work))
        for from_inside in (True, False):
            with self.subTest("from inside it" if from_inside else "by its full path"):
                self.assertEqual(self.suite.problems_of_a_run(
                    self.suite.start(folder, from_inside, delayed, **start)), [])

    def test_RunsWithAnEmptyPath(self):
        self.runs_from("no search path", search_path="")

    # What the launcher is for: code page 950 while the program runs, the console's own code page
    # back afterwards, and the program's status passed on however it was started.
    def test_RunsTheProgramOnCodePage950AndPassesItsStatusOn(self):
        folder = self.suite.folder("stand-in", program="stand-in")
        for found, how, status in ((437, "cmd /c", 0), (850, "cmd /c", 3), (65001, "cmd /c", 1),
                                   (850, "call", 3)):
            with self.subTest(f"from code page {found}, started by {how}, ending with {status}"):
                self.assertEqual(self.suite.problems_of_the_stand_in(
                    self.suite.start(folder, from_inside=False, found=found, how=how,
                                     status=status), found, status, how), [])

    # Wine gives every new process its own SystemRoot, so the launcher is `call`ed, in the
    # driver's cmd, to see the German one; the cmd.exe that its `for /f` needs is on PATH.
    def test_PutsBackTheCodePageOfAChcpThatEndsWithAFullStop(self):
        chcp = os.path.join(self.suite.german_windows, "System32", "chcp.com")
        answer = subprocess.run([self.suite.wine_run, self.suite.prefix, chcp], timeout=WINE_LIMIT,
                                stdin=subprocess.DEVNULL, capture_output=True).stdout
        self.assertRegex(answer, rb"^Aktive Codepage: \d+\.\r?\n$",
                         "the stand-in chcp does not answer as a German Windows does")
        folder = self.suite.folder("stand-in, a German chcp", program="stand-in")
        self.assertEqual(self.suite.problems_of_the_stand_in(
            self.suite.start(folder, found=850, how="call", system_root=self.suite.german_windows,
                             search_path=r"C:\windows\system32"), 850, 0, "call"), [])

    def test_SaysWhatToDoWithoutTheProgramBesideIt(self):
        status, code_page, out, err, shown = self.suite.start(
            self.suite.folder("launcher alone", None))
        # Windows' cmd reads the lines after `chcp 950` in code page 950; Wine's does not, so
        # the Chinese line comes out garbled here and only its file name is looked at.
        lines = out.split(b"\r\n")
        with open(os.path.join(self.suite.fixtures, "launcher-not-found.big5"), "rb") as f:
            english = f.read().split(b"\n")[1]
        self.assertTrue(len(lines) == 3 and b"sortdemo.exe" in lines[0] and
                        lines[1] == english and lines[2] == self.suite.prompt,
                        f"wrote {out!r}, not what to do in Chinese and in English, then the prompt")
        self.assertNotIn(status, (0, None))
        self.assertEqual(code_page, 437, "left the console on another code page")


    # What a teacher sees when Windows will not start the program (a policy, Smart App Control, a
    # damaged file): what Windows answered and what to do, in Chinese and in English, then a
    # pause before the window closes. Wine's cmd reads the Chinese lines garbled, as above.
    def test_SaysWhatToDoWhenTheProgramCannotStart(self):
        status, code_page, out, err, shown = self.suite.start(
            self.suite.folder("program that cannot start", "damaged"))
        with open(os.path.join(self.suite.fixtures, "launcher-cannot-start.big5"), "rb") as f:
            said = f.read().replace(b"%status%", str(status).encode()).split(b"\n")[:-1]
        lines = out.split(b"\r\n")
        english = said[4:]
        self.assertTrue(len(lines) == len(said) + 1 and str(status).encode() in lines[0] and
                        lines[4:-1] == english and lines[-1] == self.suite.prompt,
                        f"wrote {out!r}, not what to do in Chinese and in English, then the prompt")
        # What Wine's cmd answers for a file it cannot start: 9009 in Wine 8, 6 in Wine 10.
        self.assertIn(status, (9009, 6), "did not pass on what cmd answered")
        self.assertEqual(code_page, 437, "left the console on another code page")

    # Every code the launcher takes for a program Windows would not start, as a program that ends
    # with it gives it: what to do and the code, then the pause; a status of the program's own,
    # passed on alone.
    def test_SaysWhatToDoForEachCodeOfAProgramWindowsWouldNotStart(self):
        folder = self.suite.folder("stand-in as one that cannot start", program="stand-in")
        for status in (5, 6, 193, 216, 225, 1260, 4551, 9009, 2):
            with self.subTest(status=status):
                got, code_page, out, err, shown = self.suite.start(folder, status=status)
                said = f"could not start: Windows answered {status}.".encode()
                self.assertEqual(said in out, status != 2, f"wrote {out!r}")
                self.assertEqual(out.endswith(self.suite.prompt + b"\r\n") or
                                 out.endswith(self.suite.prompt), status != 2, f"wrote {out!r}")
                self.assertEqual(got, status, "did not pass on the status")
                self.assertEqual(code_page, 437, "left the console on another code page")

    # The watch's launcher: sortdemo-passes.exe --watch beside it, its status passed on, and the
    # pause where it did not end with 0 (it could not start, or could not draw), so that what it
    # said is read before a double-clicked window closes; without the program, what to do.
    def test_WatchLauncherPassesTheStatusOnAndPausesWhereTheWatchFailed(self):
        folder = self.suite.folder("watch", program="stand-in", launcher="watch-sortdemo.cmd",
                                   runs="sortdemo-passes.exe")
        for status in (0, 2, 9009):
            with self.subTest(status=status):
                got, code_page, out, err, shown = self.suite.start(
                    folder, status=status, launcher="watch-sortdemo.cmd")
                self.assertEqual(got, status, f"the console showed {shown!r}")
                self.assertTrue(out.startswith(b"code page "), f"wrote {out!r}")
                self.assertIn(b"\r\narguments: --watch\r\n", out, "not asked to watch")
                self.assertEqual(self.suite.prompt in out, status != 0, f"wrote {out!r}")
        missing = self.suite.folder("watch alone", program=None, launcher="watch-sortdemo.cmd",
                                    runs="sortdemo-passes.exe")
        got, code_page, out, err, shown = self.suite.start(missing, launcher="watch-sortdemo.cmd")
        self.assertNotIn(got, (0, None))
        self.assertIn(b"Not found: sortdemo-passes.exe.", out)
        self.assertIn(self.suite.prompt, out)


for case, name, delayed in FOLDERS:
    setattr(Launcher, f"test_RunsFromAFolderWith{case}",
            lambda self, name=name, delayed=delayed: self.runs_from(name, delayed))


if __name__ == "__main__":
    ARGUMENTS, cases = arguments_and_cases(Launcher, 5)
    run_cases(Launcher, cases)
