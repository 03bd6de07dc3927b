#!/usr/bin/env python3
"""Times whole runs of sortdemo against a floor program, interleaved, and counts their instructions.

Usage: whole_run.py SORTDEMO FLOOR [RUNS]
"""
import os
import re
import statistics
import subprocess
import sys
import time


def spawn_and_wait(path):
    """Wall time of one run, in nanoseconds, with all three standard streams on /dev/null."""
    null = [(os.POSIX_SPAWN_OPEN, fd, os.devnull, os.O_RDWR, 0) for fd in (0, 1, 2)]
    start = time.perf_counter_ns()
    pid = os.posix_spawn(path, [path], os.environ, file_actions=null)
    os.waitpid(pid, 0)
    return time.perf_counter_ns() - start


# The start-up code walks the environment, so its size changes the count: both get this one.
COUNTED_ENVIRONMENT = {"PATH": "/usr/bin:/bin", "LC_ALL": "C"}


def instructions(path):
    """Instructions of one run of the program itself (not of the shell it starts), by callgrind."""
    result = subprocess.run(
        ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", path],
        env=COUNTED_ENVIRONMENT,
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    match = re.search(r"Collected : (\d+)", result.stderr)
    return int(match.group(1)) if match else None


def main():
    sortdemo, floor = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 2000
    times = {sortdemo: [], floor: []}
    for _ in range(50):  # warm the page cache and the shell
        spawn_and_wait(sortdemo)
        spawn_and_wait(floor)
    # Interleaved, the order swapped every round, so drift in the machine's load hits both alike.
    for round_number in range(runs):
        order = (sortdemo, floor) if round_number % 2 == 0 else (floor, sortdemo)
        for path in order:
            times[path].append(spawn_and_wait(path))

    median = {path: statistics.median(samples) / 1000 for path, samples in times.items()}
    print(f"whole run, median of {runs} interleaved runs each:")
    print(f"  sortdemo {median[sortdemo]:8.1f} us")
    print(f"  floor    {median[floor]:8.1f} us")
    print(f"  sortdemo / floor: {median[sortdemo] / median[floor]:.3f}")
    print("instructions of one run (callgrind, the program alone, not the shell it starts):")
    counts = {}
    for name, path in (("sortdemo", sortdemo), ("floor", floor)):
        counts[name] = instructions(path)
        print(f"  {name:8} {counts[name]:,}" if counts[name] else f"  {name:8} (no count)")
    if counts["sortdemo"] and counts["floor"]:
        print(f"  sortdemo / floor: {counts['sortdemo'] / counts['floor']:.2f}")


if __name__ == "__main__":
    main()
