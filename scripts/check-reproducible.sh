#!/usr/bin/env bash
# Builds one commit twice, in two fresh clones at different paths and times, and fails when any of
# the programs or packages differ between the two, naming each file that does.
#   scripts/check-reproducible.sh [COMMIT]   (by default HEAD; uncommitted changes are not built)
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse --verify "${1:-HEAD}^{commit}")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build() {
  local clone=$1
  git clone -q --no-checkout . "$clone"
  git -C "$clone" checkout -q "$commit"
  if ! (cd "$clone" && for preset in deb tarball zip; do
    cmake --workflow --preset "$preset"
  done) >"$clone.log" 2>&1; then
    cat "$clone.log"
    echo "check-reproducible: the build in $clone failed" >&2
    exit 1
  fi
}

echo "Building $commit twice"
build "$work/first"
sleep 1  # so that anything taken from the clock differs between the two
build "$work/second/at/another/depth"
second=$work/second/at/another/depth

files=(build/release/sortdemo build/windows/sortdemo.exe)
for package in "$work/first/build/packages/"*.*; do
  files+=("build/packages/$(basename "$package")")
done

for kind in .deb .tar.gz .zip; do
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
