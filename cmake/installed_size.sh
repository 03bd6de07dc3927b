#!/bin/sh
# Prints the Installed-Size that Debian's dpkg-gencontrol counts for the package tree TREE, as
# before its DEBIAN/control and md5sums are written: dpkg-gencontrol is given a stand-in source
# package of one binary package, since this project builds no Debian source package.
#   installed_size.sh TREE
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -a "$1" "$work/tree"
rm -f "$work/tree/DEBIAN/control" "$work/tree/DEBIAN/md5sums"
cat >"$work/control" <<'END'
Source: counted
Maintainer: none <none@invalid>

Package: counted
Architecture: all
Description: counted
 counted
END
cat >"$work/changelog" <<'END'
counted (0) unstable; urgency=low

  * Counted.

 -- none <none@invalid>  Thu, 01 Jan 1970 00:00:00 +0000
END
fields=$(dpkg-gencontrol -c"$work/control" -l"$work/changelog" -T"$work/substvars" \
  -f"$work/files" -P"$work/tree" -O)
printf '%s\n' "$fields" | sed -n 's/^Installed-Size: //p'
