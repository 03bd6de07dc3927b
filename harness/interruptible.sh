# Sourced by the suite's shell scripts: on SIGINT, SIGTERM or SIGHUP a script stops what it started
# before it removes its folders, and a run killed outright leaves them where the next run removes
# them.
#
# A run's work folder is ${TMPDIR:-/tmp}/sortdemo-KIND.PID.START, PID and START being the script's
# process id and its start time (field 22 of /proc/PID/stat): a process id alone can be reused.
# shellcheck shell=bash

interruptible_name=$(basename "$0")
# Folders to remove, with sudo where root made them; a hook that stops what the generic stop below
# cannot reach (a namespace's processes) and fails where the folders are not safe to remove yet;
# what was removed, for the last line; the command that signals (sudo's kill where root's
# processes are to be stopped).
interruptible_folders=()
interruptible_stop_hook=
interruptible_removed=()
interruptible_kill=(kill)
# The script's own standard error: a trap can run while a command's output goes to a log.
exec {interruptible_stderr}>&2

# start_time PID: the process's start time, empty once it is gone (a zombie counts as gone).
start_time() {
  local stat fields
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  stat=${stat##*) }  # the fields after the command's name, which may hold spaces
  read -r -a fields <<<"$stat"
  [ "${fields[0]}" = Z ] || echo "${fields[19]}"
}

# work_folder VARIABLE KIND: makes a new work folder for this run and sets VARIABLE to its path,
# after removing those that runs of that kind left when they were killed (KIND_leftover FOLDER,
# where defined, stops what such a run left running first). The folder is registered for removal
# before it is made, so that a stop at any moment removes it; it runs in this shell, not in a
# command substitution, whose registration the trap would never see.
work_folder() {
  local variable=$1 kind=$2 tmp=${TMPDIR:-/tmp} folder pid start
  for folder in "$tmp/sortdemo-$kind".*.*; do
    if [ ! -d "$folder" ] || [ ! -O "$folder" ]; then continue; fi
    start=${folder##*.}
    pid=${folder%.*}
    pid=${pid##*.}
    [ "$(start_time "$pid")" = "$start" ] && continue  # its run goes on
    if declare -F "${kind}_leftover" >/dev/null && ! "${kind}_leftover" "$folder"; then
      echo "$interruptible_name: $folder, left by a run that was killed, is still in use;" \
        "left in place" >&2
      continue
    fi
    remove "$folder"
    echo "$interruptible_name: removed $folder, left by a run that was killed" >&2
  done
  folder="$tmp/sortdemo-$kind.$$.$(start_time $$)"
  remove_on_exit "$folder"
  mkdir -m 0755 "$folder"
  printf -v "$variable" %s "$folder"
}

# sudo_if_needed COMMAND...: as root, the command; otherwise through sudo when it touches what
# root owns (a Debian root, a namespace's processes).
sudo_if_needed() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

remove_on_exit() { interruptible_folders+=("$@"); }

# remove FOLDER: removes it, through sudo only where this user cannot (what another user's build
# left in it), so that a user without sudo removes their own.
remove() {
  rm -rf --one-file-system "$1" 2>/dev/null || sudo_if_needed rm -rf --one-file-system "$1"
}

# run COMMAND...: runs it and waits, so that a signal reaches the trap at once, not once the
# command has ended; the command keeps the terminal's interrupt, which bash would otherwise take
# from a command it runs in the background. With interruptible_pids set to a file, the command's
# process id and start time go there first, for the run that finds this one killed.
interruptible_pids=
run() {
  (trap - INT QUIT && exec "$@") &
  if [ -n "$interruptible_pids" ]; then echo "$! $(start_time $!)" >>"$interruptible_pids"; fi
  wait $!
}

# every_descendant PID: PID:START for each process below PID, whatever its group: a build's steps,
# in process groups of Ninja's, which Ninja stops.
every_descendant() {
  local child
  # shellcheck disable=SC2013  # the file is one line of process ids
  for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
    echo "$child:$(start_time "$child")"
    every_descendant "$child"
  done
}
# descendants PID: the processes below PID in this script's process group, which the terminal's
# Ctrl-C reaches too. Those in groups of their own (a pseudo-terminal's, a package command's) are
# left to whatever started them, which knows how to stop them.
descendants() {
  local id
  for id in $(every_descendant "$1"); do
    if [ "$(ps_group "${id%%:*}")" = "$interruptible_group" ]; then echo "${id%%:*}"; fi
  done
}
ps_group() {
  local stat fields
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  stat=${stat##*) }
  read -r -a fields <<<"$stat"
  echo "${fields[2]}"
}
interruptible_group=$(ps_group $$)

# alive PID:START...: the process ids of those still running.
alive() {
  local id
  for id in "$@"; do
    if [ -n "${id#*:}" ] && [ "$(start_time "${id%%:*}")" = "${id#*:}" ]; then echo "${id%%:*}"; fi
  done
}

# stop_processes PID...: SIGTERM, a minute to end (a build's clean-up, the runner's removal of
# the package), then SIGKILL; fails if any is still there after that.
stop_processes() {
  local pid ids=() left tenths=0
  for pid in "$@"; do ids+=("$pid:$(start_time "$pid")"); done
  left=$(alive "${ids[@]}")
  [ -z "$left" ] && return 0
  # shellcheck disable=SC2086  # one process id a word
  "${interruptible_kill[@]}" -TERM $left 2>/dev/null || true
  while left=$(alive "${ids[@]}") && [ -n "$left" ] && [ $tenths -lt 650 ]; do
    # shellcheck disable=SC2086
    if [ $tenths -eq 600 ]; then "${interruptible_kill[@]}" -KILL $left 2>/dev/null || true; fi
    sleep 0.1
    tenths=$((tenths + 1))
  done
  [ -z "$left" ]
}

interruptible_remove() {
  local folder
  if [ -n "$interruptible_stop_hook" ] && ! $interruptible_stop_hook; then
    echo "$interruptible_name: left ${interruptible_folders[*]} in place" \
      >&"$interruptible_stderr" || true
    interruptible_folders=()
  fi
  for folder in "${interruptible_folders[@]}"; do
    if [ -e "$folder" ]; then
      remove "$folder"
      interruptible_removed+=("$folder")
    fi
  done
}

interruptible_signal() {
  local signal=$1
  trap '' INT TERM HUP  # a second Ctrl-C must not cut the clean-up short
  local started tenths=0
  started=$(every_descendant $$)
  if [ -n "$interruptible_stop_hook" ]; then $interruptible_stop_hook || true; fi
  # shellcheck disable=SC2046  # one process id a word
  stop_processes $(descendants $$) || true
  wait 2>/dev/null || true
  # What ran in a group of its own may outlive what started it, by a moment or, where Ninja was
  # stopped before its steps were, longer: the folders go once it has ended too.
  # shellcheck disable=SC2086  # one PID:START a word
  while [ -n "$(alive $started)" ] && [ $tenths -lt 650 ]; do
    sleep 0.1
    tenths=$((tenths + 1))
  done
  interruptible_remove
  local removed="removed nothing"
  [ ${#interruptible_removed[@]} -eq 0 ] || removed="removed ${interruptible_removed[*]}"
  # The terminal may be gone (SIGHUP): saying so must not stop the script from ending as it should.
  echo "$interruptible_name: interrupted by SIG$signal: stopped what it had started and $removed" \
    >&"$interruptible_stderr" || true
  trap - "$signal" EXIT
  kill -s "$signal" $$
}

trap 'interruptible_signal INT' INT
trap 'interruptible_signal TERM' TERM
trap 'interruptible_signal HUP' HUP
trap interruptible_remove EXIT
