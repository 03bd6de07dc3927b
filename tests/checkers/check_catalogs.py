#!/usr/bin/python3
"""Holds the catalogs of po/ to gettext's rules: msgfmt --check clean, and i18nspector clean.

    check_catalogs.py TEMPLATE CATALOG...

Each fault is named on a line of its own, and the status is 1 if there is any. i18nspector's
one complaint allowed is of the project's address at example.org, a domain kept for examples,
which the package's contact has too: the day the project has an address of its own, this goes.
"""
import os
import re
import subprocess
import sys
import tempfile

PLACEHOLDER_ADDRESS = re.compile(
    r"^[EW]: \S+: (invalid-report-msgid-bugs-to|invalid-last-translator) .*@example\.org")


def main():
    template, catalogs = sys.argv[1], sys.argv[2:]
    faults = []
    for catalog in catalogs:
        checked = subprocess.run(["msgfmt", "--check", "--output-file=/dev/null", catalog],
                                 capture_output=True, text=True, timeout=60)
        if checked.returncode != 0 or checked.stderr:
            faults += [f"msgfmt --check: {line}" for line in checked.stderr.splitlines()]
            if checked.returncode != 0 and not checked.stderr:
                faults.append(f"msgfmt --check: {catalog}: status {checked.returncode}")
    # i18nspector's parser keeps a cache in the home's ~/.cache: here, in a folder of the check's.
    with tempfile.TemporaryDirectory() as cache:
        inspected = subprocess.run(["i18nspector", template, *catalogs], capture_output=True,
                                   text=True, timeout=60,
                                   env=dict(os.environ, XDG_CACHE_HOME=cache))
    if inspected.returncode != 0:
        faults.append(f"i18nspector: status {inspected.returncode}: {inspected.stderr.strip()}")
    faults += [f"i18nspector: {line}" for line in inspected.stdout.splitlines()
               if not PLACEHOLDER_ADDRESS.match(line)]
    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)


main()
