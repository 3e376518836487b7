#!/bin/sh
# Writes the manual page of vorn from the tool's own help texts, so that the
# page lists the commands and options the built tool has.
# Usage: vorn-manpage.sh VORN VERSION DATE OUTPUT
set -eu
vorn=$1
version=$2
date=$3
output=$4
here=$(dirname "$0")

# The command names and their one-line summaries, from "Commands:" in
# `vorn --help`.
command_table() {
  "$vorn" --help | awk '/^Commands:/ { on = 1; next } on && NF == 0 { exit } on { print }'
}

synopsis() {
  command_table | while read -r name summary; do
    "$vorn" "$name" --help | sed -n 's/^Usage: vorn //p' | while read -r usage; do
      printf '.br\n\\fBvorn\\fR %s\n' "$(printf '%s' "$usage" | sed 's/-/\\-/g')"
    done
  done
  printf '.br\n\\fBvorn\\fR \\-\\-help | \\-\\-version\n'
}

commands() {
  command_table | while read -r name summary; do
    printf '.SS "vorn %s"\n' "$name"
    printf '%s\n' "$summary" | sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e 's/^/\\\&/'
    "$vorn" "$name" --help | awk -f "$here/help-to-roff.awk"
  done
}

{
  sed -e "s/@VERSION@/$version/" -e "s/@DATE@/$date/" "$here/vorn.1.head"
  printf '.SH SYNOPSIS\n'
  synopsis
  cat "$here/vorn.1.description"
  printf '.SH COMMANDS\n'
  commands
  cat "$here/vorn.1.tail"
} >"$output.new"
mv "$output.new" "$output"
