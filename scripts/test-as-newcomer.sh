#!/usr/bin/env bash
# Runs the test suite as a newcomer would: a normal user with passwordless sudo, a login PATH and
# umask 002, on a fresh clone of the last commit, in a fresh Debian root made in a temporary folder.
#   scripts/test-as-newcomer.sh [trixie|bookworm]   (Debian 13 by default, or Debian 12)
# It needs root, through sudo where it is not. The root comes from the Debian mirror this
# machine's apt uses. Its mounts live in a mount namespace of their own and every process in a
# PID namespace of its own: when the run ends, however it ends, both are gone, and so is the root.
set -euo pipefail
cd "$(dirname "$0")/.."
release=${1:-trixie}
case "$release" in
  trixie | bookworm) ;;
  *) echo "test-as-newcomer.sh: unknown release '$release' (trixie, bookworm)" >&2; exit 2 ;;
esac
commit=$(git rev-parse --verify HEAD)

scripts/install-deps.sh newcomer
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

# shellcheck disable=SC2016  # apt's own $(FIELD) syntax
mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' 'Origin: Debian' \
  'Label: Debian' | head -n 1)
if [ -z "$mirror" ]; then
  echo "test-as-newcomer.sh: this machine's apt knows no Debian mirror (run apt-get update)" >&2
  exit 1
fi

root=$(mktemp -d "${TMPDIR:-/tmp}/sortdemo-$release.XXXXXX")
chmod 0755 "$root"  # it becomes /, which every user walks through
# shellcheck disable=SC2317  # run by the trap
remove_root() {
  # Nothing may be mounted below it any more: the namespace took its mounts along.
  if findmnt --list --noheadings --output TARGET | grep -q "^$root"; then
    echo "test-as-newcomer.sh: $root still has mounts; left in place" >&2
    return
  fi
  "${sudo[@]}" rm -rf --one-file-system "$root"
}
trap remove_root EXIT

echo "Making a Debian $release root in $root from $mirror"
started=$SECONDS
"${sudo[@]}" mmdebstrap --quiet --variant=minbase --include=sudo,git,ca-certificates \
  "$release" "$root" "deb $mirror $release main"
"${sudo[@]}" cp /etc/resolv.conf "$root/etc/resolv.conf"
"${sudo[@]}" chroot "$root" useradd --create-home --shell /bin/bash newcomer
echo 'newcomer ALL=(ALL:ALL) NOPASSWD: ALL' | "${sudo[@]}" tee "$root/etc/sudoers.d/newcomer" >/dev/null
"${sudo[@]}" chmod 0440 "$root/etc/sudoers.d/newcomer"
git clone -q --no-checkout . "$root.clone"
git -C "$root.clone" checkout -q "$commit"
"${sudo[@]}" mv "$root.clone" "$root/home/newcomer/sortdemo"
"${sudo[@]}" chroot "$root" chown -R newcomer:newcomer /home/newcomer/sortdemo

# The README's test command, as the newcomer types it in a login shell, with CI's setting passed on.
inside="umask 002 && cd sortdemo && CI=${CI:-} scripts/test.sh"
echo "Running the suite as newcomer in Debian $release: $inside"
status=0
# shellcheck disable=SC2016  # expanded by the inner shell, from its arguments
"${sudo[@]}" timeout --kill-after=30 3600 unshare --mount --pid --fork --kill-child \
  sh -c 'set -e
    mount --make-rprivate /
    mount -t proc proc "$1/proc"
    mount --rbind /dev "$1/dev"
    mount -t sysfs sysfs "$1/sys"
    exec chroot "$1" runuser --login newcomer --command "$2"' run "$root" "$inside" </dev/null ||
  status=$?
echo "test-as-newcomer.sh: Debian $release, as a normal user: status $status after $((SECONDS - started)) s"
exit "$status"
