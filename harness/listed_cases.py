"""The command line of the suite's unittest files whose cases CTest registers one by one
(add_case_tests), reached on PYTHONPATH. A case test_A__B is named A.B."""
import signal
import sys
import unittest


def case_names(case_class):
    """Each case's name, as CTest registers it, and its method's."""
    return {name[len("test_"):].replace("__", "."): name
            for name in unittest.TestLoader().getTestCaseNames(case_class)}


def arguments_and_cases(case_class, count):
    """With --list alone, prints the names of CASE_CLASS's cases for CMake and exits. Otherwise
    returns the first COUNT arguments and the names of the cases after them; from here on, a
    SIGTERM or SIGHUP (from ctest, or a closed terminal) ends the file as an exception does, so
    that its clean-up still runs."""
    if sys.argv[1:] == ["--list"]:
        print(";".join(case_names(case_class)))
        sys.exit(0)
    for signum in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, lambda signum, frame: sys.exit(128 + signum))
    return sys.argv[1:1 + count], sys.argv[1 + count:]


def run_cases(case_class, cases):
    """Runs the named cases of CASE_CLASS (all of them where none is named), verbosely, and exits
    with their result; a name it does not have fails."""
    names = case_names(case_class)
    unknown = [case for case in cases if case not in names]
    if unknown:
        sys.exit(f"no such case: {', '.join(unknown)}")
    chosen = [names[case] for case in cases] if cases else list(names.values())
    result = unittest.TextTestRunner(verbosity=2).run(
        unittest.TestSuite(case_class(name) for name in chosen))
    sys.exit(0 if result.wasSuccessful() and chosen else 1)
