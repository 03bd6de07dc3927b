#!/usr/bin/env bash
# Proves scripts/guard.sh, which test.sh runs each preset's tests under, on a CTest project of
# planted tests, each run alone under it. Each planted test passes by itself: one that calls sudo
# or apt-get, or dpkg on the machine's own root or database, must still fail the guard, which
# names the call; one that asks dpkg a question, or installs in a root under the guard's folder,
# must pass and reach dpkg; one that leaves a file in the home fails the guard, which names it,
# and one that removes what it made there passes; one that fails by itself fails the guard with
# its own status.
#   guard_test.sh GUARD WORK
set -euo pipefail
guard=$1 work=$2
rm -rf "$work"
mkdir -p "$work/stand-ins" "$work/project"
own=$work/own  # the folder the guard is given: the preset's build folder
# In place of dpkg, which the guard passes what it lets through to: it notes it and changes nothing.
printf '#!/bin/sh\necho "dpkg $*" >>"%s/reached"\n' "$work" >"$work/stand-ins/dpkg"
chmod +x "$work/stand-ins/dpkg"

# name|the planted test's command|refused or passed
cases=(
  "CallsSudo|sudo -n true|refused"
  "CallsAptGet|apt-get install --yes sortdemo|refused"
  "InstallsInTheMachinesRoot|dpkg --root=/ -i sortdemo.deb|refused"
  "InstallsInTheMachinesRootGivenApart|dpkg --root / --install sortdemo.deb|refused"
  "InstallsOnTheMachineWithADatabaseOfItsOwn|dpkg --admindir=$own/db -i sortdemo.deb|refused"
  "RemovesWithADatabaseFromTheEnvironment|env DPKG_ADMINDIR=$own/db dpkg -r sortdemo|refused"
  "InstallsInARootThatClimbsOutOfItsFolder|dpkg --root=$own/../.. -i sortdemo.deb|refused"
  "InstallsInARootBesideItsFolder|dpkg --root=$own-other/root -i sortdemo.deb|refused"
  "InstallsInARootOfItsOwn|dpkg --root=$own/root --force-not-root -i sortdemo.deb|passed"
  "RemovesFromARootOfItsOwnGivenApart|dpkg --root $own/root -r sortdemo|passed"
  "AsksWhatIsInstalled|dpkg -l sortdemo|passed"
  "LeavesAFileInTheHome|mkdir -p ~/.cache && touch ~/.cache/left-behind|left"
  "RemovesWhatItMadeInTheHome|mkdir ~/.made-here && rmdir ~/.made-here|kept"
)
{
  echo "cmake_minimum_required(VERSION 3.25)"
  echo "project(planted NONE)"
  echo "enable_testing()"
  for entry in "${cases[@]}"; do
    IFS='|' read -r name command _ <<<"$entry"
    echo "add_test(NAME $name COMMAND sh -c [==[$command || true]==])"
  done
  echo "add_test(NAME FailsByItself COMMAND false)"
} >"$work/project/CMakeLists.txt"
cmake -S "$work/project" -B "$work/project/build" >/dev/null

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
for entry in "${cases[@]}" "FailsByItself|false|failed"; do
  IFS='|' read -r name command expected <<<"$entry"
  rm -f "$work/reached"
  before=$failures status=0
  called=${command#env * }  # what the guard notes: the tool's own words
  said=$(PATH=$work/stand-ins:$PATH "$guard" "$own" ctest --test-dir "$work/project/build" \
    -R "^$name\$" 2>&1) || status=$?
  reached=$(cat "$work/reached" 2>/dev/null || true)
  case "$expected" in
    refused)
      if [ "$status" -ne 1 ] || ! grep -q -x -F "$called" <<<"$said" || [ -n "$reached" ]; then
        fail "$name: \`$command\` was not refused and named (status $status, dpkg got" \
          "'$reached'):"$'\n'"$said"
      fi ;;
    passed)
      if [ "$status" -ne 0 ] || [ "$reached" != "$called" ]; then
        fail "$name: \`$command\` did not pass to dpkg (status $status, dpkg got" \
          "'$reached'):"$'\n'"$said"
      fi ;;
    left)
      if [ "$status" -ne 1 ] || ! grep -q '/left-behind$' <<<"$said"; then
        fail "$name: what it left was not named (status $status):"$'\n'"$said"
      fi ;;
    kept)
      if [ "$status" -ne 0 ]; then
        fail "$name: the guard failed it (status $status):"$'\n'"$said"
      fi ;;
    failed)
      # ctest's own status for a test that failed.
      if [ "$status" -ne 8 ] || grep -q "changed the machine" <<<"$said"; then
        fail "$name: the guard did not pass the failure on (status $status):"$'\n'"$said"
      fi ;;
  esac
  [ "$failures" -ne "$before" ] || echo "ok   $name"
done
if [ "$failures" -ne 0 ]; then exit 1; fi
