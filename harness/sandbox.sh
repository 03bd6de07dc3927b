#!/usr/bin/env bash
# Runs a command, a preset's tests, in a sandbox where it can write nothing on the machine but the
# folder it is given, and fails naming each write or call the sandbox refused, even where the
# command itself passed.
#   harness/sandbox.sh FOLDER COMMAND...
# The sandbox is bubblewrap's (bwrap):
# - The whole filesystem read-only but FOLDER (the preset's build folder, where a test may make a
#   root of its own), so that any write elsewhere fails at the call, the kernel's "Read-only file
#   system" naming its path in the message of whatever tried: dpkg on the machine's database or
#   root, in whatever way it is given them, a write into the source tree, the real home or a
#   folder an XDG variable leads to.
# - A fresh home and a /tmp of its own, both folders of this script's, removed at the end (the real
#   home stays where it was, read-only, named in SORTDEMO_REAL_HOME, in a sandbox's too): TMPDIR
#   is unset rather than moved (Debian 13's Wine aborts whenever it is set), and so are the XDG
#   folders' variables, which would lead out of that home. Its own /dev, and a /proc of its own.
# - No capability on the machine, under no_new_privs: root can neither remount nor mount, chroot,
#   change its user or gain a capability from a setuid or setcap program; sudo, su and runuser
#   cannot work.
#   The sandbox is in a user namespace of its own, where it keeps CAP_SETFCAP alone: the kernel
#   lets a user namespace map root only for a process that holds it, and the runner's test
#   (unshare --map-user) and this script's own (a sandbox in the sandbox) make such namespaces.
#   It adds nothing to what its root can already do in FOLDER (a chmod u+s of its own file), and
#   no_new_privs leaves file capabilities without effect inside.
# - Its own PID namespace, which ends with the command, and with this script (--die-with-parent):
#   nothing a test started (Wine's server) outlives it. Its own session: a test cannot type into
#   the terminal the suite runs in.
# A test may tolerate a refusal (ignore the error of what it called) and pass. So that the preset
# fails all the same, the sandbox notes refusals:
# - sudo, su, runuser, chroot, apt and apt-get can do nothing in the sandbox (none has a use in a
#   preset), and each is replaced there by a stand-in that notes the call and fails. dpkg stays
#   itself: a preset uses it in a root of its own under FOLDER.
# - Every write it refuses, dpkg's among them, is named in what the test printed: the kernel's
#   words in ctest's log of every test's output, passed or failed (FOLDER/Testing/Temporary), are
#   read back. A refusal whose message a test hides is not seen there, though it changed nothing.
# - Whatever is left in the home fails the command too, named: run outside the sandbox, as a
#   developer runs a preset, it would be left in the real home.
# For a normal user the machine's own permissions refuse what is root's ("Permission denied")
# before the sandbox does; the sandbox notes what it alone refused.
# Otherwise it ends with the command's status.
set -euo pipefail
if [ $# -lt 2 ] || [ ! -d "$1" ]; then
  echo "usage: sandbox.sh FOLDER COMMAND... (FOLDER, the preset's build folder, must exist)" >&2
  exit 2
fi
folder=$(realpath -e "$1")
shift
# shellcheck source=harness/interruptible.sh
. "$(dirname "$0")/interruptible.sh"
work=''  # set by work_folder
work_folder work sandbox
# Inside, /tmp is $work/tmp, which holds the home and the notes of the stand-ins' calls.
mkdir "$work/tmp" "$work/tmp/home" "$work/stand-ins"
home=/tmp/home called=/tmp/.sandbox-refused

# A clone under /tmp, which the sandbox's own /tmp would hide, stays in view, read-only.
here=$(pwd -P)
case "$here/" in /tmp/*) in_tmp=(--ro-bind "$here" "$here") ;; *) in_tmp=() ;; esac
options=(--ro-bind / / --dev /dev --bind "$work/tmp" /tmp "${in_tmp[@]}" --bind "$folder" "$folder"
  --unshare-pid --die-with-parent --new-session --setenv HOME "$home"
  --setenv SORTDEMO_REAL_HOME "${SORTDEMO_REAL_HOME:-$HOME}"
  --unsetenv TMPDIR --unsetenv XDG_CACHE_HOME --unsetenv XDG_CONFIG_HOME
  --unsetenv XDG_DATA_HOME --unsetenv XDG_STATE_HOME --unsetenv XDG_RUNTIME_DIR)
# Root is root in there too. Anyone else is root of the sandbox's user namespace, as themselves
# outside, with no capability on the machine: dpkg gives what it installs to root, and a
# namespace without a root refuses that (EINVAL, which dpkg's --force-not-root forgives no more
# than anything but EPERM), so that a normal user could install nothing in a root of their own.
options+=(--unshare-user --cap-drop ALL --cap-add CAP_SETFCAP)
if ! (($(awk '/^CapEff:/ { print "0x" $2 }' /proc/self/status) & 1 << 31)); then
  options+=(--uid 0 --gid 0)
fi
for tool in sudo su runuser chroot apt apt-get; do
  printf '#!/bin/sh\necho "%s $*" >>%s\necho "%s: %s" >&2\nexit 1\n' "$tool" "$called" "$tool" \
    "refused: it cannot change the machine here" >"$work/stand-ins/$tool"
  chmod 0755 "$work/stand-ins/$tool"
  # Wherever it is installed: a test may call it by its path.
  IFS=: read -r -a dirs <<<"/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin:$PATH"
  for dir in "${dirs[@]}"; do
    if [ -f "$dir/$tool" ]; then realpath "$dir/$tool"; fi
  done | sort -u >"$work/paths"
  while read -r path; do options+=(--ro-bind "$work/stand-ins/$tool" "$path"); done <"$work/paths"
done
# A /proc of the sandbox's PID namespace; but in a sandbox made by root (this script's test, in
# the default preset), where bwrap covered parts of the /proc (/proc/sys), the kernel mounts no
# new one, and the sandbox has the outer one, read-only.
if bwrap "${options[@]}" --proc /proc true 2>/dev/null; then
  options+=(--proc /proc)
else
  options+=(--ro-bind /proc /proc)
fi

touch "$work/started"
status=0
run bwrap "${options[@]}" -- "$@" || status=$?

refused=''
if [ -s "$work/tmp/.sandbox-refused" ]; then
  echo "sandbox.sh: $*: the tests called these, which cannot change the machine here:" >&2
  sed 's/^/  /' "$work/tmp/.sandbox-refused" >&2
  refused=yes
fi
# Each line of the tests' output that holds the kernel's refusal, after the name of its test.
writes=$(find "$folder/Testing/Temporary" -maxdepth 1 -name 'LastTest*.log' \
  -newer "$work/started" -exec awk '
    /^[0-9]+\/[0-9]+ Testing: / { sub(/^[0-9]+\/[0-9]+ Testing: /, ""); test = $0; next }
    /Read-only file system/ && !seen[test $0]++ { print "  " test ": " $0 }' {} + 2>/dev/null ||
  true)
if [ -n "$writes" ]; then
  echo "sandbox.sh: $*: the sandbox refused these writes outside $folder:" >&2
  echo "$writes" >&2
  refused=yes
fi
if [ -n "$(ls -A "$work/tmp/home")" ]; then
  echo "sandbox.sh: $*: the tests left these in the home:" >&2
  (cd "$work/tmp/home" && find . -mindepth 1 | sort | sed 's/^/  /') >&2
  refused=yes
fi
[ -z "$refused" ] || exit 1
exit "$status"
