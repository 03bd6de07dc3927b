#!/usr/bin/python3
"""Tests the documents' runner on small projects, each with one fault planted in its documents:
the runner must fail on each and name the fault, and pass the project that has none.

  run_readme_test.py RUNNER [unittest's arguments]

Whether the sortdemo package is installed, the runner asks dpkg; here dpkg reads a database of
the test's own (DPKG_ADMINDIR), which holds the package or not as a case needs. Whether it may
install, it asks sudo, which here is a stand-in on PATH that runs the command as this user or
refuses, as a case needs: nothing here installs, and nothing asks for a password. The machine
stages' lock it takes is a file of the test's own (SORTDEMO_MACHINE_LOCK). Run as root, the cases
of a normal user run in a user namespace where this user is uid 1000, which nothing else sees.
"""
import fcntl
import os
import subprocess
import sys
import tempfile
import unittest

RUNNER = sys.argv[1]
CI_RUN = "#!/usr/bin/env bash\nset -euo pipefail\nscripts/test.sh\n"
CI_BLOCK = "```sh ci\nscripts/test.sh\n```\n"
# A build step, a sample whose line of values stands for any values, and the test command.
SOUND = ("```sh first\ntrue\n```\n\n"
         "```console\n$ printf '3 1 4 1 5 9 2 6 5 3 \\n'\n97 83 22 17 97 25 49 91 48 78 \n```\n\n" +
         CI_BLOCK)
# What follows SOUND starts on line 14 of the README.
AT = "README.md:14"
INSTALLED = """Package: sortdemo
Status: install ok installed
Version: 1.0
Architecture: amd64
Maintainer: Nobody <nobody@example.org>
Description: a package of the test's own

"""


# sudo's stand-ins: one that runs the command, its options left out, and one that refuses.
SUDO = "#!/bin/sh\nwhile [ \"${1#-}\" != \"$1\" ]; do shift; done\n[ $# -eq 0 ] || exec \"$@\"\n"
NO_SUDO = "#!/bin/sh\necho 'Sorry, user may not run sudo' >&2\nexit 1\n"


# Where this user is root: a normal user's, in a user namespace of its own.
AS_NORMAL_USER = (["unshare", "--user", "--map-user=1000", "--map-group=1000"]
                  if os.geteuid() == 0 else [])


def runner(argv, env, lock):
    """Runs the runner to its end: its status and what it said."""
    run = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                         timeout=300, env=env)
    return run.returncode, run.stdout + run.stderr


def run_on(documents, installed=False, ci="", files=(), sudo=SUDO, normal_user=False,
           start=runner, workflows_run=None, spaces=False):
    """The runner's status and what it said, on a project of `documents` ({name: text}, the
    stand-ins/ among them run on PATH) and of empty `files`, with the sortdemo package installed
    or not, CI set to `ci`, `sudo` the stand-in for sudo, as a normal user or this one, started
    by `start`(ARGV, ENV, LOCK), with SORTDEMO_WORKFLOWS_RUN set to `workflows_run`(PROJECT)
    where given, in a folder whose name holds spaces or not."""
    with tempfile.TemporaryDirectory(prefix="sortdemo runner " if spaces else
                                     "sortdemo-runner-") as project:
        os.makedirs(os.path.join(project, ".ci"))
        os.makedirs(os.path.join(project, "dpkg", "info"))
        documents = dict(documents, **{".ci/run": CI_RUN, "dpkg/status": INSTALLED * installed,
                                       "stand-ins/sudo": sudo})
        for name in files:
            documents[name] = ""
        for name, text in documents.items():
            os.makedirs(os.path.dirname(os.path.join(project, name)), exist_ok=True)
            with open(os.path.join(project, name), "w") as f:
                f.write(text)
        for stand_in in os.listdir(os.path.join(project, "stand-ins")):
            os.chmod(os.path.join(project, "stand-ins", stand_in), 0o755)
        lock = os.path.join(project, "machine-stages")
        env = dict(os.environ, CI=ci, DPKG_ADMINDIR=os.path.join(project, "dpkg"),
                   PATH=os.path.join(project, "stand-ins") + os.pathsep + os.environ["PATH"],
                   SORTDEMO_MACHINE_LOCK=lock)
        # Run by test.sh's machine stages, this test is told their lock is held: its runs are not.
        env.pop("SORTDEMO_MACHINE_STAGES_LOCKED", None)
        env.pop("SORTDEMO_WORKFLOWS_RUN", None)
        if workflows_run is not None:
            env["SORTDEMO_WORKFLOWS_RUN"] = workflows_run(project)
        os.mkdir(lock)
        return start([*(AS_NORMAL_USER if normal_user else []), sys.executable, RUNNER, project],
                     env, lock)


def locked(path):
    """A descriptor of `path` that holds its lock."""
    fd = os.open(path, os.O_RDONLY)
    fcntl.flock(fd, fcntl.LOCK_EX)
    return fd


def while_another_run_holds_the_lock(argv, env, lock):
    """The runner started while another run holds the machine stages' lock, which that run lets
    go once the runner says it waits."""
    other = locked(lock)
    process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True, env=env)
    said = ""
    try:
        for line in process.stdout:
            said += line
            if "waiting for another run's machine stages" in line:
                os.close(other)
                other = None
        process.wait(timeout=300)
    finally:
        if other is not None:
            os.close(other)
        process.kill()
        process.wait()
    return process.returncode, said


def while_another_run_works_in_the_tree(argv, env, lock):
    """The runner started while another run of the documents holds the project's build folder."""
    build = os.path.join(argv[-1], "build")
    os.makedirs(build)
    fd = locked(build)
    try:
        return runner(argv, env, lock)
    finally:
        os.close(fd)


def under_test_sh(argv, env, lock):
    """The runner started as test.sh's machine stages start it: under their lock, which test.sh
    holds, saying so."""
    fd = locked(lock)
    try:
        run = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                             timeout=60, env=dict(env, SORTDEMO_MACHINE_STAGES_LOCKED="yes"))
    finally:
        os.close(fd)
    return run.returncode, run.stdout + run.stderr


class DocumentsRunner(unittest.TestCase):
    def test_passes_documents_without_a_fault(self):
        status, said = run_on({"README.md": SOUND})
        self.assertEqual(status, 0, said)

    def test_fails_on_each_planted_fault(self):
        samples = "```console\n$ printf 'a\\nb\\n'\n"
        cases = [
            ("a command that fails", SOUND + "\n```sh\nfalse\n```\n", f"`false` ({AT}) exited 1"),
            ("a sample whose output differs", SOUND + "\n```console\n$ echo a\nb\n```\n",
             f"`echo a` ({AT}) printed\na\ninstead of\nb"),
            ("a sample that shows a line fewer", SOUND + "\n" + samples + "a\n```\n",
             f"`printf 'a\\nb\\n'` ({AT}) printed\na\nb\ninstead of\na\n"),
            ("a sample that shows a line more", SOUND + "\n" + samples + "a\nb\nc\n```\n",
             f"`printf 'a\\nb\\n'` ({AT}) printed\na\nb\ninstead of\na\nb\nc"),
            ("a file left in the home", SOUND + "\n```sh first\n"
             "mkdir -p ~/.local/bin && touch ~/.local/bin/x\n```\n",
             "the documents' remove commands left"),
            ("an install on the machine that fails", SOUND + "\n```sh machine\nfalse\n```\n",
             f"`false` ({AT}) exited 1"),
            ("test commands that are not .ci/run's",
             SOUND.replace("scripts/test.sh", "scripts/other.sh"),
             "the test commands shown are not what .ci/run runs"),
            ("a fence that names no language", SOUND + "\n```\ntrue\n```\n",
             f"{AT}: a fence that names no language"),
            ("a fence word the runner does not know", SOUND + "\n```sh frist\ntrue\n```\n",
             f"{AT}: the fence's words ['frist'] mean nothing here"),
            ("a Windows console line that fails", SOUND + "\n```bat\ncd nowhere-at-all\n```\n",
             "`cd nowhere-at-all` failed in a Windows console with status 1"),
        ]
        for what, readme, reason in cases:
            with self.subTest(what):
                status, said = run_on({"README.md": readme})
                self.assertEqual(status, 1, said)
                self.assertIn("FAIL: " + reason, said)

    # A preset's workflow that test.sh has just run in this project is not run again; any other
    # command is, and here the stand-in cmake fails it.
    def test_runs_again_only_the_workflows_test_sh_ran_in_this_project(self):
        cmake = "#!/bin/sh\necho cmake ran >&2\nexit 1\n"
        workflow = "cmake --workflow --preset default"
        cases = [("run here", workflow, "{project}\nsanitize default", 0),
                 ("run in another project", workflow, "/elsewhere\ndefault", 1),
                 ("another preset's run", workflow, "{project}\nsanitize", 1),
                 ("not said", workflow, None, 1),
                 ("a command that does more", workflow + " && true", "{project}\ndefault", 1),
                 ("run here, in a folder of spaces", workflow, "{project}\ndefault", 0)]
        for what, command, ran, status in cases:
            with self.subTest(what):
                readme = SOUND + f"\n```sh first\n{command}\n```\n"
                said_ran = None if ran is None else lambda project, ran=ran: ran.format(
                    project=project)
                got, said = run_on({"README.md": readme, "stand-ins/cmake": cmake},
                                   workflows_run=said_ran, spaces="spaces" in what)
                self.assertEqual(got, status, said)
                self.assertEqual("cmake ran" in said, status == 1, said)
                self.assertEqual("(run by test.sh before this" in said, status == 0, said)

    # The home a killed run left: removed, and the sortdemo package with it only where that run
    # had marked that it was installing it; a package it could not remove keeps the mark and
    # fails the run, with what the stand-in apt-get said it was asked.
    def test_removes_what_a_killed_run_left_and_only_the_package_it_installed(self):
        home = "build/documents-home/"
        cases = [("a home without the mark", [home + "left"], 0, 0, False),
                 ("a home marked as installing", [home + "installing-sortdemo"], 0, 0, True),
                 ("a package apt cannot remove", [home + "installing-sortdemo"], 100, 1, True)]
        for what, left, apt_status, status, removes in cases:
            with self.subTest(what):
                apt = f"#!/bin/sh\necho \"apt-get ran: $*\"\nexit {apt_status}\n"
                got, said = run_on({"README.md": SOUND, "stand-ins/apt-get": apt}, files=left,
                                   installed=True)
                self.assertEqual(got, status, said)
                self.assertEqual("the sortdemo package that a killed run had installed" in said,
                                 removes, said)
                self.assertEqual("apt-get ran: remove" in said, apt_status != 0, said)
                self.assertEqual("documents-home, left by a run that was killed" in said,
                                 status == 0, said)

    # Two runs in one tree would build in the same folders and share a home: the second fails
    # before it runs anything.
    def test_fails_where_another_run_works_in_the_same_tree(self):
        readme = SOUND + "\n```sh first\necho block-ran\n```\n"
        status, said = run_on({"README.md": readme}, start=while_another_run_works_in_the_tree)
        self.assertEqual(status, 1, said)
        self.assertIn("another run of the documents is at work in ", said)
        self.assertNotIn("block-ran", said)

    def test_fails_on_a_command_of_contributing_md(self):
        status, said = run_on({"README.md": SOUND,
                               "CONTRIBUTING.md": "# Changing it\n\n```sh\nfalse\n```\n"})
        self.assertEqual(status, 1, said)
        self.assertIn("FAIL: `false` (CONTRIBUTING.md:3) exited 1", said)

    def test_fails_on_a_command_of_the_chinese_readme(self):
        status, said = run_on({"README.md": SOUND,
                               "README.zh-TW.md": "# 說明\n\n```sh\nfalse\n```\n"})
        self.assertEqual(status, 1, said)
        self.assertIn("FAIL: `false` (README.zh-TW.md:3) exited 1", said)

    # A package made before, of another version say, is no download of this build's.
    def test_gives_the_downloads_only_what_this_run_built(self):
        readme = SOUND + ("\n```sh first\nmkdir -p build/packages && touch build/packages/new.deb"
                          "\n```\n\n```sh downloads\ntest -e new.deb\ntest ! -e old.deb\n```\n")
        status, said = run_on({"README.md": readme}, files=["build/packages/old.deb"])
        self.assertEqual(status, 0, said)

    # A machine block that may not run: where sortdemo was installed before the run, which is
    # left alone, or for a user with neither root nor sudo. Outside CI the block is named as not
    # run; with CI set the run fails, since the package commands would go untested. Root may
    # always install, so only another user (the newcomer's run) shows the second.
    def test_names_the_machine_blocks_it_may_not_run(self):
        readme = SOUND + "\n```sh machine\necho machine-block-ran\n```\n"
        cases = [("installed before", dict(installed=True),
                  "sortdemo is installed on this machine already"),
                 ("no sudo", dict(sudo=NO_SUDO, normal_user=True),
                  "installing needs root or sudo")]
        for what, given, reason in cases:
            for ci in ("", "true"):
                with self.subTest(what, CI=ci):
                    status, said = run_on({"README.md": readme}, ci=ci, **given)
                    self.assertIn(f"{AT}: {reason}", said)
                    self.assertNotIn("machine-block-ran", said)
                    self.assertEqual(status, 1 if ci else 0, said)


    # A normal user whom sudo lets install runs them; their commands see the machine stages'
    # lock held, whether the runner took it, after another run's stages, or test.sh holds it.
    def test_runs_the_machine_blocks_under_the_machine_stages_lock(self):
        # The block fails where it can take the lock itself.
        readme = SOUND + ("\n```sh machine\n! flock --nonblock \"$SORTDEMO_MACHINE_LOCK\" true\n"
                          "```\n")
        for what, given in (("as root", {}), ("as a user with sudo", dict(normal_user=True)),
                            ("while another run holds the lock",
                             dict(start=while_another_run_holds_the_lock)),
                            ("under test.sh's machine stages", dict(start=under_test_sh))):
            with self.subTest(what):
                status, said = run_on({"README.md": readme}, **given)
                self.assertEqual(status, 0, said)
                waited = "waiting for another run's machine stages" in said
                self.assertEqual(waited, what == "while another run holds the lock", said)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[2:])
