#!/usr/bin/env bash
# The machine stages' lock, in one place: two runs' machine stages (test.sh's, or the documents'
# runner run alone) wait for each other. The lock is flock's on a folder, SORTDEMO_MACHINE_LOCK or
# /tmp/sortdemo-machine-stages, which the caller opens on this script's standard input: flock's
# lock belongs to that open file, and so stays with the caller once this script has ended.
#   harness/machine-lock.sh --path          makes the folder where there is none, and names it
#   harness/machine-lock.sh NAME <FOLDER    waits for the lock and takes it; NAME says who waits,
#                                           at once, then every minute, with who holds it
set -euo pipefail
lock=${SORTDEMO_MACHINE_LOCK:-/tmp/sortdemo-machine-stages}
if [ "${1:-}" = --path ]; then
  mkdir -p "$lock" 2>/dev/null || true
  echo "$lock"
  exit 0
fi
name=${1:-machine-lock.sh}
waiting() {
  local holder
  holder=$(lslocks --noheadings --raw --output PID,COMMAND,PATH 2>/dev/null |
    awk -v lock="$lock" '$3 == lock { print $2 " (process " $1 ")"; exit }')
  echo "$name: waiting for another run's machine stages to end: ${holder:-another run} holds them"
}
if ! flock --nonblock 0; then
  waiting
  until flock --wait 60 0; do waiting; done
fi
