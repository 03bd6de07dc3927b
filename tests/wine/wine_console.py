"""Runs a Windows program under Wine in a console of its own, for what needs one (chcp, PAUSE).

Wine's cmd has no console when its output is a file or a pipe, and chcp then fails; a
pseudo-terminal gives it one. Imported by the README runner and the Windows console tests, which
find it on PYTHONPATH.
"""
import os
import pty
import select
import time


def wine_environment(env):
    """ENV as wine-run.sh makes it for Wine, so that the home stays as it was: no menu builder,
    which writes menus and file associations there; Wine's caches (Debian 13's fontconfig's)
    beside the prefix; and a runtime folder there where there is none, without which Wine 10
    complains on the console."""
    prefix = env.get("WINEPREFIX") or os.path.join(env["HOME"], ".wine")
    env = dict(env, WINEDLLOVERRIDES="winemenubuilder.exe=d", XDG_CACHE_HOME=prefix + ".cache")
    if not env.get("XDG_RUNTIME_DIR"):
        env["XDG_RUNTIME_DIR"] = prefix + ".runtime"
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    return env


def run_in_console(argv, cwd, env, timeout=600):
    """Runs `wine ARGV...` in CWD on a pseudo-terminal, pressing Enter for any PAUSE, and returns
    its exit status and what the console showed, as text. Killed after `timeout` seconds."""
    env = wine_environment(env)
    pid, terminal = pty.fork()
    if pid == 0:
        try:
            os.chdir(cwd)
            os.execvpe("wine", ["wine", *argv], env)
        finally:
            os._exit(127)
    os.write(terminal, b"\r" * 8)
    shown, deadline, status = b"", time.monotonic() + timeout, None
    try:
        while status is None:
            if time.monotonic() > deadline:
                os.kill(pid, 9)
            shown += read_ready(terminal, 0.1)
            done, wait_status = os.waitpid(pid, os.WNOHANG)
            if done:
                status = os.waitstatus_to_exitcode(wait_status)
    except BaseException:
        # An interrupted caller: its console has a session of its own, which nothing else ends.
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        os.close(terminal)
        raise
    # What the program wrote just before it ended may still wait in the terminal: on a busy
    # machine it can end between two reads above.
    while (more := read_ready(terminal, 0)):
        shown += more
    os.close(terminal)
    return status, shown.decode("latin-1")


def read_ready(terminal, wait):
    """What the terminal has to read within `wait` seconds; nothing once its program is gone."""
    if not select.select([terminal], [], [], wait)[0]:
        return b""
    try:
        return os.read(terminal, 65536)
    except OSError:  # the console is gone with its program
        return b""
