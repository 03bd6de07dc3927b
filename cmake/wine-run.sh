#!/bin/sh
# Runs a Windows program under Wine in a prefix of its own: the test emulator of the Windows build.
#   wine-run.sh PREFIX PROGRAM [ARGUMENT...]   run PROGRAM, creating PREFIX on first use
#   wine-run.sh PREFIX --stop                  end the prefix's server and helper processes
set -eu
export WINEPREFIX="$1" WINEDEBUG=-all
shift

if [ "$1" = --stop ]; then
  wineserver -k 2>/dev/null || true  # nothing to stop is fine
  exit 0
fi

# Wine's server and helper processes outlive the program and keep every descriptor they were
# started with, so a caller reading the program's output from a pipe would wait for them too.
# Start them here, once, on /dev/null, and keep them for a minute of idleness; the lock keeps
# programs started in parallel from racing the prefix's creation.
mkdir -p "$(dirname "$WINEPREFIX")"
(
  flock 9
  # Not passed on: whatever inherits the lock's descriptor holds the lock for as long as it lives.
  if [ ! -f "$WINEPREFIX/system.reg" ]; then wineboot --init 9>&- && wineserver --wait 9>&-; fi
  if wineserver --persistent=60 9>&-; then wine cmd /c exit 9>&-; fi
) 9>"$WINEPREFIX.lock" </dev/null >/dev/null 2>&1

exec wine "$@"
