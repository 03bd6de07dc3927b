#!/usr/bin/env python3
"""Runs every command README.md and CONTRIBUTING.md show, as written, and checks what their sample
runs print.

  run-readme.py [PROJECT_DIR]   the documents of PROJECT_DIR (by default, this project's)

How to run a block is read from its fence alone, ```LANGUAGE WORD...:
  sh         commands to type, one a line; each must exit 0
  console    a sample: `$ command`, then what it prints; the output must match, except that a
             line of ten numbers stands for any ten numbers from 1 to 100, as each run draws
  bat        commands typed in a Windows console, run by Wine's cmd in a console of its own (a
             pseudo-terminal), one after the other; each must succeed
and the words:
  first      runs before the other blocks (it builds what they use)
  last       runs after all the others (it undoes what they did)
  downloads  runs in a download folder that holds the packages made by the `first` blocks
  unzip=ZIP  runs in the folder that ZIP, in the download folder, unpacks to
  machine    installs on the machine itself: run only where no sortdemo package is installed
             already, so that the suite never removes or replaces one
  ci         the test commands: never run here, but together they must be what .ci/run runs
The others run in the documents' order. Every command gets standard input from /dev/null (bat
blocks a console whose keys are Enter) and a new, empty home folder; "first" blocks that install
into that home must leave nothing there once the "last" blocks have run.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

from wine_console import run_in_console  # tests/wine, on PYTHONPATH

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The project whose documents run: this one, or the one given (the runner's own tests give it
# small projects with planted faults).
ROOT = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else HERE
PACKAGES = os.path.join(ROOT, "build", "packages")
WINE_RUN = os.path.join(HERE, "tests", "wine", "wine-run.sh")
# A line of values, in the shape the tests' fixture gives: the values differ from run to run.
with open(os.path.join(HERE, "tests", "fixtures", "listing-line.regex")) as f:
    VALUES_LINE = re.compile(f.readline().rstrip("\n"))
BLOCK_TIMEOUT = 1800  # seconds: a hang check for a whole build, not a timing
WORDS = {"first", "last", "downloads", "unzip", "machine", "ci"}


class Block:
    def __init__(self, info, document, line_number):
        self.language, *words = info.split() or [""]
        self.where = f"{document}:{line_number}"
        self.words = {w.split("=")[0]: (w.split("=", 1) + [""])[1] for w in words}
        self.lines = []

    def commands(self):
        return [line for line in self.lines if line.strip() and not line.startswith("#")]

    def samples(self):
        """(command, expected output lines) of each `$ ` line of a console block."""
        samples = []
        for line in self.lines:
            if line.startswith("$ "):
                samples.append((line[2:], []))
            elif samples:
                samples[-1][1].append(line)
        return samples


def blocks(document):
    if not os.path.exists(os.path.join(ROOT, document)):
        return []
    with open(os.path.join(ROOT, document), encoding="utf-8") as f:
        text = f.read()
    found, block = [], None
    for number, line in enumerate(text.splitlines(), 1):
        if block is None and line.startswith("```"):
            block = Block(line[3:], document, number)
        elif block is not None and line == "```":
            found.append(block)
            block = None
        elif block is not None:
            block.lines.append(line)
    return found


def matches(expected, actual):
    if len(expected) != len(actual):
        return False
    return all(e == a or (VALUES_LINE.fullmatch(e) and VALUES_LINE.fullmatch(a))
               for e, a in zip(expected, actual))


def sortdemo_package_installed():
    status = subprocess.run(["dpkg-query", "-W", "-f=${Status}", "sortdemo"],
                            capture_output=True, text=True).stdout
    return status.endswith(" installed")


class Runner:
    def __init__(self, home):
        self.home = home
        self.downloads = os.path.join(home, "Downloads")
        self.env = dict(os.environ, HOME=home, WINEDEBUG="-all")
        self.env.pop("WINEPREFIX", None)  # a newcomer's Wine: ~/.wine, made on first use
        # Where "Build it" installs; last, so that an installed package comes first.
        self.env["PATH"] += os.pathsep + os.path.join(home, ".local", "bin")
        self.failures = 0
        self.not_run = []
        # Decided once, before anything runs: a sortdemo that was here is never touched.
        self.may_install = not sortdemo_package_installed()

    def fail(self, message):
        print(f"FAIL: {message}", flush=True)
        self.failures += 1

    def run(self, command, cwd, where):
        print(f"+ {command}", flush=True)
        result = subprocess.run(["bash", "-c", command], cwd=cwd, env=self.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, timeout=BLOCK_TIMEOUT)
        output = result.stdout.decode("utf-8", "replace")
        if result.returncode != 0:
            self.fail(f"`{command}` ({where}) exited {result.returncode}:\n{output}")
        return output

    def run_in_windows_console(self, commands, cwd):
        # One cmd runs the lines in turn, so what one sets (the code page) holds for the next. Each
        # line's own status is read after it (delayed, as !errorlevel!), from a reset to 0 before
        # it: Wine's cmd runs what follows `&&` and `||` whatever the status.
        print("+ " + "\n+ ".join(commands), flush=True)
        if any("!" in command for command in commands):
            self.fail("a Windows console line holds `!`, which the runner's delayed expansion eats")
            return
        subprocess.run([WINE_RUN, os.path.join(self.home, ".wine"), "cmd", "/c", "exit"],
                       env=self.env, stdin=subprocess.DEVNULL, check=True)
        joined = " & ".join(f"(call ) & {command} & echo ran-line-{n}-status-!errorlevel!"
                            for n, command in enumerate(commands))
        _, shown = run_in_console(["cmd", "/v:on", "/c", joined], cwd, self.env, BLOCK_TIMEOUT)
        for n, command in enumerate(commands):
            status = re.search(rf"ran-line-{n}-status-(-?[0-9]+)", shown)
            if not status or status.group(1) != "0":
                self.fail(f"`{command}` failed in a Windows console"
                          f"{' with status ' + status.group(1) if status else ''}:\n{shown}")

    def folder_for(self, block):
        if "unzip" in block.words:
            archive = os.path.join(self.downloads, block.words["unzip"])
            if not os.path.isfile(archive):
                self.fail(f"{block.where} unzips {block.words['unzip']}, "
                          "which the build did not make")
                return None
            with zipfile.ZipFile(archive) as zipped:
                zipped.extractall(self.downloads)
            return archive[:-len(".zip")]
        return self.downloads if "downloads" in block.words else ROOT

    def block(self, block):
        where = block.where
        if "machine" in block.words and not self.may_install:
            self.not_run.append(f"{where}: sortdemo is installed on this machine already")
            return
        if ("downloads" in block.words or "unzip" in block.words) and \
                not os.path.isdir(self.downloads):
            shutil.copytree(PACKAGES, self.downloads,
                            ignore=shutil.ignore_patterns("_CPack_Packages"))
        cwd = self.folder_for(block)
        if cwd is None:
            return
        if block.language == "sh":
            for command in block.commands():
                self.run(command, cwd, where)
        elif block.language == "console":
            for command, expected in block.samples():
                actual = self.run(command, cwd, where).splitlines()
                if not matches(expected, actual):
                    self.fail(f"`{command}` ({where}) printed\n" + "\n".join(actual) +
                              "\ninstead of\n" + "\n".join(expected))
        elif block.language == "bat":
            self.run_in_windows_console(block.commands(), cwd)

    def leave_the_machine_as_found(self):
        if self.may_install and sortdemo_package_installed():
            self.fail("the documents' commands left the sortdemo package installed")
            sudo = [] if os.geteuid() == 0 else ["sudo"]
            subprocess.run([*sudo, "apt-get", "remove", "--yes", "-q", "sortdemo"],
                           stdin=subprocess.DEVNULL, check=False)
        left = [os.path.join(d, f) for d, _, files in os.walk(os.path.join(self.home, ".local"))
                for f in files]
        if left:
            self.fail("the documents' remove commands left\n" + "\n".join(sorted(left)))


def main():
    every_block = blocks("README.md") + blocks("CONTRIBUTING.md")
    found = [b for b in every_block if b.language in ("sh", "console", "bat")]
    with open(os.path.join(ROOT, ".ci", "run"), encoding="utf-8") as f:
        # Its commands: the lines after the shebang that are not comments, `set` or `cd`.
        ci_commands = [line for line in f.read().splitlines()[1:]
                       if line and not line.startswith(("#", "set ", "cd "))]

    # Only packages that this tree's own commands make may pass for a download.
    shutil.rmtree(PACKAGES, ignore_errors=True)
    home = tempfile.mkdtemp(prefix="sortdemo-readme-")
    runner = Runner(home)
    try:
        for block in every_block:
            if not block.language:
                runner.fail(f"{block.where}: a fence that names no language")
        for block in found:
            if set(block.words) - WORDS:
                runner.fail(f"{block.where}: the fence's words "
                            f"{sorted(set(block.words) - WORDS)} mean nothing here")
        if not any("first" in b.words for b in found):
            runner.fail("no block is marked `first`: nothing builds the program")
        ci = [b for b in found if "ci" in b.words]
        if [c for b in ci for c in b.commands()] != ci_commands:
            runner.fail(f"the test commands shown are not what .ci/run runs {ci_commands}")
        rank = lambda b: 0 if "first" in b.words else 2 if "last" in b.words else 1
        for block in sorted((b for b in found if b not in ci), key=rank):
            runner.block(block)
        runner.leave_the_machine_as_found()
    finally:
        if os.path.isdir(os.path.join(home, ".wine")):
            subprocess.run([WINE_RUN, os.path.join(home, ".wine"), "--stop"],
                           stdin=subprocess.DEVNULL, env=runner.env, check=False)
        shutil.rmtree(home, ignore_errors=True)

    for reason in runner.not_run:
        print(f"not run here: {reason}", flush=True)
    commands = sum(len(b.commands()) for b in found if b.language != "console" and b not in ci)
    samples = sum(len(b.samples()) for b in found if b.language == "console")
    if runner.failures:
        print(f"documents: {runner.failures} failed", flush=True)
        return 1
    print(f"documents: {commands} commands, {samples} samples, "
          f"{len(runner.not_run)} blocks not run here", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
