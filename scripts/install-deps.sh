#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages (12 or 13) that the named jobs need and the machine
# lacks.
#   scripts/install-deps.sh [build] [test] [windows] [arm] [bench] [newcomer]
set -euo pipefail

# Debian's luit, or where Debian 12's x11-utils holds a luit of its own (which the luit package
# would remove with x11-utils), the encodings that one reads Big5 from: the choice the package's
# Recommends makes (cmake/linux_package.cmake).
big5_converter() {
  if dpkg-query --search /usr/bin/luit 2>/dev/null | grep -q '^x11-utils'; then
    echo xfonts-encodings
  else
    echo luit
  fi
}

# Installed as apt installs them, and lean, without their recommends.
packages=() lean=()
for job in "$@"; do
  case "$job" in
    # python3-polib reads the catalogs of po/ into the programs' table of words, for every build;
    # dpkg-dev's dpkg-gencontrol counts the .deb's Installed-Size.
    build) packages+=(cmake ninja-build g++ python3 python3-polib dpkg-dev) ;;
    test)
      # For the Linux launcher's tests: a converter that shows Big5, the locales' sources they
      # make zh_TW.UTF-8 from, and the desktop entry's validator; gettext's msgfmt and i18nspector
      # check the catalogs of po/; python3-editorconfig reads .editorconfig for the check of every
      # file's columns; mmdebstrap makes the Debian roots that the package is installed in with
      # apt; python3-pexpect types at a program on a pseudo-terminal, whose screen python3-pyte
      # reads back; dpkg-dev counts the .deb's size; bubblewrap is the sandbox that test.sh runs
      # each preset's tests in.
      packages+=(cmake ninja-build g++ libgtest-dev clang-format shellcheck pyflakes3 git python3
        python3-polib python3-debian python3-editorconfig python3-pexpect python3-pyte sudo lintian
        dpkg-dev man-db tzdata locales desktop-file-utils gettext i18nspector "$(big5_converter)"
        mmdebstrap bubblewrap)
      # The reproducibility check's: reprotest builds a commit twice, the second time varied,
      # with disorderfs listing a folder's files in another order and faketime's clock, and
      # diffoscope-minimal shows where the two differ, with xxd for bytes that no other tool
      # reads; file tells how a clone's files differ. Without their recommends, of which
      # diffoscope-minimal's are most of a desktop's tools, some 900 packages.
      lean+=(reprotest diffoscope-minimal disorderfs faketime xxd file) ;;
    windows)
      # The x86-64 compiler builds an image of another machine for the image check's own test;
      # python3-pexpect starts the programs in Wine's console, whose screen python3-pyte reads.
      packages+=(cmake ninja-build g++-mingw-w64-i686 g++-mingw-w64-x86-64-posix googletest wine
        wine32:i386 util-linux zip unzip python3 python3-polib python3-debian python3-pefile
        python3-pexpect python3-pyte) ;;
    # Debian's cross compilers for arm64 and for ARMv6 (armel's, as cmake/armv6-linux-gnueabi.cmake
    # says why), and qemu-user to run what they build.
    arm)
      packages+=(cmake ninja-build g++-aarch64-linux-gnu g++-arm-linux-gnueabi googletest
        qemu-user-static lintian python3 python3-polib python3-debian dpkg-dev) ;;
    bench)
      packages+=(cmake ninja-build g++ gcc libbenchmark-dev valgrind python3 python3-polib) ;;
    newcomer) packages+=(mmdebstrap util-linux mount git) ;;
    *)
      echo "install-deps.sh: unknown job '$job' (build, test, windows, arm, bench, newcomer)" >&2
      exit 2 ;;
  esac
done

# missing PACKAGE...: those the machine lacks.
missing() {
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      echo "$package"
    fi
  done
}
mapfile -t missing < <(missing "${packages[@]}")
mapfile -t missing_lean < <(missing "${lean[@]}")
[ ${#missing[@]} -eq 0 ] && [ ${#missing_lean[@]} -eq 0 ] && exit 0

# shielded COMMAND...: runs it in a process group of its own, where the terminal's Ctrl-C does not
# reach it, and acts on SIGINT, SIGTERM or SIGHUP only once it has finished: a dpkg stopped
# halfway leaves every later apt command failing until someone runs `dpkg --configure -a`.
# Perl, which Debian always has, makes the group; its SIGINT stays ignored, as bash leaves it.
shielded() {
  local caught='' pid status
  trap 'caught=INT' INT
  trap 'caught=TERM' TERM
  trap 'caught=HUP' HUP
  perl -e 'setpgrp(0, 0); exec @ARGV or die "$ARGV[0]: $!\n"' "$@" &
  pid=$!
  # A signal the trap takes ends `wait` early: wait again until the command has ended.
  while status=0 && wait "$pid" || status=$?
    [ "$status" -gt 128 ] && kill -0 "$pid" 2>/dev/null; do :; done
  trap - INT TERM HUP
  if [ -n "$caught" ]; then
    echo "install-deps.sh: interrupted by SIG$caught once $1 had finished" >&2
    kill -s "$caught" $$
  fi
  return "$status"
}

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
  sudo -v  # where sudo asks for a password, it can here, and not from a process group of its own
fi
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
  ! dpkg --print-foreign-architectures | grep -qx i386; then
  shielded "${sudo[@]}" dpkg --add-architecture i386
fi
echo "Installing: ${missing[*]} ${missing_lean[*]}"
# Another apt at work is waited for, not failed on: dpkg's lock for any apt, and for a run of this
# script beside this one (the suite's and a newcomer's run, side by side), a lock of the project's
# own, since apt-get update does not wait for the lists' lock. Taken for each command alone, and
# closed in it, so that nothing the install starts can keep it. SORTDEMO_APT_LOCK moves it, for
# its test.
turns=${SORTDEMO_APT_LOCK:-/tmp/sortdemo-apt}
mkdir -p "$turns" 2>/dev/null || true
taking_turns=(flock --close "$turns")
shielded "${sudo[@]}" "${taking_turns[@]}" apt-get update -q
install=("${sudo[@]}" "${taking_turns[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y
  -q -o DPkg::Lock::Timeout=600)
[ ${#missing[@]} -eq 0 ] || shielded "${install[@]}" "${missing[@]}"
[ ${#missing_lean[@]} -eq 0 ] ||
  shielded "${install[@]}" --no-install-recommends "${missing_lean[@]}"
