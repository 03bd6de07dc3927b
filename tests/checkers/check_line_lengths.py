#!/usr/bin/env python3
"""Holds every file the project tracks to the max_line_length its .editorconfig gives it.

  check_line_lengths.py SOURCE_DIR

A line's length is the columns it takes on a terminal or in Notepad: a wide character (the
Chinese of the documents) takes two. Sections are read as EditorConfig reads them: a later one
wins, a glob without a slash matches a file's name in any folder, one with a slash the path from
the top, and {a,b} either. A file whose charset is not UTF-8 (unset) is read as Big5.
"""
import fnmatch
import os
import re
import subprocess
import sys
import unicodedata


def sections(path):
    """[(glob, {key: value})] of an .editorconfig, in order."""
    found = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("[") and line.endswith("]"):
                found.append((line[1:-1], {}))
            elif "=" in line and not line.startswith("#") and found:
                key, value = (part.strip() for part in line.split("=", 1))
                found[-1][1][key] = value
    return found


def matches(glob, path):
    braces = re.fullmatch(r"(.*)\{([^}]*)\}(.*)", glob)
    if braces:
        head, choices, tail = braces.groups()
        return any(matches(head + choice + tail, path) for choice in choices.split(","))
    if "/" in glob:
        return fnmatch.fnmatchcase(path, glob.lstrip("/"))
    return fnmatch.fnmatchcase(os.path.basename(path), glob)


def columns(line):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)


def main():
    top = sys.argv[1]
    config = sections(os.path.join(top, ".editorconfig"))
    files = subprocess.run(["git", "-C", top, "ls-files"], capture_output=True, text=True,
                           check=True).stdout.splitlines()
    problems = []
    for path in files:
        settings = {}
        for glob, keys in config:
            if matches(glob, path):
                settings.update(keys)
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
