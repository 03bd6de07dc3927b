#!/usr/bin/env bash
# The count of the .deb's Installed-Size (cmake/installed_size.cmake), on trees whose size is
# counted here by hand as deb-substvars(5) gives Debian's rule: each file and symbolic link its
# size in KiB rounded up, any other entry 1, the tree's top and DEBIAN/ among them, but for
# DEBIAN/control and md5sums.
#   installed_size_test.sh INSTALLED_SIZE_CMAKE WORK_DIR
set -euo pipefail
counter=$1 work=$2
rm -rf "$work"
mkdir -p "$work"

# tree NAME: a tree of the top, DEBIAN/, usr/ and usr/bin/ (4), a program of 5000 bytes (5), a
# link to it (1), a file of 1024 bytes (1) and one of 1025 (2): 13 KiB.
tree() {
  local tree=$work/$1
  mkdir -p "$tree/DEBIAN" "$tree/usr/bin"
  head -c 5000 /dev/zero >"$tree/usr/bin/program"
  ln -s program "$tree/usr/bin/link"
  head -c 1024 /dev/zero >"$tree/usr/bin/exactly-one"
  head -c 1025 /dev/zero >"$tree/usr/bin/one-and-a-byte"
  echo "$tree"
}
failed=0
expect() {
  local what=$1 expected=$2 tree=$3 counted
  counted=$(cmake -DTREE="$tree" -P "$counter" 2>/dev/null) || counted="a failure"
  if [ "$counted" != "$expected" ]; then
    echo "FAIL: $what: counted $counted, where Debian's rule gives $expected" >&2
    failed=1
  fi
}
expect "the tree" 13 "$(tree plain)"
# What is written into DEBIAN/ after the count does not count; what was there before does.
with_control=$(tree with-control)
head -c 3000 /dev/zero >"$with_control/DEBIAN/control"
head -c 3000 /dev/zero >"$with_control/DEBIAN/md5sums"
head -c 100 /dev/zero >"$with_control/DEBIAN/postinst"
expect "the tree with its control file, md5sums and a script" 14 "$with_control"
expect "no tree" "a failure" "$work/none"
[ "$failed" -eq 0 ] && echo "Each tree counted as Debian counts it"
