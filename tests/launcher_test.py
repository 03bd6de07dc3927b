#!/usr/bin/env python3
"""Tests run-sortdemo.cmd, the launcher Windows users double-click, under Wine.

  launcher_test.py PROGRAM_DIR WINE_RUN PREFIX

PROGRAM_DIR holds sortdemo.exe and run-sortdemo.cmd, as the zip unpacks them. Each case copies
the two into a folder whose name cmd may take apart, and starts the launcher both from inside
that folder and by its full path from another, where a decoy chcp.cmd and a decoy sortdemo.exe
wait in the current folder and on PATH. Each run must write the four lines, then cmd's PAUSE
prompt, pass sortdemo's status on, and leave the console on the code page it found. Every run has
a console of its own (a pseudo-terminal), so that chcp really reads and switches the code page.

Wine's cmd drops a `%` from the folder name in `%~dp0`, which Windows' does not: `%` is not among
the folder names here for that reason.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

from wine_console import run_in_console  # tests/wine, on PYTHONPATH

HEADING_BEFORE = b"\xB1\xC6\xA7\xC7\xAB\x65..."
HEADING_AFTER = b"\xA5\xD1\xA4\x70\xA8\xEC\xA4\x6A\xB1\xC6\xA7\xC7\xAB\xE1..."
TEN_VALUES = re.compile(rb"((?:(?:[1-9][0-9]?|100) ){10})")
FOUND_CODE_PAGE = 437  # what each run's console is set to before the launcher starts
MAX_PATH = 260

# Starts the launcher in a console that is on FOUND_CODE_PAGE, with standard output and error in
# files, and reports its status and the console's code page after it. Everything in it comes
# from the environment, so that this file stays ASCII whatever the folder's name.
DRIVER = r"""@echo off
"%SystemRoot%\System32\chcp.com" {code_page} >nul
set "PATH=%SEARCH_PATH%"
"%ComSpec%" %DELAYED% /c ""%LAUNCHER%"" >"%OUT%" 2>"%ERR%" <NUL
echo status=%errorlevel%
"%SystemRoot%\System32\chcp.com"
""".replace("\n", "\r\n").format(code_page=FOUND_CODE_PAGE)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def for_cmd_line(text):
    # The driver's line holds the path outside quotes (cmd /c strips the outer pair): there, the
    # characters that end a command must be escaped. `!` needs nothing, delayed expansion being
    # off there; a `^` neither, since Wine's cmd, unlike Windows', keeps one before a letter.
    return re.sub(r"([&()<>|])", r"^\1", text)


class Suite:
    def __init__(self, program_dir, wine_run, prefix):
        self.program_dir, self.wine_run, self.prefix = program_dir, wine_run, prefix
        self.work = tempfile.mkdtemp(prefix="sortdemo-launcher-")
        self.env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")
        self.passed = self.failed = 0
        # Creates the prefix on first use and keeps Wine's server away from our terminals.
        subprocess.run([wine_run, prefix, "cmd", "/c", "exit"], check=True,
                       stdin=subprocess.DEVNULL)
        self.prompt = subprocess.run([wine_run, prefix, "cmd", "/c", "PAUSE"],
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

    @staticmethod
    def plant_decoy_chcp(folder):
        # Run instead of Windows' chcp, it never hands control back.
        with open(os.path.join(folder, "chcp.cmd"), "w", newline="") as f:
            f.write("@echo decoy chcp\r\n")

    def folder(self, name, with_program=True):
        folder = os.path.join(self.work, "cases", name)
        os.makedirs(folder)
        names = ["run-sortdemo.cmd"] + (["sortdemo.exe"] if with_program else [])
        for file_name in names:
            shutil.copy(os.path.join(self.program_dir, file_name), folder)
        self.plant_decoy_chcp(folder)  # for a start from inside the folder
        return folder

    def start(self, folder, from_inside, delayed=False, search_path=None):
        """Starts the launcher in `folder`; returns its status, the console's code page after it,
        its standard output and error, and what the console showed."""
        if from_inside:
            cwd, launcher = folder, "run-sortdemo.cmd"
        else:
            cwd = self.elsewhere
            launcher = for_cmd_line(windows_path(os.path.join(folder, "run-sortdemo.cmd")))
        out, err = os.path.join(self.work, "out"), os.path.join(self.work, "err")
        for stale in (out, err):
            if os.path.exists(stale):
                os.remove(stale)
        env = dict(self.env, LAUNCHER=launcher, DELAYED="/v:on" if delayed else "",
                   SEARCH_PATH=windows_path(self.decoys) if search_path is None else search_path,
                   OUT=windows_path(out), ERR=windows_path(err))
        _, shown = run_in_console(["cmd", "/c", windows_path(os.path.join(self.work,
                                                                          "driver.cmd"))],
                                  cwd, env, timeout=120)
        status = re.search(r"status=(-?\d+)", shown)
        code_page = re.findall(r"Active code page: (\d+)", shown)
        read = lambda path: open(path, "rb").read() if os.path.exists(path) else b""
        return (int(status.group(1)) if status else None,
                int(code_page[-1]) if code_page else None, read(out), read(err), shown)

    def check(self, case, problems):
        if problems:
            self.failed += 1
            print(f"FAIL {case}:\n  " + "\n  ".join(problems), flush=True)
        else:
            self.passed += 1
            print(f"ok   {case}", flush=True)

    def expect_a_run(self, case, run):
        status, code_page, out, err, shown = run
        problems = []
        lines = out.split(b"\r\n")
        drawn = TEN_VALUES.fullmatch(lines[1]) if len(lines) == 5 else None
        if not (drawn and lines[0] == HEADING_BEFORE and lines[2] == HEADING_AFTER and
                lines[4] == self.prompt):
            problems.append(f"wrote {out!r}, not the four lines and then {self.prompt!r}")
        else:
            values = sorted(int(v) for v in drawn.group(1).split())
            if lines[3] != b"".join(b"%d " % v for v in values):
                problems.append(f"line 4 {lines[3]!r} is not line 2 sorted")
        if status != 0:
            problems.append(f"ended with status {status}; the console showed {shown!r}")
        if err:
            problems.append(f"wrote {err!r} on standard error")
        if code_page != FOUND_CODE_PAGE:
            problems.append(f"left the console on code page {code_page}")
        self.check(case, problems)


def long_name(work):
    # Long enough that the launcher's full path has 258 characters, one short of the 259 that
    # MAX_PATH leaves: the longest that every cmd here starts. Windows' and Wine 8's start a batch
    # file by a full path of 259 too, but Wine 10's (Debian 13's) says it cannot recognize it.
    base = windows_path(os.path.join(work, "cases")) + "\\"
    return "n" * (MAX_PATH - 2 - len(base) - len("\\run-sortdemo.cmd"))


def main():
    suite = Suite(*sys.argv[1:4])
    try:
        cases = [
            ("spaces", "sort demo 1.0", False),
            ("an ampersand", "R&D tools", False),
            ("parentheses", "sortdemo (2)", False),
            ("a caret", "a^b", False),
            ("exclamation marks, delayed expansion on", "wow!it!works", True),
            ("Chinese characters", "排序 示範", False),
            ("a path near MAX_PATH", long_name(suite.work), False),
        ]
        for what, name, delayed in cases:
            folder = suite.folder(name)
            for from_inside in (True, False):
                start = "from inside it" if from_inside else "by its full path"
                suite.expect_a_run(f"a folder with {what}, started {start}",
                                   suite.start(folder, from_inside, delayed))

        folder = suite.folder("no search path")
        for from_inside in (True, False):
            suite.expect_a_run(f"an empty PATH, started {'from inside' if from_inside else 'by path'}",
                               suite.start(folder, from_inside, search_path=""))

        status, code_page, out, err, shown = suite.start(suite.folder("launcher alone", False),
                                                         from_inside=True)
        problems = []
        message, _, rest = out.partition(b"\r\n")
        if b"sortdemo.exe" not in message or rest != suite.prompt:
            problems.append(f"wrote {out!r}, not one line naming sortdemo.exe, then the prompt")
        if status in (0, None):
            problems.append(f"ended with status {status}")
        if code_page != FOUND_CODE_PAGE:
            problems.append(f"left the console on code page {code_page}")
        suite.check("without sortdemo.exe beside it", problems)
    finally:
        shutil.rmtree(suite.work, ignore_errors=True)
    print(f"launcher: {suite.passed} passed, {suite.failed} failed", flush=True)
    return 1 if suite.failed else 0


if __name__ == "__main__":
    sys.exit(main())
