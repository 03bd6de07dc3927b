#!/usr/bin/env python3
"""Proves cmake/words_table.py on catalogs planted beside po/'s template: a language of two plural
forms is made into the table, a missing message is named in it, and a catalog whose message
breaks the template's shape is refused, naming it.

  words_table_test.py WORDS_TABLE TEMPLATE CATALOG
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

WORDS_TABLE, TEMPLATE, CATALOG = sys.argv[1:4]
TWO_FORMS = "Plural-Forms: nplurals=2; plural=(n != 1);"


def planted(*edits):
    """po/'s catalog with each (pattern, replacement) made once, as a language of its own."""
    with open(CATALOG, encoding="utf-8") as f:
        text = f.read()
    for pattern, replacement in edits:
        text, count = re.subn(pattern, replacement, text, count=1, flags=re.MULTILINE)
        if count != 1:
            raise RuntimeError(f"{pattern!r} is not in {CATALOG}")
    return text


def as_language(code):
    return (r'^"Language: zh_TW\\n"$', f'"Language: {code}\\\\n"')


def with_second_forms(text):
    """A second form, the same as the first, for each message that has a plural."""
    return re.sub(r"^msgstr\[0\] (.*)$", r"msgstr[0] \1\nmsgstr[1] \1", text, flags=re.MULTILINE)


# What is planted; the catalog; what must be said: None, a table made; else a part of the refusal.
CASES = [
    ("a language of two plural forms",
     with_second_forms(planted(as_language("xx"), (r"Plural-Forms: [^\\]*", TWO_FORMS))), None),
    ("a language of two forms whose words before the count differ",
     planted(as_language("xx"), (r"Plural-Forms: [^\\]*", TWO_FORMS),
             (r'^(msgid_plural "%d comparisons"\nmsgstr\[0\] "比較 %d 次")$',
              r'\1\nmsgstr[1] "共比較 %d 次"')),
     "the words before a count must be the same for one and for more"),
    ("a count without its %d", planted(as_language("xx"), (r'"第 %d 輪"', '"第幾輪"')),
     "must hold %d"),
    ("a quoted word without its %s",
     planted(as_language("xx"), (r'"「%s」不是整數"', '"不是整數"')), "must hold %s"),
    ("a Language that names no locale's language", planted(as_language("Chinese")),
     "is no locale's language"),
]


class WordsTable(unittest.TestCase):
    def make(self, catalog_text):
        with tempfile.TemporaryDirectory(prefix="words_table_test.") as work:
            catalog = os.path.join(work, "xx.po")
            with open(catalog, "w", encoding="utf-8") as f:
                f.write(catalog_text)
            output = os.path.join(work, "words_table.hpp")
            run = subprocess.run(["/usr/bin/python3", WORDS_TABLE, output, TEMPLATE, catalog],
                                 capture_output=True, text=True, timeout=60)
            table = ""
            if run.returncode == 0:
                with open(output, encoding="ascii") as f:
                    table = f.read()
        return run, table

    def test_planted_catalogs(self):
        for name, text, refusal in CASES:
            with self.subTest(name):
                run, table = self.make(text)
                if refusal is None:
                    self.assertEqual(run.returncode, 0, run.stderr)
                    self.assertIn('{"xx", &xx_utf8_words, nullptr, "", ""}', table)
                else:
                    self.assertNotEqual(run.returncode, 0, table[-300:])
                    self.assertIn(refusal, run.stderr)
                    self.assertIn("xx.po:", run.stderr, "the refusal names no place")

    def test_a_missing_message_is_named(self):
        text = planted(as_language("xx"),
                       (r'^msgctxt "total"\nmsgid "total"\nmsgstr "合計"\n', ""))
        run, table = self.make(text)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn('{"xx", &xx_utf8_words, nullptr, "total", ""}', table)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
