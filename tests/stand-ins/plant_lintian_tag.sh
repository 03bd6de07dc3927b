#!/usr/bin/env bash
# Makes a copy of the .deb that lintian finds one experimental tag in and nothing else: its
# program a shell script, so that the package has no file of its architecture, and no override.
#   plant_lintian_tag.sh DEB PLANTED_DEB
set -euo pipefail
deb=$1 planted=$2
tree=$planted.tree
rm -rf "$tree" "$planted"
dpkg-deb --raw-extract "$deb" "$tree"
printf '#!/bin/sh\necho sortdemo\n' >"$tree/usr/bin/sortdemo"
rm -r "$tree/usr/share/lintian"
(cd "$tree" && find usr -type f -exec md5sum {} + >DEBIAN/md5sums)
dpkg-deb --root-owner-group -Zgzip --build "$tree" "$planted" >/dev/null
rm -rf "$tree"
