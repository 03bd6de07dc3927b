#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages (12 or 13) that the named jobs need and the machine
# lacks.
#   scripts/install-deps.sh [build] [test] [windows] [bench] [newcomer]
set -euo pipefail

packages=()
for job in "$@"; do
  case "$job" in
    build) packages+=(cmake ninja-build g++) ;;
    test)
      packages+=(cmake ninja-build g++ libgtest-dev clang-format shellcheck pyflakes3 git python3
        python3-debian sudo lintian man-db tzdata) ;;
    windows)
      packages+=(cmake ninja-build g++-mingw-w64-i686 googletest wine wine32:i386 util-linux zip
        unzip python3 python3-debian python3-pefile) ;;
    bench) packages+=(cmake ninja-build g++ gcc libbenchmark-dev valgrind python3) ;;
    newcomer) packages+=(mmdebstrap util-linux mount git) ;;
    *)
      echo "install-deps.sh: unknown job '$job' (build, test, windows, bench, newcomer)" >&2
      exit 2 ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
  ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo[@]}" dpkg --add-architecture i386
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
