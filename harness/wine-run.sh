#!/bin/sh
# Runs a Windows program under Wine in a prefix of its own: the test emulator of the Windows build.
#   wine-run.sh PREFIX PROGRAM [ARGUMENT...]   run PROGRAM, creating PREFIX on first use
#   wine-run.sh PREFIX --console PROGRAM [ARGUMENT...]
#                                              the same, in a console of its own: the terminal
#                                              this is started at, with its standard handles
#   wine-run.sh PREFIX --stop                  end the prefix's server and helper processes
# The environment Wine runs in has its one home here: the console tests and the README runner
# start their programs through this too.
set -eu
# Without its menu builder, Wine writes menus and file associations into the home, not the prefix;
# and its caches (Debian 13's Wine's fontconfig's) go beside the prefix, not into ~/.cache.
# Wine takes only an absolute prefix: a relative one (test.sh's, when it is stopped) is made one.
WINEPREFIX=$(realpath -m -- "$1")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
export XDG_CACHE_HOME="$WINEPREFIX.cache"
shift

if [ "$1" = --stop ]; then
  # Waits for the end: a server still shutting down would be taken for a running one.
  if wineserver -k 2>/dev/null; then wineserver -w; fi
  # Debian's Wine keeps the server's socket in ${TMPDIR:-/tmp}/wine-XXXXXX/server-DEVICE-INODE
  # (of the prefix) and never removes it. It cannot be moved beside the prefix: Debian 13's Wine
  # aborts whenever TMPDIR is set. So it goes with the server.
  if [ -d "$WINEPREFIX" ]; then
    server=server-$(stat -c %D "$WINEPREFIX")-$(printf %x "$(stat -c %i "$WINEPREFIX")")
    for folder in "${TMPDIR:-/tmp}"/wine-*/"$server"; do
      if [ -O "$folder" ]; then
        rm -rf "$folder"
        rmdir "$(dirname "$folder")" 2>/dev/null || true  # unless it holds another prefix's too
      fi
    done
  fi
  exit 0
fi

# Wine's server and helper processes outlive the program and keep every descriptor they were
# started with, so a caller reading the program's output from a pipe would wait for them too.
# Start them here, once, on /dev/null, and keep them for a minute of idleness; the lock keeps
# programs started in parallel from racing the prefix's creation.
mkdir -p "$(dirname "$WINEPREFIX")"
# Wine 10 looks for a Wayland display there and says so on the console when there is none: a
# login without a desktop (a chroot, ssh, CI) has none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$WINEPREFIX.runtime"
  [ -d "$XDG_RUNTIME_DIR" ] || mkdir -m 0700 "$XDG_RUNTIME_DIR"
fi
(
  flock 9
  # Not passed on: whatever inherits the lock's descriptor holds the lock for as long as it lives.
  if [ ! -f "$WINEPREFIX/system.reg" ]; then wineboot --init 9>&- && wineserver --wait 9>&-; fi
  if wineserver --persistent=60 9>&-; then wine cmd /c exit 9>&-; fi
) 9>"$WINEPREFIX.lock" </dev/null >/dev/null 2>&1

# The program's own output goes to files too, passed on when it ends: Wine's server keeps hold of
# the descriptors a program's standard handles were made from, beyond the program's life.
# Wine's cmd has no console when its output is a file or a pipe (and chcp then fails, PAUSE does
# not wait): a program that needs one has the terminal, and Wine ends with it.
if [ "$1" = --console ]; then
  shift
  exec wine "$@"
fi
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
status=0
wine "$@" </dev/null >"$out" 2>"$err" || status=$?
# On a loaded machine Wine's own process can crash once a test program has passed every test, on
# its way out: such a run is run once more, saying so, and whatever that one gives stands.
if [ "$status" -ne 0 ] && grep -q '^\[  PASSED  \] ' "$out" && ! grep -q '^\[  FAILED  \] ' "$out"
then
  echo "wine-run.sh: Wine ended with status $status after the tests passed: running them again" >&2
  cat "$err" >&2
  status=0
  wine "$@" </dev/null >"$out" 2>"$err" || status=$?
fi
cat "$out"
cat "$err" >&2
exit "$status"
