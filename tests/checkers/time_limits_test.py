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


def preset_problems(presets):
    """What is wrong with the test presets' time limits, given {name: preset}."""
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

    return [f"the test preset {name} sets no time limit" for name, preset in presets.items()
            if not preset.get("hidden") and not (isinstance(timeout(name), int) and
                                                 timeout(name) > 0)]


def test_problems(listing):
    """What is wrong with the tests' own time limits, given `ctest --show-only=json-v1`."""
    return [f"{test['name']} sets no time limit (TIMEOUT {prop['value']})"
            for test in listing["tests"] for prop in test.get("properties", [])
            if prop["name"] == "TIMEOUT" and not prop["value"] > 0]


def main():
    presets_file, ctest, build = sys.argv[1:4]
    with open(presets_file) as f:
        presets = {p["name"]: p for p in json.load(f).get("testPresets", [])}
    listing = json.loads(subprocess.run([ctest, "--show-only=json-v1", "--test-dir", build],
                                        capture_output=True, text=True, check=True).stdout)
    problems = preset_problems(presets) + test_problems(listing)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        return 1
    print(f"{len(listing['tests'])} tests, each with a time limit")
    return 0


if __name__ == "__main__":
    sys.exit(main())
