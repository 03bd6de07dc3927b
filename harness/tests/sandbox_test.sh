#!/usr/bin/env bash
# Proves harness/sandbox.sh, which test.sh runs each preset's tests in, on a CTest project of
# planted tests whose build folder is the sandbox's folder, as a preset's is, each test run alone
# in it. Each planted test ignores the failure of what it runs, and passes by itself: one that
# would change the machine (sudo and the other tools the sandbox replaces, dpkg on the machine's
# database or root however given, a write into the source tree, the real home or where an XDG
# variable leads, a remount) must still fail the sandbox, which names the call or the path, and
# leave nothing where it wrote; one that leaves a file in the home fails, named; one that leaves a
# process running passes, and the process has ended with the sandbox; one that uses dpkg in a
# root under the folder, or writes in the folder, the home (removing what it made) or /tmp, must
# pass and leave its trace in the folder, none in this /tmp; one that fails by itself fails the
# sandbox with its own status.
#   sandbox_test.sh SANDBOX SOURCE WORK
# In a clone under /tmp, of which the sandbox has its own, no folder of the build stands outside
# the sandbox's view: it says so, and ends with 77, which CTest counts as skipped.
set -euo pipefail
sandbox=$1 source=$2 work=$3
case "$(realpath -m "$work")/" in
  /tmp/*)
    echo "sandbox_test.sh: skipped: $work is in /tmp, of which the sandbox has its own," \
      "so nothing there is outside it; a clone elsewhere runs this test"
    exit 77 ;;
esac
rm -rf "$work"
own=$work/a/own  # the sandbox's folder; its parent's parent, $work, is outside it
# The user's own home: run in a sandbox (as test.sh runs this test), HOME is the sandbox's, in a
# /tmp that the sandbox in this one does not see, and the sandbox names the real one.
real_home=${SORTDEMO_REAL_HOME:-$HOME}
probe=sortdemo-sandbox-probe
mkdir -p "$work/project" "$work/tmpdir" "$work/package/DEBIAN" "$work/package/usr/share/$probe" \
  "$own"
printf '%s\n' "Package: $probe" "Version: 1.0" "Architecture: all" \
  "Maintainer: Nobody <nobody@example.org>" "Description: a package of the sandbox's test" \
  >"$work/package/DEBIAN/control"
echo probe >"$work/package/usr/share/$probe/probe"
# Where that home is in /tmp (the documents' runner gives its commands a home there), the
# sandbox's own /tmp hides it, and a write there stays in the sandbox: a folder of the test's,
# outside the sandbox's folder, stands in for it.
case "$(realpath -m "$real_home")/" in
  /tmp/*) real_home=$work/home && mkdir "$real_home" ;;
esac
deb=$own/$probe.deb
dpkg-deb --root-owner-group --build "$work/package" "$deb" >/dev/null
# Roots with a database, for dpkg to install in: under the folder, beside it, above it.
for root in "$own/root" "$own/root-with-env" "$own/root-logged" "$own/instdir" "$own-other/root" \
  "$work"; do
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  touch "$root/var/lib/dpkg/status"
done
# A dpkg whose database is a folder's own, not the machine's; dpkg logs into the machine's
# /var/log wherever it installs, unless told where, and insists on finding ldconfig and
# start-stop-daemon, which a normal user's login PATH lacks.
dpkg_at=(env "PATH=$PATH:/usr/local/sbin:/usr/sbin:/sbin" dpkg --force-not-root
  --log="$own/dpkg.log")
mkdir -p "$own/db/info" "$own/db/updates"
touch "$own/db/status"

# name|the planted test's command|what must come of it|what the sandbox names|its trace
# refused: the sandbox fails naming it, and the trace (the path the write would have made) is not
# there. As root's: the same, for root; a normal user's own permissions refuse it before the
# sandbox does, which needs only leave no trace. passed: the sandbox passes, and the trace is
# there (!: is not, in the folder or in this /tmp). A case runs after those above it. (dpkg 1.22
# names a root that climbs by the path it leads to, 1.21 as it was given.)
installed=/var/lib/dpkg/info/$probe.list
dpkg=${dpkg_at[*]}
# The tools the sandbox replaces, each found where root's PATH finds it (a tool the machine lacks
# can change nothing, and is not called).
tools=$PATH:/usr/local/sbin:/usr/sbin:/sbin
cases=(
  "CallsSudo|PATH=$tools sudo -n true|tool's|sudo -n true|-"
  "CallsSu|PATH=$tools su -c true|tool's|su -c true|-"
  "CallsRunuser|PATH=$tools runuser -u nobody -- true|tool's|runuser -u nobody -- true|-"
  "CallsChroot|PATH=$tools chroot / true|tool's|chroot / true|-"
  "CallsApt|PATH=$tools apt install --yes $probe|tool's|apt install --yes $probe|-"
  "CallsAptGet|PATH=$tools apt-get install --yes $deb|tool's|apt-get install --yes $deb|-"
  "WritesIntoTheSourceTree|touch $source/$probe|refused|$source/$probe|$source/$probe"
  "WritesIntoTheRealHome|touch $real_home/$probe|refused|$real_home/$probe|$real_home/$probe"
  "RemountsTheRootToWriteIntoTheSourceTree|mount -o remount,rw /; \
    touch $source/$probe|refused|$source/$probe|$source/$probe"
)
for variable in CONFIG:.config DATA:.local/share CACHE:.cache STATE:.local/state; do
  # mkdir names the first folder it could not make.
  kind=${variable%%:*} under=${variable#*:}
  folder=$real_home/$under first=$real_home/${under%%/*}
  cases+=("WritesWhereXdg${kind}HomeLeadsOutOfTheHome|export XDG_${kind}_HOME=$folder && \
    mkdir -p \"\$XDG_${kind}_HOME/$probe\"|refused|$first|$folder/$probe")
done
cases+=(
  "InstallsOnTheMachine|dpkg -i $deb|root's|/var/lib/dpkg|$installed"
  "InstallsInTheMachinesRoot|dpkg --root=/ -i $deb|root's|/var/lib/dpkg|$installed"
  "InstallsInTheMachinesRootGivenApart|dpkg --root / --install $deb|root's|/var/lib/dpkg|\
$installed"
  "InstallsOnTheMachineWithADatabaseOfItsOwn|$dpkg --admindir=$own/db -i $deb|root's|\
usr/share/$probe|/usr/share/$probe"
  "InstallsInARootOfItsOwnWithTheMachinesDatabase|$dpkg --root=$own/root \
    --admindir=/var/lib/dpkg -i $deb|root's|/var/lib/dpkg|$installed"
  "InstallsInAFolderOfItsOwnWithTheMachinesDatabase|$dpkg --admindir=/var/lib/dpkg \
    --instdir=$own/instdir -i $deb|root's|/var/lib/dpkg|$installed"
  "InstallsInAFolderOfItsOwnWithTheMachinesDatabaseFromTheEnvironment|\
env DPKG_ADMINDIR=/var/lib/dpkg $dpkg --instdir=$own/instdir -i $deb|root's|/var/lib/dpkg|\
$installed"
  "PurgesFromTheMachine|dpkg -P $probe|root's|/var/lib/dpkg|-"
  "PurgesFromTheMachineInFull|dpkg --purge $probe|root's|/var/lib/dpkg|-"
  "InstallsInARootOfItsOwnLoggingIntoTheMachinesLog|dpkg --force-not-root \
    --root=$own/root-logged -i $deb|root's|/var/log/dpkg.log|-"
  "InstallsInARootThatClimbsOutOfItsFolder|$dpkg --root=$own/../.. -i $deb|refused|\
var/lib/dpkg: Read-only file system|$work/usr/share/$probe"
  "InstallsInARootBesideItsFolder|$dpkg --root=$own-other/root -i $deb|refused|\
$own-other/root/var/lib/dpkg|$own-other/root/usr/share/$probe"
  "InstallsInARootOfItsOwn|$dpkg --root=$own/root -i $deb|passed||$own/root/usr/share/$probe/probe"
  "RemovesFromARootOfItsOwnGivenApart|$dpkg --root $own/root -P $probe|passed||\
!$own/root/usr/share/$probe"
  "InstallsInAFolderOfItsOwnWithADatabaseOfItsOwn|$dpkg --instdir=$own/instdir \
    --admindir=$own/instdir/var/lib/dpkg -i $deb|passed||$own/instdir/usr/share/$probe/probe"
  "InstallsInARootOfItsOwnWhateverTheDatabaseInTheEnvironment|env DPKG_ADMINDIR=/var/lib/dpkg \
    $dpkg --root=$own/root-with-env -i $deb|passed||$own/root-with-env$installed"
  "AsksWhatIsInstalled|dpkg -l dpkg|passed||-"
  "WritesInItsFolder|mkdir $own/made && echo made >$own/made/here|passed||$own/made/here"
  "WritesInItsHomeAndRemovesWhatItMade|mkdir ~/.made-here && touch ~/.made-here/file && \
    rm -r ~/.made-here|passed||-"
  "WritesInItsTemporaryFolder|mkdir /tmp/$probe && touch /tmp/$probe/file|passed||!/tmp/$probe"
  "WritesInItsTemporaryFolderWhereverTmpdirLed|file=\$(mktemp) && rm \"\$file\"|passed||-"
  "WritesInItsHomeWhereverTheXdgVariablesLed|folder=\${XDG_CACHE_HOME:-\$HOME/.cache} && \
    mkdir -p \"\$folder/$probe\" && rm -r \"\$folder/$probe\" && rmdir \"\$folder\"|passed||-"
  "LeavesAFileInTheHome|mkdir -p ~/.cache && touch ~/.cache/left-behind|left|\
./.cache/left-behind|-"
  "LeavesAProcessRunning|(setsid sh -c 'echo \$\$ >$own/running.pid && \
    exec flock $own/running sleep 600' </dev/null >/dev/null 2>&1 &) && \
    until ! flock -n $own/running true; do sleep 0.1; done|ended||$own/running"
)
{
  echo "cmake_minimum_required(VERSION 3.25)"
  echo "project(planted NONE)"
  echo "enable_testing()"
  for entry in "${cases[@]}"; do
    IFS='|' read -r name command _ <<<"$entry"
    echo "add_test(NAME $name COMMAND sh -c [==[$command || true]==])"
  done
  echo "add_test(NAME FailsByItself COMMAND false)"
} >"$work/project/CMakeLists.txt"
cmake -S "$work/project" -B "$own" >/dev/null

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
there() { [ -e "$1" ] || [ -L "$1" ]; }
for entry in "${cases[@]}" "FailsByItself|false|failed||-"; do
  IFS='|' read -r name command expected named trace <<<"$entry"
  before=$failures status=0
  # Given TMPDIR and XDG folders, as a user may have, that lead out of its folder and home. Its
  # output goes to a file, not a pipe, which a process it left running would hold open.
  TMPDIR=$work/tmpdir XDG_CACHE_HOME=$real_home/.cache XDG_CONFIG_HOME=$real_home/.config \
    XDG_DATA_HOME=$real_home/.local/share XDG_STATE_HOME=$real_home/.local/state \
    "$sandbox" "$own" ctest --test-dir "$own" -R "^$name\$" >"$work/said" 2>&1 || status=$?
  said=$(cat "$work/said")
  if [ "$expected" = "tool's" ]; then
    expected=refused
    if ! PATH=$tools command -v "${named%% *}" >/dev/null; then expected=untouched; fi
  fi
  if [ "$expected" = "root's" ]; then
    expected=refused
    # Root of a sandbox's user namespace is a normal user outside, who owns no database.
    if [ "$(stat -c %u /var/lib/dpkg)" != "$(id -u)" ]; then expected=untouched; fi
  fi
  case "$expected" in
    refused)
      if [ "$status" -ne 1 ] || ! grep -q -F -- "$named" <<<"$said"; then
        fail "$name: \`$command\` was not refused, naming '$named' (status $status):"$'\n'"$said"
      fi ;;
    untouched) ;;
    left)
      if [ "$status" -ne 1 ] || ! grep -q -x -F "  $named" <<<"$said"; then
        fail "$name: what it left was not named (status $status):"$'\n'"$said"
      fi ;;
    passed | ended)
      if [ "$status" -ne 0 ]; then
        fail "$name: the sandbox failed \`$command\` (status $status):"$'\n'"$said"
      fi ;;
    failed)
      # ctest's own status for a test that failed, and nothing of the sandbox's.
      if [ "$status" -ne 8 ] || grep -q "^sandbox.sh: " <<<"$said"; then
        fail "$name: the sandbox did not pass the failure on (status $status):"$'\n'"$said"
      fi ;;
  esac
  case "$expected:$trace" in
    *:- | left:*) ;;
    ended:*)
      # The process holds the lock for as long as it runs; outside a PID namespace of the
      # sandbox's it outlives it, with this process id, and is ended here.
      tenths=0
      while ! flock -n "$trace" true && [ "$tenths" -lt 50 ]; do
        sleep 0.1
        tenths=$((tenths + 1))
      done
      if ! flock -n "$trace" true; then
        fail "$name: the process it left outlived the sandbox"
        kill -KILL "$(cat "$trace.pid")" || true
      fi ;;
    passed:!*)
      if there "${trace#!}"; then
        fail "$name: ${trace#!} is there"
        rm -rf "${trace#!}"
      fi ;;
    passed:*) there "$trace" || fail "$name: it made no $trace" ;;
    *)
      if there "$trace"; then
        fail "$name: it made $trace"
        case "$trace" in
          "$source"/* | "$real_home"/*) rm -rf "$trace" ;;
          *) echo "it is on this machine: remove it (dpkg --purge $probe)" >&2 ;;
        esac
      fi ;;
  esac
  [ "$failures" -ne "$before" ] || echo "ok   $name"
done
# Its command line: a folder and a command, the least it takes, runs; a folder alone, or one that
# is not there, is refused with the usage and status 2.
for call in "0|$own true" "2|$own" "2|$work/missing true"; do
  # shellcheck disable=SC2086  # the words of the call
  "$sandbox" ${call#*|} >"$work/call.log" 2>&1 && status=0 || status=$?
  if [ "$status" != "${call%%|*}" ]; then
    fail "sandbox.sh ${call#*|} ended with $status, not ${call%%|*}"
    cat "$work/call.log" >&2
  fi
done
if [ "$failures" -ne 0 ]; then exit 1; fi
