#!/usr/bin/env bash
# Proves that a user's `apt install ./sortdemo_VERSION_ARCH.deb`, recommends and all, removes
# nothing and leaves run-sortdemo a luit that converts Big5, on a desktop of the Debian release
# given: in a fresh root of it, where x11-utils came in as a desktop's packages bring it.
#   tests/machine/apt_install_test.sh bookworm|trixie DEB
# It needs root, through sudo where it is not, and about 700 MB in ${TMPDIR:-/tmp}, where it makes
# the root from the Debian mirror this machine's apt uses, in sortdemo-apt_install.PID.START, and
# removes it again. apt_install_check.sh, beside it, is the check, which mmdebstrap runs on the
# root while it has it mounted. Stopped, it stops mmdebstrap first; a run killed outright leaves
# its folder to the next.
set -euo pipefail
release=$1
deb=$(realpath "$2")
cd "$(dirname "$0")/../.."
check=$PWD/tests/machine/apt_install_check.sh

. harness/interruptible.sh
interruptible_kill=(sudo_if_needed kill)  # mmdebstrap and the check run as root
. harness/debian-root.sh
# shellcheck disable=SC2317  # run by work_folder and the trap
apt_install_leftover() { debian_root_leftover "$1"; }
run=''  # set by work_folder
work_folder run apt_install
interruptible_stop_hook="apt_install_leftover $run"
interruptible_pids=$run/pids

started=$SECONDS
# The package goes into the root's /tmp, where the check finds it; mmdebstrap reads the hook's
# words as a shell would, and runs an executable hook with the root's path.
make_debian_root "$release" "$run/root" --customize-hook="copy-in $(printf %q "$deb") /tmp" \
  --customize-hook="$check"
echo "apt_install_test.sh: Debian $release: installing $(basename "$deb") beside x11-utils" \
  "removed nothing, and its luit converts Big5 ($((SECONDS - started)) s)"
