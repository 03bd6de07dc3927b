"""A program at a pseudo-terminal of its own, as the suite's tests drive one: Debian's
python3-pexpect starts it there and types at it, and Debian's python3-pyte keeps the screen it
draws, cells and colours. Imported by the tests that watch a program at a terminal, and by the
README runner through wine_console.py; all find it on PYTHONPATH (harness).
"""
import re
import signal
import time

import pexpect
import pyte

WAIT = 30  # seconds for a screen to show what it must: a hang check, not a timing


def as_a_terminal_has():
    """The signals' actions a terminal's session starts with, whatever this run's are: a run that
    ignores SIGHUP (as under nohup) or SIGINT (a background job), and Python's own ignored
    SIGPIPE, would have the program ignore them too, and no trap of its take them."""
    for signum in signal.valid_signals() - {signal.SIGKILL, signal.SIGSTOP}:
        try:
            if signal.getsignal(signum) == signal.SIG_IGN:
                signal.signal(signum, signal.SIG_DFL)
        except (OSError, ValueError):  # one the C library keeps for itself
            pass
    signal.pthread_sigmask(signal.SIG_SETMASK, [])


class Terminal:
    """ARGV started at a pseudo-terminal of COLUMNS x LINES, in ENV (this process's if None) and
    CWD: the terminal's Ctrl-C reaches its foreground, and closing the terminal hangs its session
    up. All it writes is kept (`written`), and the screen as a terminal shows it (`screen`)."""

    def __init__(self, argv, env=None, cwd=None, columns=80, lines=24):
        self.screen = pyte.Screen(columns, lines)
        self.stream = pyte.ByteStream(self.screen)
        self.written = b""
        self.hung_up = False
        self.child = pexpect.spawn(argv[0], list(argv[1:]), env=env, cwd=cwd,
                                   dimensions=(lines, columns), preexec_fn=as_a_terminal_has)
        self.pid = self.child.pid

    def read(self, wait):
        """Takes what the program has written within WAIT seconds; False, having waited, once the
        terminal is closed, on this side or by all that had it open."""
        if self.hung_up:
            time.sleep(wait)
            return False
        try:
            more = self.child.read_nonblocking(65536, timeout=wait)
        except pexpect.TIMEOUT:
            return True
        except pexpect.EOF:
            time.sleep(wait)
            return False
        self.written += more
        self.stream.feed(more)
        return True

    def read_the_rest(self):
        """Takes what is left in the terminal once the program has ended: on a busy machine it can
        end between two reads."""
        length = -1
        while length < len(self.written):
            length = len(self.written)
            self.read(0)

    def pump(self, until, what, wait=WAIT):
        """Reads on until until(self) holds; fails, naming WHAT and showing the screen, after WAIT
        seconds."""
        deadline = time.monotonic() + wait
        while not until(self):
            if time.monotonic() > deadline:
                raise AssertionError(f"{what} not shown within {wait} s; the screen:\n"
                                     + self.text())
            if not self.read(0.1) and self.status() is not None and not until(self):
                raise AssertionError(f"the program ended before {what}; the screen:\n"
                                     + self.text())

    def text(self):
        return "\n".join(line.rstrip() for line in self.screen.display)

    def lines(self):
        """The lines shown, up to the last that is not empty."""
        lines = [line.rstrip() for line in self.screen.display]
        while lines and not lines[-1]:
            lines.pop()
        return lines

    def shows(self, *patterns):
        """Whether the screen shows each of PATTERNS (as a test for pump)."""
        return lambda terminal: all(re.search(pattern, terminal.text(), re.M)
                                    for pattern in patterns)

    def send(self, keys):
        self.child.send(keys)

    def status(self):
        """Its status once it has ended, as os.waitstatus_to_exitcode gives it (-N for signal N),
        else None."""
        if self.child.isalive():
            return None
        if self.child.signalstatus is not None:
            return -self.child.signalstatus
        return self.child.exitstatus

    def ended(self, what, wait=WAIT):
        """Its status, once it has ended within WAIT seconds (failing, naming WHAT, if not), with
        all it wrote read."""
        self.pump(lambda terminal: terminal.status() is not None, what, wait)
        self.read_the_rest()
        return self.status()

    def hang_up(self):
        """Closes the terminal as a closed window does: the kernel hangs its session up."""
        self.child.ptyproc.fileobj.close()
        self.hung_up = True

    def close(self):
        """Ends the program if it runs still, and closes the terminal."""
        if self.status() is not None:
            self.child.ptyproc.delayafterclose = 0  # it has ended: no wait for it to hang up
        self.child.close(force=True)
