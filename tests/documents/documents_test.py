#!/usr/bin/env python3
"""Holds the documents users read to the programs: each sample run is one its platform draws in
the second it names, each walkthrough of the sort is of it, each package name carries the
project's version, and the facts readers act on (a command to type, a file to open, a count, a
status) hold; and tries each check that could pass whatever the documents say on documents
planted with the fault it is for, which it must refuse.

  documents_test.py SOURCE_DIR VERSION SORTDEMO SORTDEMO_PASSES [CASE...]
  documents_test.py --list

What the documents are held to is what the built programs SORTDEMO and SORTDEMO_PASSES do (their
headings, how many values a run draws, how they are sorted, how many numbers are taken), and
the fixtures of tests/fixtures, never a copy of the program's source.
"""
import calendar
import ctypes
import os
import re
import subprocess
import tempfile
import unittest
from functools import lru_cache

from listed_cases import arguments_and_cases, run_cases  # harness/, on PYTHONPATH

WAIT = 60  # seconds for a program to run: a hang check, not a timing


class Project:
    """Where the documents are, and the programs and version they are held to."""
    source = None
    version = None
    sortdemo = None
    passes = None


def path_of(name, root=None):
    return os.path.join(root or Project.source, name)


def byte_lines(path):
    """The lines of the file, as bytes, without their line ends (the last one may have none)."""
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    return lines[:-1] if lines and lines[-1] == b"" else lines


def lines_of(path, encoding="utf-8"):
    return [line.decode(encoding) for line in byte_lines(path)]


def program_output(arguments):
    """What the program writes on standard output, given nothing on standard input, in English."""
    environment = {key: value for key, value in os.environ.items()
                   if not key.startswith("LC_") and key not in ("LANG", "LANGUAGE")}
    environment["LC_ALL"] = "C.UTF-8"
    return subprocess.run(arguments, stdin=subprocess.DEVNULL, capture_output=True,
                          env=environment, timeout=WAIT)


@lru_cache(maxsize=None)
def sortdemo_run():
    """sortdemo's four lines, in the UTF-8 the documents are written in."""
    lines = program_output([Project.sortdemo]).stdout.decode("big5").split("\n")
    if len(lines) < 4:
        raise AssertionError(f"{Project.sortdemo} did not write its four lines")
    return lines[:4]


def headings():
    """The two headings the program writes (lines 1 and 3 of a run): every place that shows them
    is checked against the program itself, the contract's fixture included, so that a heading
    changed in the source names each stale place."""
    run = sortdemo_run()
    return [run[0], run[2]]


@lru_cache(maxsize=None)
def value_count():
    """How many values a run of sortdemo draws and sorts."""
    return len(sortdemo_run()[1].split())


def sorted_by_program(values):
    """The values as sortdemo-passes leaves them after its last pass."""
    run = program_output([Project.passes, "--", *map(str, values)])
    passes = [line for line in run.stdout.decode().split("\n") if line.startswith("pass ")]
    if run.returncode != 0 or not passes:
        raise AssertionError(f"{Project.passes} {values}: {run.returncode}: {run.stderr}")
    return [int(word) for word in passes[-1].replace("|", " ").split()[2:2 + len(values)]]


@lru_cache(maxsize=None)
def numbers_taken():
    """The fewest and the most numbers sortdemo-passes sorts, as it takes them or refuses."""
    taken = [count for count in range(1, 65)
             if program_output([Project.passes, *["1"] * count]).returncode == 0]
    if not taken:
        raise AssertionError(f"{Project.passes} takes no count of numbers from 1 to 64")
    return taken[0], taken[-1]


# The ten values of a line that holds nothing else (but indentation and trailing spaces).
TEN_VALUES = re.compile(r"\s*((?:(?:[1-9][0-9]?|100) +){9}(?:[1-9][0-9]?|100)) *", re.ASCII)
WALKTHROUGH_COMMAND = re.compile(r"(?:^|[ >])sortdemo-passes((?: -?[0-9]+){10})")
# A second a document says a sample run started in, as the reader's clock showed it: in UTC,
# "2026-12-20 03:28:59 UTC", or in a time zone ahead of it, "2026-12-20 11:28:59（UTC+8）".
STAMP = re.compile(r"([0-9]{4})-([0-9]{2})-([0-9]{2}) ([0-9]{2}):([0-9]{2}):([0-9]{2})"
                   r"(?: |（| \()UTC([+-][0-9]{1,2})?")


def drawn_by_glibc(second):
    """The values a run started in `second` draws with glibc, which the Linux programs link
    statically: glibc's own rand, seeded the same way."""
    libc = ctypes.CDLL("libc.so.6")
    libc.srand(ctypes.c_uint(second & 0xFFFFFFFF))
    return [libc.rand() % 100 + 1 for _ in range(value_count())]


def drawn_by_msvcrt(second):
    """The values a run started in `second` draws on Windows, with msvcrt.dll's rand: a linear
    congruential generator whose state is the seed, each call giving bits 16 to 30 of the next
    state."""
    state = second & 0xFFFFFFFF
    values = []
    for _ in range(value_count()):
        state = (state * 214013 + 2531011) & 0xFFFFFFFF
        values.append((state >> 16 & 0x7FFF) % 100 + 1)
    return values


def stamps_in(lines):
    """[(the second, as UTC, hours ahead of UTC)] of each time the lines name, in order."""
    stamps = []
    for line in lines:
        for match in STAMP.finditer(line):
            ahead = int(match[7]) if match[7] else 0
            clock = tuple(int(match[number]) for number in range(1, 7))
            stamps.append((calendar.timegm(clock) - ahead * 3600, ahead))
    return stamps


def zone_named(hours_ahead_of_utc):
    return "UTC" if hours_ahead_of_utc == 0 else f"UTC{hours_ahead_of_utc:+d}"


# Each document with sample runs: how its platform draws, how many samples it shows (the zip's
# README shows its run, and walks through it, in each language), and the zones each sample names
# its second in, in order, the reader's own time first: Taiwan's teachers read the zip's README
# by their own clock, with UTC beside it.
SAMPLE_RUNS = {
    "README.md": (drawn_by_glibc, 1, [0]),
    "packaging/windows/README.txt": (drawn_by_msvcrt, 2, [8, 0]),
}


def sample_run_refusals(name, root=None):
    """Each document's sample run is one its platform's program gives: the values its runtime's
    rand draws for the second the document names, then those values sorted. The walkthroughs
    themselves are sortdemo-passes' output, as the documents' runner and the Windows tests check;
    here, that each is of its document's sample run, as the text says."""
    drawn_in, samples, zones = SAMPLE_RUNS[name]
    lines = lines_of(path_of(name, root))
    # A sample run: its first line of ten values is the drawn list, the next one the sorted.
    listed = [[int(value) for value in match[1].split()]
              for match in map(TEN_VALUES.fullmatch, lines) if match]
    walked_through = [[int(value) for value in match[1].split()]
                      for match in map(WALKTHROUGH_COMMAND.search, lines) if match]
    if len(listed) != 2 * samples:
        return [f"{name}: not {samples} sample runs"]
    stamps = stamps_in(lines)
    named_as = " ".join(map(zone_named, zones))
    if len(stamps) != samples * len(zones):
        return [f"{name}: a sample run without the second it started in, as YYYY-MM-DD HH:MM:SS"
                f" in {named_as}"]
    refusals = []
    for sample in range(samples):
        run = f"{name}: sample run {sample + 1}:"
        second = stamps[sample * len(zones)][0]
        for zone, (named, ahead) in zip(zones, stamps[sample * len(zones):]):
            if ahead != zone:
                refusals.append(f"{run} the sample's second is named in {zone_named(ahead)}, not"
                                f" in {named_as}, in that order")
            if named != second:
                refusals.append(f"{run} the sample's second in {zone_named(ahead)} is another")
        drawn = listed[2 * sample]
        if drawn != drawn_in(second):
            refusals.append(f"{run} not what this platform's rand draws in the second named")
        if listed[2 * sample + 1] != sorted_by_program(drawn):
            refusals.append(f"{run} the sample's second listing is not its first sorted")
    if walked_through != [listed[0]] * samples:
        refusals.append(f"{name}: the walkthroughs {walked_through} are not of the sample run")
    return refusals


# Notepad wraps a long line where the window ends, and a handout pasted from it does too, so a
# line break of the Chinese part shows in the middle of the text; in Markdown shown as HTML, a
# line break becomes a space, which Chinese never puts between two characters. Each must fall
# where a Chinese reader pauses, after punctuation that may close a line and before none that
# may not open one. A paragraph's last line may end as it likes: a paragraph ends at a blank
# line, at a heading (its underline, or Markdown's #), before a list item and before a sample
# (indented by four, or Markdown's fenced block or table), whose lines stay as typed.
MAY_CLOSE = ("，", "。", "、", "；", "：", "？", "！", "」", "）", "』")
MAY_NOT_OPEN = MAY_CLOSE + ("……",)
LIST_ITEM = re.compile(r" *(?:- |[0-9]+\. ).*")


def torn_chinese_lines(path, last, markdown):
    """Each line of `path`, before the first that is `last` (all, where it is empty or none is),
    that breaks where a sentence runs on, as "PATH:NUMBER: LINE"."""
    lines = lines_of(path)
    end_of_part = lines.index(last) if last and last in lines else len(lines)
    # Whether each line is a paragraph's text: not blank, not an underline, not a sample.
    text = []
    in_fence = False
    for line in lines:
        content = line.lstrip(" ")
        indent = len(line) - len(content)
        fence = markdown and content.startswith("```")
        in_fence = in_fence != fence
        text.append(content != "" and indent < 4 and not fence and not in_fence
                    and line.strip("-=") != ""
                    and not (markdown and content[0] in "#|"))
    torn = []
    for number in range(min(len(lines), end_of_part) - 1):
        line, following = lines[number], lines[number + 1]
        if not text[number] or not text[number + 1] or LIST_ITEM.fullmatch(following):
            continue
        if not line.rstrip(" ").endswith(MAY_CLOSE) or following.lstrip(" ").startswith(
                MAY_NOT_OPEN):
            torn.append(f"{path}:{number + 1}: {line}")
    return torn


# The Chinese documents whose line breaks are held to it: each with the line its Chinese part
# ends before (none: all of it), and whether it is Markdown.
CHINESE_TEXTS = {
    "README.zh-TW.md": ("", True),
    "packaging/windows/README.txt": ("English", False),
}


def chinese_line_refusals(name, root=None):
    last, markdown = CHINESE_TEXTS[name]
    path = path_of(name, root)
    if not lines_of(path):
        return [f"cannot read {path}"]
    return [f"breaks where a Chinese sentence runs on, not at punctuation: {line}"
            for line in torn_chinese_lines(path, last, markdown)]


def quoted(text, opening, closing):
    """What stands between `opening` and `closing` in `text`, each time."""
    found = []
    at = text.find(opening)
    while at != -1:
        end = text.find(closing, at + len(opening))
        if end == -1:
            break
        found.append(text[at + len(opening):end])
        at = text.find(opening, end + len(closing))
    return found


def windows_words_refusals(readme, words):
    """A teacher looks for the windows, tabs and buttons README.txt names by the words Windows
    shows: each of the fixture's words is quoted in its language's part, and every word quoted
    there that is not the program's own is one of them, in either language (what an English
    Windows shows, quoted in the Chinese, say). A word with no Chinese side is the English part's
    alone. Quotes may wrap: Chinese lines join with nothing between them, English ones with a
    space. Samples and commands, indented by four, are left out."""
    chinese_words = []
    english_words = []
    for line in lines_of(words):
        if line.startswith("#") or "\t" not in line:
            continue
        chinese, english = line.split("\t", 1)
        if chinese:
            chinese_words.append(chinese)
        english_words.append(english)
    if not chinese_words:
        return [f"no words in {words}"]
    either = chinese_words + english_words
    parts = {"Chinese": "", "English": ""}
    in_english = False
    for line in lines_of(readme):
        in_english = in_english or line == "English"
        content = line.lstrip(" ")
        if content == "" or len(line) - len(content) >= 4:
            continue  # a sample's quotes are cmd's
        if in_english:
            parts["English"] += " " + content
        else:
            parts["Chinese"] += content
    refusals = []
    for part, opening, closing, part_words, the_programs_own in (
            ("Chinese", "「", "」", chinese_words, headings() + ["|"]),  # the walkthrough's bar
            ("English", '"', '"', english_words,
             ["before sorting...", "after sorting from small to large..."])):
        where = f"{readme}, the {part} part, against {words}:"
        found = quoted(parts[part], opening, closing)
        for word in found:
            if word not in either and word not in the_programs_own:
                refusals.append(f"{where} {opening}{word}{closing} is no word of Windows' listed")
        for word in part_words:
            if word not in found:
                refusals.append(f"{where} {opening}{word}{closing} is never named")
    return refusals


def man_section(path, name):
    """The lines of the section NAME of the man page at `path`, up to the next section."""
    lines = lines_of(path)
    if f".SH {name}" not in lines:
        return []
    section = []
    for line in lines[lines.index(f".SH {name}") + 1:]:
        if line.startswith(".SH "):
            break
        section.append(line)
    return section


OPTION = re.compile(r"(?:^|[^A-Za-z0-9_\\])(\\-(?:\\-)?[A-Za-z][A-Za-z0-9]*)")
FILE = re.compile(r"(?:^|[^A-Za-z0-9_.\\])((?:/[A-Za-z0-9_.]+)+)")
KINDS = ("option", "exit status", "variable", "file")


def named_in(path):
    """What a page's reader acts on, by kind: the options and the files it names anywhere, and
    the tags of its exit statuses' and environment's items, whatever its headings' language;
    each with the line that first names it."""
    lines = lines_of(path)
    named = {kind: {} for kind in KINDS}
    for number, line in enumerate(lines, 1):
        if line.startswith('.\\"'):
            continue  # a comment
        for kind, pattern in (("option", OPTION), ("file", FILE)):
            for found in pattern.finditer(line):
                named[kind].setdefault(found[1], number)
    for kind, section_headings in (("exit status", ("EXIT STATUS", "結束狀態")),
                                   ("variable", ("ENVIRONMENT", "環境"))):
        inside = False
        for number, line in enumerate(lines[:-1], 1):
            if line.startswith(".SH "):
                inside = line[4:] in section_headings
            elif inside and line == ".TP":
                named[kind].setdefault(lines[number], number + 1)
    return named


# The Chinese words of the English pages' placeholders, each on the Chinese --help's usage.
PLACEHOLDERS = {"number": "數字", "command": "命令"}


def translation_refusals(english, chinese):
    """A page of packaging/zh_TW is the page of the same name translated: it names the same
    options, exit statuses, variables and files as the English one, no more and no fewer, and
    has its synopsis, with the placeholders in Chinese."""
    refusals = []
    synopsis = man_section(english, "SYNOPSIS")
    for number, line in enumerate(synopsis):
        for word, chinese_word in PLACEHOLDERS.items():
            if line.startswith(f".I {word}"):
                synopsis[number] = f".I {chinese_word}{line[3 + len(word):]}"
    if man_section(chinese, "總覽") != synopsis:
        refusals.append(f"{chinese}: the synopsis is not {synopsis}")
    in_english = named_in(english)
    in_chinese = named_in(chinese)
    if not in_english["exit status"]:
        refusals.append(f"{english} names no exit status")
    for kind in KINDS:
        for one, other, path, other_path in ((in_english, in_chinese, english, chinese),
                                             (in_chinese, in_english, chinese, english)):
            for word, line in one[kind].items():
                if word not in other[kind]:
                    refusals.append(f"{path}:{line}: the {kind} {word} is not named in"
                                    f" {other_path}")
    return refusals


def is_chinese(character):
    return "\u4000" <= character <= "\u9fff"


class Documents(unittest.TestCase):
    maxDiff = None

    def refuses_once(self, refusals, refusal):
        """Of a check on a planted document: REFUSAL is said in its one refusal, or, where it is
        None, nothing is refused."""
        if refusal is None:
            self.assertEqual(refusals, [])
        else:
            self.assertEqual(len(refusals), 1, refusals)
            self.assertIn(refusal, refusals[0])

    def test_WalkThroughTheSortOfTheirSampleRun(self):
        for name in SAMPLE_RUNS:
            self.assertEqual(sample_run_refusals(name), [])

    def test_SampleRunCheckRefusesATaiwanTimeThatIsNotTheUtcBesideIt(self):
        """The check on a README.txt of its own, in its shape: each sample names its second in
        Taiwan's time and in UTC beside it, and one whose two times are not the same second, in
        either sample, must be refused for that alone; the one whose times agree must pass."""
        shape = ("\ufeffsortdemo 1.0：氣泡排序示範\n======\n\n"
                 "這一次是在臺灣時間 2026-12-20 11:29:07（UTC+8）那一秒啟動的，\n"
                 "也就是 {} UTC：\n\n    排序前...\n{}\n\n"
                 "English\n=======\n\nThis one started in the second 2026-12-20 11:29:07"
                 " (UTC+8),\nTaiwan's time, which is {} UTC:\n\n{}\n")
        # What msvcrt's rand draws in the second 2026-12-20 03:29:07 UTC, sorted, and walked.
        sample = ("    25 39 56 2 25 24 51 46 38 31 \n    2 24 25 25 31 38 39 46 51 56 \n\n"
                  "    sortdemo-passes 25 39 56 2 25 24 51 46 38 31")
        same, other, taken_for_utc = ("2026-12-20 03:29:07", "2026-12-20 03:29:08",
                                      "2026-12-20 11:29:07")
        for planted, times, refusal in (
                ("nothing", (same, same), None),
                ("a UTC a second off in the Chinese", (other, same), "sample run 1:"),
                ("Taiwan's clock given as UTC in the English", (same, taken_for_utc),
                 "sample run 2:")):
            with self.subTest(planted=planted), tempfile.TemporaryDirectory() as root:
                name = "packaging/windows/README.txt"
                os.makedirs(os.path.dirname(path_of(name, root)))
                with open(path_of(name, root), "w", encoding="utf-8") as f:
                    f.write(shape.format(times[0], sample, times[1], sample))
                refusals = sample_run_refusals(name, root)
                if refusal is None:
                    self.assertEqual(refusals, [])
                else:
                    self.assertEqual(refusals, [f"{name}: {refusal} the sample's second in UTC"
                                                " is another"])

    def test_Readme__NamesThePackagesWithTheProjectsVersion(self):
        versioned_name = re.compile(r"sortdemo[-_ ]([0-9]+(?:\.[0-9]+)+)")
        wrong = []
        for name in ("README.md", "packaging/windows/README.txt", "packaging/sortdemo.1",
                     "packaging/sortdemo-passes.1", "packaging/run-sortdemo.1",
                     "README.zh-TW.md", "packaging/zh_TW/sortdemo.1",
                     "packaging/zh_TW/run-sortdemo.1"):
            for number, line in enumerate(lines_of(path_of(name)), 1):
                if any(found[1] != Project.version for found in versioned_name.finditer(line)):
                    wrong.append(f"{name}:{number}: {line}")
        self.assertEqual(wrong, [], f"these lines name another version than {Project.version}")

    def test_WindowsReadme__OpensInNotepadAsWritten(self):
        """Windows users open the zip's README in Notepad: it says it is UTF-8 with a byte order
        mark (Notepad before Windows 10 1903 would take it for the ANSI code page), and it shows
        the headings as the console on code page 950 shows them. That its lines fit a window of
        80 columns is held, as every file's width is, by its max_line_length in .editorconfig."""
        lines = byte_lines(path_of("packaging/windows/README.txt"))
        self.assertTrue(lines, "cannot read README.txt")
        self.assertEqual(lines[0][:3], b"\xef\xbb\xbf", "no byte order mark")
        self.assertEqual([number for number, line in enumerate(lines, 1) if b"\r" in line], [],
                         "these lines end in CR LF here; the build writes those")
        text = b"\n".join(lines).decode()
        self.assertEqual([heading for heading in headings() if heading not in text], [],
                         "these headings are not shown (tests/fixtures/headings.big5)")

    def test_WindowsReadme__BreaksChineseLinesOnlyAtPunctuation(self):
        self.assertEqual(chinese_line_refusals("packaging/windows/README.txt"), [])

    def test_ChineseReadme__BreaksLinesOnlyAtPunctuation(self):
        self.assertEqual(chinese_line_refusals("README.zh-TW.md"), [])

    def test_ChineseReadme__LineBreakCheckRefusesEachPlantedBreak(self):
        """The check on documents of its own, each planted with one break where a sentence runs
        on, which it must name, and on sound ones, whose samples, headings and lists it must
        leave alone."""
        sound_markdown = ("# 標題\n\n第一句，\n第二句。\n\n- 項目一；\n  還是項目一。\n- 項目二\n\n"
                          "```sh\nsortdemo 中文\n參數\n```\n\n| 表格 |\n| 一格 |\n")
        sound_text = ("標題\n----\n\n第一句，\n第二句。\n\n    範例 中文\n    參數\n\n"
                      "English\nan English line\nruns on\n")
        for planted, text, markdown, named in (
                ("nothing, in Markdown", sound_markdown, True, None),
                ("nothing, in README.txt's shape", sound_text, False, None),
                ("a join between two characters", "正體\n中文的說明。\n", True, ":1: 正體"),
                ("a join after a word", "老師也可以輸入 `run-sortdemo`\n效果和選單一樣。\n", True,
                 ":1: 老師"),
                ("a line opening with a closing mark", "他說「好。\n」第二句。\n", True,
                 ":1: 他說"),
                ("a join in a list item", "- 沒有安裝 luit\n  請安裝它。\n", True, ":1: - 沒有"),
                ("a join in README.txt's shape", "標題\n----\n\n正體\n中文。\nEnglish\n", False,
                 ":4: 正體")):
            with self.subTest(planted=planted), tempfile.TemporaryDirectory() as folder:
                document = os.path.join(folder, "planted")
                with open(document, "w", encoding="utf-8") as f:
                    f.write(text)
                torn = torn_chinese_lines(document, "English", markdown)
                if named is None:
                    self.assertEqual(torn, [])
                else:
                    self.assertEqual(len(torn), 1, torn)
                    self.assertTrue(torn[0].startswith(document + named), torn)

    def test_ChineseReadme__LineBreakCheckRefusesEachDocumentTornBetweenTwoCharacters(self):
        """Each document, as the check reads it (README.txt's Chinese part before its English,
        README.zh-TW.md whole, as Markdown), planted in its own shape with a line broken between
        two Chinese characters, not at punctuation: the check must name that line alone, and
        pass the document that breaks after punctuation."""
        shapes = {
            "packaging/windows/README.txt":
                "\ufeffsortdemo 1.0：氣泡排序示範 / a bubble sort demonstration\n======\n\n"
                "（後半部是英文說明。English below.）\n\n一、執行\n------\n\n"
                "按兩下 run-sortdemo.cmd，\n程式會{}顯示十個亂數。\n\n    run-sortdemo\n\n"
                "English\n=======\n\nDouble-click run-sortdemo.cmd, and the program\n"
                "shows ten numbers.\n",
            "README.zh-TW.md":
                "# sortdemo\n\n[English](README.md)\n\n## 執行\n\n"
                "在終端機輸入 `sortdemo`，\n程式會{}顯示十個亂數。\n\n```sh\nsortdemo\n```\n",
        }
        for name, shape in shapes.items():
            for planted, torn in (("nothing", None), ("a break between two characters", "排")):
                text = shape.format("，\n" if torn is None else f"{torn}\n")
                with self.subTest(document=name, planted=planted), \
                        tempfile.TemporaryDirectory() as root:
                    os.makedirs(os.path.dirname(path_of(name, root)), exist_ok=True)
                    with open(path_of(name, root), "w", encoding="utf-8") as f:
                        f.write(text)
                    refusals = chinese_line_refusals(name, root)
                    if torn is None:
                        self.assertEqual(refusals, [])
                    else:
                        self.assertEqual(len(refusals), 1, refusals)
                        self.assertTrue(refusals[0].endswith(f": 程式會{torn}"), refusals)

    def test_ShowTheHeadingsAsTheProgramWritesThem(self):
        """Where a reader sees a heading: a run of Chinese characters that ends in "...", the only
        shape the headings have, found in each file that shows them or speaks of them, also where
        a line wraps inside it (Chinese lines wrap with nothing between the two parts). Each must
        be one of the program's, as the fixture holds them; a file meant to show both shows both;
        and the byte count of the floor benchmark's listing is the one its headings give."""
        fixture = "tests/fixtures/headings.big5"
        held = lines_of(path_of(fixture), "big5")
        self.assertEqual(held[:2], headings(),
                         f"{fixture}: the contract's headings are not the program's (src/main.cpp)")
        refusals = []
        for name, shows_both in (("README.md", True), ("packaging/windows/README.txt", True),
                                 ("src/main.cpp", True), ("CONTRIBUTING.md", False),
                                 ("packaging/sortdemo.1", False), ("bench/README.md", False)):
            # The file's text with its wrapped Chinese joined, and the line each character of it
            # stands on.
            text = ""
            line_of = []
            for number, line in enumerate(lines_of(path_of(name)), 1):
                content = line.lstrip(" ")
                if text and content and is_chinese(text[-1]) and is_chinese(content[0]):
                    line = content
                elif number > 1:
                    text += "\n"
                    line_of.append(number - 1)
                text += line
                line_of += [number] * len(line)
            found = []
            dots = text.find("...")
            while dots != -1:
                begin = dots
                while begin > 0 and is_chinese(text[begin - 1]):
                    begin -= 1
                if begin != dots:
                    heading = text[begin:dots + 3]
                    found.append(heading)
                    if heading not in headings():
                        refusals.append(
                            f"{name}:{line_of[begin]}: shows the heading {heading}, which the"
                            f" program does not write: its headings are {' and '.join(headings())},"
                            f" as {fixture} should hold them")
                dots = text.find("...", dots + 1)
            if shows_both:
                refusals += [f"{name} never shows the heading {heading} ({fixture})"
                             for heading in headings() if heading not in found]
        # The floor writes the headings' bytes and the sample's two lines of values, each with its
        # line end; its source and the benchmarks' README say how many bytes that is.
        floor_c = "bench/floor.c"
        listing = sum(len(heading) + 1 for heading in byte_lines(path_of(fixture)))
        for line in lines_of(path_of(floor_c)):
            match = re.search(r'"((?:[0-9]+ ){10})\\n"', line)
            if match:
                listing += len(match[1]) + 1
        for name in (floor_c, "bench/README.md"):
            stated = 0
            for number, line in enumerate(lines_of(path_of(name)), 1):
                match = re.search(r"the same ([0-9]+) bytes", line)
                if match:
                    stated += 1
                    if match[1] != str(listing):
                        refusals.append(f"{name}:{number}: the listing with the headings of"
                                        f" {fixture} is {listing} bytes")
            if stated == 0:
                refusals.append(f"{name} does not say how many bytes the floor writes")
        self.assertEqual(refusals, [])

    def test_StateTheFactsReadersActOn(self):
        """Each line of the document that `picks` finds must match `says` whole, and there is
        one."""
        comparisons = str(value_count() * (value_count() - 1) // 2)
        version = re.escape(Project.version)
        code_page = r"(?!.*chcp\s+(?!950\b)\d).*"  # any other would leave the headings garbled
        facts = (
            ("packaging/windows/README.txt",
             "certutil prints the SHA-256 that the .sha256 file holds", "certutil -hashfile",
             rf"\s*certutil -hashfile sortdemo-{version}-win32\.zip SHA256"),
            ("README.md", "the comparisons of the nine passes", "comparisons make",
             f".*comparisons make {comparisons},.*"),
            ("packaging/windows/README.txt", "the comparisons of the nine passes",
             "comparisons make", f".*comparisons make {comparisons},.*"),
            ("packaging/windows/README.txt", "the comparisons of the nine passes, in Chinese",
             "次，一共", f".*次，一共 {comparisons} 次.*"),
            ("packaging/sortdemo.1", "the shell that PAUSE is handed to", "/bin/",
             r"\.BR /bin/sh ,"),
            ("README.md", "the code page the headings need", r"chcp\s+\d", code_page),
            ("packaging/windows/README.txt", "the code page the headings need", r"chcp\s+\d",
             code_page),
            ("packaging/debian/copyright", "the licence each paragraph names", "^License:",
             "License: Expat"),
            ("packaging/debian/copyright", "the copyright format", "^Format:",
             r"Format: https://www\.debian\.org/doc/packaging-manuals/copyright-format/1\.0/"),
            # What each program does, on Explorer's Details tab: sortdemo draws ten numbers, and
            # sortdemo-passes sorts the 2 to 30 it is given.
            ("src/sortdemo.rc", "how many numbers each program sorts", "#define DESCRIPTION_",
             ".*(ten random numbers|十個亂數|over 2 to 30 integers|排好您輸入的 2 到 30 個整數).*"),
            ("packaging/debian/changelog", "the release this version is for", r"^sortdemo \(",
             rf"sortdemo \({version}\) unstable; urgency=medium"),
        )
        refusals = []
        for name, what, picks, says in facts:
            picked = [line for line in lines_of(path_of(name)) if re.search(picks, line, re.ASCII)]
            refusals += [f"{name}: {what}: {line}" for line in picked
                         if not re.fullmatch(says, line, re.ASCII)]
            if not picked:
                refusals.append(f"{name}: {what}: no line says it")
        self.assertEqual(refusals, [])

    def test_SayHowManyNumbersSortdemoPassesTakes(self):
        """Every place that says how many numbers sortdemo-passes takes says what it takes."""
        count = re.compile(r"\b([0-9]+) (?:to|到) ([0-9]+) ?(?:integers|numbers|個整數|個數)",
                           re.ASCII)
        takes = "{} to {}".format(*numbers_taken())
        refusals = []
        for name in ("README.md", "packaging/windows/README.txt", "packaging/sortdemo-passes.1"):
            said = 0
            for number, line in enumerate(lines_of(path_of(name)), 1):
                for match in count.finditer(line):
                    said += 1
                    if f"{match[1]} to {match[2]}" != takes:
                        refusals.append(f"{name}:{number}: not {takes}: {line}")
            if said == 0:
                refusals.append(f"{name} never says how many numbers sortdemo-passes takes")
        self.assertEqual(refusals, [])

    def test_WindowsReadme__NamesOnlyTheFilesUsersHave(self):
        """A Windows user opens or runs only what the zip holds, or Windows' own command
        interpreter."""
        there = ("run-sortdemo.cmd", "watch-sortdemo.cmd", "sortdemo.exe", "sortdemo-passes.exe",
                 "README.txt", "LICENSE.txt", "cmd.exe")
        file_name = re.compile(r"[\w.-]+\.(cmd|exe|txt)\b", re.ASCII)
        self.assertEqual([f"{found[0]} in: {line}"
                          for line in lines_of(path_of("packaging/windows/README.txt"))
                          for found in file_name.finditer(line) if found[0] not in there], [])

    def test_WindowsReadme__NamesWindowsOwnWords(self):
        self.assertEqual(windows_words_refusals(path_of("packaging/windows/README.txt"),
                                                path_of("tests/fixtures/windows-words.txt")), [])

    def test_WindowsReadme__WordsCheckRefusesAReadmeThatNoLongerNamesAWord(self):
        """The check on a README.txt and a fixture of its own, small: one that no longer names a
        word of the fixture, in either part, must be refused for that word alone."""
        english = 'English\n  In "Properties", click "Unblock".\n  Not "Smart App Control".\n'
        # What an English Windows shows may be quoted in the Chinese too.
        chinese = "在「內容」中，按「解除封鎖」（英文是「Unblock」）。\n"
        for planted, text, refusal in (
                ("nothing", chinese + english, None),
                ("a Chinese word unquoted", "在「內容」中，按解除封鎖。\n" + english,
                 "「解除封鎖」 is never named"),
                ("an English word left out",
                 chinese + 'English\n  In "Properties", click OK.\n  Not "Smart App Control".\n',
                 '"Unblock" is never named'),
                ("a word of the English alone left out",
                 chinese + 'English\n  In "Properties", click "Unblock".\n',
                 '"Smart App Control" is never named'),
                ("a word quoted that Windows does not show",
                 "在「內容」中，按「解除封鎖」或「解除鎖定」。\n" + english,
                 "「解除鎖定」 is no word of Windows' listed")):
            with self.subTest(planted=planted), tempfile.TemporaryDirectory() as folder:
                words = os.path.join(folder, "windows-words.txt")
                readme = os.path.join(folder, "README.txt")
                with open(words, "w", encoding="utf-8") as f:
                    f.write("# A tab, then English.\n內容\tProperties\n解除封鎖\tUnblock\n"
                            "\tSmart App Control\n")
                with open(readme, "w", encoding="utf-8") as f:
                    f.write(text)
                refusals = windows_words_refusals(readme, words)
                self.refuses_once(refusals, refusal)

    def test_DebianCopyright__HoldsTheLicencesText(self):
        """The Debian copyright file's licence text is the project's LICENSE, the Expat one."""
        held = []
        in_licence = False
        for line in lines_of(path_of("packaging/debian/copyright")):
            if line.startswith("License:"):
                in_licence = not held  # the first paragraph with a text of its own
            elif in_licence and line.startswith(" "):
                held.append("" if line == " ." else line[1:])
            elif held:
                in_licence = False
        text = lines_of(path_of("LICENSE"))
        permission = [number for number, line in enumerate(text)
                      if line.startswith("Permission is hereby granted")]
        self.assertTrue(permission, "LICENSE grants no permission")
        self.assertEqual(held, text[permission[0]:],
                         "packaging/debian/copyright does not hold the licence of LICENSE")

    def test_WindowsLauncher__SaysWhatToDoWhenTheProgramIsMissing(self):
        """A double-click that finds no sortdemo.exe beside the launcher says what to do, in the
        words the fixture keeps (Big5, as the launcher is): Chinese first, then English within 79
        columns."""
        fixture = "tests/fixtures/launcher-not-found.big5"
        words = byte_lines(path_of(fixture))
        said = [line[7:] for line in byte_lines(path_of("packaging/windows/run-sortdemo.cmd"))
                if line.startswith(b"  echo ")]
        self.assertEqual(said, words,
                         f"packaging/windows/run-sortdemo.cmd does not say the lines of {fixture}")
        self.assertEqual(len(words), 2, fixture)
        self.assertIn("找不到".encode("big5"), words[0],
                      f"{fixture}:1 does not say the program was not found")
        self.assertLessEqual(len(words[1]), 79, f"{fixture}:2 wraps on an 80-column console")

    def test_WindowsLauncher__SaysWhatToDoWhenTheProgramCannotStart(self):
        """Where Windows will not start sortdemo.exe, the launcher says so, with what Windows
        answered, in the words the fixture keeps: Chinese, then English, each line within 79
        columns (in Big5 a character's two bytes are two columns) with the longest answer, 4
        digits."""
        fixture = "tests/fixtures/launcher-cannot-start.big5"
        words = byte_lines(path_of(fixture))
        said = []
        after_label = False
        for line in byte_lines(path_of("packaging/windows/run-sortdemo.cmd")):
            after_label = after_label or line == b":cannot_start"
            if after_label and line.startswith(b"echo "):
                said.append(line[5:])
        self.assertEqual(said, words,
                         f"packaging/windows/run-sortdemo.cmd does not say the lines of {fixture}")
        self.assertTrue(words, fixture)
        self.assertIn(b"%status%", words[0], f"{fixture}:1 does not say what Windows answered")
        self.assertEqual([number for number, line in enumerate(words, 1)
                          if len(line.replace(b"%status%", b"4551", 1)) > 79], [],
                         f"these lines of {fixture} wrap on an 80-column console")

    def test_PassesFixtures__KeepEveryLineWithin80Columns(self):
        """What sortdemo-passes prints, as its fixtures hold it (the run tests hold the program to
        them): no line wider than 79 columns, in Big5 (two bytes, two columns) and in UTF-8 (a
        CJK or full-width character, from U+2E80 on, two columns), the commands that the
        refusals' fixture gives aside."""
        wide = []
        for name in ("passes-help.big5", "passes-steps.big5", "passes-refusals.big5",
                     "passes-help.txt"):
            path = path_of(f"tests/fixtures/{name}")
            lines = byte_lines(path)
            if not lines:
                wide.append(f"{path} is empty")
            for number, line in enumerate(lines, 1):
                if line.startswith((b"> ", b"#")):
                    continue
                columns = len(line)
                if name.endswith(".txt"):
                    columns = sum(2 if ord(c) >= 0x2E80 else 1 for c in line.decode())
                if columns > 79:
                    wide.append(f"{path}:{number}: {line.decode(errors='replace')}")
        self.assertEqual(wide, [])

    def test_ManPage__ShowsTheProgramsUsageAndStatuses(self):
        """Each man page's synopsis and exit statuses are its program's: sortdemo takes nothing
        and ends with 0 or 1; run-sortdemo takes --watch alone; sortdemo-passes takes numbers or
        reads them, watches them or ten of its own, and refuses others with 2."""
        choice = '.RB [ \\-\\-steps " | " \\-\\-watch ]'
        for page, synopsis, statuses in (
                ("sortdemo.1", [".B sortdemo"], [".B 0", ".B 1"]),
                ("run-sortdemo.1", [".B run-sortdemo", ".RB [ \\-\\-watch ]"],
                 [".B 0", ".B 1", ".B 2", ".B 127"]),
                ("sortdemo-passes.1",
                 [".B sortdemo-passes", choice, ".RB [ \\-\\- ]", ".I number ...", ".br",
                  ".I command", ".B | sortdemo-passes", choice, ".br",
                  ".B sortdemo-passes \\-\\-watch"],
                 [".B 0", ".B 1", ".B 2"])):
            with self.subTest(page=page):
                path = path_of(f"packaging/{page}")
                self.assertEqual(man_section(path, "SYNOPSIS"), synopsis)
                exit_status = man_section(path, "EXIT STATUS")
                self.assertEqual([tag for item, tag in zip(exit_status, exit_status[1:])
                                  if item == ".TP"], statuses)

    def test_ManPage__TranslatedOnesNameWhatTheEnglishOnesName(self):
        help_lines = lines_of(path_of("tests/fixtures/passes-help.big5"), "big5")
        usage = "\n".join(help_lines[:2])
        self.assertEqual([word for word, chinese in PLACEHOLDERS.items() if chinese not in usage],
                         [], "the Chinese --help's usage does not call these so")
        translated = sorted(os.listdir(path_of("packaging/zh_TW")))
        self.assertEqual(translated, ["run-sortdemo.1", "sortdemo-passes.1", "sortdemo.1"])
        for name in translated:
            self.assertEqual(translation_refusals(path_of(f"packaging/{name}"),
                                                  path_of(f"packaging/zh_TW/{name}")), [])

    def test_ManPage__TranslationCheckRefusesAChinesePageThatNamesOtherwise(self):
        """The check on an English page and its translation, of its own: a Chinese page that
        lacks one option, exit status, variable or file of the English one, or names one more,
        must be refused for that alone; and the translation that names them all must pass."""
        english = (".TH PLANTED 1\n.SH NAME\nplanted \\- a planted page\n.SH SYNOPSIS\n"
                   ".B planted\n.I number ...\n.SH OPTIONS\n.TP\n"
                   ".B \\-\\-steps\nShow each step.\n.SH EXIT STATUS\n.TP\n.B 0\nSorted.\n"
                   ".TP\n.B 2\nRefused.\n.SH ENVIRONMENT\n.TP\n.B LANG\nThe language.\n.TP\n"
                   ".B PATH\nWhere luit is.\n.SH FILES\n.TP\n.I /usr/bin/sortdemo\nThe program.\n"
                   ".TP\n.I /usr/share/applications/sortdemo.desktop\nThe menu's entry.\n")
        items = {"option": ".TP\n.B \\-\\-steps\n顯示每一步。\n",
                 "exit status": ".TP\n.B 2\n拒絕。\n",
                 "variable": ".TP\n.B PATH\n尋找 luit 的地方。\n",
                 "file": ".TP\n.I /usr/share/applications/sortdemo.desktop\n選單的項目。\n"}
        extras = {"option": ".TP\n.B \\-\\-watch\n一步一步看。\n",
                  "exit status": ".TP\n.B 127\n找不到程式。\n",
                  "variable": ".TP\n.B TERM\n終端機。\n",
                  "file": ".TP\n.I /usr/libexec/sortdemo/PAUSE\n暫停。\n"}
        named = {"option": "\\-\\-steps", "exit status": ".B 2", "variable": ".B PATH",
                 "file": "/usr/share/applications/sortdemo.desktop"}
        named_more = {"option": "\\-\\-watch", "exit status": ".B 127", "variable": ".B TERM",
                      "file": "/usr/libexec/sortdemo/PAUSE"}

        def chinese(left_out="", added=""):
            def item(kind):
                return ("" if kind == left_out else items[kind]) + (
                    extras[kind] if kind == added else "")
            return (".TH PLANTED 1\n.SH 名稱\nplanted \\- 種下的說明頁\n.SH 總覽\n.B planted\n"
                    f".I 數字 ...\n.SH 選項\n{item('option')}"
                    f".SH 結束狀態\n.TP\n.B 0\n排好了。\n{item('exit status')}"
                    f".SH 環境\n.TP\n.B LANG\n語言。\n{item('variable')}"
                    f".SH 檔案\n.TP\n.I /usr/bin/sortdemo\n程式。\n{item('file')}")
        plants = [("nothing", chinese(), None)]
        for kind in KINDS:
            plants.append((f"an {kind} left out" if kind[0] in "aeiou" else f"a {kind} left out",
                           chinese(left_out=kind), f"the {kind} {named[kind]} is not named in"))
            plants.append((f"one {kind} more", chinese(added=kind),
                           f"the {kind} {named_more[kind]} is not named in"))
        for planted, page, refusal in plants:
            with self.subTest(planted=planted), tempfile.TemporaryDirectory() as folder:
                paths = {}
                for language, text in (("English", english), ("Chinese", page)):
                    paths[language] = os.path.join(folder, f"{language}.1")
                    with open(paths[language], "w", encoding="utf-8") as f:
                        f.write(text)
                refusals = translation_refusals(paths["English"], paths["Chinese"])
                self.refuses_once(refusals, refusal)

    def test_ShowTheLinuxLaunchersPromptAsItWritesIt(self):
        """The Linux launcher's PAUSE prompt, in Chinese and in English, has its home in the
        launcher; each line of a document that shows it shows it whole (a man page's \\  being a
        space)."""
        launcher = "packaging/run-sortdemo.sh"
        prompts = []
        for line in lines_of(path_of(launcher)):
            match = re.fullmatch(r"""  say "\$1" '([^']+)' '([^']+)'""", line)
            if match:
                prompts = [match[1], match[2]]
        self.assertEqual(len(prompts), 2, f"{launcher} words its prompt otherwise")
        refusals = []
        for name in ("README.md", "README.zh-TW.md", "packaging/run-sortdemo.1",
                     "packaging/zh_TW/run-sortdemo.1"):
            shown = 0
            for number, line in enumerate(lines_of(path_of(name)), 1):
                line = line.replace("\\ ", " ")
                for beginning, prompt in zip(("請按任意鍵繼續", "Press any key"), prompts):
                    if beginning in line:
                        shown += 1
                        if prompt not in line:
                            refusals.append(f"{name}:{number} does not show the prompt {prompt}"
                                            f" of {launcher}")
            if shown < 2:
                refusals.append(f"{name} does not show the launcher's prompts")
        self.assertEqual(refusals, [])


if __name__ == "__main__":
    # Each case is named by its document or its kind of check, then what it holds.
    (Project.source, Project.version, Project.sortdemo, Project.passes), cases = \
        arguments_and_cases(Documents, 4)
    run_cases(Documents, cases)
