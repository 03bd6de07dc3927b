#!/usr/bin/env bash
# Runs the test suite as a newcomer would: a normal user with passwordless sudo, a login PATH and
# the release's login umask (002 on Debian 13, 022 on Debian 12), on a fresh clone of the last
# commit, in a fresh Debian root made in a temporary folder.
#   scripts/test-as-newcomer.sh [trixie|bookworm]   (Debian 13 by default, or Debian 12)
# It needs root, through sudo where it is not, and about 5 GiB in ${TMPDIR:-/tmp}. The root comes
# from the Debian mirror this machine's apt uses. Its mounts live in a mount namespace of their
# own and every process in a PID namespace of its own: when the run ends, however it ends, both
# are gone, and then so is the root. On SIGINT, SIGTERM or SIGHUP the run stops mmdebstrap or the
# suite first; a run killed outright leaves its folder, sortdemo-newcomer.PID.START, to the next.
set -euo pipefail
cd "$(dirname "$0")/.."
release=${1:-trixie}
case "$release" in
  trixie) login_umask=002 ;;
  bookworm) login_umask=022 ;;
  *) echo "test-as-newcomer.sh: unknown release '$release' (trixie, bookworm)" >&2; exit 2 ;;
esac
commit=$(git rev-parse --verify HEAD)
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

. harness/interruptible.sh
interruptible_kill=(sudo_if_needed kill)  # mmdebstrap and the namespace run as root
. harness/debian-root.sh
# What a killed run left running: its mmdebstrap, or its namespace.
# shellcheck disable=SC2317  # run by work_folder and the trap
newcomer_leftover() { debian_root_leftover "$1"; }
work_folder run newcomer
interruptible_stop_hook="newcomer_leftover $run"
interruptible_pids=$run/pids
root=$run/root

# A root holds about 4.8 GiB once the suite has run in it: fail now rather than on a full disk.
needed=$((5 * 1024 * 1024))  # KiB
free=$(df --output=avail -k "$run" | tail -n 1)
if [ "$free" -lt "$needed" ]; then
  echo "test-as-newcomer.sh: it needs $((needed / 1024 / 1024)) GiB free in ${TMPDIR:-/tmp}," \
    "where it makes its Debian root, and $(dirname "$run") has $((free / 1024)) MiB;" \
    "set TMPDIR to a folder with more room to make it there" >&2
  exit 1
fi

run scripts/install-deps.sh newcomer

started=$SECONDS
make_debian_root "$release" "$root" --include=sudo,git,ca-certificates
echo "test-as-newcomer.sh: made the root in $((SECONDS - started)) s"
"${sudo[@]}" cp /etc/resolv.conf "$root/etc/resolv.conf"
"${sudo[@]}" chroot "$root" useradd --create-home --shell /bin/bash newcomer
echo 'newcomer ALL=(ALL:ALL) NOPASSWD: ALL' |
  "${sudo[@]}" tee "$root/etc/sudoers.d/newcomer" >/dev/null
"${sudo[@]}" chmod 0440 "$root/etc/sudoers.d/newcomer"
git clone -q --no-checkout . "$run/clone"
git -C "$run/clone" checkout -q "$commit"
"${sudo[@]}" mv "$run/clone" "$root/home/newcomer/sortdemo"
"${sudo[@]}" chroot "$root" chown -R newcomer:newcomer /home/newcomer/sortdemo

# The README's test command, as the newcomer types it in a login shell, with CI's setting passed on.
inside="umask $login_umask && cd sortdemo && CI=${CI:-} scripts/test.sh"
echo "Running the suite as newcomer in Debian $release: $inside"
status=0
# The namespace's first process notes its id as this machine sees it (its /proc is still this
# machine's), for the trap and for a later run to stop it by; its end ends the namespace. The
# hour's limit is inside, so that it ends with that process too. The root becomes the namespace's
# own by pivot_root, not chroot: the kernel lets no one in a chroot make a user namespace, and the
# sandbox that the suite runs each preset's tests in is one.
# shellcheck disable=SC2016  # expanded by the inner shell, from its arguments
run "${sudo[@]}" unshare --mount --pid --fork --kill-child \
  sh -c 'set -e
    read -r stat </proc/self/stat
    fields=${stat##*) }
    set -f
    set -- "$@" $fields
    echo "${stat%% *} ${23} KILL" >>"$3"
    mount --make-rprivate /
    mount --rbind "$1" "$1"
    mount -t proc proc "$1/proc"
    mount --rbind /dev "$1/dev"
    mount -t sysfs sysfs "$1/sys"
    cd "$1"
    pivot_root . .
    umount -l .
    exec timeout --kill-after=30 3600 runuser --login newcomer --command "$2"' \
  run "$root" "$inside" "$interruptible_pids" </dev/null || status=$?
if [ "$status" -eq 124 ]; then
  echo "test-as-newcomer.sh: the suite had not ended after an hour, and was stopped" >&2
fi
echo "test-as-newcomer.sh: Debian $release, as a normal user: status $status" \
  "after $((SECONDS - started)) s"
exit "$status"
