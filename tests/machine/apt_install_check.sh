#!/usr/bin/env bash
# The check of apt_install_test.sh, which mmdebstrap runs as root on the fresh Debian root it has
# made and mounted, with the package in the root's /tmp: x11-utils installed as a desktop has it,
# then the package installed as a user does, with apt and its recommends, which must remove
# nothing; then the luit that run-sortdemo finds must turn sortdemo's Big5 into UTF-8.
#   apt_install_check.sh ROOT
set -euo pipefail
root=$1
debs=("$root"/tmp/sortdemo_*.deb)
deb=/tmp/${debs[0]##*/}

# in_root COMMAND...: the command in the root, as root with a login's PATH, in a UTF-8 locale
# (C.UTF-8, which glibc always has), apt asking nothing.
in_root() {
  chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# quietly COMMAND...: the command in the root, its output shown only where it fails.
quietly() {
  local output
  output=$(in_root "$@" 2>&1) || { echo "$output" >&2; fail "$* failed"; }
}
installed() {
  # shellcheck disable=SC2016  # dpkg-query's own ${FIELD} syntax
  in_root dpkg-query -W -f '${db:Status-Abbrev} ${binary:Package}\n' | awk '$1 == "ii" { print $2 }'
}

# The root's own package lists. Without them apt knows neither luit nor x11-utils: its plan would
# remove nothing for want of a luit to install, and the check would pass for that wrong reason.
quietly apt-get update
for package in luit x11-utils xfonts-encodings lxqt-system-theme; do
  candidate=$(in_root apt-cache policy "$package" | sed -n 's/^ *Candidate: //p')
  if [ -z "$candidate" ] || [ "$candidate" = '(none)' ]; then
    fail "apt sees no $package to install: the root has no package lists"
  fi
  echo "ok   apt sees $package $candidate"
done

# x11-utils as a desktop has it: installed automatically, for a package that depends on it
# (lxqt-system-theme, which depends on nothing else). Without recommends: Debian 13's x11-utils
# recommends luit itself, which would leave the package's recommends nothing to do.
quietly apt-get install --yes --no-install-recommends lxqt-system-theme
in_root apt-mark showauto | grep -x x11-utils >/dev/null ||
  fail "x11-utils was not installed automatically"
if installed | grep -x luit >/dev/null; then fail "luit was installed before the package"; fi
before=$(installed | sort)

# The user's command, `apt install ./sortdemo_VERSION_ARCH.deb`, where apt installs recommends
# (mmdebstrap's own configuration of the root does not).
recommends=(-o APT::Install-Recommends=true)
plan=$(in_root apt-get --simulate "${recommends[@]}" install "$deb" 2>&1) ||
  { echo "$plan" >&2; fail "apt cannot install $deb"; }
grep -E '^(Inst|Remv|Purg) ' <<<"$plan" || true
if grep -q -E '^(Remv|Purg) ' <<<"$plan"; then fail "installing $deb would remove the above"; fi
quietly apt-get install --yes "${recommends[@]}" "$deb"
gone=$(comm -23 <(echo "$before") <(installed | sort))
[ -z "$gone" ] || fail "installing $deb removed:"$'\n'"$gone"
echo "ok   installing $deb beside x11-utils removed nothing"

# run-sortdemo's luit, found on PATH as the launcher finds it, on sortdemo's own headings.
luit=$(in_root sh -c 'command -v luit') || fail "no luit is installed where run-sortdemo looks"
# Debian 13's luit diverts the luit of an older x11-utils, which dpkg names first.
owner=$(in_root dpkg-query --search "$luit" | grep -v '^diversion by ' | cut -d: -f1)
converted=$(in_root sh -c 'sortdemo 2>/dev/null | luit -c -encoding Big5')
if ! grep -qxF '排序前...' <<<"$converted" || ! grep -qxF '由小到大排序後...' <<<"$converted"; then
  fail "$owner's $luit did not turn sortdemo's Big5 headings into UTF-8; it wrote:"$'\n'"$converted"
fi
echo "ok   $owner's $luit turns sortdemo's Big5 headings into UTF-8"
