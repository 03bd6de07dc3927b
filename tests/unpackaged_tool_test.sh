#!/usr/bin/env bash
# A build whose Ninja no Debian package provides (one from pip or a tarball, say) configures,
# builds and packs, says at configure time which file it could not name, and records it by path.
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
cp "$(command -v ninja)" "$work/tools/ninja"
ninja=$(realpath "$work/tools/ninja")

cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_MAKE_PROGRAM="$ninja" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; fail "the configuration stopped"; }
grep -q -F "  $ninja" "$work/configure.log" ||
  { cat "$work/configure.log"; fail "the configuration did not name $ninja"; }
cmake --build "$work/build" >/dev/null
(cd "$work/build" && cpack -G TGZ -B "$work/packages" >/dev/null)

record=$(echo "$work"/packages/sortdemo-*.toolchain)
entry=" $ninja ($("$ninja" --version))"
sed -n '/^Unpackaged-Build-Files:/,/^[^ ]/p' "$record" | grep -q -x -F -- "$entry" ||
  { cat "$record"; fail "$record does not name $ninja by path and version"; }
rm -rf "$work"
