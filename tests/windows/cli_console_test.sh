#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# chokecalc-cli.exe writing to a console window rather than to a file: run
# on a terminal of its own (script(1) gives it one), Wine hands it a console,
# so the program writes through WriteConsoleW, and Wine's console shows the
# text on the terminal in the terminal's UTF-8. Had the program written its
# UTF-8 bytes to the console as they are, the console would read them in its
# code page and the Russian letters would come out garbled.
#
#   cli_console_test.sh WITH_WINE PREFIX CHOKECALC-CLI.EXE
set -euo pipefail
with_wine=$1 prefix=$2 cli=$3

export LC_ALL=C.UTF-8
# What the console shows of one run, without the console's control sequences.
on_console() {
  script -qec "$(printf '%q ' "$with_wine" --prefix "$prefix" "$cli" "$@")" /dev/null |
    sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g'
}
expect() {
  local shown=$1 expected=$2
  if [ "$shown" != "$expected" ]; then
    echo "cli_console_test: the console showed" >&2
    printf '%s\n' "$shown" | od -c | head -20 >&2
    echo "instead of" >&2
    printf '%s\n' "$expected" >&2
    exit 1
  fi
}
expect "$(on_console --lang ru -d 4 10)" \
  "L, мкГн  d = 4 мм  МЛТ-0.125  МЛТ-0.25  МЛТ-0.5  МЛТ-1  МЛТ-2  феррите
10             51         78        72       58     43     38       27"
# Standard error, on the same console, comes as it is written: the message
# about the rejected diameter before the table.
expect "$(on_console --lang ru -d мм 10)" \
  "chokecalc-cli: d \"мм\": Ошибка ввода: Допустимы лишь числа!
L, мкГн  d = мм мм  МЛТ-0.125  МЛТ-0.25  МЛТ-0.5  МЛТ-1  МЛТ-2  феррите
10               0         78        72       58     43     38       27"
echo "cli_console_test: the console shows the Russian table and messages in order"
