#!/usr/bin/env python3
"""Runs every command README.md shows, as written, and checks what its sample runs print.

The README's code blocks are read by kind:
  ```sh       commands to type, one a line; each must exit 0
  ```console  a sample: `$ command`, then what it prints; the output must match, except that a
              line of ten numbers stands for any ten numbers from 1 to 100, as each run draws
  ```bat      commands typed in a Windows console; run by Wine's cmd, they must exit 0
Every command gets standard input from /dev/null and a new, empty home folder.

They run in the order a newcomer who builds from source would meet them: first the section
"Build it" (its heading may go on), which makes the program and the packages, then the others
in the README's order.
"A run" finds the program where "Build it" installed it, in ~/.local/bin. "Get it" runs in a
download folder holding the packages, as a user who downloaded them; its Windows console commands
run in the folder the zip unpacks to. The command of "Test it" is the one running this: it is
checked against what .ci/run runs instead.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WINE_RUN = os.path.join(ROOT, "cmake", "wine-run.sh")
WINE_PREFIX = os.path.join(ROOT, "build", "windows", "wineprefix")  # the Windows build's own
TEN_NUMBERS = re.compile(r"^(?:(?:[1-9][0-9]?|100) ){10}$")


def blocks(readme):
    """(section, kind, lines) of each fenced block, in the README's order."""
    section, kind, lines, found = "", None, [], []
    for line in readme.splitlines():
        if kind is None and line.startswith("## "):
            section = line[3:].strip()
        elif kind is None and line.startswith("```"):
            kind, lines = line[3:].strip(), []
        elif kind is not None and line == "```":
            found.append((section, kind, lines))
            kind = None
        elif kind is not None:
            lines.append(line)
    return found


def commands_of(lines):
    return [line for line in lines if line.strip() and not line.startswith("#")]


def samples_of(lines):
    """(command, expected output lines) of each `$ ` line of a console block."""
    samples = []
    for line in lines:
        if line.startswith("$ "):
            samples.append((line[2:], []))
        elif samples:
            samples[-1][1].append(line)
    return samples


def matches(expected, actual):
    if len(expected) != len(actual):
        return False
    return all(e == a or (TEN_NUMBERS.match(e) and TEN_NUMBERS.match(a))
               for e, a in zip(expected, actual))


class Runner:
    def __init__(self, home):
        self.env = dict(os.environ, HOME=home)
        # Where "Build it" installs; last, so that an installed package comes first.
        self.env["PATH"] += os.pathsep + os.path.join(home, ".local", "bin")
        self.failures = 0

    def run(self, command, cwd, shell=("bash", "-c")):
        print(f"+ {command}", flush=True)
        result = subprocess.run([*shell, command], cwd=cwd, env=self.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, timeout=1800)
        output = result.stdout.decode("utf-8", "replace")
        if result.returncode != 0:
            self.fail(f"`{command}` exited {result.returncode}:\n{output}")
        return output

    def fail(self, message):
        print(f"FAIL: {message}", flush=True)
        self.failures += 1

    def block(self, kind, lines, cwd):
        if kind == "sh":
            for command in commands_of(lines):
                self.run(command, cwd)
        elif kind == "console":
            for command, expected in samples_of(lines):
                actual = self.run(command, cwd).splitlines()
                if not matches(expected, actual):
                    self.fail(f"`{command}` printed\n" + "\n".join(actual) +
                              "\ninstead of\n" + "\n".join(expected))
        elif kind == "bat":
            # One console: what a line sets (the code page) holds for the lines after it.
            wine_cmd = (WINE_RUN, WINE_PREFIX, "cmd", "/c")
            self.run(" & ".join(commands_of(lines)), cwd, shell=wine_cmd)


def main():
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        found = blocks(f.read())
    with open(os.path.join(ROOT, ".ci", "run"), encoding="utf-8") as f:
        ci_commands = re.findall(r"^exec (.+)$", f.read(), re.MULTILINE)

    home = tempfile.mkdtemp(prefix="sortdemo-readme-")
    runner = Runner(home)
    try:
        build = [b for b in found if b[0].startswith("Build it")]
        if not build:
            runner.fail("the README has no section 'Build it'")
        order = build + [b for b in found if b not in build]
        for section, kind, lines in order:
            cwd = ROOT
            if section == "Test it":
                if commands_of(lines) != ci_commands:
                    runner.fail(f"the README's test command {commands_of(lines)} is not what "
                                f".ci/run runs {ci_commands}")
                continue
            if section == "Get it":
                cwd = os.path.join(home, "Downloads")
                if not os.path.isdir(cwd):
                    shutil.copytree(os.path.join(ROOT, "build", "packages"), cwd,
                                    ignore=shutil.ignore_patterns("_CPack_Packages"))
                if kind == "bat":
                    zip_name = next(n for n in os.listdir(cwd) if n.endswith("-win32.zip"))
                    with zipfile.ZipFile(os.path.join(cwd, zip_name)) as archive:
                        archive.extractall(cwd)
                    cwd = os.path.join(cwd, zip_name[:-len(".zip")])
            runner.block(kind, lines, cwd)
    finally:
        subprocess.run([WINE_RUN, WINE_PREFIX, "--stop"], stdin=subprocess.DEVNULL, check=False)
        shutil.rmtree(home, ignore_errors=True)

    commands = sum(len(commands_of(lines)) for _, kind, lines in found if kind in ("sh", "bat"))
    samples = sum(len(samples_of(lines)) for _, kind, lines in found if kind == "console")
    if runner.failures:
        print(f"README: {runner.failures} failed", flush=True)
        return 1
    print(f"README: {commands} commands run, {samples} samples as shown", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
