#!/usr/bin/env python3
"""Stops a script that sources interruptible.sh at the moments its stop must get right, marked
from inside the script, and checks what is left.

  interruptible_test.py INTERRUPTIBLE_SH

Each case is a small bash script of the test's own that sources INTERRUPTIBLE_SH, runs in a
session of its own with a TMPDIR of its own, and is stopped by SIGTERM. Stopped, it must end by
SIGTERM, say so on its last line, and leave nothing in its TMPDIR; a process it started in a
process group of its own (as install-deps.sh starts apt) must not be signalled, and must have
ended before the folder it writes into is removed.
"""
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

INTERRUPTIBLE = os.path.abspath(sys.argv[1])
LIMIT = 90  # seconds: the stop waits up to 65 for what runs below it

# It goes on for two seconds once ready, then writes into the folder it is given; it notes any
# SIGTERM it gets.
SPARED = """#!/bin/sh
trap 'touch "$MARKS/signalled"' TERM
touch "$MARKS/ready"
sleep 2
mkdir -p "$1" && touch "$1/written-late"
"""
# The scripts: each marks the moment the test waits for by making the file $MARKS/ready.
SCRIPTS = {
    # The work folder's mkdir stops the script the moment the folder exists: a folder made before
    # it is registered would be left.
    "stopped as its folder is made": """
mkdir() { command mkdir "$@" && kill -TERM $$; }
work_folder work driver
""",
    # Below a shell that the stop ends, a process in a group of its own (as Ninja's steps are):
    # $SPARED, which the stop must spare, and wait for though the shell that started it has ended.
    "stopped while a process of another group runs below it": """
work_folder work driver
run sh -c 'perl -e "setpgrp(0, 0); exec @ARGV or die" "$SPARED" "$1" & wait' below "$work"
""",
    # A second and a third signal, during the clean-up (the stop hook runs in it): they must not
    # cut it short.
    "signalled again during its clean-up": """
again() {
  if [ ! -e "$MARKS/again" ]; then touch "$MARKS/again" && kill -INT $$ && kill -HUP $$; fi
  sleep 0.5
}
interruptible_stop_hook=again
work_folder work driver
touch "$MARKS/ready"
run sleep 60
""",
}


class Stop(unittest.TestCase):
    def stopped(self, script):
        """Runs the script, stops it by SIGTERM once it is ready (unless it stops itself), and
        returns its status, its standard error, what is left in its TMPDIR, and its marks."""
        with tempfile.TemporaryDirectory(prefix="interruptible_test.") as work:
            tmp, marks = os.path.join(work, "tmp"), os.path.join(work, "marks")
            os.mkdir(tmp)
            os.mkdir(marks)
            path, spared = os.path.join(work, "driver.sh"), os.path.join(work, "spared.sh")
            for name, text in ((path, f"#!/usr/bin/env bash\nset -euo pipefail\n"
                                      f". '{INTERRUPTIBLE}'\n{script}"), (spared, SPARED)):
                with open(name, "w") as f:
                    f.write(text)
                os.chmod(name, 0o755)
            process = subprocess.Popen([path], env=dict(os.environ, TMPDIR=tmp, MARKS=marks,
                                                        SPARED=spared),
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.PIPE, text=True, start_new_session=True)
            deadline = time.monotonic() + LIMIT
            while process.poll() is None and not os.path.exists(os.path.join(marks, "ready")):
                self.assertLess(time.monotonic(), deadline, "the script never got ready")
                time.sleep(0.05)
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
            try:
                _, stderr = process.communicate(timeout=LIMIT)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                self.fail(f"still running {LIMIT} s after it was stopped")
            time.sleep(0.5)  # for anything that would write on after it
            marked = sorted(set(os.listdir(marks)) - {"again"})
            return process.returncode, stderr, sorted(os.listdir(tmp)), marked

    def test_each_moment(self):
        for case, script in SCRIPTS.items():
            with self.subTest(case):
                status, stderr, left, marks = self.stopped(script)
                self.assertEqual(status, -signal.SIGTERM, stderr)
                self.assertEqual(left, [], "left in its TMPDIR")
                lines = stderr.splitlines()
                self.assertIn("interrupted by SIGTERM", lines[-1] if lines else "", stderr)
                self.assertNotIn("signalled", marks, "it signalled a process of another group")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
