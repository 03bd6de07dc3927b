#!/usr/bin/env bash
# Proves harness/wine-run.sh's one retry, with stand-ins for Wine's programs: a test program
# whose Wine crashes once after every test passed is run again, saying so, and passes; one whose
# tests failed, or whose Wine crashed before they passed, is not run again, and fails; one whose
# Wine crashes both times fails.
#   wine_run_test.sh WINE_RUN WORK
set -euo pipefail
wine_run=$1 work=$2
rm -rf "$work"
mkdir -p "$work/stand-ins" "$work/prefix"
touch "$work/prefix/system.reg"  # a prefix made already
printf '#!/bin/sh\nexit 0\n' >"$work/stand-ins/wineserver"
# wine PROGRAM: the program's runs, counted in $work/runs, each a line of PROGRAM's case: what it
# prints and the status it ends with, run after run.
cat >"$work/stand-ins/wine" <<EOF
#!/bin/sh
[ "\$1" != cmd ] || exit 0  # the server's start
echo "\$1" >>"$work/runs"
run=\$(grep -c . "$work/runs")
case "\$1:\$run" in
  crashes-once-after-passing:1 | crashes-twice-after-passing:*)
    printf '[==========] 1 test ran.\\r\\n[  PASSED  ] 1 test.\\r\\n'; exit 5 ;;
  crashes-once-after-passing:*) printf '[  PASSED  ] 1 test.\\r\\n' ;;
  fails:*) printf '[  PASSED  ] 0 tests.\\r\\n[  FAILED  ] 1 test, listed below:\\r\\n'; exit 1 ;;
  crashes-before-passing:*) printf '[ RUN      ] Case.Name\\r\\n'; exit 5 ;;
esac
EOF
chmod +x "$work/stand-ins/"*

failures=0
# program|its status under wine-run.sh|runs|whether it says it ran the program again
for entry in "crashes-once-after-passing|0|2|says" "crashes-twice-after-passing|5|2|says" \
  "fails|1|1|" "crashes-before-passing|5|1|"; do
  IFS='|' read -r program expected runs says <<<"$entry"
  rm -f "$work/runs"
  status=0
  said=$(PATH=$work/stand-ins:$PATH XDG_RUNTIME_DIR=$work "$wine_run" "$work/prefix" "$program" \
    2>&1) || status=$?
  again=''
  if grep -q "after the tests passed: running them again" <<<"$said"; then again=says; fi
  if [ "$status" != "$expected" ] || [ "$(grep -c . "$work/runs")" != "$runs" ] ||
    [ "$again" != "$says" ]; then
    echo "FAIL: $program: status $status after $(grep -c . "$work/runs") runs, not $expected" \
      "after $runs, saying:"$'\n'"$said" >&2
    failures=$((failures + 1))
  else
    echo "ok   $program"
  fi
done
if [ "$failures" -ne 0 ]; then exit 1; fi
