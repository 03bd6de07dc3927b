#!/usr/bin/env bash
# Builds sortdemo and runs its whole test suite: formatting and linters, the five presets side by
# side (Linux, sanitizers, Windows under Wine, arm64 and armhf under qemu-user) and beside them the
# benchmarks' workflow, then the machine stages side by side: every command the documents show,
# two builds of the last commit compared, the check that compares them tested too, the scripts
# stopped at marked moments, the package installed with apt beside a desktop's x11-utils on
# Debian 12 and 13, and this script itself where every preset fails.
set -euo pipefail
cd "$(dirname "$0")/.."
# On SIGINT, SIGTERM or SIGHUP: the stage that runs is stopped and has ended before this does.
. harness/interruptible.sh

scripts/install-deps.sh test windows arm bench
echo "test.sh: what the suite needs is installed, after $SECONDS s"

# Every language the project writes has its checker, and any finding fails.
git ls-files -z '*.cpp' '*.hpp' '*.c' | xargs -0 clang-format --dry-run -Werror
git ls-files -z '*.sh' .ci/run | xargs -0 shellcheck
git ls-files -z '*.py' | xargs -0 pyflakes3
# No merge leaves its conflict markers in a tracked file.
if git grep -n -E '^(<{7}|>{7})( |$)'; then
  echo "test.sh: the lines above are a merge's conflict markers" >&2
  exit 1
fi
# Where Wine's menu builder writes in the home, as the suite finds it and must leave it.
wine_in_home() {
  find "$HOME/.config/menus" "$HOME/.local/share/applications" \
    "$HOME/.local/share/desktop-directories" "$HOME/.local/share/mime" 2>/dev/null | sort || true
}
wine_before=$(wine_in_home)
work=''  # set by work_folder
work_folder work test

# side_by_side COMMAND...: runs each command (a line of words, a function's name first) at once
# with the others, its output in a log of its own, shown whole in turn once each has ended, with
# the seconds it took; fails if any failed, naming those.
side_by_side() {
  local command pids=() failed=() i
  for command in "$@"; do
    # shellcheck disable=SC2086  # the words of the command
    (trap - INT QUIT && start=$SECONDS
      trap 'echo "test.sh: $command: status $? after $((SECONDS - start)) s"' EXIT
      $command) >"$work/${#pids[@]}.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!pids[@]}"; do
    wait "${pids[i]}" || failed+=("${*:i+1:1}")
    cat "$work/$i.log"
  done
  if [ ${#failed[@]} -ne 0 ]; then
    printf 'test.sh: failed: %s\n' "${failed[@]}" >&2
    return 1
  fi
}
# The workflow of each preset, as the documents show it, in the sandbox: it changes nothing on
# the machine, and a test that tries fails the preset, whether or not the test itself passed.
# What its tests leave running (the Windows tests' Wine server, when a run is stopped) ends with
# the sandbox.
preset() {
  mkdir -p "build/$1" && harness/sandbox.sh "build/$1" cmake --workflow --preset "$1"
}

# The presets share nothing but the machine's cores. Beside them, once, the benchmarks' workflow,
# which CONTRIBUTING.md shows, in the sandbox too: it asserts nothing, and its figures, taken on a
# machine this busy, say nothing either.
presets=(default sanitize windows arm64 armhf)
side_by_side "${presets[@]/#/preset }" "preset bench"
# The documents' runner takes these commands as run: they are its own, and each has just passed
# in this tree.
SORTDEMO_WORKFLOWS_RUN="$(pwd -P)"$'\n'"${presets[*]} bench"
export SORTDEMO_WORKFLOWS_RUN

# The machine stages change this machine: the runner installs and removes the Debian package, the
# reproducibility check builds as another user, the tests of the scripts mount and install a
# stand-in package, the package's install beside x11-utils makes Debian roots. They need root or
# sudo, and two runs' stages wait for each other.
# The lock stays with this shell's open file of it, to the end.
exec {machine_lock}<"$(harness/machine-lock.sh --path)"
harness/machine-lock.sh test.sh <&"$machine_lock"
# The runner, which takes the lock where it runs alone, runs here under this one.
export SORTDEMO_MACHINE_STAGES_LOCKED=yes
privileged=yes
if [ "$(id -u)" -ne 0 ] && ! sudo -n true 2>/dev/null; then
  # Where sudo asks for a password, it can here.
  if [ ! -t 0 ] || ! sudo -v; then privileged=''; fi
fi

# The runner installs the package only where it may (else it names those blocks). The README's
# package workflows put the Linux, the ARM and the Windows packages in one folder, whose toolchain
# record then holds every build's toolchain.
readme() {
  local record version
  PYTHONPATH=harness run harness/run-readme.py || return
  record=$(echo build/packages/sortdemo-*.toolchain)
  version=${record#build/packages/sortdemo-}
  /usr/bin/python3 tests/checkers/check_toolchain_record.py "$record" "${version%.toolchain}" \
    linux arm64 armhf windows || return
  # The programs of the packages, built without the tests, are the bytes the presets tested.
  tests/checkers/check_packaged_as_tested.sh build
}

# Hang checks, not timings: in the foreground of the terminal, where its Ctrl-C reaches them.
limited=(timeout --foreground --kill-after=120 --verbose)
reproducible() { "${limited[@]}" 1800 scripts/check-reproducible.sh; }
# The same check on planted faults, under umask 022 whatever the user's: a normal user's second
# build is then root's, in folders closed to that user, as after a Debian 12 login.
planted_reproducible() {
  umask 022 && "${limited[@]}" 1800 tests/machine/check_reproducible_test.sh
}
# It drives the scripts at terminals by Debian's pexpect, which only Debian's own Python has.
interrupt_test=(env PYTHONPATH=harness /usr/bin/python3 tests/machine/interrupt_test.py)
stopped() { "${limited[@]}" 600 "${interrupt_test[@]}" "$1" .; }
# The default preset's .deb, installed with apt beside a desktop's x11-utils in a fresh root of
# the release, which must remove nothing. A copy, taken before the machine stages: the runner's
# block of CONTRIBUTING.md runs that preset again, which makes its packages anew.
apt_install() { "${limited[@]}" 600 tests/machine/apt_install_test.sh "$1" "$work"/deb/*.deb; }
# This script itself, in a clone where no preset configures: it must fail, naming each.
failing_preset() { "${limited[@]}" 900 tests/machine/failing_preset_test.sh; }
machine_stages=(reproducible planted_reproducible "stopped reproducible" "stopped second-build"
  "stopped second-build-killed" "stopped room"
  "apt_install bookworm" "apt_install trixie" failing_preset)
if [ -n "$privileged" ]; then
  # They share nothing: the runner works in the build folders here and in a home of its own, the
  # others in clones or Debian roots of their own.
  echo "test.sh: machine stages: readme ${machine_stages[*]}, stopped runner"
  mkdir "$work/deb"
  cp build/default/tests/packages/packages/sortdemo_*_"$(dpkg --print-architecture)".deb \
    "$work/deb/"
  side_by_side readme "${machine_stages[@]}"
  # After the runner, alone: it installs a stand-in sortdemo package.
  run "${limited[@]}" 600 "${interrupt_test[@]}" runner .
else
  readme
  if [ -n "${CI:-}" ]; then
    echo "test.sh: the machine stages need root or sudo, which this user does not have" >&2
    exit 1
  fi
  echo "test.sh: skipped the machine stages, which need root or sudo:" \
    "${machine_stages[*]}, stopped runner"
fi

if [ "$(wine_in_home)" != "$wine_before" ]; then
  echo "test.sh: Wine wrote into $HOME:" >&2
  comm -13 <(echo "$wine_before") <(wine_in_home) >&2
  exit 1
fi
echo "test.sh: passed after $SECONDS s"
