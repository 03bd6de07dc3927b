#!/usr/bin/python3
"""Stops the suite's scripts as a developer would, at a marked moment, and checks what is left.

  interrupt_test.py CASE PROJECT_DIR, where CASE is one of
    reproducible          check-reproducible.sh, interrupted while it builds
    second-build          the same, stopped in its second build, another user's
    second-build-killed   the same, killed outright there, then run again
    runner                the documents' runner, while it installs sortdemo
    room                  test-as-newcomer.sh with too small a TMPDIR

Each needs root or sudo and changes the machine (a build as another user, a package installed,
a mount), so scripts/test.sh runs them among its machine stages, never a preset.

Each script runs on a pseudo-terminal of its own, as in a terminal, with a TMPDIR of its own and
the signals' actions a terminal's session starts with, whatever this run's (a CI shell may ignore
SIGHUP). Debian's pexpect drives it, through harness/terminal.py: run this as test.sh does,
`PYTHONPATH=harness /usr/bin/python3 tests/machine/interrupt_test.py CASE .`.
Stopped by Ctrl-C, SIGTERM or a closed terminal, it must end with that signal, leave no process of
its session running and no folder in its TMPDIR, and say on its last line that it was
interrupted; killed outright, it leaves its folder, which its next run must remove and say so.
The runner's cases install a stand-in package named sortdemo, and never where one is installed.
"""
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from terminal import Terminal  # harness, on PYTHONPATH

SUDO = [] if os.geteuid() == 0 else ["sudo"]
# Installs and removes the stand-in package, waiting for another apt at work rather than failing.
APT = [*SUDO, "apt-get", "--yes", "-q", "-o", "DPkg::Lock::Timeout=300"]


class Script(Terminal):
    """A script started on a pseudo-terminal of its own: the terminal's Ctrl-C reaches its
    foreground process group, and closing the terminal hangs the session up."""

    def __init__(self, argv, tmp, cwd, **env):
        super().__init__(argv, env=dict(os.environ, TMPDIR=tmp, **env), cwd=cwd)

    def wait_for(self, moment, limit=300):
        """Reads on until moment() holds; False if the script ended or the limit passed first."""
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline and self.status() is None:
            if moment():
                return True
            self.read(0.1)
        return False

    def says(self, pattern):
        return lambda: re.search(pattern, self.written.decode("utf-8", "replace"), re.M)

    def runs(self, name):
        """A process of the script's session named `name` is running."""
        return lambda: any(comm(pid) == name for pid in session(self.pid, grace=0))

    def interrupt(self):
        """Ctrl-C at the terminal."""
        self.send(b"\x03")

    def finish(self, limit=120):
        """Its status once it has ended (None if it is still running after `limit` seconds)."""
        deadline = time.monotonic() + limit
        while self.status() is None and time.monotonic() < deadline:
            self.read(0.1)
        self.read_the_rest()
        return self.status()

    def last_line(self):
        """Its last line, but for the terminal's echoes of Ctrl-C."""
        lines = [line for line in self.written.decode("utf-8", "replace").replace("\r", "")
                 .splitlines() if line.replace("^C", "").strip()]
        return lines[-1] if lines else ""

    def kill_session(self):
        """Ends what is left of the session, as this test's own processes."""
        for pid in session(self.pid):
            signal_if_running(pid, signal.SIGKILL)
        if self.status() is None:
            signal_if_running(self.pid, signal.SIGKILL)
            self.finish()
        self.close()


def signal_if_running(pid, signum):
    """Signals the process, which may have ended by itself since it was seen."""
    try:
        os.kill(pid, signum)
    except ProcessLookupError:
        pass


def stat_fields(pid):
    with open(f"/proc/{pid}/stat") as f:
        return f.read().rsplit(")", 1)[1].split()


def comm(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return None


def session(sid, grace=5):
    """The processes of session SID, other than zombies, after up to `grace` seconds for them to
    end."""
    deadline = time.monotonic() + grace
    while True:
        found = []
        for entry in os.listdir("/proc"):
            try:
                fields = entry.isdigit() and stat_fields(entry)
            except OSError:
                continue
            if fields and fields[3] == str(sid) and fields[0] != "Z" and int(entry) != sid:
                found.append(int(entry))
        if not found or time.monotonic() > deadline:
            return found
        time.sleep(0.1)


class Checks:
    def __init__(self):
        self.failed = 0

    def check(self, what, problems, script=None):
        print(f"{'FAIL' if problems else 'ok  '} {what}", flush=True)
        for problem in problems:
            print(f"  {problem}", flush=True)
        if problems and script is not None:
            print("  it said:\n" + script.written.decode("utf-8", "replace"), flush=True)
        self.failed += bool(problems)

    def stopped(self, script, signum, tmp, says=True):
        """What a stopped run must leave: its signal's status, nothing running, nothing in TMP,
        and a last line that says it was interrupted."""
        problems = []
        status = script.finish()
        if status != -signum:
            problems.append(f"ended with {status}, not by {signal.Signals(signum).name}")
        left = session(script.pid)
        if left:
            problems.append("left running: " + ", ".join(f"{p} {comm(p)}" for p in left))
        time.sleep(1.5)  # longer than a stopped build goes on writing
        if os.listdir(tmp):
            problems.append(f"left in {tmp}: {sorted(os.listdir(tmp))}")
        if says and "interrupted by " + signal.Signals(signum).name not in script.last_line():
            problems.append(f"its last line was {script.last_line()!r}")
        return problems


# A build step that never ends by itself: it writes into the build folder every tenth of a
# second, making the folder again if it is gone, and stopped by SIGTERM (by Ninja, as the script
# stops Ninja), it writes on for a second. Where SECOND is set, in the first build of
# check-reproducible.sh it ends at once, and hangs in the second, which reprotest gives a variable
# of its own.
HANG = """#!/bin/sh
[ -z "$SECOND" ] || [ -n "$REPROTEST_CAPTURE_ENVIRONMENT" ] || exit 0
trap 'stopping=1' TERM
left=10
while [ "$left" -gt 0 ]; do
  mkdir -p "$1" && date >>"$1/hang.log"
  sleep 0.1
  [ -z "${stopping:-}" ] || left=$((left - 1))
done
"""


def hanging_clone(project, work, second=False):
    """A clone of the project whose build never ends by itself, so that only a stop ends it, with
    the scripts of the project's tree as they are, committed; with `second`, only the second
    build of check-reproducible.sh hangs."""
    clone = os.path.join(work, "hanging-second" if second else "hanging")
    subprocess.run(["git", "clone", "-q", project, clone], check=True)
    for folder in ("scripts", "harness"):
        shutil.copytree(os.path.join(project, folder), os.path.join(clone, folder),
                        dirs_exist_ok=True)
    with open(os.path.join(clone, "hang.sh"), "w") as f:
        f.write(HANG.replace("$SECOND", "yes" if second else ""))
    os.chmod(os.path.join(clone, "hang.sh"), 0o755)
    with open(os.path.join(clone, "CMakeLists.txt"), "a") as f:
        f.write("add_custom_target(hang ALL COMMAND ${PROJECT_SOURCE_DIR}/hang.sh "
                "${PROJECT_BINARY_DIR}/hanging)\n")
    subprocess.run(["git", "-C", clone, "-c", "user.name=test", "-c", "user.email=test@example.org",
                    "commit", "-q", "-a", "-m", "a build that hangs"], check=True)
    subprocess.run(["git", "-C", clone, "-c", "user.name=test", "-c", "user.email=test@example.org",
                    "add", "hang.sh"], check=True)
    subprocess.run(["git", "-C", clone, "-c", "user.name=test", "-c", "user.email=test@example.org",
                    "commit", "-q", "--amend", "--no-edit"], check=True)
    return clone


def reproducible(source, work, checks):
    project = hanging_clone(source, work)
    check = os.path.join(project, "scripts", "check-reproducible.sh")
    # (what stops it, how: Ctrl-C on the terminal, a signal to the script alone, or the terminal
    # closed, the signal it must end with)
    def terminated_then_interrupted(script):
        # The build, stopped by SIGTERM, writes on for a second: a Ctrl-C lands in the clean-up.
        signal_if_running(script.pid, signal.SIGTERM)
        time.sleep(0.5)
        script.interrupt()

    cases = [("Ctrl-C", Script.interrupt, signal.SIGINT),
             ("SIGTERM to the script alone, then Ctrl-C during the clean-up",
              terminated_then_interrupted, signal.SIGTERM),
             ("SIGTERM to the script alone", lambda s: signal_if_running(s.pid, signal.SIGTERM),
              signal.SIGTERM),
             ("a closed terminal", Script.hang_up, signal.SIGHUP)]
    for n, (how, stop, signum) in enumerate(cases):
        tmp = os.path.join(work, f"tmp{n}")
        os.mkdir(tmp)
        script = Script([check], tmp, project)
        if not script.wait_for(script.runs("sleep")):
            problems = ["never got as far as a build"]
        else:
            stop(script)
            problems = checks.stopped(script, signum, tmp, says=signum != signal.SIGHUP)
        checks.check(f"check-reproducible.sh stopped by {how} while it builds", problems, script)
        script.kill_session()

    # Killed outright, the folder stays: the next run removes it, saying so.
    tmp = os.path.join(work, "tmp-killed")
    os.mkdir(tmp)
    script = Script([check], tmp, project)
    problems = []
    if not script.wait_for(script.runs("sleep")):
        problems.append("never got as far as a build")
    script.kill_session()
    left = [name for name in os.listdir(tmp) if name.startswith("sortdemo-reproducible.")]
    if not left:
        problems.append("a run killed outright left no folder to remove: the case tests nothing")
    script = Script([check], tmp, project)
    removed = script.says(rf"removed {re.escape(os.path.join(tmp, left[0]))}, left by a run "
                          "that was killed" if left else "^$")
    if not script.wait_for(removed, limit=60):
        problems.append("the next run did not say it removed the folder left")
    elif left and os.path.exists(os.path.join(tmp, left[0])):
        problems.append("the next run left the folder")
    script.interrupt()
    problems += checks.stopped(script, signal.SIGINT, tmp)
    checks.check("check-reproducible.sh killed outright, then run again", problems, script)
    script.kill_session()


def second_build(source, work, checks, how):
    """check-reproducible.sh stopped by Ctrl-C in its second build (`how` "stopped"), or killed
    outright there and run again ("killed"): each a stage of its own, side by side with the
    first build's cases."""
    # The second build: another user's, on a terminal and in a session of sudo's, on a disorderfs
    # mount, under faketime. Stopped there, or killed outright and run again, nothing of it may be
    # left: no mount in TMPDIR, no process that names a path in it, no shared memory of faketime.
    project = hanging_clone(source, work, second=True)
    check = os.path.join(project, "scripts", "check-reproducible.sh")
    shm = set(faketime_memory())
    # The processes of this case's second builds, seen while each hangs: faketime names its memory
    # by its process id, and the suite's other stages (two more reproducibility checks, and the
    # newcomer's) make theirs beside these in the one /dev/shm.
    ours = set()

    def note_ours(tmp):
        ours.update(str(pid) for pid in naming(tmp))

    def second_build_hangs(tmp):
        return lambda: glob.glob(os.path.join(tmp, "sortdemo-reproducible.*", "tmp", "reprotest.*",
                                              "build-experiment-1*", "build", "*", "hanging",
                                              "hang.log"))

    def mounted(tmp):
        with open("/proc/self/mountinfo") as f:
            return [line.split()[4] for line in f if line.split()[4].startswith(tmp + "/")]

    def second_build_left(tmp):
        problems = []
        mounts = mounted(tmp)
        if mounts:
            problems.append(f"left mounted: {mounts}")
        running = [f"{pid} {comm(pid)}" for pid in naming(tmp)]
        if running:
            problems.append("left running: " + ", ".join(running))
        memory = sorted(name for name in set(faketime_memory()) - shm
                        if name.rsplit("_", 1)[1] in ours)
        if memory:
            problems.append(f"left in /dev/shm: {memory}")
        return problems

    tmp = os.path.join(work, "tmp-second")
    os.mkdir(tmp)
    if how == "stopped":
        script = Script([check], tmp, project)
        if not script.wait_for(second_build_hangs(tmp)):
            problems = ["never got as far as the second build"]
        else:
            note_ours(tmp)
            script.interrupt()
            problems = checks.stopped(script, signal.SIGINT, tmp) + second_build_left(tmp)
        checks.check("check-reproducible.sh stopped by Ctrl-C while its second build runs",
                     problems, script)
        script.kill_session()
        return

    script = Script([check], tmp, project)
    problems = []
    if not script.wait_for(second_build_hangs(tmp)):
        problems.append("never got as far as the second build")
    note_ours(tmp)
    script.kill_session()
    if not mounted(tmp):
        problems.append("a run killed outright in its second build left nothing mounted: the case "
                        "tests nothing")
    left = [name for name in os.listdir(tmp) if name.startswith("sortdemo-reproducible.")]
    script = Script([check], tmp, project)
    removed = script.says(rf"removed {re.escape(os.path.join(tmp, left[0]))}, left by a run "
                          "that was killed" if left else "^$")
    if not left:
        problems.append("a run killed outright left no folder to remove: the case tests nothing")
    elif not script.wait_for(removed, limit=60):
        problems.append("the next run did not say it removed the folder left")
    script.interrupt()
    problems += checks.stopped(script, signal.SIGINT, tmp) + second_build_left(tmp)
    checks.check("check-reproducible.sh killed outright while its second build runs, then run "
                 "again", problems, script)
    script.kill_session()


def faketime_memory():
    """The shared memory that faketime processes keep in /dev/shm, which one that was stopped
    leaves."""
    return [name for name in os.listdir("/dev/shm") if name.startswith("faketime_shm_")]


def naming(path):
    """The processes whose command line names a path in `path`."""
    found = []
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                words = f.read().decode("utf-8", "replace").split("\0")
        except OSError:
            continue
        if entry.isdigit() and any(path + "/" in word for word in words):
            found.append(int(entry))
    return found


def installed():
    status = subprocess.run(["dpkg-query", "-W", "-f=${db:Status-Status}", "sortdemo"],
                            capture_output=True, text=True).stdout
    return status == "installed"


def stand_in_package(work):
    root = os.path.join(work, "stand-in")
    os.makedirs(os.path.join(root, "DEBIAN"))
    with open(os.path.join(root, "DEBIAN", "control"), "w") as f:
        f.write("Package: sortdemo\nVersion: 0.0~interrupt-test\nArchitecture: all\n"
                "Maintainer: sortdemo tests <tests@example.org>\n"
                "Description: stand-in that the interrupt tests install and remove\n")
    deb = os.path.join(work, "sortdemo-stand-in.deb")
    subprocess.run(["dpkg-deb", "--root-owner-group", "--build", root, deb], check=True,
                   stdout=subprocess.DEVNULL)
    return deb


def runner(project, work, checks):
    runner_script = os.path.join(project, "harness", "run-readme.py")
    env = dict(PYTHONPATH=os.path.join(project, "tests", "wine"))
    def documents(name, blocks):
        """A project whose README holds the test block and `blocks`, for the runner."""
        doc = os.path.join(work, name)
        os.makedirs(os.path.join(doc, ".ci"))
        with open(os.path.join(doc, ".ci", "run"), "w") as f:
            f.write("#!/usr/bin/env bash\nscripts/test.sh\n")
        with open(os.path.join(doc, "README.md"), "w") as f:
            f.write("```sh ci\nscripts/test.sh\n```\n\n" + blocks)
        return doc

    def home_left(doc):
        """The runner's home in `doc`, where a run left it."""
        home = os.path.join(doc, "build", "documents-home")
        return [f"left its home {home}"] if os.path.exists(home) else []

    def stopped_once_it_sleeps(doc, tmp, what):
        """The runner on `doc`, stopped by Ctrl-C once a block sleeps, and what that left."""
        script = Script([sys.executable, runner_script, doc], tmp, doc, **env)
        problems = []
        if not script.wait_for(script.runs("sleep"), limit=60):
            problems.append(f"never got as far as {what}")
        script.interrupt()
        return script, problems + checks.stopped(script, signal.SIGINT, tmp) + home_left(doc)

    # Stopped in an ordinary block, a build say, nothing of its group runs on.
    doc = documents("building", "```sh first\nsh -c 'sleep 3600; true' && touch went-on\n```\n")
    tmp = os.path.join(work, "tmp-building")
    os.mkdir(tmp)
    script, problems = stopped_once_it_sleeps(doc, tmp, "the build")
    if os.path.exists(os.path.join(doc, "went-on")):
        problems.append("the build went on")
    checks.check("the runner stopped by Ctrl-C while a block builds", problems, script)
    script.kill_session()

    if installed():
        # Skipped, saying so: they must not touch a sortdemo that was here. CI must run them.
        what = "the runner's cases: a sortdemo package is installed here already"
        if os.environ.get("CI"):
            checks.check(what, ["not run, and CI is set"])
        else:
            print(f"skip {what}, which they must not touch", flush=True)
        return
    deb = stand_in_package(work)
    # The install takes two seconds at least, so that the key lands inside it, and says what it
    # does, as dpkg does, also once the runner is gone; a block after it shows whether the runner
    # went on.
    doc = documents("documents", "```sh first\ntrue\n```\n\n"
                    f"```sh machine\nsleep 2 && echo unpacking && {' '.join(APT)} install {deb} "
                    "&& touch installed\n```\n\n```sh\ntouch went-on\n```\n")

    try:
        tmp = os.path.join(work, "tmp-runner")
        os.mkdir(tmp)
        script, problems = stopped_once_it_sleeps(doc, tmp, "the install")
        if not os.path.exists(os.path.join(doc, "installed")):
            problems.append("the install was cut short")
        if os.path.exists(os.path.join(doc, "went-on")):
            problems.append("it went on with the next block")
        if installed():
            problems.append("it left sortdemo installed")
        checks.check("the runner stopped by Ctrl-C while it installs", problems, script)
        script.kill_session()

        # Killed outright, the install runs to its end on its own; the next run removes it.
        for name in ("installed", "went-on"):
            if os.path.exists(os.path.join(doc, name)):
                os.remove(os.path.join(doc, name))
        script = Script([sys.executable, runner_script, doc], tmp, doc, **env)
        problems = []
        if not script.wait_for(script.runs("sleep"), limit=60):
            problems.append("never got as far as the install")
        if script.status() is None:
            signal_if_running(script.pid, signal.SIGKILL)
        deadline = time.monotonic() + 60
        while not os.path.exists(os.path.join(doc, "installed")) and time.monotonic() < deadline:
            time.sleep(0.1)
        script.kill_session()
        if not home_left(doc):
            problems.append("a run killed outright left no home to remove: the case tests nothing")
        again = subprocess.run([sys.executable, runner_script, doc], env=dict(
            os.environ, TMPDIR=tmp, CI="", **env), stdin=subprocess.DEVNULL,
            capture_output=True, text=True, timeout=120)
        if "removed the sortdemo package that a killed run had installed" not in again.stdout:
            problems.append("the next run did not say it removed the package")
        if "documents-home, left by a run that was killed" not in again.stdout:
            problems.append("the next run did not say it removed the home the killed run left")
        problems += home_left(doc)
        if installed():
            problems.append("the next run left sortdemo installed")
        if os.listdir(tmp):
            problems.append(f"left in {tmp}: {os.listdir(tmp)}")
        checks.check("the runner killed outright while it installs, then run again", problems,
                     script if problems else None)
        if problems:
            print(again.stdout + again.stderr, flush=True)

        # Installed before the runner: never removed; with CI set, the untested block fails.
        subprocess.run([*APT, "install", deb], check=True, stdout=subprocess.DEVNULL)
        for ci, status, says in (("", 0, "not run here: README.md:9: sortdemo is installed"),
                                 ("true", 1, "FAIL: README.md:9: sortdemo is installed on this "
                                  "machine already, so this block cannot run")):
            result = subprocess.run([sys.executable, runner_script, doc], env=dict(
                os.environ, TMPDIR=tmp, CI=ci, **env), stdin=subprocess.DEVNULL,
                capture_output=True, text=True, timeout=120)
            problems = []
            if result.returncode != status or says not in result.stdout:
                problems.append(f"exited {result.returncode}, saying\n{result.stdout}")
            if not installed():
                problems.append("it removed a sortdemo it had not installed")
            checks.check(f"the runner, with CI={ci!r}, where sortdemo was installed before it",
                         problems)
    finally:
        if installed():
            subprocess.run([*APT, "remove", "sortdemo"], check=False, stdout=subprocess.DEVNULL)


def room(project, work, checks):
    # A small file system of its own, in a mount namespace that ends with the run, which runs as
    # this test's user (git refuses root a clone that another user owns). In it, the folder of a
    # newcomer's run that was killed outright while its namespace's first process ran on: that
    # process, noted to be killed, ignores SIGTERM, as a namespace's first process does.
    small = os.path.join(work, "small")
    os.mkdir(small)
    user = subprocess.run(["id", "-un"], capture_output=True, text=True).stdout.strip()
    namespace = subprocess.Popen(["sleep", "3600"], start_new_session=True,
                                 preexec_fn=lambda: signal.signal(signal.SIGTERM, signal.SIG_IGN))
    leftover = "sortdemo-newcomer.99999999.1"  # a process id above Linux's largest: long gone
    noted = f"{namespace.pid} {stat_fields(namespace.pid)[19]} KILL"
    free = os.path.join(work, "free")
    # In a chroot, / is no mount point whose propagation unshare could make private; the one this
    # test meets, the newcomer's root, has every mount private already.
    with open("/proc/self/mountinfo") as f:
        root_mounted = any(line.split()[4] == "/" for line in f)
    started = time.monotonic()
    try:
        result = subprocess.run(
            [*SUDO, "unshare", "--mount", "--propagation",
             "private" if root_mounted else "unchanged", "sh", "-c",
             'mount -t tmpfs -o size=64m,mode=1777 tmpfs "$1" && mkdir -p "$1/$4/root" && '
             'echo "$5" >"$1/$4/pids" && chown -R "$3" "$1/$4" && '
             'runuser -u "$3" -- env TMPDIR="$1" "$2"; status=$? && '
             'df --output=avail -k "$1" | tail -n 1 >"$6" && exit $status',
             "room", small, os.path.join(project, "scripts", "test-as-newcomer.sh"), user,
             leftover, noted, free],
            stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
    finally:
        killed = namespace.poll() is not None
        if not killed:
            namespace.kill()
            namespace.wait()
    problems = []
    if result.returncode != 1:
        problems.append(f"exited {result.returncode}")
    said = re.search(rf"needs 5 GiB free in {re.escape(small)},.* has ([0-9]+) MiB;.* TMPDIR",
                     result.stderr)
    with open(free) as f:
        free_mib = int(f.read()) // 1024
    if not said:
        problems.append(f"said\n{result.stdout}{result.stderr}")
    elif abs(int(said.group(1)) - free_mib) > 1:  # its own folder was there when it counted
        problems.append(f"said it has {said.group(1)} MiB where df gives {free_mib}")
    if f"removed {os.path.join(small, leftover)}, left by a run that was killed" not in \
            result.stderr:
        problems.append(f"did not remove the folder a killed run left:\n{result.stderr}")
    if not killed:
        problems.append("the killed run's namespace was left running")
    if time.monotonic() - started > 60:
        problems.append("it took over a minute to fail")
    checks.check("test-as-newcomer.sh with 64 MiB in TMPDIR, where a killed run's namespace "
                 "runs on", problems)


def main():
    which, project = sys.argv[1], os.path.abspath(sys.argv[2])
    checks = Checks()
    work = tempfile.mkdtemp(prefix="sortdemo-interrupt-test-")
    # Open to the user who makes the second build of root's check-reproducible.sh, in its TMPDIR.
    os.chmod(work, 0o755)
    try:
        {"reproducible": reproducible, "runner": runner, "room": room,
         "second-build": lambda *args: second_build(*args, "stopped"),
         "second-build-killed": lambda *args: second_build(*args, "killed")}[which](
            project, work, checks)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
