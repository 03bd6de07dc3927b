#!/usr/bin/env python3
"""Configures the project as a packager does, with BUILD_TESTING=OFF, and asks CMake's file API
what it would build: the two programs users get, and nothing of the test suite.

  without_testing_test.py SOURCE_DIR WORK
"""
import glob
import json
import os
import shutil
import subprocess
import sys

SOURCE, WORK = sys.argv[1:3]
PROGRAMS = ["sortdemo", "sortdemo-passes"]


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    query = os.path.join(WORK, ".cmake", "api", "v1", "query", "codemodel-v2")
    os.makedirs(os.path.dirname(query))
    open(query, "w").close()
    subprocess.run(["cmake", "-S", SOURCE, "-B", WORK, "-G", "Ninja", "-DBUILD_TESTING=OFF",
                    "-DCMAKE_BUILD_TYPE=Release"], check=True, stdout=subprocess.DEVNULL,
                   timeout=100)
    reply = os.path.join(WORK, ".cmake", "api", "v1", "reply")
    with open(glob.glob(os.path.join(reply, "codemodel-v2-*.json"))[0]) as f:
        configuration = json.load(f)["configurations"][0]
    built = []
    for target in configuration["targets"]:
        with open(os.path.join(reply, target["jsonFile"])) as f:
            details = json.load(f)
        if details["type"] not in ("UTILITY", "INTERFACE_LIBRARY"):  # nothing is built of those
            built.append(f"{details['name']} ({details['type'].lower()})")
    expected = [f"{program} (executable)" for program in PROGRAMS]
    if sorted(built) != expected:
        print(f"with BUILD_TESTING=OFF the build holds {sorted(built)}, not {expected} alone",
              file=sys.stderr)
        return 1
    tests = os.path.join(WORK, "CTestTestfile.cmake")
    if os.path.exists(tests):
        print(f"with BUILD_TESTING=OFF the build registers tests: {tests}", file=sys.stderr)
        return 1
    print("with BUILD_TESTING=OFF the build holds " + " and ".join(built))
    return 0


if __name__ == "__main__":
    sys.exit(main())
