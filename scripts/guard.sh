#!/usr/bin/env bash
# Runs a command, a preset's tests, on a PATH where nothing it starts can change the machine, and
# fails if anything tried, naming each call, even where the command itself passed.
#   scripts/guard.sh FOLDER COMMAND...
# On that PATH sudo, su, runuser, chroot, apt and apt-get only note that they were called, and so
# does dpkg when it would install, remove or configure anything but in a root under FOLDER (the
# preset's build folder, where a test may make a root of its own). The command's HOME is a folder
# of the guard's, and whatever is left in it fails the command too, named. (Not so its TMPDIR:
# Debian 13's Wine aborts whenever TMPDIR is set.) Otherwise it ends with the command's status.
set -euo pipefail
own=$(realpath -m "$1")
shift
# shellcheck source=scripts/interruptible.sh
. "$(dirname "$0")/interruptible.sh"
work=''  # set by work_folder
work_folder work guard
real_dpkg=$(command -v dpkg || echo /usr/bin/dpkg)

for tool in sudo su runuser chroot apt apt-get; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/called"\nexit 1\n' "$tool" "$work" >"$work/$tool"
done
# dpkg reads its root and database from the environment too, and a later option wins; --root
# gives both, the database under the root.
cat >"$work/dpkg" <<EOF
#!/usr/bin/env bash
instdir=\${DPKG_ROOT:-/} admindir=\${DPKG_ADMINDIR:-\${DPKG_ROOT:-}/var/lib/dpkg} acts='' next=''
for argument; do
  if [ -n "\$next" ]; then argument=\$next=\$argument next=''; fi
  case "\$argument" in
    --root | --instdir | --admindir) next=\$argument ;;
    --root=*) instdir=\${argument#*=} admindir=\${argument#*=}/var/lib/dpkg ;;
    --instdir=*) instdir=\${argument#*=} ;;
    --admindir=*) admindir=\${argument#*=} ;;
    -i | --install | -r | --remove | -P | --purge | --unpack | --configure | --triggers-only | \\
      -a | --pending | --add-architecture | --remove-architecture | --set-selections | \\
      --clear-selections | --update-avail | --merge-avail | --clear-avail | \\
      --forget-old-unavail)
      acts=yes ;;
  esac
done
own() { case "\$(realpath -m "\$1")/" in "$own"/*) return 0 ;; *) return 1 ;; esac; }
if [ -n "\$acts" ] && ! { own "\$instdir" && own "\$admindir"; }; then
  echo "dpkg \$*" >>"$work/called"
  exit 1
fi
exec "$real_dpkg" "\$@"
EOF
chmod +x "$work"/*

mkdir "$work/home"
export PATH=$work:$PATH HOME=$work/home
# Where set, these would lead out of that home.
unset XDG_CACHE_HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME
status=0
run "$@" || status=$?
changed=''
if [ -e "$work/called" ]; then
  echo "guard.sh: $*: the tests changed the machine, or tried to:" >&2
  cat "$work/called" >&2
  changed=yes
fi
if [ -n "$(ls -A "$work/home")" ]; then
  echo "guard.sh: $*: the tests left these in the home:" >&2
  (cd "$work/home" && find . -mindepth 1 | sort) >&2
  changed=yes
fi
[ -z "$changed" ] || exit 1
exit "$status"
