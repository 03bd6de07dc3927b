#!/usr/bin/env bash
# The package check on planted packages: each copy of this build's packages with one entry of
# another mode or owner, a .deb whose Installed-Size is not Debian's count or whose program fails,
# is another machine's or needs more than the oldest board has, must be refused for it, and the
# copy as built must pass.
#   check_packages_test.sh linux|arm64|armhf|windows PACKAGE_DIR VERSION SOURCE_DIR BUILD_DIR
#     WORK_DIR
set -euo pipefail
kind=$1 packages=$2 version=$3 source=$4 build=$5 work=$6
# The Linux builds' package names, as check_packages.sh gives them.
case "$kind" in
  linux) deb=sortdemo_${version}_amd64.deb tarball=sortdemo-$version-linux-x86_64.tar.gz ;;
  arm64) deb=sortdemo_${version}_arm64.deb tarball=sortdemo-$version-linux-aarch64.tar.gz ;;
  armhf) deb=sortdemo_${version}_armhf.deb tarball=sortdemo-$version-linux-armv6l.tar.gz ;;
esac
rm -rf "$work"
mkdir -p "$work"

# plant NAME HOW: a copy of the packages whose tarball (linux) or zip (windows) is packed again
# after HOW ran in its unpacked tree, with its checksum made anew.
plant() {
  local name=$1 how=$2 copy=$work/$1 tree=$work/$1.tree
  cp -r "$packages" "$copy"
  mkdir "$tree"
  if [ "$kind" != windows ]; then
    local owner=root:0
    tar -xzf "$copy/$tarball" -C "$tree"
    (cd "$tree" && eval "$how")
    [ "$name" = another-owner ] && owner=1000:1000
    (cd "$tree" && tar --create --format=gnu --sort=name --owner=$owner --group=$owner -- *) |
      gzip -9n >"$copy/$tarball"
    (cd "$copy" && sha256sum "$tarball" >"$tarball.sha256")
  else
    local zip=sortdemo-$version-win32.zip
    unzip -q "$copy/$zip" -d "$tree"
    (cd "$tree" && eval "$how")
    rm "$copy/$zip"
    (cd "$tree" && find . -type f | LC_ALL=C sort | zip -X -q "$copy/$zip" -@)
    (cd "$copy" && sha256sum "$zip" >"$zip.sha256")
  fi
}

# plant_deb NAME HOW: a copy of the packages whose .deb is built again after HOW ran in its raw
# tree (DEBIAN/ with the control file, and the data), with its checksum made anew.
plant_deb() {
  local name=$1 how=$2 copy=$work/$1 tree=$work/$1.tree
  cp -r "$packages" "$copy"
  dpkg-deb --raw-extract "$copy/$deb" "$tree"
  (cd "$tree" && eval "$how")
  dpkg-deb --root-owner-group -Zgzip --build "$tree" "$copy/$deb" >/dev/null
  (cd "$copy" && sha256sum "$deb" >"$deb.sha256")
}

check() {
  "$source/tests/checkers/check_packages.sh" "$kind" "$work/$1" "$work/$1.unpacked" "$version" \
    "$source" "$build" >"$work/$1.log" 2>&1
}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
plant as-built true
check as-built || { cat "$work/as-built.log"; fail "the packages as built"; }
# One KiB short, as a count that takes a folder for nothing gives.
shorten_installed_size() {
  local size
  size=$(sed -n 's/^Installed-Size: //p' DEBIAN/control)
  sed -i "s/^Installed-Size: .*/Installed-Size: $((size - 1))/" DEBIAN/control
}
# A program that starts and fails, as one built for another machine does.
plant_failing_program() {
  printf '#!/bin/sh\nexit 3\n' >usr/bin/sortdemo-passes
}
# A program that runs, but only from ARMv7 on, as Debian's armhf compiler builds one.
plant_armv7_program() {
  echo 'int main(void) { return 0; }' |
    arm-linux-gnueabi-gcc -x c - -march=armv7-a -mthumb -static -s -o usr/bin/sortdemo
}
# A program of another machine's: its ELF header's machine made SuperH's (42).
plant_other_machine_program() {
  printf '\052\000' | dd of=usr/bin/sortdemo bs=1 seek=18 conv=notrunc status=none
}
# Each case: its name, how it is planted, the part of the reason it must be refused for, and what
# it plants.
mode='has entries of another owner or mode'
cases=("group-writable|plant|$mode|chmod g+w \"\$(find . -type f ! -perm -u+x | head -n 1)\"")
if [ "$kind" != windows ]; then
  cases+=("another-owner|plant|$mode|true"
    "installed-size-short|plant_deb|Installed-Size is|shorten_installed_size"
    "program-fails|plant_deb|the installed sortdemo-passes failed|plant_failing_program"
    "other-machine|plant_deb|sortdemo is not for|plant_other_machine_program")
fi
if [ "$kind" = armhf ]; then
  cases+=("armv7-program|plant_deb|needs more than ARMv6|plant_armv7_program")
fi
for case in "${cases[@]}"; do
  IFS='|' read -r name planting reason how <<<"$case"
  "$planting" "$name" "$how"
  if check "$name"; then
    fail "$name: the check passed packages it must refuse"
  elif ! grep -q -F "$reason" "$work/$name.log"; then
    cat "$work/$name.log"
    fail "$name: refused for another reason than '$reason'"
  fi
done
if [ "$failures" -ne 0 ]; then exit 1; fi
rm -rf "$work"
