#!/usr/bin/env bash
# Drives the bash completion of vorn as bash does on a Tab, with the built
# tool on PATH: commands, options, an option's listed choices, edit's
# operations, file names where a path goes, and nothing where a number goes.
# Usage: completion_test.sh COMPLETION_SCRIPT VORN_BIN_DIR
set -uo pipefail
script=$1
export PATH="$2:$PATH"

# bash-completion's helpers, when there (as on a desktop); the script works
# without them too.
[[ -r /usr/share/bash-completion/bash_completion ]] && source /usr/share/bash-completion/bash_completion
source "$script" || exit 1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/photo one.jpg" "$work/photo two.png"

complete_line() {
  # The words as bash hands them over: as typed, blanks escaped.
  local word quoted
  COMP_WORDS=()
  for word in "$@"; do
    quoted=
    [[ -n $word ]] && printf -v quoted '%q' "$word"
    COMP_WORDS+=("$quoted")
  done
  COMP_CWORD=$(($# - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _vorn
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

failures=0
# expect WORDS... :: EXPECTED: the completions (sorted, one a line) of the
# last word.
expect() {
  local words=()
  while [[ $1 != "::" ]]; do words+=("$1"); shift; done
  shift
  local want got
  want=$(printf '%s\n' "$@" | sort)
  got=$(complete_line "${words[@]}")
  if [[ $got != "$want" ]]; then
    echo "FAIL: completing '${words[*]}'" >&2
    diff <(echo "$want") <(echo "$got") >&2
    failures=$((failures + 1))
  fi
}

# expect_has WORDS... :: ITEM: ITEM is among the completions.
expect_has() {
  local words=()
  while [[ $1 != "::" ]]; do words+=("$1"); shift; done
  shift
  if ! complete_line "${words[@]}" | grep -qxF -- "$1"; then
    echo "FAIL: completing '${words[*]}' does not offer '$1'" >&2
    failures=$((failures + 1))
  fi
}

# Every command of `vorn --help`, and the tool's own options.
for command in $(vorn --help | awk '/^Commands:/ { on = 1; next } on && NF == 0 { exit } on { print $1 }'); do
  expect_has vorn "" :: "$command"
  # Every long option of the command's help is offered.
  for option in $(vorn "$command" --help | grep -oE -- '--[a-z][-a-z0-9]*' | sort -u); do
    expect_has vorn "$command" -- :: "$option"
  done
done
expect vorn --v :: --version
expect vorn res :: resize
expect vorn resize --wi :: --width
expect vorn resize -f lanc :: lanczos3
expect vorn resize --filter b :: bell bicubic bilinear bspline
expect vorn resize -W "" ::
expect vorn edit ro :: rotate
expect_has vorn edit "" :: flip
expect vorn resize -o "$work/photo" :: "$work/photo one.jpg" "$work/photo two.png"
expect vorn resize -W 10 "$work/photo" :: "$work/photo one.jpg" "$work/photo two.png"
expect vorn info "$work/" :: "$work/photo one.jpg" "$work/photo two.png"

if ((failures > 0)); then
  echo "$failures completion case(s) failed" >&2
  exit 1
fi
echo "completion: ok"
