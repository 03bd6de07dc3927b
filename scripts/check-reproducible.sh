#!/usr/bin/env bash
# Builds one commit twice with Debian's reprotest and fails when any of the programs, packages or
# the record of their toolchain differ between the two, naming each file that does, after
# diffoscope's report of the difference. The second build varies what the README promises the
# bytes do not depend on, and what else reprotest varies that holds for this build: the user (and
# group), the umask (022, then 002), the folder, the order a folder's files are listed in
# (disorderfs), the time zone, the date and hour (faketime), the locale, the host and domain
# names, the kernel's name for itself, the number of processors, address space randomization,
# HOME, PATH and one more variable. Beside reprotest, the check holds a clone made as Git for
# Windows makes one (core.autocrlf) to the same files, and every entry of the packages packed
# again with a SOURCE_DATE_EPOCH of its own to that time.
#   scripts/check-reproducible.sh [COMMIT]   (by default HEAD; uncommitted changes are not built)
# Run as root, the second build is a normal user's, sortdemo-build's, which it adds as a system
# user where that user is missing; otherwise it is root's, through sudo.
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse --verify "${1:-HEAD}^{commit}")
for tool in reprotest diffoscope disorderfs faketime sudo file localedef; do
  if ! command -v "$tool" >/dev/null; then
    echo "check-reproducible: $tool is missing: scripts/install-deps.sh test installs it" >&2
    exit 1
  fi
done
if [ ! -c /dev/fuse ]; then
  echo "check-reproducible: disorderfs, through which the second build finds a folder's files" \
    "in another order, needs FUSE, and this machine has no /dev/fuse" >&2
  exit 1
fi

. harness/interruptible.sh
if [ "$(id -u)" -eq 0 ]; then other_user=sortdemo-build; else other_user=root; fi
# second_build_left FOLDER: what reprotest's second build leaves where it was stopped or killed.
# Its mounts in the folder (disorderfs, and the file that holds its host name's namespace) are
# unmounted, lazily, so that what still runs in them cannot keep them; and the shared memory that
# its faketime leaves in /dev/shm is removed once that faketime has ended: that of the second
# build's user, made since the run began.
# shellcheck disable=SC2317  # run by work_folder and the trap
second_build_left() {
  local folder=$1 target segment pid
  for segment in /dev/shm/faketime_shm_*; do
    pid=${segment##*_}
    if [ "$(stat -c %U "$segment" 2>/dev/null)" = "$other_user" ] &&
      [ -e "$folder/started" ] && [ "$segment" -nt "$folder/started" ] &&
      [ -z "$(start_time "$pid")" ]; then
      sudo_if_needed rm -f "$segment" "/dev/shm/sem.faketime_sem_$pid" || true
    fi
  done
  while read -r target; do
    if [[ $target == "$folder"/* ]]; then sudo_if_needed umount --lazy "$target" || return 1; fi
  done < <(findmnt --raw --noheadings --output TARGET | sort -r)
}
# shellcheck disable=SC2317
reproducible_leftover() { second_build_left "$1"; }
work=''  # set by work_folder
work_folder work reproducible
touch "$work/started"
interruptible_stop_hook="second_build_left $work"
# reprotest's folders, the builds' trees among them, and the compilers' temporary files: open to
# both builds' users, as /tmp is.
mkdir -m 1777 "$work/tmp"
export TMPDIR=$work/tmp

if [ "$(id -u)" -eq 0 ]; then
  # A user of the check's own: no files may be nobody's (Debian's base-passwd), and a build's are.
  # Added once, like a package's user, by any of the runs that may start side by side.
  if ! id -u "$other_user" >/dev/null 2>&1 &&
    ! added=$(useradd --system --user-group --home-dir /nonexistent --no-create-home \
      --shell /usr/sbin/nologin "$other_user" 2>&1) && ! id -u "$other_user" >/dev/null 2>&1
  then
    echo "$added" >&2
    echo "check-reproducible: could not add the user $other_user" >&2
    exit 1
  fi
  other_group=$other_user
  if ! runuser -u "$other_user" -- test -x "$TMPDIR"; then
    echo "check-reproducible: $other_user, who makes the second build, cannot reach $TMPDIR:" \
      "set TMPDIR to a folder that every user can reach (/var/tmp, say)" >&2
    exit 1
  fi
else
  other_group=root
  interruptible_kill=(sudo kill)  # a stopped run stops root's build too
  sudo -v  # where sudo asks for a password, it can here, before the builds
fi
# reprotest's sudo: Debian 12's reprotest (0.7.23) gives sudo `-h localhost`, which sudo 1.9.13
# refuses (Debian bug #1108550); and sudo would give the second build its secure_path, so maybe
# another toolchain, and no TMPDIR or LOCPATH. They are passed on as they are, but for the
# folder in TMPDIR that reprotest puts first on the PATH, whose mkdir runs sudo.
mkdir "$work/bin"
cat >"$work/bin/sudo" <<'EOF'
#!/bin/bash
options=()
while [ $# -gt 0 ]; do
  case $1 in
    -h) [ "${2:-}" = localhost ] || exec /usr/bin/sudo "${options[@]}" "$@"; shift 2 ;;
    -u | -g) options+=("$1" "$2"); shift 2 ;;
    -*) options+=("$1"); shift ;;
    *) break ;;
  esac
done
path=()
IFS=: read -r -a folders <<<"$PATH"
for folder in "${folders[@]}"; do [[ $folder == "$TMPDIR"/* ]] || path+=("$folder"); done
exec /usr/bin/sudo "${options[@]}" PATH="$(IFS=:; echo "${path[*]}")" TMPDIR="$TMPDIR" \
  LOCPATH="$LOCPATH" "$@"
EOF
chmod 0755 "$work/bin" "$work/bin/sudo"

git clone -q --no-checkout . "$work/source"
git -C "$work/source" checkout -q "$commit"

# The build reads the files of the tree and, of Git, only the commit's time: a clone made as Git
# for Windows makes one, with the setting in its own configuration, must check out the same bytes.
git clone -q --no-checkout -c core.autocrlf=true . "$work/windows"
git -C "$work/windows" checkout -q "$commit"
if [ "$(git -C "$work/windows" config core.autocrlf)" != true ]; then
  echo "check-reproducible: the clone is not made as Git for Windows makes one" >&2
  exit 1
fi
differ=()
while IFS= read -r -d '' file; do
  cmp -s "$work/source/$file" "$work/windows/$file" || differ+=("$file")
done < <(git -C "$work/source" ls-files -z)
if [ ${#differ[@]} -ne 0 ]; then
  echo "What file(1) tells of the first of them, as committed | as that clone holds it:"
  for file in "${differ[@]:0:10}"; do
    echo "  $file: $(file -b "$work/source/$file") | $(file -b "$work/windows/$file")"
  done
  echo "check-reproducible: a clone made with core.autocrlf=true checks out other bytes in:" >&2
  printf '  %s\n' "${differ[@]}" >&2
  exit 1
fi

# The packages' workflows, then the packages packed again with a packager's epoch, which wins
# over the commit's time: 2000-01-01 00:00 UTC, which a zip can store.
epoch=946684800
build_command="for preset in deb tarball zip packages-arm64 packages-armhf; do
  cmake --workflow --preset \"\$preset\"
done
for build in release windows-release arm64-release armhf-release; do
  SOURCE_DATE_EPOCH=$epoch cpack --config \"build/\$build/CPackConfig.cmake\" -B build/epoch
done"
files=()
for build in release windows-release arm64-release armhf-release; do
  for program in sortdemo sortdemo-passes; do
    [ "$build" != windows-release ] || program=$program.exe
    files+=("build/$build/$program")
  done
done
files+=('build/packages/*.*' 'build/epoch/*.*')
# The second build's locale is reprotest's et_EE.UTF-8, whose alphabet orders letters unlike
# English's; the first build's C.UTF-8. Both are made here, as the tests make theirs, found
# through LOCPATH.
mkdir "$work/locales"
for locale in C et_EE; do
  if ! localedef -i "$locale" -f UTF-8 "$work/locales/$locale.UTF-8" >"$work/locales.log" 2>&1
  then
    cat "$work/locales.log"
    echo "check-reproducible: could not make $locale.UTF-8 (scripts/install-deps.sh test" \
      "installs the locales' sources)" >&2
    exit 1
  fi
done
# diffoscope's report, bounded: 40 lines of each difference, about 30,000 characters in all, and
# cut at 400 lines where it runs on.
report=(--no-progress --max-diff-block-lines=40 --max-page-diff-block-lines=40
  --max-text-report-size=30000)
# The first build fixes what the second varies, and runs on one processor; the second is another
# user's, with the other umask (Debian 13's logins have 002, root's and Debian 12's 022), on 2 to
# all of them, 398 days and 5 h 17 min later (reprotest's 398 days from 0.7.27 on: a year, a long
# month, a leap day and one more), where the time zone's 26 hours make the hour another whatever
# the minute. The toolchain, which the build depends on, stays: reprotest varies none of it.
store=$work/store
status=0
echo "Building $commit twice"
run env PATH="$work/bin:$PATH" LOCPATH="$work/locales" reprotest --verbosity=1 \
  --store-dir="$store" --min-cpus=1 --vary=user_group.available+="$other_user:$other_group" \
  --vary=domain_host.use_sudo=1 --vary=time.faketimes+=+398days+5hours+17minutes \
  "${report[@]/#/--diffoscope-arg=}" -c "$build_command" "$work/source" "${files[*]}" -- null \
  >"$work/reprotest.log" 2>&1 || status=$?
# What reprotest says it varied in the second build, but for the PATH it lengthened, shortened.
# shellcheck disable=SC2016  # sed's own $ and the words $PATH, not the shell's
varied=$(sed -n '/^INFO:reprotest:build "experiment-1"/,$ {
  /^INFO:reprotest.build:[A-Z_]* variation: /!d
  s/^INFO:reprotest.build:/  /
  s|^\(  EXEC_PATH variation: PATH = \).*\(:[^:]*\)$|\1$PATH\2|
  p
}' "$work/reprotest.log")
[ -z "$varied" ] || printf 'The second build, as %s: reprotest varied\n%s\n' "$other_user" "$varied"
if [ "$status" -eq 1 ] && [ -d "$store/experiment-1" ]; then
  sed -n 1,400p "$store/experiment-1.diffoscope.out"
  lines=$(wc -l <"$store/experiment-1.diffoscope.out")
  [ "$lines" -le 400 ] || echo "(diffoscope's report, cut here, ran $((lines - 400)) lines on)"
  differ=()
  while IFS= read -r -d '' file; do
    file=${file#./}
    cmp -s "$store/control/source-root/$file" "$store/experiment-1/source-root/$file" ||
      differ+=("$file")
  done < <(cd "$store/control/source-root" && find . -type f -print0 | sort -z)
  while IFS= read -r -d '' file; do
    file=${file#./}
    [ -e "$store/control/source-root/$file" ] || differ+=("$file")
  done < <(cd "$store/experiment-1/source-root" && find . -type f -print0 | sort -z)
  echo "check-reproducible: these differ between the two builds:" >&2
  printf '  %s\n' "${differ[@]}" >&2
  exit 1
elif [ "$status" -ne 0 ]; then
  cat "$work/reprotest.log"
  which=$(sed -n 's/^INFO:reprotest:build "\([^"]*\)".*/\1/p' "$work/reprotest.log" | tail -n 1)
  echo "check-reproducible: reprotest failed (status $status) in the ${which:-first} build" >&2
  exit 1
fi
packages=$store/control/source-root/build
for kind in .deb .tar.gz .zip .toolchain; do
  for file in "$packages/packages/"*"$kind"{,.sha256} "$packages/epoch/"*"$kind"{,.sha256}; do
    if [ ! -f "$file" ]; then
      echo "check-reproducible: the build made no $kind package or checksum" >&2
      exit 1
    fi
  done
done
echo "Both builds gave the same bytes:"
(cd "$store/control/source-root" && find . -type f | sed 's|^\./|  |' | sort)

# Each package's entries' times: the tarball's and the .deb's in UTC, the zip's members' rows.
other=()
for package in "$packages/epoch/"*.tar.gz "$packages/epoch/"*.deb "$packages/epoch/"*.zip; do
  case "$package" in
    *.tar.gz) stamps=$(TZ=UTC tar -tvzf "$package" | awk '{print $4, $5}') ;;
    *.deb) stamps=$(dpkg-deb --fsys-tarfile "$package" | TZ=UTC tar -tv | awk '{print $4, $5}') ;;
    *) stamps=$(zipinfo -T "$package" | awk '$1 ~ /^[-d]/ {print $7}') ;;
  esac
  if [ -z "$stamps" ] || grep -q -v -x -e '2000-01-01 00:00' -e '20000101.000000' <<<"$stamps"
  then
    other+=("$(basename "$package")")
  fi
done
if [ ${#other[@]} -ne 0 ]; then
  echo "check-reproducible: with SOURCE_DATE_EPOCH=$epoch these hold other times:" >&2
  printf '  %s\n' "${other[@]}" >&2
  exit 1
fi
echo "With SOURCE_DATE_EPOCH=$epoch, every entry of every package carries that time"
