#!/usr/bin/env bash
# Builds sortdemo and runs its whole test suite: formatting, Linux, sanitizers, Windows under Wine,
# then every command the README shows, and two builds of the last commit compared.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test windows

git ls-files -z '*.cpp' '*.hpp' '*.c' | xargs -0 clang-format --dry-run -Werror
cmake --workflow --preset default
cmake --workflow --preset sanitize
cmake --workflow --preset windows
scripts/run-readme.py
timeout --verbose 1800 scripts/check-reproducible.sh  # a hang check: it takes about a minute
