#!/usr/bin/env bash
# The check that the packaged programs are the tested ones, on build folders of stand-in programs:
# as built it passes; with one program of any build changed, or missing on either side, it fails
# naming that program.
#   check_packaged_as_tested_test.sh CHECK WORK_DIR
set -euo pipefail
check=$1 work=$2
rm -rf "$work"
mkdir -p "$work"

programs=()
for build in release default windows-release windows arm64-release arm64 armhf-release armhf; do
  for program in sortdemo sortdemo-passes; do
    [[ $build != windows* ]] || program=$program.exe
    programs+=("$build/$program")
  done
done
# builds WHERE: stand-in build folders, each program the same bytes as its tested twin.
builds() {
  local program
  for program in "${programs[@]}"; do
    mkdir -p "$1/$(dirname "$program")"
    echo "the bytes of ${program##*/}" >"$1/$program"
  done
}

builds "$work/sound"
if ! "$check" "$work/sound"; then
  echo "FAIL: the check refused programs that are their tested twins" >&2
  exit 1
fi
failed=0
for program in "${programs[@]}"; do
  for fault in changed missing; do
    case=$work/$fault-${program//\//-}
    builds "$case"
    if [ "$fault" = changed ]; then echo planted >>"$case/$program"; else rm "$case/$program"; fi
    # The packaged program is named, whichever side of the pair the fault is on.
    release=${program%%/*}
    [[ $release == *release ]] || release=${release/%/-release}
    [ "$release" != default-release ] || release=release
    named=$case/$release/${program##*/}
    if output=$("$check" "$case" 2>&1); then
      echo "FAIL: a $fault $program got through" >&2
      failed=1
    elif ! grep -q -x -F "  $named" <<<"$output"; then
      echo "FAIL: a $fault $program was refused without naming $named:" >&2
      echo "$output" >&2
      failed=1
    fi
  done
done
[ "$failed" -eq 0 ] && echo "Each of the ${#programs[@]} programs, changed or missing, is refused"
