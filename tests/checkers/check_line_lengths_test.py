#!/usr/bin/env python3
"""Proves check_line_lengths.py on a small tracked tree of planted lines: each one column over its
limit must be named by its file and line, and each at its limit must pass.

  check_line_lengths_test.py CHECKER
"""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = sys.argv[1]
FULL_WIDTH_PUNCTUATION = "，！？：；"  # East Asian Width F: two columns each
IDEOGRAPHS = "排序"  # W: two columns each

# Each file's name, its text, and the line of it the check must name (None: it must pass).
CASES = [
    ("punctuation-at-limit.txt", FULL_WIDTH_PUNCTUATION * 10 + "\n", None),
    ("punctuation-over.txt", "short\n" + FULL_WIDTH_PUNCTUATION * 10 + "x\n", 2),
    ("ideographs-at-limit.txt", IDEOGRAPHS * 25 + "\n", None),
    ("ideographs-over.txt", IDEOGRAPHS * 25 + "x\n", 1),
    # README.txt's own limit, 78, which a later section of .editorconfig gives.
    ("narrow/README.txt", FULL_WIDTH_PUNCTUATION * 7 + "，" * 4 + "x\n", 1),
    # Trailing spaces count, and the length named is the one judged, spaces and all.
    ("spaces-at-limit.txt", "x" * 98 + "  \n", None),
    ("spaces-over.txt", "x" * 99 + "  \n", 1),
    ("spaces-over-crlf.txt", "x" * 100 + " \r\n", 1),
    # A * of a glob with a slash stays within its folder: wide/*.txt's 50 is not the deeper
    # file's, whose limit is the 100 of [*].
    ("wide/shallow.txt", "x" * 51 + "\n", 1),
    ("wide/deeper/file.txt", "x" * 60 + "\n", None),
]
EDITORCONFIG = """root = true

[*]
charset = utf-8
max_line_length = 100

[narrow/README.txt]
max_line_length = 78

[wide/*.txt]
max_line_length = 50
"""


class CheckNamesEachLineOverItsLimit(unittest.TestCase):
    def test_planted_lines(self):
        with tempfile.TemporaryDirectory(prefix="check_line_lengths_test.") as top:
            for name, text in [(".editorconfig", EDITORCONFIG)] + [c[:2] for c in CASES]:
                os.makedirs(os.path.dirname(os.path.join(top, name)), exist_ok=True)
                with open(os.path.join(top, name), "w", encoding="utf-8") as f:
                    f.write(text)
            subprocess.run(["git", "init", "-q", top], check=True)
            subprocess.run(["git", "-C", top, "add", "."], check=True)
            checked = subprocess.run([sys.executable, CHECKER, top], capture_output=True,
                                     text=True, timeout=60)
        named = [line.split(": ", 1)[0] for line in checked.stderr.splitlines()]
        self.assertEqual(sorted(named), sorted(f"{name}:{line}" for name, _, line in CASES
                                               if line), checked.stderr)
        self.assertEqual(checked.returncode, 1, checked.stderr)
        for name, text, line in CASES:
            if line:
                limit = 78 if name.endswith("README.txt") else 50 if "wide" in name else 100
                self.assertIn(f"{name}:{line}: {limit + 1} columns, more than the {limit} ",
                              checked.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
