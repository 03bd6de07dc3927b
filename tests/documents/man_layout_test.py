#!/usr/bin/env python3
"""Holds the manual pages, as man shows them on a terminal of 80 columns, to how a reader reads
them: no word or path hyphenated across two lines, no gap after full-width punctuation or
between two Chinese characters (what a line break of the source or a justified line leaves in
Chinese), and no number torn from the measure word after it (「30」/「個數字」).

  man_layout_test.py PACKAGING_DIR [CASE...]
  man_layout_test.py --list

Each page of PACKAGING_DIR and of its zh_TW/ is a case; so is the check itself on pages planted
with each fault, which it must refuse, and on a sound one, which it must pass. The pages are
rendered by man-db's man, as Debian's users see them (MANWIDTH=80).
"""
import os
import re
import subprocess
import tempfile
import unittest

from listed_cases import arguments_and_cases, run_cases  # harness/, on PYTHONPATH

WAIT = 60  # seconds for man to render a page: a hang check, not a timing
PAGES = ["sortdemo.1", "sortdemo-passes.1", "run-sortdemo.1"]
# Full-width punctuation, after which Chinese sets no space: the gap is a seam.
FULL_WIDTH_PUNCTUATION = "，。、；：？！「」『』（）《》〈〉【】〔〕"
HAN = "\u4e00-\u9fff"


def rendered(page):
    """The page's lines as man writes them for a terminal of 80 columns, with no formatting."""
    environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C.UTF-8",
                   "MANWIDTH": "80", "MANPAGER": "cat", "PAGER": "cat",
                   "HOME": tempfile.gettempdir()}
    run = subprocess.run(["man", "-l", page], env=environment, capture_output=True, text=True,
                         timeout=WAIT)
    if run.returncode != 0 or run.stderr:
        raise AssertionError(f"man -l {page}: {run.returncode}: {run.stderr}")
    return run.stdout.expandtabs().split("\n")


def faults(lines):
    """[(line number, what is wrong, the line)] of a rendered page."""
    found = []
    # A mark cited between spaces (the separators' list of the English page) is no seam.
    gap = re.compile(f"(?<!\\s)[{re.escape(FULL_WIDTH_PUNCTUATION)}] +(?=\\S)")
    between_han = re.compile(f"[{HAN}] +[{HAN}]")
    for number, line in enumerate(lines, 1):
        following = lines[number].strip() if number < len(lines) else ""
        text = line.rstrip()
        if re.search(r"\w[-\u2010\u00ad]$", text) and re.match(r"\w", following):
            found.append((number, "a word hyphenated across two lines", line))
        if gap.search(text.strip()):
            found.append((number, "a gap after full-width punctuation", line))
        if between_han.search(text):
            found.append((number, "a space between two Chinese characters", line))
        if re.search(r"(?:^|\s)[-+]?\d+$", text) and re.match(f"[{HAN}]", following):
            found.append((number, "a number torn from the word after it", line))
    return found


def refusals(page):
    return [f"{page}: line {number} as shown: {what}: {line.strip()}"
            for number, what, line in faults(rendered(page))]


class ManLayout(unittest.TestCase):
    packaging = None

    def assert_laid_out(self, page):
        self.assertEqual(refusals(os.path.join(self.packaging, page)), [])

    def plant(self, source):
        """The page whose source is SOURCE, in a temporary file, and its refusals."""
        with tempfile.TemporaryDirectory(prefix="sortdemo-man-layout-") as folder:
            path = os.path.join(folder, "planted.1")
            with open(path, "w", encoding="utf-8") as f:
                f.write('.TH PLANTED 1 2026-12-21 "sortdemo 1.0" "使用者命令"\n.mso zh.tmac\n'
                        ".nh\n.ad l\n.SH 名稱\nplanted \\- 種下的說明頁\n.SH 描述\n" + source)
            return [what for _, what, _ in faults(rendered(path))]

    def assert_refused(self, source, fault):
        self.assertIn(fault, self.plant(source))


# A case for each page, named for it.
for _folder, _language in (("", "English"), ("zh_TW", "Chinese")):
    for _page in PAGES:
        def _case(self, page=os.path.join(_folder, _page)):
            self.assert_laid_out(page)
        setattr(ManLayout, f"test_{_language}.{_page[:-2]}", _case)


def _planted(source, fault):
    def case(self):
        self.assert_refused(source, fault)
    return case


# Each fault, planted where it falls at the end of a line of 80 columns.
ManLayout.test_CheckRefusesAHyphenatedWord = _planted(
    "Debian 12's luit reads Big5 only beside the package called xfonts-encodings, which it\n"
    "needs.\n",
    "a word hyphenated across two lines")
ManLayout.test_CheckRefusesAnAutomaticallyHyphenatedWord = _planted(
    ".hy\nDebian 12's luit reads Big5 only beside the package of the interchangeability of\n"
    "fonts.\n",
    "a word hyphenated across two lines")
ManLayout.test_CheckRefusesAGapAfterFullWidthPunctuation = _planted(
    "排好給它的整數，\n並在標準輸出寫出每一輪的表。\n", "a gap after full-width punctuation")
ManLayout.test_CheckRefusesASpaceBetweenChineseCharacters = _planted(
    "排好給它的整數\n並在標準輸出寫出每一輪的表。\n", "a space between two Chinese characters")
ManLayout.test_CheckRefusesANumberTornFromItsMeasureWord = _planted(
    "一輪一輪地顯示 sortdemo 的氣泡排序怎麼排好一串數字：從數列裡排好，從 2 到 30 個數字。\n",
    "a number torn from the word after it")
ManLayout.test_CheckPassesASoundPage = lambda self: self.assertEqual(self.plant(
    "一輪一輪地顯示 sortdemo 的氣泡排序怎麼排好一串數字：從 2 到\\~30\\~個數字，\\c\n"
    "並在標準輸出寫出 \\%xfonts-encodings 和\n.I \\%../libexec/sortdemo\n的表。\n"), [])


if __name__ == "__main__":
    (ManLayout.packaging,), cases = arguments_and_cases(ManLayout, 1)
    run_cases(ManLayout, cases)
