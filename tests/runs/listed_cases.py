"""The command line of this folder's unittest files whose cases CTest registers one by one."""
import signal
import sys
import unittest


def arguments_and_cases(case_class, count):
    """With --list alone, prints the names of CASE_CLASS's cases for CMake and exits. Otherwise
    returns the first COUNT arguments and the names of the cases after them; from here on, a
    SIGTERM or SIGHUP (from ctest, or a closed terminal) ends the file as an exception does, so
    that its clean-up still runs."""
    if sys.argv[1:] == ["--list"]:
        names = unittest.TestLoader().getTestCaseNames(case_class)
        print(";".join(name[len("test_"):] for name in names))
        sys.exit(0)
    for signum in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, lambda signum, frame: sys.exit(128 + signum))
    return sys.argv[1:1 + count], sys.argv[1 + count:]


def run_cases(case_class, cases):
    """Runs the named cases of CASE_CLASS, verbosely, and exits with their result."""
    unittest.main(argv=[sys.argv[0], "-v"] + [f"{case_class.__name__}.test_{case}"
                                              for case in cases])
