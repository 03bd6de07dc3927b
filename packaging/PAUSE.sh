#!/bin/sh
# PAUSE: what sortdemo's system("PAUSE") runs under run-sortdemo, which puts it first on PATH:
# writes the prompt the launcher chose for the reader and waits for a key, as Windows' PAUSE does.
printf '%s' "${SORTDEMO_PAUSE_PROMPT:-Press any key to continue . . .}"
if [ -t 0 ]; then
  settings=$(stty -g)
  key_reader=''
  # Stopped while it waits, it ends the key's reader, leaves the terminal as it found it, and ends
  # by that signal. The reader is waited for with `wait`, which a signal interrupts, where the
  # shell would take the signal only once a key had come.
  for signal in INT TERM HUP; do
    # shellcheck disable=SC2064  # the signal's name, now
    trap "[ -z \"\$key_reader\" ] || kill \"\$key_reader\" 2>/dev/null
      stty '$settings'; trap - $signal; kill -s $signal \$\$" "$signal"
  done
  # One key, not echoed, without waiting for Enter; then what else that key sent (an arrow sends
  # three bytes), so that nothing is left over for whatever reads the terminal next.
  stty -icanon -echo min 1 time 0
  exec 3<&0  # the terminal, for the reader in the background, which would read nothing else
  dd bs=1 count=1 <&3 >/dev/null 2>&1 &
  key_reader=$!
  wait "$key_reader"
  key_reader=''
  stty min 0 time 0
  dd bs=64 count=1 >/dev/null 2>&1
  stty "$settings"
else
  dd bs=1 count=1 >/dev/null 2>&1  # as Windows' reads a redirected input
fi
echo
