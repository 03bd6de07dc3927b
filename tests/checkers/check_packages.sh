#!/usr/bin/env bash
# Checks the packages users download and unpacks each as a user would, for its program's tests.
#   check_packages.sh linux|arm64|armhf|windows PACKAGE_DIR UNPACK_DIR VERSION SOURCE_DIR BUILD_DIR
# linux is amd64's. The ARM programs run under the words in SORTDEMO_RUN_UNDER (qemu-user's).
set -euo pipefail
kind=$1 packages=$2 unpacked=$3 version=$4 source=$5 build=$6

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# Compares a listing with the one expected, each sorted; shows both on a difference.
expect_listing() {
  local what=$1 actual expected
  actual=$(sort <<<"$2") expected=$(sort <<<"$3")
  if [ "$actual" != "$expected" ]; then
    fail "$what holds"$'\n'"$actual"$'\n'"instead of"$'\n'"$expected"
  fi
}
# Every line of a file a Windows user opens must end in CR LF.
expect_crlf() {
  if grep -q -v $'\r$' "$1" || [ -n "$(tail -c 1 "$1")" ]; then  # $(...) drops a last \n
    fail "$1 has a line that does not end in CR LF"
  fi
}

# A file users get must be the project's own, byte for byte.
expect_same() {
  cmp -s "$1" "$2" || fail "$1 is not $2"
}
# A program users get carries no symbol table: it is stripped.
expect_stripped() {
  if readelf --section-headers "$1" | grep -q '\.symtab'; then fail "$1 is not stripped"; fi
}

# Whoever built it with whatever umask, what users unpack is root's, and readable by all but
# writable by its owner alone: each line of `tar -tv` or `zipinfo` starts with one of these.
expect_modes() {
  local odd
  odd=$(grep -v -E '^(drwxr-xr-x|-rwxr-xr-x|-rw-r--r--) ('"$2"')' <<<"$3" || true)
  [ -z "$odd" ] || fail "$1 has entries of another owner or mode:"$'\n'"$odd"
}

# The record of the toolchain beside the packages, whole (check_toolchain_record.py says what).
expect_toolchain_record() {
  local record=$packages/sortdemo-$version.toolchain
  expect_file "$record"
  /usr/bin/python3 "$source/tests/checkers/check_toolchain_record.py" "$record" "$version" \
    "$kind" ||
    fail "$record does not record the toolchain whole"
}

# Each package named as users will look for it, or nothing else can be checked.
expect_file() {
  [ -f "$1" ] || { echo "FAIL: no $1" >&2; exit 1; }
}

# Beside each package, its checksum in the form `sha256sum -c` reads, naming the package alone.
expect_checksum() {
  (cd "$(dirname "$1")" && sha256sum --check --quiet "$(basename "$1").sha256") ||
    fail "$1.sha256 does not check"
}

rm -rf "$unpacked"
mkdir -p "$unpacked"

# Each Linux build's Debian architecture, its tarball's name for the machine (as uname -m says on
# the oldest it runs on), the machine readelf names, and its compiler.
case "$kind" in
  linux) architecture=amd64 platform=x86_64 machine='Advanced Micro Devices X86-64' compiler=g++ ;;
  arm64) architecture=arm64 platform=aarch64 machine=AArch64 compiler=aarch64-linux-gnu-g++ ;;
  armhf) architecture=armhf platform=armv6l machine=ARM compiler=arm-linux-gnueabi-g++ ;;
esac
read -r -a run_under <<<"${SORTDEMO_RUN_UNDER:-}"

if [ "$kind" != windows ] && [ -n "${architecture:-}" ]; then
  deb=$packages/sortdemo_${version}_$architecture.deb
  top=sortdemo-${version}-linux-$platform
  tarball=$packages/$top.tar.gz
  expect_file "$deb"
  expect_file "$tarball"
  expect_checksum "$deb"
  expect_checksum "$tarball"
  field() { dpkg-deb --field "$deb" "$1"; }
  [ "$(field Package)" = sortdemo ] || fail "Package is '$(field Package)'"
  [ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
  [ "$(field Architecture)" = "$architecture" ] || fail "Architecture is '$(field Architecture)'"
  [ "$(field Section)" = education ] || fail "Section is '$(field Section)'"
  maintainer=$(field Maintainer)
  [[ "$maintainer" =~ ^[^\<]+\ \<[^@]+@[^\>]+\>$ ]] || fail "Maintainer is '$maintainer'"
  description=$(field Description)
  synopsis=$(head -n 1 <<<"$description")
  if [ -z "$synopsis" ] || [ ${#synopsis} -gt 80 ]; then
    fail "synopsis '$synopsis' is empty or too long"
  fi
  [ "$(wc -l <<<"$description")" -ge 2 ] || fail "Description has no long text"
  if grep -qi cmake <<<"$description"; then fail "Description is CPack's default"; fi
  # The program is linked statically: a Depends field would be wrong, and so would a loader.
  [ -z "$(field Depends)" ] || fail "Depends is '$(field Depends)'"
  # The launcher's converter, which apt installs with it by default, as each release needs it:
  # Debian's luit, or beside Debian 12's x11-utils, which holds a luit that the luit package would
  # remove it for, the encodings that luit reads Big5 with.
  recommends='luit | x11-utils (<< 7.7+6), xfonts-encodings | luit'
  [ "$(field Recommends)" = "$recommends" ] ||
    fail "Recommends is '$(field Recommends)', not '$recommends'"
  # What it was linked with, by Debian's source names, at the versions this machine has: glibc's
  # C library and the compiler's own runtime; a cross compiler's come in Debian's -cross packages
  # of the architecture whose libraries they are (armel's for ARMv6, as the toolchain file says).
  gcc_major=$($compiler -dumpversion | cut -d. -f1)
  if [ "$kind" = linux ]; then
    arch=$(dpkg --print-architecture)
    built_withs=("glibc (= $(dpkg-query -W -f='${Version}' "libc6-dev:$arch"))"
      "gcc-$gcc_major (= $(dpkg-query -W -f='${Version}' "libstdc++-$gcc_major-dev:$arch"))")
  else
    libraries=arm64
    [ "$kind" = armhf ] && libraries=armel
    built_withs=()
    for dev in "libc6-dev-$libraries-cross" "libstdc++-$gcc_major-dev-$libraries-cross"; do
      built_withs+=("$(dpkg-query -W -f='${source:Package} (= ${source:Version})' "$dev")")
    done
  fi
  for built_with in "${built_withs[@]}"; do
    [[ ", $(field Built-Using), " == *", $built_with, "* ]] ||
      fail "Built-Using is '$(field Built-Using)', without '$built_with'"
  done
  # Installed-Size as Debian counts the .deb's tree, unpacked again.
  rm -rf "$unpacked/deb-tree"
  dpkg-deb --raw-extract "$deb" "$unpacked/deb-tree"
  installed_kib=$(cmake -DTREE="$unpacked/deb-tree" -P "$source/cmake/installed_size.cmake")
  [ "$(field Installed-Size)" = "$installed_kib" ] ||
    fail "Installed-Size is '$(field Installed-Size)', where Debian's count is $installed_kib"
  expect_listing "the .deb" "$(dpkg-deb --contents "$deb" | awk '{print $6}')" "./
./usr/
./usr/bin/
./usr/bin/run-sortdemo
./usr/bin/sortdemo
./usr/bin/sortdemo-passes
./usr/libexec/
./usr/libexec/sortdemo/
./usr/libexec/sortdemo/PAUSE
./usr/share/
./usr/share/applications/
./usr/share/applications/sortdemo.desktop
./usr/share/doc/
./usr/share/doc/sortdemo/
./usr/share/doc/sortdemo/README.md
./usr/share/doc/sortdemo/README.zh-TW.md
./usr/share/doc/sortdemo/changelog.gz
./usr/share/doc/sortdemo/copyright
./usr/share/lintian/
./usr/share/lintian/overrides/
./usr/share/lintian/overrides/sortdemo
./usr/share/man/
./usr/share/man/man1/
./usr/share/man/man1/run-sortdemo.1.gz
./usr/share/man/man1/sortdemo-passes.1.gz
./usr/share/man/man1/sortdemo.1.gz
./usr/share/man/zh_TW/
./usr/share/man/zh_TW/man1/
./usr/share/man/zh_TW/man1/run-sortdemo.1.gz
./usr/share/man/zh_TW/man1/sortdemo-passes.1.gz
./usr/share/man/zh_TW/man1/sortdemo.1.gz"
  dpkg-deb --extract "$deb" "$unpacked/deb"
  for program in "$unpacked"/deb/usr/bin/sortdemo{,-passes}; do
    if readelf --program-headers "$program" | grep -q INTERP; then
      fail "the packaged $program needs the dynamic loader"
    fi
    expect_stripped "$program"
    [ "$(readelf --file-header "$program" | sed -n 's/^ *Machine: *//p')" = "$machine" ] ||
      fail "the packaged $program is not for $machine"
    # ARMv6 has neither ARMv7's instructions nor Thumb-2, which the linker records when any object
    # it linked used them.
    if [ "$kind" = armhf ] &&
      readelf --arch-specific "$program" | grep -E 'Tag_CPU_arch: v[7-9]|Tag_THUMB_ISA_use: Thumb-2'
    then
      fail "the packaged $program needs more than ARMv6"
    fi
  done
  doc=$unpacked/deb/usr/share/doc/sortdemo
  expect_same "$doc/README.md" "$source/README.md"
  expect_same "$doc/README.zh-TW.md" "$source/README.zh-TW.md"
  # The launcher and its PAUSE as written, and runnable, beside the program they run.
  for pair in bin/run-sortdemo:run-sortdemo.sh libexec/sortdemo/PAUSE:PAUSE.sh \
    share/applications/sortdemo.desktop:sortdemo.desktop; do
    expect_same "$unpacked/deb/usr/${pair%%:*}" "$source/packaging/${pair#*:}"
  done
  for script in bin/run-sortdemo libexec/sortdemo/PAUSE; do
    [ -x "$unpacked/deb/usr/$script" ] || fail "the packaged $script cannot be run"
  done
  expect_same "$doc/copyright" "$source/packaging/debian/copyright"
  changelog_version=$(gzip -dc "$doc/changelog.gz" | sed -n '1s/^sortdemo (\([^)]*\)).*/\1/p')
  [ "$changelog_version" = "$version" ] || fail "the changelog's last entry is '$changelog_version'"

  # Installed and removed again in a root of its own, as apt would on a user's machine.
  root=$unpacked/dpkg-root
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/log"
  touch "$root/var/lib/dpkg/status"
  # dpkg insists on finding ldconfig and start-stop-daemon, which a normal user's login PATH lacks;
  # and it keeps its log in the machine's /var/log whatever the root, unless told where.
  dpkg_in_root() {
    PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin" dpkg --root="$root" \
      --log="$root/var/log/dpkg.log" --force-not-root --force-script-chrootless "$@" >/dev/null
  }
  foreign=()
  [ "$architecture" = "$(dpkg --print-architecture)" ] || foreign=(--force-architecture)
  dpkg_in_root "${foreign[@]}" --install "$deb"
  for program in sortdemo sortdemo-passes run-sortdemo; do
    [ -x "$root/usr/bin/$program" ] || fail "installing the .deb gave no /usr/bin/$program"
  done
  # The installed programs run: the four lines of a listing, and the table's first row.
  lines=$("${run_under[@]}" "$root/usr/bin/sortdemo" </dev/null 2>/dev/null | wc -l) ||
    fail "the installed sortdemo failed"
  [ "$lines" = 4 ] || fail "the installed sortdemo wrote $lines lines, not 4"
  # In the C locale, whatever the one who runs the check has: it speaks the locale's language.
  table=$(LC_ALL=C "${run_under[@]}" "$root/usr/bin/sortdemo-passes" 3 1 2 </dev/null) ||
    fail "the installed sortdemo-passes failed"
  [ "${table%%$'\n'*}" = "as given  3  1  2" ] ||
    fail "the installed sortdemo-passes began with '${table%%$'\n'*}'"
  dpkg_in_root --remove sortdemo
  left=$(cd "$root" && find . -mindepth 1 -not -path './var*' | sort)
  [ -z "$left" ] || fail "removing the package left"$'\n'"$left"

  expect_listing "the tarball" "$(tar -tzf "$tarball" | grep -v '/$')" "$top/bin/run-sortdemo
$top/bin/sortdemo
$top/bin/sortdemo-passes
$top/libexec/sortdemo/PAUSE
$top/share/applications/sortdemo.desktop
$top/share/doc/sortdemo/LICENSE
$top/share/doc/sortdemo/README.md
$top/share/doc/sortdemo/README.zh-TW.md
$top/share/man/man1/run-sortdemo.1.gz
$top/share/man/man1/sortdemo-passes.1.gz
$top/share/man/man1/sortdemo.1.gz
$top/share/man/zh_TW/man1/run-sortdemo.1.gz
$top/share/man/zh_TW/man1/sortdemo-passes.1.gz
$top/share/man/zh_TW/man1/sortdemo.1.gz"
  expect_modes "the tarball" 'root/root ' "$(tar -tvzf "$tarball")"
  expect_toolchain_record
  mkdir "$unpacked/tarball"
  tar -xzf "$tarball" -C "$unpacked/tarball"
  expect_stripped "$unpacked/tarball/$top/bin/sortdemo"
  expect_stripped "$unpacked/tarball/$top/bin/sortdemo-passes"
  expect_same "$unpacked/tarball/$top/share/doc/sortdemo/README.md" "$source/README.md"
  expect_same "$unpacked/tarball/$top/share/doc/sortdemo/LICENSE" "$source/LICENSE"
  expect_same "$unpacked/tarball/$top/bin/run-sortdemo" "$source/packaging/run-sortdemo.sh"
elif [ "$kind" = windows ]; then
  zip=$packages/sortdemo-${version}-win32.zip
  expect_file "$zip"
  expect_checksum "$zip"
  top=sortdemo-${version}-win32
  expect_listing "the zip" "$(unzip -Z1 "$zip" | grep -v '/$')" "$top/sortdemo.exe
$top/sortdemo-passes.exe
$top/LICENSE.txt
$top/README.txt
$top/run-sortdemo.cmd
$top/watch-sortdemo.cmd"
  expect_modes "the zip" '.*' "$(zipinfo "$zip" | grep -E '^[-d]')"
  expect_toolchain_record
  unzip -q "$zip" -d "$unpacked/zip"
  # The files the build tree's tests ran, byte for byte: what passed there is what users unzip.
  for name in sortdemo.exe sortdemo-passes.exe run-sortdemo.cmd watch-sortdemo.cmd README.txt \
    LICENSE.txt; do
    expect_same "$unpacked/zip/$top/$name" "$build/$name"
  done
  for pair in README.txt:packaging/windows/README.txt LICENSE.txt:LICENSE \
    run-sortdemo.cmd:packaging/windows/run-sortdemo.cmd \
    watch-sortdemo.cmd:packaging/windows/watch-sortdemo.cmd; do
    packaged=$unpacked/zip/$top/${pair%%:*}
    expect_crlf "$packaged"
    cmp -s <(sed 's/\r$//' "$packaged") "$source/${pair#*:}" ||
      fail "$packaged is not ${pair#*:} with CR LF line ends"
  done
  # Notepad before Windows 10 1903 takes a file without the mark for the ANSI code page.
  [ "$(head -c 3 "$unpacked/zip/$top/README.txt")" = $'\xef\xbb\xbf' ] ||
    fail "README.txt does not start with UTF-8's byte order mark"
else
  echo "check_packages.sh: unknown kind '$kind' (linux, arm64, armhf, windows)" >&2
  exit 2
fi

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "the $kind packages hold what they should; unpacked in $unpacked"
