#!/usr/bin/env bash
# A build whose Ninja no Debian package provides (one from pip or a tarball, say) configures,
# builds and packs, warns at configure time of the file it could not name, and records it by path.
#   unpackaged_tool_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source=$1 work=$2

# Each step needs the one before it: the first failure ends the test.
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
rm -rf "$work"
mkdir -p "$work/tools"
# The stand-in tells its version on several lines, a blank one among them, as tar and gzip do:
# the record takes its first line alone.
ninja=$work/tools/ninja
cat >"$ninja" <<STAND_IN
#!/bin/sh
if [ "\$1" = --version ]; then
  $(command -v ninja) --version
  printf '\nA stand-in for Ninja that no package provides.\n'
  exit 0
fi
exec $(command -v ninja) "\$@"
STAND_IN
chmod +x "$ninja"
ninja=$(realpath "$ninja")
named="$ninja ($("$ninja" --version | sed -n 1p))"

cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_MAKE_PROGRAM="$ninja" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >"$work/configure.out" \
  2>"$work/configure.err" ||
  { cat "$work/configure.out" "$work/configure.err"; fail "the configuration stopped"; }
# A CMake Warning, on stderr: as a status line on stdout it would pass unseen among the others.
sed -n '/^CMake Warning/,/^Call Stack/p' "$work/configure.err" | grep -q -x -F "    $named" ||
  { cat "$work/configure.err"; fail "the configuration gave no CMake Warning naming $named"; }
cmake --build "$work/build" >/dev/null
(cd "$work/build" && cpack -G TGZ -B "$work/packages" >/dev/null)

record=$(echo "$work"/packages/sortdemo-*.toolchain)
# One paragraph of fields: every line starts one or goes on the one before it.
if grep -n -v -E '^([A-Za-z][A-Za-z0-9-]*:| )' "$record"; then
  cat "$record"
  fail "$record is not one paragraph of fields: the lines above are neither"
fi
sed -n '/^Unpackaged-Build-Files:/,/^[^ ]/p' "$record" | grep -q -x -F -- " $named" ||
  { cat "$record"; fail "$record does not name $ninja by path and version"; }
rm -rf "$work"
