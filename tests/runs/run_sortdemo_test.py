#!/usr/bin/python3
"""Tests run-sortdemo, the Linux launcher that the desktop menu's entry starts, as a person sees
it: in a terminal (a pseudo-terminal that Debian's pexpect drives, whose screen pyte reads back,
through harness/terminal.py), started by the command the entry's Exec names, in the tree that
`cmake --install` lays out.

  run_sortdemo_test.py BUILD_DIR FIXTURES_DIR [CASE...]
  run_sortdemo_test.py --list

Each case is a test of unittest's (CASE, as --list names them, runs that one alone; CTest
registers each under its own name).

The locales are made by the test with localedef into a folder of its own, found through LOCPATH:
nothing is installed, and no locale of the machine's is needed. Each run gets only the variables
a case gives it (env -i). On a UTF-8 terminal the headings must read as Chinese (FIXTURES_DIR's
Big5 bytes, as UTF-8), the prompt must be the reader's language, the launcher must wait until a
key (one, without Enter, not echoed) and then end with the program's status. Where it cannot
show the headings (no luit, a luit that cannot read Big5, a locale not installed, a terminal of
another encoding), it must say so, wait the same way and end with its own status. A Big5
terminal is played as xterm plays one, by luit between it and the program.
"""
import os
import re
import shutil
import subprocess
import tempfile
import time
import unicodedata
import unittest

from listed_cases import arguments_and_cases, run_cases
from terminal import WAIT, Terminal  # harness, on PYTHONPATH

ENGLISH_PROMPT = "Press any key to continue . . ."
CHINESE_PROMPT = "請按任意鍵繼續 . . ."

# A luit that reads Big5 as Debian 12's x11-utils' does without the X fonts' encodings: each byte
# with its top bit dropped.
LUIT_WITHOUT_BIG5 = """#!/bin/sh
if [ "$1" = -c ]; then exec tr '\\200-\\377' '\\000-\\177'; fi
shift 3
exec "$@"
"""
# A sortdemo that ends with a status of its own, once its PAUSE has waited.
SORTDEMO_OF_STATUS_3 = "#!/bin/sh\nPAUSE\nexit 3\n"


class Suite:
    def __init__(self, build_dir, fixtures):
        self.work = tempfile.mkdtemp(prefix="sortdemo-run-sortdemo-")
        self.fixtures = fixtures
        self.prefix = os.path.join(self.work, "usr")
        subprocess.run(["cmake", "--install", build_dir, "--prefix", self.prefix,
                        "--component", "program"], check=True, stdout=subprocess.DEVNULL)
        self.entry = os.path.join(self.prefix, "share", "applications", "sortdemo.desktop")
        with open(os.path.join(fixtures, "headings.big5"), "rb") as f:
            self.headings = [h.decode("big5") for h in f.read().split(b"\n")[:2]]
        with open(os.path.join(fixtures, "listing-line.regex")) as f:
            self.values_line = re.compile(f.readline().rstrip("\n"))
        self.locales = os.path.join(self.work, "locales")
        self.no_locales = os.path.join(self.work, "no-locales")
        os.makedirs(self.no_locales)
        os.makedirs(self.locales)
        self.made = set()

    def locale(self, name):
        """LOCPATH with the locale NAME (zh_TW.UTF-8, zh_TW.BIG5, C.UTF-8, ...) made in it."""
        if name not in self.made:
            source, charmap = name.split(".")
            subprocess.run(["localedef", "-i", source, "-f", charmap,
                            os.path.join(self.locales, name)], check=True)
            self.made.add(name)
        return self.locales

    def exec_line(self):
        with open(self.entry, encoding="utf-8") as f:
            return re.search(r"^Exec=(.*)$", f.read(), re.M).group(1)

    def launcher(self, prefix=None):
        """The command the menu entry starts, in PREFIX's bin/ (this install's by default)."""
        return os.path.join(prefix or self.prefix, "bin", self.exec_line())

    def copy_with(self, name, text):
        """A copy of the installed tree whose bin/NAME is a script of TEXT."""
        copy = os.path.join(self.work, "copy-" + name)
        if not os.path.exists(copy):
            shutil.copytree(self.prefix, copy, symlinks=True)
        self.plant(os.path.join(copy, "bin", name), text)
        return copy

    @staticmethod
    def plant(path, text):
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o755)

    def path_without_luit(self):
        """A PATH that holds what the machine's does but luit."""
        folder = os.path.join(self.work, "path-without-luit")
        if not os.path.exists(folder):
            os.makedirs(folder)
            for system in ("/usr/local/bin", "/usr/bin", "/bin"):
                for name in sorted(os.listdir(system)) if os.path.isdir(system) else []:
                    link = os.path.join(folder, name)
                    if name != "luit" and not os.path.lexists(link):
                        os.symlink(os.path.join(system, name), link)
        return folder

    def path_with_luit_without_big5(self):
        folder = os.path.join(self.work, "luit-without-big5")
        if not os.path.exists(folder):
            os.makedirs(folder)
            self.plant(os.path.join(folder, "luit"), LUIT_WITHOUT_BIG5)
        return folder + ":/usr/bin:/bin"


class RunSortdemo(unittest.TestCase):
    suite = None

    def run_to_the_prompt(self, variables, prompt, command=None, path="/usr/bin:/bin"):
        """Starts the launcher with VARIABLES; returns the terminal and the screen once PROMPT is
        on its last line, having checked that it still waits a moment later."""
        terminal = self.started(dict(variables, PATH=path), command or [self.suite.launcher()])
        # Either prompt ends the wait, so that the wrong one fails at once.
        terminal.pump(lambda t: t.status() is not None or
                      t.lines()[-1:] in ([ENGLISH_PROMPT], [CHINESE_PROMPT]), "a prompt")
        terminal.read_the_rest()
        screen = terminal.lines()
        self.assertEqual(screen[-1:], [prompt], f"the screen, with {variables}: {screen}")
        time.sleep(0.5)
        self.assertIsNone(terminal.status(), f"it ended without waiting for a key: {screen}")
        return terminal, screen

    def started(self, variables, command):
        """COMMAND (a list) with VARIABLES alone, at a terminal of 100 columns."""
        terminal = Terminal(command, env=variables, columns=100, lines=40)
        self.addCleanup(terminal.close)
        return terminal

    def press_a_key(self, terminal, prompt):
        """Presses one key; returns the status it ends with, having checked it was not echoed."""
        terminal.send("x")
        status = terminal.ended("the end of the wait at a key")
        screen = terminal.lines()
        self.assertNotIn("x", "".join(line for line in screen if prompt in line),
                         f"the key was echoed: {screen}")
        return status

    def assert_the_listing(self, screen, prompt):
        self.assertEqual(len(screen), 5, f"the screen: {screen}")
        self.assertEqual([screen[0], screen[2]], self.suite.headings,
                         "the headings are not shown as Chinese")
        for line in screen[1], screen[3]:
            self.assertRegex(line + " ", self.suite.values_line)
        self.assertEqual(sorted(int(v) for v in screen[1].split()),
                         [int(v) for v in screen[3].split()])
        self.assertEqual(screen[4], prompt)

    def test_ShowsTheHeadingsAsChineseAndWaitsUnderZhTwUTF8(self):
        variables = {"LANG": "zh_TW.UTF-8", "LOCPATH": self.suite.locale("zh_TW.UTF-8")}
        terminal, screen = self.run_to_the_prompt(variables, CHINESE_PROMPT)
        self.assert_the_listing(screen, CHINESE_PROMPT)
        self.assertEqual(self.press_a_key(terminal, CHINESE_PROMPT), 0)

    def test_ShowsTheHeadingsAsChineseWithAnEnglishPromptUnderCUTF8(self):
        variables = {"LANG": "C.UTF-8", "LOCPATH": self.suite.locale("C.UTF-8")}
        terminal, screen = self.run_to_the_prompt(variables, ENGLISH_PROMPT)
        self.assert_the_listing(screen, ENGLISH_PROMPT)
        self.assertEqual(self.press_a_key(terminal, ENGLISH_PROMPT), 0)

    # xterm shows a Big5 locale through luit of its own: the launcher must leave the bytes alone,
    # which a second conversion would garble. That luit ends with 0 whatever its program's
    # status, so the launcher's goes to a file.
    # So on a Hong Kong terminal's BIG5-HKSCS, which holds Big5.
    def test_RunsTheProgramAsItIsOnABig5Terminal(self):
        for locale, encoding in (("zh_TW.BIG5", "Big5"), ("zh_TW.BIG5-HKSCS", "BIG5-HKSCS")):
            with self.subTest(locale):
                variables = {"LANG": locale, "LOCPATH": self.suite.locale(locale),
                             "PATH": "/usr/bin:/bin"}
                status_file = os.path.join(self.suite.work, f"{locale}-status")
                big5_terminal = ["luit", "-encoding", encoding, "--", "env", "-i",
                                 *(f"{k}={v}" for k, v in variables.items()), "sh", "-c",
                                 '"$0"; echo "$?" >"$1"', self.suite.launcher(), status_file]
                terminal, screen = self.run_to_the_prompt({}, CHINESE_PROMPT, big5_terminal)
                self.assert_the_listing(screen, CHINESE_PROMPT)
                self.press_a_key(terminal, CHINESE_PROMPT)
                with open(status_file) as f:
                    self.assertEqual(f.read(), "0\n")

    def test_EndsWithTheProgramsStatus(self):
        copy = self.suite.copy_with("sortdemo", SORTDEMO_OF_STATUS_3)
        variables = {"LANG": "C.UTF-8", "LOCPATH": self.suite.locale("C.UTF-8")}
        terminal, _ = self.run_to_the_prompt(variables, ENGLISH_PROMPT,
                                             [self.suite.launcher(copy)])
        self.assertEqual(self.press_a_key(terminal, ENGLISH_PROMPT), 3)

    # Each case: what it is, the variables and PATH, what the line must say and in which
    # language, and the status.
    def test_SaysWhyAndWaitsWhereItCannotShowTheHeadings(self):
        zh_tw = {"LANG": "zh_TW.UTF-8", "LOCPATH": self.suite.locale("zh_TW.UTF-8")}
        cases = [
            ("no luit", zh_tw, self.suite.path_without_luit(),
             "找不到 luit", "sudo apt install luit", CHINESE_PROMPT, 127),
            ("no luit, in English", {"LANG": "C.UTF-8", "LOCPATH": self.suite.locale("C.UTF-8")},
             self.suite.path_without_luit(), "no luit was found", "sudo apt install luit",
             ENGLISH_PROMPT, 127),
            ("a luit that cannot read Big5", zh_tw, self.suite.path_with_luit_without_big5(),
             "無法轉換 Big5", "sudo apt install xfonts-encodings", CHINESE_PROMPT, 127),
            # A locale no machine has (Debian's locales-all has zh_TW.UTF-8 whatever LOCPATH
            # says), for a reader of Chinese.
            ("a locale not installed, in Chinese",
             {"LANG": "zh_XX.UTF-8", "LANGUAGE": "zh_TW", "LOCPATH": self.suite.no_locales},
             "/usr/bin:/bin", "沒有安裝 zh_XX.UTF-8 語系", "sudo dpkg-reconfigure locales",
             CHINESE_PROMPT, 1),
            ("a terminal in ASCII", {"LANG": "C"}, "/usr/bin:/bin",
             "is neither UTF-8 nor Big5", "zh_TW.UTF-8", ENGLISH_PROMPT, 1),
            # A name that would clear the screen, were its escape written as it is.
            ("a locale's name holding a terminal's control",
             {"LANG": "xx_XX.UTF-8\x1b[2J", "LOCPATH": self.suite.no_locales}, "/usr/bin:/bin",
             "the locale xx_XX.UTF-8?[2J is not installed", "dpkg-reconfigure", ENGLISH_PROMPT,
             1),
        ]
        for what, variables, path, why, remedy, prompt, status in cases:
            with self.subTest(what):
                terminal, screen = self.run_to_the_prompt(variables, prompt, path=path)
                # Why on one line, what to do on the next, neither wrapped by the terminal.
                self.assertEqual(len(screen), 3, f"the screen: {screen}")
                self.assertTrue(screen[0].startswith("run-sortdemo"), screen)
                self.assertIn(why, screen[0])
                self.assertIn(remedy, screen[1])
                for line in screen[:2]:
                    self.assertLessEqual(columns(line), 79, line)
                self.assertEqual(self.press_a_key(terminal, prompt), status)

    # The menu's other action: the watch at the window's keys, ended by q with nothing more;
    # where it cannot draw, its line, then a key before the window closes, and its status.
    def test_WatchesTheSortAndWaitsWhereItCannotDraw(self):
        variables = {"LANG": "C.UTF-8", "LOCPATH": self.suite.locale("C.UTF-8"), "TERM": "xterm"}
        command = [self.suite.launcher(), "--watch"]
        terminal = self.started(dict(variables, PATH="/usr/bin:/bin"), command)
        terminal.pump(terminal.shows("^as given"), "the watch")
        terminal.send("q")
        self.assertEqual(terminal.ended("the end at q"), 0, f"the screen: {terminal.text()}")
        terminal, screen = self.run_to_the_prompt(dict(variables, TERM="dumb"), ENGLISH_PROMPT,
                                                  command)
        self.assertIn("--steps", screen[0])
        self.assertEqual(self.press_a_key(terminal, ENGLISH_PROMPT), 2)

    # The language of each environment of the fixture, which sortdemo-passes is held to as well.
    def test_ChoosesTheReadersLanguageAsGnuProgramsDo(self):
        locpath = self.suite.locale("zh_TW.UTF-8")
        self.suite.locale("C.UTF-8")
        prompts = {"zh_TW": CHINESE_PROMPT, "en": ENGLISH_PROMPT}
        with open(os.path.join(self.suite.fixtures, "reader-languages.txt")) as f:
            cases = [line.split() for line in f if line.strip() and not line.startswith("#")]
        self.assertTrue(cases, "no cases in the fixture")
        for *words, language in cases:
            variables = dict(word.split("=", 1) for word in words)
            with self.subTest(**variables):
                terminal, _ = self.run_to_the_prompt(dict(variables, LOCPATH=locpath),
                                                     prompts[language])
                self.assertEqual(self.press_a_key(terminal, prompts[language]), 0)

    def test_MenuEntryIsValidAndStartsTheLauncherInATerminal(self):
        validated = subprocess.run(["desktop-file-validate", self.suite.entry],
                                   capture_output=True, text=True, timeout=WAIT)
        self.assertEqual((validated.returncode, validated.stdout + validated.stderr), (0, ""))
        with open(self.suite.entry, encoding="utf-8") as f:
            entry = f.read()
        for line in ("Exec=run-sortdemo", "Terminal=true", "Name[zh_TW]=排序示範",
                     "Actions=watch;", "[Desktop Action watch]", "Exec=run-sortdemo --watch",
                     "Name[zh_TW]=一步一步看排序"):
            self.assertRegex(entry, "(?m)^" + re.escape(line) + "$")
        self.assertRegex(entry, r"(?m)^Categories=(.*;)?Education;")
        self.assertTrue(os.access(self.suite.launcher(), os.X_OK))


def columns(line):
    """The columns a terminal gives LINE: two for a wide character."""
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)


if __name__ == "__main__":
    (BUILD_DIR, FIXTURES_DIR), cases = arguments_and_cases(RunSortdemo, 2)
    RunSortdemo.suite = Suite(BUILD_DIR, FIXTURES_DIR)
    try:
        run_cases(RunSortdemo, cases)
    finally:
        shutil.rmtree(RunSortdemo.suite.work, ignore_errors=True)
