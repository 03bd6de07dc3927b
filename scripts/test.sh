#!/usr/bin/env bash
# Builds sortdemo and runs its whole test suite: formatting and linters, Linux, sanitizers,
# Windows under Wine, then every command the documents show, and two builds of the last commit
# compared, the check that compares them tested too.
set -euo pipefail
cd "$(dirname "$0")/.."
# On SIGINT, SIGTERM or SIGHUP: the stage that runs is stopped and has ended before this does.
. scripts/interruptible.sh
# shellcheck disable=SC2317  # run by the trap
stop_wine() {
  # The Windows tests' Wine server outlives a ctest that was stopped before its last test ended it.
  if [ -d build/windows/wineprefix ]; then
    tests/wine/wine-run.sh build/windows/wineprefix --stop
  fi
}
interruptible_stop_hook=stop_wine

scripts/install-deps.sh test windows

# Every language the project writes has its checker, and any finding fails.
git ls-files -z '*.cpp' '*.hpp' '*.c' | xargs -0 clang-format --dry-run -Werror
git ls-files -z '*.sh' .ci/run | xargs -0 shellcheck
git ls-files -z '*.py' | xargs -0 pyflakes3
# Where Wine's menu builder writes in the home, as the suite finds it and must leave it.
wine_in_home() {
  find "$HOME/.config/menus" "$HOME/.local/share/applications" \
    "$HOME/.local/share/desktop-directories" "$HOME/.local/share/mime" 2>/dev/null | sort || true
}
wine_before=$(wine_in_home)
run cmake --workflow --preset default
run cmake --workflow --preset sanitize
run cmake --workflow --preset windows
PYTHONPATH=tests/wine run scripts/run-readme.py
# The README's package workflows put the Linux and the Windows packages in one folder, whose
# toolchain record then holds both builds' toolchains.
record=$(echo build/packages/sortdemo-*.toolchain)
version=${record#build/packages/sortdemo-}
/usr/bin/python3 tests/check_toolchain_record.py "$record" "${version%.toolchain}" linux windows
# Hang checks, not timings: each takes about a minute. In the foreground of the terminal, where
# its Ctrl-C reaches them.
run timeout --foreground --kill-after=120 --verbose 1800 scripts/check-reproducible.sh
# The same check on planted faults, under umask 022 whatever the user's: a normal user's second
# build is then root's, in folders closed to that user, as after a Debian 12 login.
run timeout --foreground --kill-after=120 --verbose 1800 \
  sh -c 'umask 022 && exec tests/check_reproducible_test.sh'
if [ "$(wine_in_home)" != "$wine_before" ]; then
  echo "test.sh: Wine wrote into $HOME:" >&2
  comm -13 <(echo "$wine_before") <(wine_in_home) >&2
  exit 1
fi
