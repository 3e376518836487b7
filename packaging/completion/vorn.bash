# bash completion for vorn.
#
# Commands, options and option values are read from the tool's own --help
# texts each time, so the completion follows whatever the installed vorn
# offers.

# The command names listed under "Commands:" in `vorn --help`.
_vorn_commands() {
  "$1" --help 2>/dev/null | awk '/^Commands:/ { on = 1; next } on && NF == 0 { exit } on { print $1 }'
}

# Every option spelled in `vorn COMMAND --help`.
_vorn_options() {
  "$1" "$2" --help 2>/dev/null | grep -oE -- '(^|[ ,])--?[A-Za-z][-A-Za-z0-9]*' | sed 's/^[ ,]*//' | sort -u
}

# The help line of one option and the description lines that continue it.
_vorn_option_text() {
  "$1" "$2" --help 2>/dev/null | awk -v option="$3" '
    on && /^ +-/ { exit }
    on && /^      / { print; next }
    on { exit }
    {
      for (i = 1; i <= NF; i++) {
        word = $i; sub(/,$/, "", word)
        if (word == option && $0 ~ /^ +-/) { on = 1; print; next }
      }
    }'
}

# The value name an option takes ("N", "NAME", "PATH"): the capitalised
# word after the option's spellings; nothing for a switch.
_vorn_value_name() {
  _vorn_option_text "$@" | head -n 1 | awk '{
    for (i = 1; i <= NF && $i ~ /^-/; i++) {}
    if (i <= NF && $i ~ /^[A-Z]+$/) print $i
  }'
}

# The choices listed as "a | b | c" in an option's description.
_vorn_value_choices() {
  _vorn_option_text "$@" | sed 's/^ *-[^ ]*\( -[^ ]*\)*\( [A-Z]*\)\{0,1\}  *//' | tr '\n' ' ' |
    grep -oE '[a-z0-9]+( *\| *[a-z0-9]+)+' | tr '|' '\n' | tr -d ' ' | grep -v '^$'
}

# The operations of `vorn edit`: the first word of each "|" alternative
# after "OP:".
_vorn_edit_operations() {
  "$1" edit --help 2>/dev/null | awk '
    /^ *OP:/ { on = 1; sub(/^ *OP:/, "") }
    on && NF == 0 { exit }
    on && /^ +-/ { exit }
    on { text = text " " $0 }
    END {
      count = split(text, parts, "|")
      for (i = 1; i <= count; i++) { split(parts[i], words, " "); if (words[1] != "") print words[1] }
    }' | sort -u
}

_vorn() {
  local cur prev words cword
  if declare -F _init_completion >/dev/null; then
    _init_completion || return
  else
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
  fi
  local vorn=${words[0]}

  if ((cword == 1)); then
    mapfile -t COMPREPLY < <(compgen -W "$(_vorn_commands "$vorn") --help --version" -- "$cur")
    return
  fi
  local command=${words[1]}

  if [[ $prev == -* ]]; then
    local value
    value=$(_vorn_value_name "$vorn" "$command" "$prev")
    if [[ -n $value ]]; then
      local choices
      choices=$(_vorn_value_choices "$vorn" "$command" "$prev")
      if [[ -n $choices ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$choices" -- "$cur")
      elif [[ $value == PATH || $value == OUT || $value == FILE ]]; then
        _vorn_files
      fi
      return
    fi
  fi

  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$(_vorn_options "$vorn" "$command")" -- "$cur")
  elif [[ $command == edit && $cword == 2 ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$(_vorn_edit_operations "$vorn")" -- "$cur")
  else
    _vorn_files
  fi
}

_vorn_files() {
  if declare -F _filedir >/dev/null; then
    _filedir
  else
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
}

complete -F _vorn vorn
