#!/usr/bin/python3
"""The catalogs' check on catalogs planted with faults: each must be refused for its reason, and
po/ as it stands must pass.

    check_catalogs_test.py CHECKER TEMPLATE CATALOG
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECKER, TEMPLATE, CATALOG = sys.argv[1:4]


class CheckRefusesEachPlantedCatalog(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.work)
        with open(CATALOG, encoding="utf-8") as f:
            self.sound = f.read()

    def check(self, text):
        path = os.path.join(self.work, os.path.basename(CATALOG))
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return subprocess.run([CHECKER, TEMPLATE, path], capture_output=True, text=True,
                              timeout=60)

    def planted(self, old, new):
        self.assertIn(old, self.sound)
        return self.sound.replace(old, new, 1)

    def assert_refused(self, text, reason):
        checked = self.check(text)
        self.assertEqual(checked.returncode, 1, checked.stdout)
        self.assertRegex(checked.stdout, reason)

    def test_passes_the_catalogs_as_they_stand(self):
        checked = self.check(self.sound)
        self.assertEqual((checked.returncode, checked.stdout), (0, ""))

    def test_refuses_a_count_the_translation_leaves_out(self):
        self.assert_refused(self.planted('"比較 %d 次"', '"比較次"'),
                            r"msgfmt --check: .*format specifications")

    def test_refuses_plural_forms_the_catalog_does_not_have(self):
        self.assert_refused(self.planted("nplurals=1; plural=0;", "nplurals=2; plural=(n != 1);"),
                            r"msgfmt --check")

    # msgfmt ends with 0 here, and only warns.
    def test_refuses_what_msgfmt_warns_of(self):
        self.assert_refused(self.planted('"Language: zh_TW\\n"\n', ""),
                            r"msgfmt --check: .*header field 'Language' missing")

    def test_refuses_a_language_that_is_none(self):
        self.assert_refused(self.planted("Language: zh_TW", "Language: zh_XX"),
                            r"i18nspector: .*language")

    def test_refuses_an_address_that_is_not_the_placeholder(self):
        self.assert_refused(
            self.planted("The sortdemo developers <sortdemo@example.org>", "the developers"),
            r"i18nspector: .*invalid-last-translator")


unittest.main(argv=sys.argv[:1])
