#!/usr/bin/python3
"""Runs every command README.md, CONTRIBUTING.md and README.zh-TW.md show, as written, and checks
what their sample runs print.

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
  machine    installs on the machine itself: run only as root or with sudo, and where no
             sortdemo package is installed already, so that the suite never removes or replaces
             one (with CI set, such a block that cannot run fails the run); its commands run
             where the terminal's Ctrl-C does not reach them, and an interrupt is acted on once
             they have finished; the first waits for the machine stages' lock, which test.sh
             takes too, and the run holds it to its end
  ci         the test commands: never run here, but together they must be what .ci/run runs
             (the scripts its lines start, with their arguments)
The others run in the documents' order. Every command gets standard input from /dev/null (bat
blocks a console whose keys are Enter) and a new, empty home folder; "first" blocks that install
into that home must leave nothing there once the "last" blocks have run. A preset's workflow
(`cmake --workflow --preset NAME`) that SORTDEMO_WORKFLOWS_RUN names, on a line after the
project's folder, is not run again: scripts/test.sh names there the presets whose workflows it
has just run in its tree, in its sandbox, and passed.

On SIGINT, SIGTERM or SIGHUP the runner stops the command that runs, removes the sortdemo package
if it installed it, and its home, says so and ends with that signal. The home is
build/documents-home in the project; one that a killed run left is removed by the next run, with
the package if that run had begun to install it. A run holds the lock of the project's build
folder to its end: a second run in the same tree, which would build in the same folders, fails.
"""
import fcntl
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zipfile

from wine_console import run_in_console  # harness, on PYTHONPATH

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The project whose documents run: this one, or the one given (the runner's own tests give it
# small projects with planted faults).
ROOT = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else HERE
PACKAGES = os.path.join(ROOT, "build", "packages")
WINE_RUN = os.path.join(HERE, "harness", "wine-run.sh")
# A line of values, in the shape the tests' fixture gives: the values differ from run to run.
with open(os.path.join(HERE, "tests", "fixtures", "listing-line.regex")) as f:
    VALUES_LINE = re.compile(f.readline().rstrip("\n"))
# The presets' workflows that scripts/test.sh has just run in the project on the first line, each
# as the documents show it: that run was theirs, and the runner does not run them again.
_TREE, _, _PRESETS = os.environ.get("SORTDEMO_WORKFLOWS_RUN", "").partition("\n")
WORKFLOWS_RUN = {f"cmake --workflow --preset {name}" for name in _PRESETS.split()
                 if _TREE and os.path.realpath(_TREE) == os.path.realpath(ROOT)}
BLOCK_TIMEOUT = 1800  # seconds: a hang check for a whole build, not a timing
WORDS = {"first", "last", "downloads", "unzip", "machine", "ci"}
# In a home, while a `machine` block may have installed the package and the run has not yet
# removed it.
INSTALLING = "installing-sortdemo"
STOP_GRACE = 60  # seconds a stopped command has to end before it is killed
# The machine stages' lock, which test.sh takes too: what installs on the machine waits for
# another run's stages. SORTDEMO_MACHINE_LOCK moves it, for the runner's own tests.
MACHINE_LOCK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "machine-lock.sh")


class Interrupted(Exception):
    def __init__(self, signum):
        super().__init__(signal.Signals(signum).name)
        self.signum = signum


class Signals:
    """Turns the first SIGINT, SIGTERM or SIGHUP into Interrupted, at once or, while a package
    command runs (shielded), once it has finished; later ones are only noted, so that they cannot
    cut the clean-up short."""

    def __init__(self):
        self.caught = None
        self.shielded = False
        self.raised = False
        for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            signal.signal(signum, self.handle)

    def handle(self, signum, frame):
        self.caught = self.caught or signum
        if not self.shielded:
            self.act()

    def act(self):
        if self.caught and not self.raised:
            self.raised = True
            raise Interrupted(self.caught)


SIGNALS = Signals()


def say(text):
    # After SIGHUP the terminal may be gone: the clean-up goes on without it.
    try:
        print(text, flush=True)
    except OSError:
        pass


def stop_group(process):
    """SIGTERM to the command's process group, a while to end, then SIGKILL."""
    for signum, wait in ((signal.SIGTERM, STOP_GRACE), (signal.SIGKILL, None)):
        try:
            os.killpg(process.pid, signum)
        except ProcessLookupError:
            pass
        try:
            process.wait(wait)
            return
        except subprocess.TimeoutExpired:
            pass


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


machine_lock = None  # its descriptor, once this run holds it


def take_machine_lock():
    """Holds the machine stages' lock from here to the end of the run, once another run's stages
    have ended; unless test.sh, which holds it through its machine stages, runs this one there."""
    global machine_lock
    if machine_lock is not None or os.environ.get("SORTDEMO_MACHINE_STAGES_LOCKED"):
        return
    folder = subprocess.run([MACHINE_LOCK, "--path"], capture_output=True, text=True,
                            check=True).stdout.strip()
    machine_lock = os.open(folder, os.O_RDONLY)
    # The lock is this open file's, and stays with it once the script that took it has ended.
    subprocess.run([MACHINE_LOCK, "run-readme.py"], stdin=machine_lock, check=True)


def sortdemo_package_installed():
    status = subprocess.run(["dpkg-query", "-W", "-f=${Status}", "sortdemo"],
                            capture_output=True, text=True).stdout
    return status.endswith(" installed")


def why_no_install():
    """Why the `machine` blocks cannot run here, and what would let them, or None if they can."""
    if sortdemo_package_installed():
        return ("sortdemo is installed on this machine already",
                "remove it (sudo apt remove sortdemo) and run again")
    if os.geteuid() == 0:
        return None
    if sys.stdin.isatty():
        # Where sudo asks for a password, it can here, and not from a process group of its own.
        subprocess.run(["sudo", "-v"], check=False)
    try:
        if subprocess.run(["sudo", "-n", "true"], stdin=subprocess.DEVNULL,
                          capture_output=True).returncode == 0:
            return None
    except FileNotFoundError:
        pass
    return ("installing needs root or sudo, which this user does not have",
            "run it as root or as a user with sudo")


def shielded(argv, **options):
    """Runs a package command in a process group of its own, out of the terminal's reach, and
    returns its status and output; an interrupt meanwhile is acted on once it has finished. Its
    output goes to a file, not a pipe: were the runner killed, a pipe would end dpkg halfway
    with SIGPIPE at its next line."""
    SIGNALS.shielded = True
    try:
        with tempfile.TemporaryFile() as output:
            result = subprocess.run(argv, process_group=0, stdin=subprocess.DEVNULL,
                                    stdout=output, stderr=subprocess.STDOUT, **options)
            output.seek(0)
            return result.returncode, output.read().decode("utf-8", "replace")
    finally:
        SIGNALS.shielded = False
        SIGNALS.act()


def remove_sortdemo():
    """Removes the sortdemo package; what apt said, when it could not."""
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    # Another apt at work (unattended upgrades, a second suite) is waited for, not failed on.
    status, output = shielded([*sudo, "apt-get", "remove", "--yes", "-q",
                               "-o", "DPkg::Lock::Timeout=300", "sortdemo"])
    return "" if status == 0 else output


def stop_wine(home, env=None):
    """Stops the Wine server of the home's Wine, where the home has one."""
    if os.path.isdir(os.path.join(home, ".wine")):
        subprocess.run([WINE_RUN, os.path.join(home, ".wine"), "--stop"],
                       stdin=subprocess.DEVNULL, env=env, check=False)


def make_home():
    """A new home for this run, build/documents-home, once this run holds the build folder's lock:
    what a killed run left there is removed first, with the package where that run had begun to
    install it."""
    build = os.path.join(ROOT, "build")
    os.makedirs(build, exist_ok=True)
    global build_lock
    build_lock = os.open(build, os.O_RDONLY)  # not inherited: what the run starts holds none
    try:
        fcntl.flock(build_lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        sys.exit(f"run-readme.py: another run of the documents is at work in {build}")
    home = os.path.join(build, "documents-home")
    if os.path.isdir(home):
        stop_wine(home)
        if os.path.exists(os.path.join(home, INSTALLING)) and sortdemo_package_installed():
            take_machine_lock()
            said = remove_sortdemo()
            say("run-readme.py: removed the sortdemo package that a killed run had installed"
                if not said else f"run-readme.py: could not remove the sortdemo package that a "
                f"killed run had installed:\n{said}")
            if said:
                sys.exit(1)  # the mark stays, so that the next run tries again
        shutil.rmtree(home, ignore_errors=True)
        say(f"run-readme.py: removed {home}, left by a run that was killed")
    os.mkdir(home, 0o700)
    return home


build_lock = None  # the build folder's descriptor, which holds its lock to the end of the run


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
        self.why_no_install = why_no_install()
        self.removed = []  # what an interrupted run removed, for its last line

    def fail(self, message):
        print(f"FAIL: {message}", flush=True)
        self.failures += 1

    def run(self, command, cwd, where, package_command=False):
        print(f"+ {command}", flush=True)
        if command in WORKFLOWS_RUN and cwd == ROOT:
            print("  (run by test.sh before this, in its sandbox)", flush=True)
            return ""
        started = time.monotonic()
        # In a process group of its own, so that an interrupt reaches it as the runner decides:
        # at once, or for a package command not at all.
        if package_command:
            status, output = shielded(["bash", "-c", command], cwd=cwd, env=self.env,
                                      timeout=BLOCK_TIMEOUT)
        else:
            process = subprocess.Popen(["bash", "-c", command], process_group=0, cwd=cwd,
                                       env=self.env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            try:
                output, _ = process.communicate(timeout=BLOCK_TIMEOUT)
            except BaseException:
                stop_group(process)
                raise
            status = process.returncode
            output = output.decode("utf-8", "replace")
        # What a run of the documents waits for, in its log.
        print(f"  ({time.monotonic() - started:.0f} s)", flush=True)
        if status != 0:
            self.fail(f"`{command}` ({where}) exited {status}:\n{output}")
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
        if "machine" in block.words and self.why_no_install:
            reason, remedy = self.why_no_install
            reason = f"{where}: {reason}"
            if os.environ.get("CI"):
                # CI must not pass without the package's install and removal tested.
                self.fail(f"{reason}, so this block cannot run and the package commands go "
                          f"untested; {remedy}")
            else:
                self.not_run.append(reason)
            return
        if "machine" in block.words:
            take_machine_lock()
            # Before anything installs: a run killed from here on leaves the mark, and the next
            # run removes the package.
            open(os.path.join(self.home, INSTALLING), "w").close()
        if ("downloads" in block.words or "unzip" in block.words) and \
                not os.path.isdir(self.downloads):
            shutil.copytree(PACKAGES, self.downloads,
                            ignore=shutil.ignore_patterns("_CPack_Packages"))
        cwd = self.folder_for(block)
        if cwd is None:
            return
        if block.language == "sh":
            for command in block.commands():
                self.run(command, cwd, where, package_command="machine" in block.words)
        elif block.language == "console":
            for command, expected in block.samples():
                actual = self.run(command, cwd, where).splitlines()
                if not matches(expected, actual):
                    self.fail(f"`{command}` ({where}) printed\n" + "\n".join(actual) +
                              "\ninstead of\n" + "\n".join(expected))
        elif block.language == "bat":
            self.run_in_windows_console(block.commands(), cwd)

    def remove_what_it_installed(self):
        """Removes the package if a `machine` block here may have installed it; whether it did."""
        marked = os.path.join(self.home, INSTALLING)
        if not os.path.exists(marked):
            return False
        installed = sortdemo_package_installed()
        said = remove_sortdemo() if installed else ""
        if said:
            self.fail(f"could not remove the sortdemo package:\n{said}")
        else:
            os.remove(marked)
        return installed

    def leave_the_machine_as_found(self):
        if self.remove_what_it_installed():
            self.fail("the documents' commands left the sortdemo package installed")
        left = [os.path.join(d, f) for d, _, files in os.walk(os.path.join(self.home, ".local"))
                for f in files]
        if left:
            self.fail("the documents' remove commands left\n" + "\n".join(sorted(left)))


def main():
    every_block = blocks("README.md") + blocks("CONTRIBUTING.md") + blocks("README.zh-TW.md")
    found = [b for b in every_block if b.language in ("sh", "console", "bat")]
    with open(os.path.join(ROOT, ".ci", "run"), encoding="utf-8") as f:
        # Its commands: each line that starts one of the project's scripts, with the script's
        # arguments, up to a redirection or the `&` that runs it beside another.
        ci_commands = [started.group(0) for line in f.read().splitlines()
                       if (started := re.match(r"scripts/[^\s<>&|;]+( [^\s<>&|;]+)*", line))]

    # Only packages that this tree's own commands make may pass for a download.
    shutil.rmtree(PACKAGES, ignore_errors=True)
    home = make_home()
    runner = Runner(home)
    interrupted = None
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
    except Interrupted as stop:
        interrupted = stop
        if runner.remove_what_it_installed():
            runner.removed.append("the sortdemo package it had installed")
    finally:
        SIGNALS.raised = True  # from here on, a signal is only noted: the clean-up goes to its end
        stop_wine(home, runner.env)
        if not os.path.exists(os.path.join(home, INSTALLING)):  # else the next run tries again
            shutil.rmtree(home, ignore_errors=True)
            runner.removed.append(home)

    if interrupted:
        say(f"run-readme.py: interrupted by {interrupted}: stopped the command that ran and "
            f"removed {' and '.join(runner.removed) or 'nothing'}")
        signal.signal(interrupted.signum, signal.SIG_DFL)
        os.kill(os.getpid(), interrupted.signum)
        return 128 + interrupted.signum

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
