#!/usr/bin/env bash
# Builds one commit twice and fails when any of the programs, packages or the record of their
# toolchain differ between the two, naming each file that does; then packs the first again with
# a SOURCE_DATE_EPOCH of its own, which every entry must carry. The second build differs from the
# first in what the README promises the bytes do not depend on: another user, another filesystem
# (and so another order of its folders' entries), another path, time, time zone and umask (022
# and 002), and a clone made as Git for Windows makes one (core.autocrlf).
#   scripts/check-reproducible.sh [COMMIT]   (by default HEAD; uncommitted changes are not built)
# Run as root, the second build is a normal user's (nobody's); otherwise it is root's, through
# sudo.
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse --verify "${1:-HEAD}^{commit}")

. harness/interruptible.sh
work='' other_work=''  # set by work_folder
work_folder work reproducible
# The compilers' temporary files too, where a build stopped halfway leaves them.
mkdir "$work/tmp"
export TMPDIR=$work/tmp
if [ "$(id -u)" -eq 0 ]; then
  other_user=nobody as_other=(runuser -u nobody --)
else
  other_user=root as_other=(sudo)
  interruptible_kill=(sudo kill)  # a stopped run stops root's build too
fi
# tmpfs (in memory) lists a folder's entries in another order than a disk's filesystem does.
if [ "$(stat -f -c %T "$work")" = tmpfs ]; then elsewhere=/var/tmp; else elsewhere=/dev/shm; fi

# build CLONE LOG UMASK [COMMAND...] [VARIABLE=VALUE...]: the packages' workflows in CLONE, made
# before, with that umask, as COMMAND runs them, in that environment; their output goes to LOG,
# which this script writes, so it lies outside what the other user owns.
build() {
  local clone=$1 log=$2 umask=$3
  shift 3
  # shellcheck disable=SC2016  # expanded by the inner shell, from its arguments
  if ! run "$@" sh -c 'umask "$1" && cd "$2" && shift 2 &&
  for preset in deb tarball zip packages-arm64 packages-armhf; do
    env "$@" cmake --workflow --preset "$preset" || exit
  done' build "$umask" "$clone" >"$log" 2>&1; then
    cat "$log"
    echo "check-reproducible: the build in $clone failed" >&2
    exit 1
  fi
}

echo "Building $commit twice"
git clone -q --no-checkout . "$work/first"
git -C "$work/first" checkout -q "$commit"
build "$work/first" "$work/first.log" "$(umask)"
sleep 1  # so that anything taken from the clock differs between the two

TMPDIR=$elsewhere work_folder other_work reproducible-second
second=$other_work/second/at/another/depth
# The setting in the clone's own configuration, where its checkout sees it.
git clone -q --no-checkout -c core.autocrlf=true . "$second"
git -C "$second" checkout -q "$commit"
if [ "$(git -C "$second" config core.autocrlf)" != true ]; then
  echo "check-reproducible: the second clone is not made as Git for Windows makes one" >&2
  exit 1
fi
mkdir "$other_work/home" "$other_work/tmp"
sudo_if_needed chown -R "$other_user" "$other_work/second" "$other_work/home" "$other_work/tmp"
# Debian 13's logins have umask 002, root's and Debian 12's 022: the second build has the other.
if [ "$(umask)" = 0002 ]; then other_umask=022; else other_umask=002; fi
echo "The second build: as $other_user, under $elsewhere ($(stat -f -c %T "$elsewhere")), umask" \
  "$other_umask"
build "$second" "$work/second.log" "$other_umask" "${as_other[@]}" \
  env HOME="$other_work/home" TMPDIR="$other_work/tmp" TZ=Asia/Taipei

files=()
for build in release windows-release arm64-release armhf-release; do
  for program in sortdemo sortdemo-passes; do
    [ "$build" != windows-release ] || program=$program.exe
    files+=("build/$build/$program")
  done
done
for package in "$work/first/build/packages/"*.*; do
  files+=("build/packages/$(basename "$package")")
done

for kind in .deb .tar.gz .zip .toolchain; do
  for file in "$work/first/build/packages/"*"$kind"{,.sha256}; do
    if [ ! -f "$file" ]; then
      echo "check-reproducible: the build made no $kind package or checksum" >&2
      exit 1
    fi
  done
done

differ=()
for file in "${files[@]}"; do
  cmp -s "$work/first/$file" "$second/$file" || differ+=("$file")
done
if [ ${#differ[@]} -ne 0 ]; then
  echo "check-reproducible: these differ between the two builds:" >&2
  printf '  %s\n' "${differ[@]}" >&2
  exit 1
fi
echo "Both builds gave the same bytes:"
printf '  %s\n' "${files[@]}"

# A packager's epoch wins over the commit's time: 2000-01-01 00:00 UTC, which a zip can store.
epoch=946684800
for config in build/{release,windows-release,arm64-release,armhf-release}/CPackConfig.cmake; do
  if ! (cd "$work/first" && SOURCE_DATE_EPOCH=$epoch cpack --config "$config" -B "$work/epoch") \
    >"$work/epoch.log" 2>&1; then
    cat "$work/epoch.log"
    echo "check-reproducible: packing with SOURCE_DATE_EPOCH=$epoch failed" >&2
    exit 1
  fi
done
# Each package's entries' times: the tarball's and the .deb's in UTC, the zip's members' rows.
other=()
for package in "$work/epoch/"*.tar.gz "$work/epoch/"*.deb "$work/epoch/"*.zip; do
  case "$package" in
    *.tar.gz) stamps=$(TZ=UTC tar -tvzf "$package" | awk '{print $4, $5}') ;;
    *.deb) stamps=$(dpkg-deb --fsys-tarfile "$package" | TZ=UTC tar -tv | awk '{print $4, $5}') ;;
    *) stamps=$(zipinfo -T "$package" | awk '$1 ~ /^[-d]/ {print $7}') ;;
  esac
  if [ -z "$stamps" ] || grep -q -v -x -e '2000-01-01 00:00' -e '20000101.000000' <<<"$stamps"
  then
    other+=("$(basename "$package")")
  fi
done
if [ ${#other[@]} -ne 0 ]; then
  echo "check-reproducible: with SOURCE_DATE_EPOCH=$epoch these hold other times:" >&2
  printf '  %s\n' "${other[@]}" >&2
  exit 1
fi
echo "With SOURCE_DATE_EPOCH=$epoch, every entry of every package carries that time"
