#!/usr/bin/env bash
# Proves that scripts/test-as-newcomer.sh runs the suite under the login umask of the release it
# makes a root of: 002 on Debian 13 (trixie), whose logins give a user's own group write access,
# and 022 on Debian 12 (bookworm). It runs on a project of the test's own, with stand-ins for
# what makes and enters the root (mmdebstrap, chroot, unshare) and for the room it counts (df):
# the unshare stand-in runs the newcomer's command in the root's home, where the project's
# test.sh is a stand-in that notes its umask.
#   newcomer_umask_test.sh PROJECT_DIR WORK
set -euo pipefail
project=$1 work=$2
rm -rf "$work"
mkdir -p "$work/stand-ins" "$work/project/scripts" "$work/project/harness" "$work/tmp"
cp "$project/scripts/test-as-newcomer.sh" "$work/project/scripts/"
cp "$project/harness/interruptible.sh" "$project/harness/debian-root.sh" "$work/project/harness/"
printf '#!/bin/sh\nexit 0\n' >"$work/project/scripts/install-deps.sh"
printf '#!/bin/sh\numask >"%s/umask"\n' "$work" >"$work/project/scripts/test.sh"
chmod +x "$work/project/scripts/"*.sh
git -C "$work/project" init -q
git -C "$work/project" add .
git -C "$work/project" -c user.name=test -c user.email=test@example.org commit -q -m project

stand_in() {
  cat >"$work/stand-ins/$1"
  chmod +x "$work/stand-ins/$1"
}
stand_in df <<'END'
#!/bin/sh
printf 'Avail\n99999999\n'
END
stand_in apt-get <<'END'
#!/bin/sh
echo http://deb.debian.org/debian/
END
stand_in chroot <<'END'
#!/bin/sh
END
# mmdebstrap ... SUITE TARGET MIRROR: a root with the folders the script writes into.
stand_in mmdebstrap <<'END'
#!/bin/sh
while [ $# -gt 2 ]; do shift; done
mkdir -p "$1/etc/sudoers.d" "$1/home/newcomer"
END
# unshare ... sh -c SCRIPT run ROOT COMMAND PIDS: COMMAND, in ROOT's home of the newcomer.
stand_in unshare <<'END'
#!/bin/sh
while [ $# -gt 3 ]; do shift; done
cd "$1/home/newcomer" && exec sh -c "$2"
END
# Where this user is not root, sudo's: it runs the command, its options left out.
stand_in sudo <<'END'
#!/bin/sh
while [ "${1#-}" != "$1" ]; do shift; done
[ $# -eq 0 ] || exec "$@"
END

failures=0
for entry in trixie:0002 bookworm:0022; do
  release=${entry%:*} expected=${entry#*:} status=0
  rm -f "$work/umask"
  # Under a umask of neither release, which the script must not pass on.
  said=$(umask 077 && PATH=$work/stand-ins:$PATH TMPDIR=$work/tmp \
    "$work/project/scripts/test-as-newcomer.sh" "$release" </dev/null 2>&1) || status=$?
  umask=$(cat "$work/umask" 2>/dev/null || echo none)
  if [ "$status" -ne 0 ] || [ "$umask" != "$expected" ]; then
    echo "FAIL: Debian $release's newcomer ran the suite under umask $umask, not $expected" \
      "(status $status):"$'\n'"$said" >&2
    failures=$((failures + 1))
  else
    echo "ok   Debian $release: umask $umask"
  fi
done
if [ "$failures" -ne 0 ]; then exit 1; fi
