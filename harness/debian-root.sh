# Sourced, after harness/interruptible.sh, by the scripts that make a fresh Debian root: the
# newcomer's run and the package's install beside a desktop's x11-utils. It makes the root with
# mmdebstrap from the mirror this machine's apt uses, and stops what a killed run left of one.
# shellcheck shell=bash

# debian_mirror: the Debian mirror this machine's apt fetched its package lists from, so that no
# mirror is written into the project.
debian_mirror() {
  local mirror
  # shellcheck disable=SC2016  # apt's own $(FIELD) syntax
  mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' 'Origin: Debian' \
    'Label: Debian' | head -n 1)
  if [ -z "$mirror" ]; then
    echo "$(basename "$0"): this machine's apt knows no Debian mirror (run apt-get update)" >&2
    return 1
  fi
  echo "$mirror"
}

# make_debian_root RELEASE ROOT [MMDEBSTRAP_OPTION...]: a minimal Debian RELEASE made in the new
# folder ROOT, as root (through sudo where this user is not), from that mirror; the options add
# packages (--include) or hooks (--customize-hook, which runs while mmdebstrap has the root
# mounted).
make_debian_root() {
  local release=$1 root=$2 mirror sudo=()
  shift 2
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  mirror=$(debian_mirror) || return 1
  echo "Making a Debian $release root in $root from $mirror"
  mkdir -m 0755 "$root"  # it becomes /, which every user walks through
  run "${sudo[@]}" mmdebstrap --quiet --variant=minbase "$@" "$release" "$root" \
    "deb $mirror $release main"
}

# debian_root_leftover RUN: stops what the run in the folder RUN started and left running (the
# processes noted in RUN/pids: its mmdebstrap, or a namespace's first process, noted KILL, whose
# end ends every process of the namespace), then fails if mmdebstrap's mounts are still there.
# A namespace is killed outright: nothing in the root it runs in is kept, and a suite that stops
# gracefully takes a minute.
# shellcheck disable=SC2317  # run by work_folder and the trap
debian_root_leftover() {
  local run=$1 ids=() pid start how tenths=0
  if [ -f "$run/pids" ]; then
    while read -r pid start how; do
      if [ "$how" = KILL ] && [ "$(alive "$pid:$start")" = "$pid" ]; then
        sudo_if_needed kill -KILL "$pid"
      fi
      ids+=("$pid:$start")
    done <"$run/pids"
    # shellcheck disable=SC2046  # one process id a word
    stop_processes $(alive "${ids[@]}") || return 1
  fi
  # mmdebstrap mounts on this machine's own tree, and unmounts in its clean-up after it ends.
  while findmnt --list --noheadings --output TARGET | grep -q "^$run/"; do
    [ "$tenths" -lt 300 ] || return 1
    sleep 0.1
    tenths=$((tenths + 1))
  done
}
