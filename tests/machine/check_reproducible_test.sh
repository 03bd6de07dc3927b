#!/usr/bin/env bash
# Tests scripts/check-reproducible.sh on commits that plant faults in clones of this one, one
# fault a package where a single pair of builds shows each: the check must fail on each commit,
# name exactly the files its faults touched and, where two builds or clones differ, show
# diffoscope's report of the difference first, bounded. The plants are checked side by side.
#   tests/machine/check_reproducible_test.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

. harness/interruptible.sh  # a stopped run stops the checks it runs, then removes its clones
work=''  # set by work_folder
work_folder work reproducible_test
base=$(git rev-parse HEAD)
version=$(sed -n 's/^project(sortdemo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
# Every package, each with its checksum, as the workflows make them and as the check packs them
# again with a SOURCE_DATE_EPOCH of its own; and of those, the zips.
all=() zips=()
for folder in build/packages build/epoch; do
  for package in "sortdemo_${version}_"{amd64,arm64,armhf}.deb \
    "sortdemo-$version-linux-"{x86_64,aarch64,armv6l}.tar.gz "sortdemo-$version-win32.zip"; do
    all+=("$folder/$package" "$folder/$package.sha256")
  done
  zips+=("$folder/sortdemo-$version-win32.zip" "$folder/sortdemo-$version-win32.zip.sha256")
done

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# commit NAME: commits what was changed in the clone NAME on top of this commit.
commit() {
  git -C "$work/$1" add -A
  git -C "$work/$1" -c user.name=test -c user.email=test@example.org commit -q -m "plant: $1"
}
# check NAME: runs the check in the clone NAME in the background, its output in NAME.log.
checks=()
check() {
  (cd "$work/$1" && exec scripts/check-reproducible.sh) >"$work/$1.log" 2>&1 &
  checks+=("$1:$!")
}
# plant NAME [FILE SED_SCRIPT]...: a clone with the edits committed on top of this commit, checked.
plant() {
  local name=$1 clone=$work/$1
  shift
  git clone -q . "$clone"
  git -C "$clone" checkout -q --detach "$base"
  while [ $# -gt 0 ]; do
    sed -i "$2" "$clone/$1"
    shift 2
  done
  commit "$name"
  check "$name"
}

# The second build is another user's, in folders of that user: nothing of this user's may land in
# them, as a normal user, whose second build is root's, could make nothing there under umask 022;
# and its temporary folder must be open to it, or the compilers put their files elsewhere, quietly.
# As root, here is a commit whose configuration passes the first build and stops the second at
# once, noting who runs it and what of another user's it finds in a folder of that user's (for a
# normal user the check itself fails on such a fault).
if [ "$(id -u)" -eq 0 ]; then
  mkdir -m 1777 "$work/marks"
  git clone -q . "$work/folders"
  git -C "$work/folders" checkout -q --detach "$base"
  cat >"$work/folders/marks.sh" <<'EOF'
#!/bin/sh
me=$(id -u)
[ "$me" != 0 ] || exit 0
echo "$me" >"$MARKS/user"
find "$1" "$TMPDIR" -mindepth 1 ! -user "$me" | while read -r entry; do
  [ "$(stat -c %u "$(dirname "$entry")")" != "$me" ] || echo "$entry"
done >"$MARKS/foreign"
[ -w "$TMPDIR" ] || echo "$TMPDIR, closed to it" >>"$MARKS/foreign"
exit 1
EOF
  # shellcheck disable=SC2016 # CMake expands it, not the shell
  sed -i '1i execute_process(COMMAND sh marks.sh ${CMAKE_SOURCE_DIR} RESULT_VARIABLE failed)\
if(failed)\
  message(FATAL_ERROR "marks.sh: the second build stops here")\
endif()' "$work/folders/CMakeLists.txt"
  commit folders
  MARKS=$work/marks check folders
fi

# Another user's uid and gid in the zip (zip without -X), the filesystem's order of entries in the
# tarball (tar without --sort), the builder's umask in the .deb (no chmod before it is packed).
plant "what the builder and its filesystem are, in each package" \
  cmake/repack.cmake 's/zip -X -9 -q/zip -9 -q/' \
  cmake/repack.cmake 's/ --sort=name / /' \
  cmake/repack.cmake \
  's/^  execute_process(COMMAND chmod -R .*/  if(NOT package MATCHES "deb$")\n&\n  endif()/'
# A Windows clone's CR LF line ends, which .gitattributes' eol=lf keeps out of the tree.
plant "a Windows clone's line ends" .gitattributes 's/^\* text=auto eol=lf$/* text=auto/'
# The hour of the builder's own clock and time zone, in the zip's README.
# shellcheck disable=SC2016 # CMake expands these, not the shell
plant "the builder's hour in the zip" \
  cmake/windows_package.cmake '/^configure_file(packaging\/windows\/README.txt/a'\
' string(TIMESTAMP hour "%H")\nfile(APPEND ${PROJECT_BINARY_DIR}/README.txt "${hour}\\r\\n")'
# A zip that takes the commit's time even where a packager gives one of their own.
plant "SOURCE_DATE_EPOCH ignored by the zip" \
  cmake/cpack_config.cmake \
  '1i if(CPACK_GENERATOR STREQUAL "ZIP")\n  unset(ENV{SOURCE_DATE_EPOCH})\nendif()'

for entry in "${checks[@]}"; do
  name=${entry%:*}
  if wait "${entry##*:}"; then echo "check-reproducible.sh passed" >>"$work/$name.log"; fi
done

# expect NAME SHOWN HEADING FILE...: the check of NAME failed, saying HEADING and then exactly
# FILEs, and before HEADING, SHOWN; diffoscope's report, where there is one (from its first line,
# --- and the first build's folder), in at most 400 lines and one that says it was cut.
expect() {
  local name=$1 shown=$2 heading=$3 log=$work/$1.log said expected before report
  shift 3
  said=$(sed -n "/^check-reproducible: $heading\$/,\$ { /^  /p }" "$log" | sort)
  expected=$(printf '  %s\n' "$@" | sort)
  before=$(sed "/^check-reproducible: $heading\$/Q" "$log")
  report=$(sed -n '/^--- /,$p' <<<"$before")
  if ! grep -q -x "check-reproducible: $heading" "$log" || [ "$said" != "$expected" ]; then
    cat "$log"
    fail "$name: check-reproducible.sh did not say"$'\n'"check-reproducible: $heading" \
      $'\n'"$expected"
  elif ! grep -q -F -e "$shown" <<<"$before"; then
    cat "$log"
    fail "$name: check-reproducible.sh did not show $shown"
  elif [ "$(wc -l <<<"$report")" -gt 401 ]; then
    fail "$name: diffoscope's report ran to $(wc -l <<<"$report") lines"
  else
    echo "ok   $name"
  fi
}
# diffoscope's report of two builds, which names each file as the first build made it: the first
# of FILEs, in its order, at least.
report() { echo "/store/control/source-root/$(printf '%s\n' "$@" | LC_ALL=C sort | head -n 1)"; }

expect "what the builder and its filesystem are, in each package" "$(report "${all[@]}")" \
  "these differ between the two builds:" "${all[@]}"
# Every file the tree holds with LF line ends, which such a clone checks out with CR LF.
mapfile -t converted < <(git -C "$work/a Windows clone's line ends" ls-files --eol |
  sed -n 's|^i/lf .*\t||p')
expect "a Windows clone's line ends" "with CRLF line terminators" \
  "a clone made with core.autocrlf=true checks out other bytes in:" "${converted[@]}"
expect "the builder's hour in the zip" "$(report "${zips[@]}")" \
  "these differ between the two builds:" "${zips[@]}"
expect "SOURCE_DATE_EPOCH ignored by the zip" "Both builds gave the same bytes:" \
  "with SOURCE_DATE_EPOCH=946684800 these hold other times:" "sortdemo-$version-win32.zip"

if [ "$(id -u)" -ne 0 ]; then
  echo "skip the other user's folders: a normal user's check fails by itself where they are wrong"
elif [ "$(cat "$work/marks/user" 2>/dev/null)" != "$(id -u sortdemo-build)" ]; then
  cat "$work/folders.log"
  fail "the second build never ran as sortdemo-build"
elif [ ! -f "$work/marks/foreign" ]; then
  cat "$work/folders.log"
  fail "the second build noted nothing of its folders"
elif [ -s "$work/marks/foreign" ]; then
  fail "check-reproducible.sh put into the other user's folders what that user does not own:" \
    "$(cat "$work/marks/foreign")"
else
  echo "ok   the other user's folders hold only what that user owns"
fi

if [ "$failures" -ne 0 ]; then exit 1; fi
