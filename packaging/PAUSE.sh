#!/bin/sh
# PAUSE: what sortdemo's system("PAUSE") runs under run-sortdemo, which puts it first on PATH:
# writes the prompt the launcher chose for the reader and waits for a key, as Windows' PAUSE does.
printf '%s' "${SORTDEMO_PAUSE_PROMPT:-Press any key to continue . . .}"
if [ -t 0 ]; then
  settings=$(stty -g)
  # Stopped while it waits, it leaves the terminal as it found it, and ends by that signal.
  for signal in INT TERM HUP; do
    # shellcheck disable=SC2064  # the signal's name, now
    trap "stty '$settings'; trap - $signal; kill -s $signal \$\$" "$signal"
  done
  # One key, not echoed, without waiting for Enter; then what else that key sent (an arrow sends
  # three bytes), so that nothing is left over for whatever reads the terminal next.
  stty -icanon -echo min 1 time 0
  dd bs=1 count=1 >/dev/null 2>&1
  stty min 0 time 0
  dd bs=64 count=1 >/dev/null 2>&1
  stty "$settings"
else
  dd bs=1 count=1 >/dev/null 2>&1  # as Windows' reads a redirected input
fi
echo
