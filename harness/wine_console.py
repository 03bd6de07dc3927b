"""Runs a Windows program under Wine in a console of its own, for what needs one (chcp, PAUSE).

Wine's cmd has no console when its output is a file or a pipe, and chcp then fails; a
pseudo-terminal gives it one. The program starts through wine-run.sh, beside this file, which
sets Wine's environment and makes the prefix. Imported by the README runner and the Windows
console tests, which find it on PYTHONPATH.
"""
import os
import signal

from terminal import Terminal  # beside this file

WINE_RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wine-run.sh")


def in_console(prefix, argv, env=None, cwd=None, columns=80, lines=24):
    """`wine ARGV...` in PREFIX, started in a console of its own (a terminal of COLUMNS x LINES)
    with ENV and in CWD: a Terminal."""
    return Terminal([WINE_RUN, prefix, "--console", *argv], env=env, cwd=cwd, columns=columns,
                    lines=lines)


def run_in_console(argv, cwd, env, timeout=600):
    """Runs `wine ARGV...` in CWD in a console of its own, in ENV's Wine prefix (WINEPREFIX, else
    the home's .wine), pressing Enter for any PAUSE, and returns its exit status and what the
    console showed, as text. Killed after `timeout` seconds."""
    prefix = env.get("WINEPREFIX") or os.path.join(env["HOME"], ".wine")
    console = in_console(prefix, argv, env, cwd)
    try:
        console.send(b"\r" * 8)
        try:
            console.pump(lambda console: console.status() is not None, "the end", timeout)
        except AssertionError:
            console.child.kill(signal.SIGKILL)
        status = console.ended(f"the end of {argv}, killed")
    finally:
        # An interrupted caller's console has a session of its own, which nothing else ends.
        console.close()
    return status, console.written.decode("latin-1")
