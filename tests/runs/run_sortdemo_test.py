#!/usr/bin/env python3
"""Tests run-sortdemo, the Linux launcher that the desktop menu's entry starts, as a person sees
it: in a terminal (tmux's, whose screen capture-pane reads back), started by the command the
entry's Exec names, in the tree that `cmake --install` lays out.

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
terminal is played as xterm plays one, by luit between it and tmux.
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unicodedata
import unittest

WAIT = 30  # seconds for a screen to show what it must: a hang check, not a timing
LIFETIME = 150  # seconds a terminal may last, past the test's own time limit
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


class Terminal:
    """A terminal of 100 columns that runs COMMAND (a list) with VARIABLES alone, whose screen is
    read back."""

    def __init__(self, work, variables, command):
        self.folder = tempfile.mkdtemp(dir=work, prefix="tmux-")
        config = os.path.join(self.folder, "tmux.conf")
        with open(config, "w") as f:
            f.write("set -g history-limit 1000\n")
        # The status goes to a file: tmux may be slow to notice that a pane's command has ended.
        # The pane stays a minute for its screen to be read, and the whole of it ends within
        # LIFETIME seconds, and tmux's server with it, even where the test was killed.
        self.status_file = os.path.join(self.folder, "status")
        line = shlex.join(["timeout", "-s", "KILL", str(LIFETIME), "sh", "-c",
                           '"$@"; echo "$?" >"$0.new" && mv "$0.new" "$0"; sleep 60',
                           self.status_file, "env", "-i",
                           *(f"{k}={v}" for k, v in variables.items()), *command])
        # tmux itself in a UTF-8 locale that every Debian has, with no variable of the test's.
        self.env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "TMUX_TMPDIR": self.folder}
        self.tmux = ["tmux", "-u", "-S", os.path.join(self.folder, "socket"), "-f", config]
        subprocess.run(self.tmux + ["new-session", "-d", "-x", "100", "-y", "40", line],
                       env=self.env, check=True, timeout=WAIT)

    def ask(self, *args):
        return subprocess.run(self.tmux + list(args), env=self.env, capture_output=True,
                              text=True, timeout=WAIT).stdout

    def screen(self):
        """The lines shown, the history's with them, up to the last that is not empty."""
        lines = [line.rstrip() for line in self.ask("capture-pane", "-p", "-J", "-S", "-")
                 .split("\n")]
        while lines and not lines[-1]:
            lines.pop()
        return lines

    def status(self):
        """The command's status once it has ended, else None."""
        try:
            with open(self.status_file) as f:
                return int(f.read())
        except FileNotFoundError:
            return None

    def wait_for(self, shown):
        """The screen once `shown(screen)` holds, or the last screen after WAIT seconds."""
        deadline = time.monotonic() + WAIT
        while True:
            screen = self.screen()
            if shown(screen) or time.monotonic() > deadline or self.status() is not None:
                return screen
            time.sleep(0.1)

    def press(self, key):
        self.ask("send-keys", "-l", key)

    def wait_for_end(self):
        deadline = time.monotonic() + WAIT
        while self.status() is None and time.monotonic() < deadline:
            time.sleep(0.1)
        return self.status()

    def close(self):
        self.ask("kill-server")


class RunSortdemo(unittest.TestCase):
    suite = None

    def run_to_the_prompt(self, variables, prompt, command=None, path="/usr/bin:/bin"):
        """Starts the launcher with VARIABLES; returns the terminal and the screen once PROMPT is
        on its last line, having checked that it still waits a moment later."""
        command = command or [self.suite.launcher()]
        terminal = Terminal(self.suite.work, dict(variables, PATH=path), command)
        self.addCleanup(terminal.close)
        # Either prompt ends the wait, so that the wrong one fails at once.
        screen = terminal.wait_for(lambda s: s and s[-1] in (ENGLISH_PROMPT, CHINESE_PROMPT))
        self.assertEqual(screen[-1:], [prompt], f"the screen, with {variables}: {screen}")
        time.sleep(0.5)
        self.assertIsNone(terminal.status(), f"it ended without waiting for a key: {screen}")
        return terminal, screen

    def press_a_key(self, terminal, prompt):
        """Presses one key; returns the status it ends with, having checked it was not echoed."""
        terminal.press("x")
        status = terminal.wait_for_end()
        self.assertIsNotNone(status, "a key did not end the wait")
        screen = terminal.screen()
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

    def test_shows_the_headings_as_chinese_and_waits_under_zh_tw_utf8(self):
        variables = {"LANG": "zh_TW.UTF-8", "LOCPATH": self.suite.locale("zh_TW.UTF-8")}
        terminal, screen = self.run_to_the_prompt(variables, CHINESE_PROMPT)
        self.assert_the_listing(screen, CHINESE_PROMPT)
        self.assertEqual(self.press_a_key(terminal, CHINESE_PROMPT), 0)

    def test_shows_the_headings_as_chinese_with_an_english_prompt_under_c_utf8(self):
        variables = {"LANG": "C.UTF-8", "LOCPATH": self.suite.locale("C.UTF-8")}
        terminal, screen = self.run_to_the_prompt(variables, ENGLISH_PROMPT)
        self.assert_the_listing(screen, ENGLISH_PROMPT)
        self.assertEqual(self.press_a_key(terminal, ENGLISH_PROMPT), 0)

    # xterm shows a Big5 locale through luit of its own: the launcher must leave the bytes alone,
    # which a second conversion would garble. That luit ends with 0 whatever its program's
    # status, so the launcher's goes to a file.
    # So on a Hong Kong terminal's BIG5-HKSCS, which holds Big5.
    def test_runs_the_program_as_it_is_on_a_big5_terminal(self):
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

    def test_ends_with_the_programs_status(self):
        copy = self.suite.copy_with("sortdemo", SORTDEMO_OF_STATUS_3)
        variables = {"LANG": "C.UTF-8", "LOCPATH": self.suite.locale("C.UTF-8")}
        terminal, _ = self.run_to_the_prompt(variables, ENGLISH_PROMPT,
                                             [self.suite.launcher(copy)])
        self.assertEqual(self.press_a_key(terminal, ENGLISH_PROMPT), 3)

    # Each case: what it is, the variables and PATH, what the line must say and in which
    # language, and the status.
    def test_says_why_and_waits_where_it_cannot_show_the_headings(self):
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
    def test_watches_the_sort_and_waits_where_it_cannot_draw(self):
        variables = {"LANG": "C.UTF-8", "LOCPATH": self.suite.locale("C.UTF-8"), "TERM": "xterm"}
        command = [self.suite.launcher(), "--watch"]
        terminal = Terminal(self.suite.work, dict(variables, PATH="/usr/bin:/bin"), command)
        self.addCleanup(terminal.close)
        screen = terminal.wait_for(lambda s: any(line.startswith("as given") for line in s))
        terminal.press("q")
        self.assertEqual(terminal.wait_for_end(), 0, f"the screen: {screen}")
        terminal, screen = self.run_to_the_prompt(dict(variables, TERM="dumb"), ENGLISH_PROMPT,
                                                  command)
        self.assertIn("--steps", screen[0])
        self.assertEqual(self.press_a_key(terminal, ENGLISH_PROMPT), 2)

    # As GNU programs choose: LANGUAGE's list, unless the messages' locale is C; that locale by
    # LC_ALL, LC_MESSAGES, LANG, the first that is set.
    def test_chooses_the_readers_language_as_gnu_programs_do(self):
        locpath = self.suite.locale("zh_TW.UTF-8")
        self.suite.locale("C.UTF-8")
        cases = [
            ({"LANG": "zh_TW.UTF-8", "LANGUAGE": "en"}, ENGLISH_PROMPT),
            ({"LANG": "zh_TW.UTF-8", "LANGUAGE": "fr:zh_TW:en"}, CHINESE_PROMPT),
            # English, with or without its territory, before the catalog's language.
            ({"LANG": "zh_TW.UTF-8", "LANGUAGE": "en:zh_TW"}, ENGLISH_PROMPT),
            ({"LANG": "zh_TW.UTF-8", "LANGUAGE": "en_GB:zh_TW"}, ENGLISH_PROMPT),
            ({"LANG": "C.UTF-8", "LANGUAGE": "zh_TW"}, ENGLISH_PROMPT),
            ({"LANG": "C.UTF-8", "LC_MESSAGES": "zh_TW.UTF-8"}, CHINESE_PROMPT),
            ({"LANG": "zh_TW.UTF-8", "LC_MESSAGES": "C.UTF-8"}, ENGLISH_PROMPT),
            ({"LC_ALL": "zh_TW.UTF-8", "LC_MESSAGES": "C.UTF-8"}, CHINESE_PROMPT),
        ]
        for variables, prompt in cases:
            with self.subTest(**variables):
                terminal, _ = self.run_to_the_prompt(dict(variables, LOCPATH=locpath), prompt)
                self.assertEqual(self.press_a_key(terminal, prompt), 0)

    def test_menu_entry_is_valid_and_starts_the_launcher_in_a_terminal(self):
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


def cases():
    return sorted(name[len("test_"):] for name in dir(RunSortdemo) if name.startswith("test_"))


def camel(case):
    return "".join(word.capitalize() for word in case.split("_")).replace("Utf8", "UTF8")


if __name__ == "__main__":
    if sys.argv[1:] == ["--list"]:
        print(";".join(camel(case) for case in cases()))
        sys.exit(0)
    RunSortdemo.suite = Suite(sys.argv[1], sys.argv[2])
    chosen = sys.argv[3:] or [camel(case) for case in cases()]
    names = [f"RunSortdemo.test_{case}" for case in cases() if camel(case) in chosen]
    try:
        result = unittest.TextTestRunner(verbosity=2).run(
            unittest.defaultTestLoader.loadTestsFromNames(names, sys.modules[__name__]))
    finally:
        shutil.rmtree(RunSortdemo.suite.work, ignore_errors=True)
    sys.exit(0 if result.wasSuccessful() and names else 1)
