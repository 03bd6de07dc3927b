#!/usr/bin/env python3
"""Checks that every test of a build has a time limit, so that one that hangs fails by its name.

  time_limits_test.py PRESETS_FILE CTEST BUILD_DIR

A test's limit is its own TIMEOUT property, or else the `execution.timeout` of the test preset
that runs it: every test preset must have one (its own or one it inherits), and no test may
set its own to 0, which means none.
"""
import json
import subprocess
import sys


def main():
    presets_file, ctest, build = sys.argv[1:4]
    problems = []
    with open(presets_file) as f:
        presets = {p["name"]: p for p in json.load(f).get("testPresets", [])}

    def timeout(name):
        preset = presets[name]
        if "timeout" in preset.get("execution", {}):
            return preset["execution"]["timeout"]
        parents = preset.get("inherits", [])
        for parent in [parents] if isinstance(parents, str) else parents:
            found = timeout(parent)
            if found is not None:
                return found
        return None

    for name, preset in presets.items():
        limit = timeout(name)
        if not preset.get("hidden") and not (isinstance(limit, int) and limit > 0):
            problems.append(f"the test preset {name} sets no time limit")

    listing = json.loads(subprocess.run([ctest, "--show-only=json-v1", "--test-dir", build],
                                        capture_output=True, text=True, check=True).stdout)
    for test in listing["tests"]:
        for prop in test.get("properties", []):
            if prop["name"] == "TIMEOUT" and not prop["value"] > 0:
                problems.append(f"{test['name']} sets no time limit (TIMEOUT {prop['value']})")

    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        return 1
    print(f"{len(listing['tests'])} tests, each with a time limit")
    return 0


if __name__ == "__main__":
    sys.exit(main())
