#!/usr/bin/env python3
"""The time-limit check on planted presets and tests: each without a limit is named, and a sound
set passes."""
import unittest

from time_limits_test import preset_problems, test_problems


def preset(name, **fields):
    return {name: dict(name=name, **fields)}


def listing(*timeouts):
    return {"tests": [{"name": f"Case.{i}", "properties": [{"name": "TIMEOUT", "value": t}]}
                      for i, t in enumerate(timeouts)]}


class TimeLimitCheck(unittest.TestCase):
    def test_names_each_preset_without_a_limit(self):
        cases = [
            ("no execution at all", preset("p"), ["the test preset p sets no time limit"]),
            ("a limit of 0", preset("p", execution={"timeout": 0}),
             ["the test preset p sets no time limit"]),
            ("a parent without one", {**preset("base", hidden=True),
                                      **preset("p", inherits="base")},
             ["the test preset p sets no time limit"]),
            ("its own limit", preset("p", execution={"timeout": 120}), []),
            ("a parent's limit", {**preset("base", hidden=True, execution={"timeout": 120}),
                                  **preset("p", inherits=["base"])}, []),
            ("a hidden one without", preset("base", hidden=True), []),
        ]
        for what, presets, expected in cases:
            with self.subTest(what):
                self.assertEqual(preset_problems(presets), expected)

    def test_names_each_test_without_a_limit(self):
        self.assertEqual(test_problems(listing(600, 0)),
                         ["Case.1 sets no time limit (TIMEOUT 0)"])
        self.assertEqual(test_problems(listing(600, 120)), [])


if __name__ == "__main__":
    unittest.main()
