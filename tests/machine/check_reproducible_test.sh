#!/usr/bin/env bash
# Tests scripts/check-reproducible.sh on commits that plant faults in clones of this one, one
# fault a package where a single pair of builds shows each: the check must fail on each commit
# and name exactly the packages its faults touched. The plants are checked side by side.
#   tests/machine/check_reproducible_test.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

. harness/interruptible.sh  # a stopped run stops the checks it runs, then removes its clones
work=''  # set by work_folder
work_folder work reproducible_test
base=$(git rev-parse HEAD)
version=$(sed -n 's/^project(sortdemo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=build/packages/sortdemo_${version}_amd64.deb
tarball=build/packages/sortdemo-$version-linux-x86_64.tar.gz
zip=build/packages/sortdemo-$version-win32.zip
# The ARM builds' .debs and tarballs, each with its checksum, which every fault of the Linux
# packages touches as it touches amd64's.
arm=()
for pair in arm64:aarch64 armhf:armv6l; do
  package=build/packages/sortdemo_${version}_${pair%:*}.deb
  tar=build/packages/sortdemo-$version-linux-${pair#*:}.tar.gz
  arm+=("$package" "$package.sha256" "$tar" "$tar.sha256")
done

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The second build is another user's, in folders of that user: nothing of this user's may land in
# them, as a normal user, whose second build is root's, could make nothing there under umask 022.
# As root, here is a cmake of the test's own, on the PATH that the second build keeps: it passes
# the first build at once and fails the second, noting what of another user's it finds in a
# folder of that user's (sudo, which a normal user's second build goes through, sets a PATH of
# its own: for that user the check itself fails on such a fault).
if [ "$(id -u)" -eq 0 ]; then
  mkdir -m 1777 "$work/marks"
  mkdir "$work/stand-ins"
  cat >"$work/stand-ins/cmake" <<'EOF'
#!/bin/sh
[ "$(id -u)" != 0 ] || exit 0
me=$(id -u)
find "$(dirname "$HOME")" -mindepth 1 ! -user "$me" | while read -r entry; do
  [ "$(stat -c %u "$(dirname "$entry")")" != "$me" ] || echo "$entry"
done >"$MARKS/foreign"
exit 1
EOF
  chmod 0755 "$work/stand-ins" "$work/stand-ins/cmake"
  PATH=$work/stand-ins:$PATH MARKS=$work/marks scripts/check-reproducible.sh >"$work/folders.log" \
    2>&1 || true
  if [ ! -f "$work/marks/foreign" ]; then
    cat "$work/folders.log"
    fail "the second build never ran as another user"
  elif [ -s "$work/marks/foreign" ]; then
    fail "check-reproducible.sh put into the other user's folders what that user does not own:" \
      "$(cat "$work/marks/foreign")"
  else
    echo "ok   the other user's folders hold only what that user owns"
  fi
else
  echo "skip the other user's folders: a normal user's check fails by itself where they are wrong"
fi

# plant NAME [FILE SED_SCRIPT]...: a clone with the edits committed on top of this commit, whose
# check runs in the background, its output in NAME.log.
plants=()
plant() {
  local name=$1 clone=$work/$1
  shift
  git clone -q . "$clone"
  git -C "$clone" checkout -q --detach "$base"
  while [ $# -gt 0 ]; do
    sed -i "$2" "$clone/$1"
    shift 2
  done
  git -C "$clone" -c user.name=test -c user.email=test@example.org commit -q -a -m "plant: $name"
  (cd "$clone" && exec scripts/check-reproducible.sh) >"$work/$name.log" 2>&1 &
  plants+=("$name:$!")
}

# expect NAME HEADING FILE...: the check of NAME failed, saying HEADING and then exactly FILEs.
expect() {
  local name=$1 heading=$2 log=$work/$1.log said expected
  shift 2
  said=$(sed -n "/^check-reproducible: $heading\$/,\$ { /^  /p }" "$log" | sort)
  expected=$(printf '  %s\n' "$@" | sort)
  if grep -q -x "check-reproducible: $heading" "$log" && [ "$said" = "$expected" ]; then
    echo "ok   $name"
  else
    cat "$log"
    fail "$name: check-reproducible.sh did not say"$'\n'"check-reproducible: $heading" \
      $'\n'"$expected"
  fi
}

# Another user's uid and gid in the zip (zip without -X), the filesystem's order of entries in the
# tarball (tar without --sort), the builder's umask in the .deb (no chmod before it is packed).
plant "what the builder and its filesystem are, in each package" \
  cmake/repack.cmake 's/zip -X -9 -q/zip -9 -q/' \
  cmake/repack.cmake 's/ --sort=name / /' \
  cmake/repack.cmake \
  's/^  execute_process(COMMAND chmod -R .*/  if(NOT package MATCHES "deb$")\n&\n  endif()/'
# A Windows clone's CR LF line ends, which .gitattributes' eol=lf keeps out of the tree; the hour
# in the builder's own time zone, in the zip's README.
# shellcheck disable=SC2016 # CMake expands these, not the shell
plant "a Windows clone's line ends, and the builder's time zone in the zip" \
  .gitattributes 's/^\* text=auto eol=lf$/* text=auto/' \
  cmake/windows_package.cmake '/^configure_file(packaging\/windows\/README.txt/a'\
' string(TIMESTAMP hour "%H")\nfile(APPEND ${PROJECT_BINARY_DIR}/README.txt "${hour}\\r\\n")'
# A zip that takes the commit's time even where a packager gives one of their own.
plant "SOURCE_DATE_EPOCH ignored by the zip" \
  cmake/cpack_config.cmake \
  '1i if(CPACK_GENERATOR STREQUAL "ZIP")\n  unset(ENV{SOURCE_DATE_EPOCH})\nendif()'

for entry in "${plants[@]}"; do
  name=${entry%:*}
  if wait "${entry##*:}"; then echo "check-reproducible.sh passed" >>"$work/$name.log"; fi
done
expect "what the builder and its filesystem are, in each package" \
  "these differ between the two builds:" \
  "$deb" "$deb.sha256" "$tarball" "$tarball.sha256" "$zip" "$zip.sha256" "${arm[@]}"
expect "a Windows clone's line ends, and the builder's time zone in the zip" \
  "these differ between the two builds:" \
  "$deb" "$deb.sha256" "$tarball" "$tarball.sha256" "$zip" "$zip.sha256" "${arm[@]}"
expect "SOURCE_DATE_EPOCH ignored by the zip" \
  "with SOURCE_DATE_EPOCH=946684800 these hold other times:" "$(basename "$zip")"

if [ "$failures" -ne 0 ]; then exit 1; fi
