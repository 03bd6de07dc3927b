#!/usr/bin/env python3
"""Tests the documents' runner on small projects, each with one fault planted in its documents:
the runner must fail on each and name the fault, and pass the project that has none.

  run_readme_test.py RUNNER
"""
import os
import subprocess
import sys
import tempfile

CI_RUN = "#!/usr/bin/env bash\nset -euo pipefail\nscripts/test.sh\n"
CI_BLOCK = "```sh ci\nscripts/test.sh\n```\n"
# A build step, a sample whose line of values stands for any values, and the test command.
SOUND = ("```sh first\ntrue\n```\n\n"
         "```console\n$ printf '3 1 4 1 5 9 2 6 5 3 \\n'\n97 83 22 17 97 25 49 91 48 78 \n```\n\n" +
         CI_BLOCK)


def sortdemo_installed():
    status = subprocess.run(["dpkg-query", "-W", "-f=${db:Status-Status}", "sortdemo"],
                            capture_output=True, text=True).stdout
    return status == "installed"


# (what is wrong, the project's documents, what the runner must say: None for a pass)
CASES = [
    ("no fault", {"README.md": SOUND}, None),
    ("a command that fails", {"README.md": SOUND + "\n```sh\nfalse\n```\n"},
     "`false` (README.md:14) exited 1"),
    ("a sample whose output differs", {"README.md": SOUND + "\n```console\n$ echo a\nb\n```\n"},
     "`echo a` (README.md:14) printed\na\ninstead of\nb"),
    ("a file left in the home", {"README.md": SOUND + "\n```sh first\n"
                                 "mkdir -p ~/.local/bin && touch ~/.local/bin/x\n```\n"},
     "the documents' remove commands left"),
    ("an install on the machine that fails", {"README.md": SOUND + "\n```sh machine\nfalse\n```\n"},
     "sortdemo is installed on this machine already" if sortdemo_installed()
     else "`false` (README.md:14) exited 1"),
    ("test commands that are not .ci/run's",
     {"README.md": SOUND.replace("scripts/test.sh", "scripts/other.sh")},
     "the test commands shown are not what .ci/run runs"),
    ("a fence that names no language", {"README.md": SOUND + "\n```\ntrue\n```\n"},
     "README.md:14: a fence that names no language"),
    ("a command of CONTRIBUTING.md that fails",
     {"README.md": SOUND, "CONTRIBUTING.md": "# Changing it\n\n```sh\nfalse\n```\n"},
     "`false` (CONTRIBUTING.md:3) exited 1"),
]


def main():
    runner, failed = sys.argv[1], 0
    for wrong, documents, expected in CASES:
        with tempfile.TemporaryDirectory(prefix="sortdemo-runner-") as project:
            os.makedirs(os.path.join(project, ".ci"))
            documents = dict(documents, **{".ci/run": CI_RUN})
            for name, text in documents.items():
                with open(os.path.join(project, name), "w") as f:
                    f.write(text)
            run = subprocess.run([sys.executable, runner, project], stdin=subprocess.DEVNULL,
                                 capture_output=True, text=True, timeout=120)
        said = run.stdout + run.stderr
        if expected is None:
            ok = run.returncode == 0
        elif expected.startswith("sortdemo is installed"):
            ok = expected in said
        else:
            ok = run.returncode == 1 and "FAIL: " + expected in said
        print(f"{'ok  ' if ok else 'FAIL'} {wrong}", flush=True)
        if not ok:
            failed += 1
            print(f"  the runner exited {run.returncode}, saying:\n{said}", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
