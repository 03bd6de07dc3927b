#!/usr/bin/env bash
# Proves that scripts/test.sh fails where a preset fails, naming each that did, before any stage
# that changes the machine: test.sh, as it stands in this work tree, run in a clone of the last
# commit whose build no preset can configure.
#   tests/machine/failing_preset_test.sh
# A machine stage: test.sh installs what its jobs lack before it reaches the presets.
set -euo pipefail
cd "$(dirname "$0")/../.."
. harness/interruptible.sh
work=''  # set by work_folder
work_folder work failing_preset

git clone -q . "$work/clone"
cp scripts/test.sh "$work/clone/scripts/test.sh"
echo 'message(FATAL_ERROR "planted: no preset configures")' >>"$work/clone/CMakeLists.txt"
status=0
run timeout --kill-after=30 600 "$work/clone/scripts/test.sh" >"$work/log" 2>&1 || status=$?
failed=()
for preset in default sanitize windows arm64 armhf bench; do
  grep -q -x -F "test.sh: failed: preset $preset" "$work/log" || failed+=("$preset")
done
if [ "$status" -eq 0 ] || [ "$status" -eq 124 ] || [ ${#failed[@]} -ne 0 ] ||
  grep -q 'machine stages' "$work/log"; then
  cat "$work/log"
  echo "failing_preset_test.sh: test.sh ended with $status, went on to the machine stages, or" \
    "did not name these failed presets: ${failed[*]:-none missing}" >&2
  exit 1
fi
echo "test.sh failed, as it must, naming every preset, before the machine stages"
