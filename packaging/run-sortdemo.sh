#!/bin/sh
# run-sortdemo: runs sortdemo so that its Big5 headings read as Chinese on this terminal and its
# PAUSE waits for a key, as on Windows; the desktop's menu entry starts it in a terminal window.
#
# The terminal converts, not the program: on a UTF-8 terminal luit turns sortdemo's Big5 into
# UTF-8 for its whole run, as `chcp 950` has a Windows console read it; on a Big5 terminal it
# runs as it is. Whatever stops it first says why on one line and what to do on the next, each
# within 79 columns, and waits for a key too, so that a window opened from the menu never closes
# before it is read. It takes one argument, --watch, for the watch of the sort (any other is
# ignored, as sortdemo ignores its own), and nothing it reads (the locale's names, what luit
# writes) goes into a command or a path: sortdemo, sortdemo-passes and PAUSE are the ones in its
# own folder's tree, and luit, locale and iconv are found on PATH as any command is.
set -u
set -f  # no word it splits is a pattern

# Installed as the install rules lay it out: bin/run-sortdemo, bin/sortdemo and the package's own
# libexec/sortdemo/PAUSE, which sortdemo's system("PAUSE") finds first on PATH.
here=$(CDPATH='' cd -P -- "$(dirname -- "$0")" && pwd -P) || exit 127
program=$here/sortdemo
pause_folder=$here/../libexec/sortdemo

# Whether the reader reads Traditional Chinese, as GNU gettext chooses a language: from the list
# in LANGUAGE, unless the locale is C, else from LC_ALL, LC_MESSAGES or LANG. sortdemo-passes
# chooses so too, in its own code; tests/fixtures/reader-languages.txt holds both to one table.
reads_chinese() {
  messages=${LC_ALL:-${LC_MESSAGES:-${LANG:-C}}}
  case $messages in C | C.* | POSIX) return 1 ;; esac
  IFS=:
  for language in ${LANGUAGE:-$messages}; do
    case $language in
      zh_TW | zh_TW.* | zh_TW@*) unset IFS; return 0 ;;
      en | en_* | en.* | en@*) break ;;  # English is what untranslated words are
    esac
  done
  unset IFS
  return 1
}

# What the terminal shows, as the locale says (LC_ALL, LC_CTYPE, LANG); where that locale is not
# installed, what its name says, for the line that tells so.
ctype=${LC_ALL:-${LC_CTYPE:-${LANG:-C}}}
missing_locale=$(locale 2>&1 >/dev/null)
if [ -z "$missing_locale" ]; then
  charmap=$(locale charmap)
else
  case $ctype in
    *.[Uu][Tt][Ff]-8 | *.[Uu][Tt][Ff]-8@* | *.[Uu][Tt][Ff]8 | *.[Uu][Tt][Ff]8@*) charmap=UTF-8 ;;
    *.[Bb][Ii][Gg]5 | *.[Bb][Ii][Gg]5@*) charmap=BIG5 ;;
    *) charmap=unknown ;;
  esac
fi
case $charmap in BIG5 | BIG5-HKSCS) big5=true ;; *) big5=false ;; esac
chinese=false
if { [ "$charmap" = UTF-8 ] || $big5; } && reads_chinese; then chinese=true; fi

# say ENCODING CHINESE ENGLISH: writes the line in the reader's language, in UTF-8 or BIG5 (the
# words are written here in UTF-8).
say() {
  if ! $chinese; then
    printf '%s\n' "$3"
  elif [ "$1" = BIG5 ]; then
    printf '%s\n' "$2" | iconv -f UTF-8 -t BIG5
  else
    printf '%s\n' "$2"
  fi
}
if $big5; then terminal=BIG5; else terminal=UTF-8; fi

# prompt ENCODING: PAUSE's prompt, as Windows' PAUSE words it.
prompt() {
  say "$1" '請按任意鍵繼續 . . .' 'Press any key to continue . . .'
}

# pause ENCODING: PAUSE, with its prompt in the reader's language, in that encoding.
pause() {
  SORTDEMO_PAUSE_PROMPT=$(prompt "$1")
  export SORTDEMO_PAUSE_PROMPT
  "$pause_folder/PAUSE"
}

# stop STATUS: says why sortdemo cannot run and what to do, each on a line of its own (zh and en,
# in Chinese and English), waits for a key and ends.
stop() {
  say "$terminal" "run-sortdemo：$zh" "run-sortdemo: $en" >&2
  pause "$terminal"
  exit "$1"
}

# run-sortdemo --watch, the menu's other action: the watch of ten numbers that sortdemo-passes
# draws, which writes in the terminal's own encoding; where it cannot draw, the line that says so
# is read before the window closes.
if [ "${1:-}" = --watch ]; then
  status=0
  "$here/sortdemo-passes" --watch || status=$?
  if [ "$status" -ne 0 ]; then pause "$terminal"; fi
  exit "$status"
fi

# A name to show: the locale's, cut to fit its line, each byte a terminal would act on or could
# not show a "?".
shown_locale=$(printf '%s' "$ctype" | LC_ALL=C tr -c '[:graph:]' '?' | cut -c 1-24)
new_line='
'
if [ -n "$missing_locale" ]; then
  zh="這台電腦沒有安裝 $shown_locale 語系。${new_line}"
  zh="${zh}請執行 sudo dpkg-reconfigure locales 安裝它，再重新登入。"
  en="the locale $shown_locale is not installed on this computer.${new_line}"
  en="${en}Install it with sudo dpkg-reconfigure locales, then log in again."
  stop 1
fi
if [ "$charmap" != UTF-8 ] && ! $big5; then
  zh=''  # such a terminal cannot show it
  en="the locale $shown_locale is neither UTF-8 nor Big5: no Chinese shows here.${new_line}"
  en="${en}Start it in a UTF-8 locale, such as zh_TW.UTF-8 or C.UTF-8."
  stop 1
fi
if [ ! -x "$program" ]; then
  zh="找不到 sortdemo，它該在 $here 裡。${new_line}請重新安裝 sortdemo。"
  en="sortdemo was not found beside this launcher, in $here.${new_line}"
  en="${en}Install sortdemo again."
  stop 127
fi

# PAUSE, run by sortdemo's system("PAUSE"), writes where sortdemo writes, and so in Big5.
SORTDEMO_PAUSE_PROMPT=$(prompt BIG5)
export SORTDEMO_PAUSE_PROMPT
PATH=$pause_folder:$PATH
export PATH
if $big5; then
  exec "$program"
fi

# Where no luit is found, neither is Debian 12's x11-utils, which holds one: the luit package,
# which would remove that x11-utils, removes nothing here.
if ! command -v luit >/dev/null; then
  zh="找不到 luit，無法把 sortdemo 的 Big5 標題顯示成中文。${new_line}"
  zh="${zh}請安裝 luit 套件：sudo apt install luit"
  en="no luit was found to show sortdemo's Big5 headings as Chinese.${new_line}"
  en="${en}Install the luit package: sudo apt install luit"
  stop 127
fi
# Debian 12's x11-utils has a luit that reads Big5 only with the X fonts' encodings: without
# them it writes other characters, which would pass for the headings.
if [ "$(printf '\261\306\247\307\253\145' | luit -c -encoding Big5 2>/dev/null)" != 排序前 ]; then
  zh="這裡的 luit 無法轉換 Big5。${new_line}"
  zh="${zh}請安裝 xfonts-encodings 套件：sudo apt install xfonts-encodings"
  en="the luit here cannot convert Big5.${new_line}"
  en="${en}Install the xfonts-encodings package: sudo apt install xfonts-encodings"
  stop 127
fi
# luit ends with 0 whatever its program's status: the program's shell hands it back on a
# descriptor of its own, while luit writes to this terminal.
exec 3>&1
# shellcheck disable=SC2016  # the inner shell's own $1 and $?
status=$(luit -encoding Big5 -- /bin/sh -c '"$1"; echo "$?" >&4' sh "$program" 4>&1 >&3 3>&-)
exec 3>&-
exit "${status:-1}"
