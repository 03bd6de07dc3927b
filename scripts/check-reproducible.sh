#!/usr/bin/env bash
# Builds one commit twice, in two fresh clones at different paths, times, time zones and umasks,
# the second as a Windows clone would (core.autocrlf), and fails when any of the programs, packages or the record of their toolchain differ between
# the two, naming each file that does; then packs the first again with a SOURCE_DATE_EPOCH of its
# own, which every entry must carry.
#   scripts/check-reproducible.sh [COMMIT]   (by default HEAD; uncommitted changes are not built)
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse --verify "${1:-HEAD}^{commit}")

. scripts/interruptible.sh
work=$(work_folder reproducible)
remove_on_exit "$work"
# The compilers' temporary files too, where a build stopped halfway leaves them.
mkdir "$work/tmp"
export TMPDIR=$work/tmp

# build CLONE [VARIABLE=VALUE...]: the packages' workflows in a new clone, in that environment;
# the clone is made with git's options in clone_options.
clone_options=()
build() {
  local clone=$1
  shift
  git "${clone_options[@]}" clone -q --no-checkout . "$clone"
  git -C "$clone" checkout -q "$commit"
  if ! run sh -c 'cd "$1" && shift && for preset in deb tarball zip; do
    env "$@" cmake --workflow --preset "$preset" || exit
  done' build "$clone" "$@" >"$clone.log" 2>&1; then
    cat "$clone.log"
    echo "check-reproducible: the build in $clone failed" >&2
    exit 1
  fi
}

echo "Building $commit twice"
build "$work/first"
sleep 1  # so that anything taken from the clock differs between the two
# A zip stores local times; Debian 13 gives a login umask 002, which CPack would take as it is;
# Git for Windows clones with core.autocrlf=true, which would give the tree CR LF line ends.
clone_options=(-c core.autocrlf=true)
# Not in a subshell: the trap waits for a subshell to end before it can stop the build.
umask_here=$(umask)
umask 002
build "$work/second/at/another/depth" TZ=Asia/Taipei
umask "$umask_here"
second=$work/second/at/another/depth

files=(build/release/sortdemo build/release/sortdemo-passes build/windows/sortdemo.exe
  build/windows/sortdemo-passes.exe)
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
for config in build/release/CPackConfig.cmake build/windows/CPackConfig.cmake; do
  if ! (cd "$work/first" && SOURCE_DATE_EPOCH=$epoch cpack --config "$config" -B "$work/epoch") \
    >"$work/epoch.log" 2>&1; then
    cat "$work/epoch.log"
    echo "check-reproducible: packing with SOURCE_DATE_EPOCH=$epoch failed" >&2
    exit 1
  fi
done
stamps=$(
  TZ=UTC tar -tvzf "$work/epoch/"*.tar.gz | awk '{print $4, $5}'
  dpkg-deb --fsys-tarfile "$work/epoch/"*.deb | TZ=UTC tar -tv | awk '{print $4, $5}'
  zipinfo -T "$work/epoch/"*.zip | awk '$1 ~ /^[-d]/ {print $7}'  # the members' rows
)
other=$(grep -v -x -e '2000-01-01 00:00' -e '20000101.000000' <<<"$stamps" || true)
if [ -z "$stamps" ] || [ -n "$other" ]; then
  echo "check-reproducible: with SOURCE_DATE_EPOCH=$epoch the packages hold the times:" >&2
  sort <<<"$stamps" | uniq -c >&2
  exit 1
fi
echo "With SOURCE_DATE_EPOCH=$epoch, every entry of every package carries that time"
