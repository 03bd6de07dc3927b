#!/usr/bin/python3
"""Holds each document's picture of `sortdemo-passes --watch 56 2 9 4 1` after six presses of
Space to the screen the program draws then, at a pseudo-terminal of 80 x 24 (harness's
terminal, on Debian's python3-pexpect and python3-pyte): README.md's in English,
README.zh-TW.md's and README.txt's (which on Windows shows the Chinese screen) in zh_TW.UTF-8.
The Windows console is drawn from the same layout as the terminal, so the Linux program's screen
stands for both.

  watch_pictures_test.py PROGRAM SOURCE_DIR [CASE...]
  watch_pictures_test.py --list
"""
import os
import subprocess
import tempfile
import unittest

from listed_cases import arguments_and_cases, run_cases  # harness/, on PYTHONPATH
from terminal import Terminal  # harness, on PYTHONPATH: Debian's pexpect and pyte

COMMAND = "sortdemo-passes --watch 56 2 9 4 1"
PRESSES = 6
# Each document with its pictures: the language the screen is drawn in, how a picture is
# set apart in it (a Markdown fence, or README.txt's indent of four spaces), and how many it
# shows (README.txt one in each language's half).
DOCUMENTS = {
    "README.md": ("en", "fence", 1),
    "README.zh-TW.md": ("zh_TW", "fence", 1),
    "packaging/windows/README.txt": ("zh_TW", "indent", 2),
}


def pictures(text, form):
    """The pictures of the text: each sample set apart right after a paragraph that names
    COMMAND, as its lines, blank ones at either end left out."""
    lines = text.splitlines()
    found = []
    for number, line in enumerate(lines):
        if COMMAND not in line:
            continue
        at = number + 1
        while at < len(lines) and lines[at].strip() and not lines[at].startswith(("```", "    ")):
            at += 1  # the rest of the paragraph
        while at < len(lines) and not lines[at].strip():
            at += 1
        picture = []
        if form == "fence" and at < len(lines) and lines[at].startswith("```"):
            at += 1
            while at < len(lines) and not lines[at].startswith("```"):
                picture.append(lines[at])
                at += 1
        elif form == "indent":
            while at < len(lines) and (lines[at].startswith("    ") or not lines[at].strip()):
                picture.append(lines[at][4:])
                at += 1
        while picture and not picture[-1].strip():
            picture.pop()
        if picture:
            found.append([line.rstrip() for line in picture])
    return found


def screen_after_presses(program, language, locales):
    """The screen's lines once Space was pressed PRESSES times; the run then ends with q."""
    environment = {"PATH": "/usr/bin:/bin", "TERM": "xterm", "LOCPATH": locales}
    if language == "en":
        environment["LANG"] = "C.UTF-8"
    else:
        environment.update(LANG="zh_TW.UTF-8", LANGUAGE="zh_TW")
    terminal = Terminal([program, "--watch", *COMMAND.split()[2:]], env=environment)
    try:
        for presses in range(PRESSES + 1):
            if presses:
                terminal.send(" ")
            # The totals line counts the comparisons made, one a press.
            terminal.pump(terminal.shows(rf"^(total|合計) +(比較 )?{presses} (comparisons?|次)"),
                          f"the screen after {presses} presses")
        return [line.rstrip() for line in terminal.screen.display]
    finally:
        terminal.send("q")
        terminal.close()


def faults(text, form, count, screen):
    """What is wrong with the text's pictures against the screen: fewer or more than COUNT, or
    one that is not the screen's top, line by line."""
    found = pictures(text, form)
    if len(found) != count:
        return [f"{len(found)} pictures after naming {COMMAND}, where there must be {count}"]
    return [f"picture {number + 1} is not the screen's top:\n" + "\n".join(picture)
            for number, picture in enumerate(found) if picture != screen[:len(picture)]]


class WatchPictures(unittest.TestCase):
    program = source = locales = None

    @classmethod
    def setUpClass(cls):
        folder = tempfile.TemporaryDirectory()
        cls.addClassCleanup(folder.cleanup)
        subprocess.run(["localedef", "-i", "zh_TW", "-f", "UTF-8",
                        os.path.join(folder.name, "zh_TW.UTF-8")], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cls.locales = folder.name

    def check(self, document):
        language, form, count = DOCUMENTS[document]
        with open(os.path.join(self.source, document), encoding="utf-8-sig") as f:
            text = f.read()
        self.assertEqual(faults(text, form, count,
                                screen_after_presses(self.program, language, self.locales)), [],
                         document)

    def test_ReadmeShowsTheScreenInEnglish(self):
        self.check("README.md")

    def test_ChineseReadmeShowsTheScreenInChinese(self):
        self.check("README.zh-TW.md")

    def test_WindowsReadmeShowsTheChineseScreenInBothLanguages(self):
        self.check("packaging/windows/README.txt")

    # The check on planted documents: a picture with a mark one cell off, with the settled part
    # moved, of the step before, and a paragraph that names the command with no picture after it;
    # and a sound one.
    def test_CheckRefusesEachPlantedPicture(self):
        screen = screen_after_presses(self.program, "en", self.locales)
        sound = ("After six presses of Space, " + COMMAND + " shows:\n\n"
                 "    pass 2     2   4   9   1 |56\n                  ^^  ^^\n\nNext.\n")
        self.assertEqual(faults(sound, "indent", 1, screen), [])
        for planted, form, why in (
                (sound.replace("^^  ^^", "^^   ^^"), "indent", "a mark one cell off"),
                (sound.replace("|56", "| 56"), "indent", "the settled part moved"),
                ("Here is " + COMMAND + ":\n\n```text\npass 2     2   9   4   1 |56\n```\n",
                 "fence", "the step before"),
                ("Here is " + COMMAND + ".\n\nNo picture.\n", "fence", "no picture")):
            self.assertNotEqual(faults(planted, form, 1, screen), [], why)


if __name__ == "__main__":
    (WatchPictures.program, WatchPictures.source), cases = arguments_and_cases(WatchPictures, 2)
    run_cases(WatchPictures, cases)
