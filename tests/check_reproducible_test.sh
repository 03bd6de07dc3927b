#!/usr/bin/env bash
# Tests scripts/check-reproducible.sh on commits that each plant one fault in a clone of this
# one: it must fail on each and name what the fault touched.
#   tests/check_reproducible_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/interruptible.sh  # a stopped run stops the check it runs, then removes its clone
work=$(work_folder reproducible_test)
remove_on_exit "$work"
git clone -q . "$work/project"
cd "$work/project"
base=$(git rev-parse HEAD)
version=$(sed -n 's/^project(sortdemo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

failed=0
# plant WHAT SAYS FILE SED_SCRIPT: commits the edit on top of this commit and runs the check,
# which must fail, saying the lines SAYS one after the other.
plant() {
  local what=$1 says=$2 file=$3 script=$4
  git checkout -q --detach "$base"
  sed -i "$script" "$file"
  git -c user.name=test -c user.email=test@example.org commit -q -a -m "plant: $what"
  if run scripts/check-reproducible.sh >"$work/log" 2>&1; then
    echo "FAIL $what: check-reproducible.sh passed"
    failed=$((failed + 1))
  elif [ "$(grep -F -x -A "$(($(wc -l <<<"$says") - 1))" -e "$(head -n 1 <<<"$says")" \
    "$work/log")" != "$says" ]; then
    echo "FAIL $what: check-reproducible.sh did not say"$'\n'"$says"$'\n'"but:"
    cat "$work/log"
    failed=$((failed + 1))
  else
    echo "ok   $what"
  fi
}

# The hour in the builder's own time zone, in the zip's README: the zip alone differs.
# shellcheck disable=SC2016 # CMake expands these, not the shell
plant "the builder's time zone in the zip" "check-reproducible: these differ between the two builds:
  build/packages/sortdemo-$version-win32.zip
  build/packages/sortdemo-$version-win32.zip.sha256" \
  cmake/windows_package.cmake \
  '/^configure_file(packaging\/windows\/README.txt/a string(TIMESTAMP hour "%H")\nfile(APPEND ${PROJECT_BINARY_DIR}/README.txt "${hour}\\r\\n")'
# Packages that take the commit's time even where a packager gives one of their own.
plant "SOURCE_DATE_EPOCH ignored" \
  "check-reproducible: with SOURCE_DATE_EPOCH=946684800 the packages hold the times:" \
  cmake/cpack_config.cmake 's/^if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})/if(DEFINED CPACK_SORTDEMO_SOURCE_DIR)/'

[ "$failed" -eq 0 ]
