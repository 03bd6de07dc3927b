#!/usr/bin/env python3
"""Holds every file the project tracks to the max_line_length its .editorconfig gives it.

  check_line_lengths.py SOURCE_DIR

A line's length is the columns it takes on a terminal or in Notepad: a wide character (the
Chinese of the documents) takes two. Each file's settings are EditorConfig's own, as Debian's
python3-editorconfig reads them. A file whose charset is not UTF-8 (unset) is read as Big5.
"""
import os
import subprocess
import sys
import unicodedata

import editorconfig  # Debian's python3-editorconfig


def columns(line):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)


def main():
    top = os.path.abspath(sys.argv[1])
    files = subprocess.run(["git", "-C", top, "ls-files"], capture_output=True, text=True,
                           check=True).stdout.splitlines()
    problems = []
    for path in files:
        settings = editorconfig.get_properties(os.path.join(top, path))
        limit = settings.get("max_line_length", "off")
        if limit == "off":
            continue
        encoding = "utf-8-sig" if settings.get("charset", "").startswith("utf-8") else "big5"
        with open(os.path.join(top, path), encoding=encoding) as f:
            for number, line in enumerate(f, 1):
                # Trailing spaces take their columns too: an editor shows them past the limit.
                width = columns(line.rstrip("\r\n"))
                if width > int(limit):
                    problems.append(f"{path}:{number}: {width} columns, more than the {limit} "
                                    "of .editorconfig")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
