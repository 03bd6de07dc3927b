#!/usr/bin/env bash
# Fails unless the programs that the packages are made from (the release builds, which leave the
# tests out) are, byte for byte, the programs the presets tested, naming each one that differs or
# is missing.
#   check_packaged_as_tested.sh BUILD_DIR   (the project's build/ folder)
set -euo pipefail
builds=$1
differ=()
for release in release windows-release arm64-release armhf-release; do
  tested=${release%-release}
  [ "$tested" != release ] || tested=default
  for program in sortdemo sortdemo-passes; do
    [ "$tested" != windows ] || program=$program.exe
    # cmp also fails where either file is missing.
    cmp -s "$builds/$release/$program" "$builds/$tested/$program" ||
      differ+=("$builds/$release/$program")
  done
done
if [ ${#differ[@]} -ne 0 ]; then
  echo "check_packaged_as_tested.sh: these are not the programs the presets tested:" >&2
  printf '  %s\n' "${differ[@]}" >&2
  exit 1
fi
echo "check_packaged_as_tested.sh: the packages' programs are, byte for byte, the tested ones"
