#!/usr/bin/env bash
# Proves that scripts/install-deps.sh waits for another apt at work rather than failing on it, with
# an apt-get stand-in that meets what a real one meets: dpkg's lock held by an apt outside the
# project (an unattended upgrade), waited for only given DPkg::Lock::Timeout; and the lists' lock
# held by another run of install-deps.sh under the project's own lock, which apt-get update
# never waits for. Each lock is held for two seconds; install-deps.sh must then succeed.
#   install_deps_test.sh INSTALL_DEPS WORK
set -euo pipefail
install_deps=$1 work=$2
rm -rf "$work"
mkdir -p "$work/stand-ins" "$work/dpkg/info"
touch "$work/dpkg/status"  # a database of the test's own, in which nothing is installed
cat >"$work/stand-ins/apt-get" <<EOF
#!/bin/sh
# apt-get update fails at once on the lists' lock; an install waits for dpkg's as long as
# DPkg::Lock::Timeout says, and fails at once without it.
wait=0
for argument; do
  case "\$argument" in DPkg::Lock::Timeout=*) wait=\${argument#*=} ;; esac
done
case "\$*" in
  *update*) lock=$work/lists.lock wait=0 ;;
  *) lock=$work/dpkg.lock ;;
esac
if ! flock --wait "\$wait" "\$lock" true; then
  echo "E: Could not get lock \$lock, held by another apt" >&2
  exit 100
fi
echo "apt-get \$*" >>"$work/ran"
EOF
# Where this user is not root, sudo's: it runs the command, its options left out.
# shellcheck disable=SC2016  # the stand-in's own
printf '#!/bin/sh\nwhile [ "${1#-}" != "$1" ]; do shift; done\n[ $# -eq 0 ] || exec "$@"\n' \
  >"$work/stand-ins/sudo"
chmod +x "$work/stand-ins/"*

failures=0
# held WHAT LOCK...: install-deps.sh run while another apt holds LOCKs for two seconds.
held() {
  local what=$1 status=0 said
  shift
  rm -f "$work/ran" "$work/holding"
  local holding=() lock
  for lock; do holding+=(flock "$lock"); done
  # shellcheck disable=SC2016  # expanded by the inner shell
  "${holding[@]}" sh -c 'touch "$1" && sleep 2' hold "$work/holding" &
  while [ ! -e "$work/holding" ]; do sleep 0.05; done
  said=$(PATH=$work/stand-ins:$PATH DPKG_ADMINDIR=$work/dpkg SORTDEMO_APT_LOCK=$work/turns \
    "$install_deps" build 2>&1) || status=$?
  wait
  if [ "$status" -ne 0 ] || [ "$(grep -c install "$work/ran" 2>/dev/null)" != 1 ]; then
    echo "FAIL: install-deps.sh, while $what, exited $status:"$'\n'"$said" >&2
    failures=$((failures + 1))
  else
    echo "ok   install-deps.sh waited while $what"
  fi
}
held "an apt outside the project holds dpkg's lock" "$work/dpkg.lock"
held "another run of install-deps.sh updates the lists" "$work/turns" "$work/lists.lock"
if [ "$failures" -ne 0 ]; then exit 1; fi
