#!/usr/bin/env bash
# The manual page written from vorn's help texts: it formats without a
# warning, and its text names every command and every option that the built
# tool's help lists, so a help text the converter misreads shows here.
# Usage: manpage_test.sh MAN_PAGE VORN
set -euo pipefail
page=$1
vorn=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "formatting warnings: $warnings"
text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)

for command in $("$vorn" --help | awk '/^Commands:/ { on = 1; next } on && NF == 0 { exit } on { print $1 }'); do
  grep -qF "vorn $command" <<<"$text" || fail "no section for '$command'"
  usage=$("$vorn" "$command" --help | sed -n 's/^Usage: //p')
  grep -qF -- "$usage" <<<"$text" || fail "the synopsis lacks '$usage'"
  for option in $("$vorn" "$command" --help | grep -oE -- '(^|[ ,])--?[A-Za-z][-A-Za-z0-9]*' | tr -d ' ,' | sort -u); do
    grep -qE -- "(^|[^-A-Za-z])$option([^-A-Za-z0-9]|$)" <<<"$text" || fail "'$command' option $option is missing"
  done
done
echo "manual page: ok"
