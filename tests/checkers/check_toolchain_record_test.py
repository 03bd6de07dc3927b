#!/usr/bin/python3
"""The toolchain record's check on planted records: each must be refused for its reason, and the
record this build wrote must pass.

  check_toolchain_record_test.py CHECKER RECORD VERSION [KIND]   (the build's; by default linux)
"""
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECKER, RECORD, VERSION = sys.argv[1:4]
KIND = sys.argv[4] if len(sys.argv) > 4 else "linux"


def with_checksum(text, name):
    return f"{hashlib.sha256(text.encode()).hexdigest()}  {name}\n"


class CheckRefusesEachPlantedRecord(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.work)
        with open(RECORD, encoding="utf-8") as f:
            self.sound = f.read()

    def check(self, text, checksum=None, ci=""):
        name = os.path.basename(RECORD)
        path = os.path.join(self.work, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        with open(path + ".sha256", "w", encoding="utf-8") as f:
            f.write(with_checksum(text, name) if checksum is None else checksum)
        return subprocess.run([CHECKER, path, VERSION, KIND], capture_output=True, text=True,
                              timeout=60, env=dict(os.environ, CI=ci))

    def test_passes_the_record_this_build_wrote(self):
        for ci in ("", "true"):
            with self.subTest(CI=ci):
                checked = self.check(self.sound, ci=ci)
                self.assertEqual(checked.returncode, 0, checked.stderr)

    def test_passes_a_file_named_by_path_outside_ci(self):
        checked = self.check(self.sound + f"Unpackaged-Build-Files:\n {CHECKER} (1.0)\n")
        self.assertEqual(checked.returncode, 0, checked.stderr)

    def test_refuses_each_planted_fault(self):
        first_entry = re.search(r"^ (\S+) \(= (\S+)\)$", self.sound, re.M)
        release = re.search(r"^Build-Release: (.*)$", self.sound, re.M).group(1)
        cases = [
            ("a packing tool left out", re.sub(r"^ dpkg \(.*\n", "", self.sound, flags=re.M),
             None, "", "does not list dpkg,"),
            ("a package listed twice", self.sound.rstrip("\n") + "\n" + first_entry.group(0) + "\n",
             None, "", f"lists {first_entry.group(1)} twice"),
            ("a version not installed", self.sound.replace(
                first_entry.group(0), f" {first_entry.group(1)} (= 0.0-0)"),
             None, "", f"lists {first_entry.group(1)} at 0.0-0"),
            ("the point release left out", self.sound.replace(
                release, release.rsplit(", ", 1)[0]), None, "", "Build-Release is"),
            ("a checksum sha256sum would not write", self.sound,
             with_checksum(self.sound, os.path.basename(RECORD)).upper(), "", ".sha256 holds"),
            ("a file named by path in CI", self.sound + f"Unpackaged-Build-Files:\n {CHECKER}\n",
             None, "true", "names files by path"),
        ] + [(f"a file named by path that does not exist, CI={ci!r}",
              self.sound + f"Unpackaged-Build-Files:\n {self.work}/ninja (1.11.1)\n", None, ci,
              f"names {self.work}/ninja, which is no file here") for ci in ("", "true")]
        for what, text, checksum, ci, reason in cases:
            with self.subTest(what):
                checked = self.check(text, checksum, ci)
                self.assertNotEqual(checked.returncode, 0, f"passed:\n{text}")
                self.assertIn(reason, checked.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
