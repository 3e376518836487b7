# Turns one `vorn COMMAND --help` text into manual-page markup.
#
# The help texts follow a few layout rules, and each maps onto a man-page
# form: "Usage:" lines are left out (the synopsis shows them), an indented
# line starting with a dash is an option (its spellings, a capitalised value
# name, its description), a deeper-indented line after it continues that
# description, other indented lines keep their layout, and flush-left lines
# are running text.

function escape(text) {
  gsub(/\\/, "\\e", text)
  gsub(/-/, "\\-", text)
  if (text ~ /^[.']/) text = "\\&" text
  return text
}

# "-W, --width N" -> bold option names, italic value names.
function option_term(usage,    words, count, i, word, comma, out) {
  count = split(usage, words, " ")
  out = ""
  for (i = 1; i <= count; i++) {
    word = words[i]
    comma = ""
    if (word ~ /,$/) { comma = ","; sub(/,$/, "", word) }
    if (word ~ /^-/) word = "\\fB" escape(word) "\\fR"
    else word = "\\fI" escape(word) "\\fR"
    out = out (i > 1 ? " " : "") word comma
  }
  return out
}

function end_literal() {
  if (literal) { print ".fi"; literal = 0 }
}

BEGIN { state = "start"; literal = 0 }

/^Usage:/ { next }

/^[ \t]*$/ {
  end_literal()
  state = "gap"
  next
}

/^ +-/ {
  end_literal()
  # The option's spellings, then at most one value name (capitalised:
  # N, WxH, P%, PATH); the rest of the line describes it.
  count = split($0, words, " ")
  i = 1
  while (i <= count && words[i] ~ /^-/) i++
  if (i <= count && words[i] ~ /^[A-Z]/) i++
  usage = ""
  description = ""
  for (j = 1; j <= count; j++) {
    if (j < i) usage = usage (j > 1 ? " " : "") words[j]
    else description = description (description != "" ? " " : "") words[j]
  }
  print ".TP"
  print option_term(usage)
  if (description != "") print escape(description)
  state = "option"
  next
}

/^      / && state == "option" {
  line = $0
  sub(/^ +/, "", line)
  print escape(line)
  next
}

/^ / {
  if (!literal) {
    print ".PP"
    print ".nf"
    literal = 1
  }
  print escape($0)
  state = "literal"
  next
}

{
  end_literal()
  if (state != "text") print ".PP"
  print escape($0)
  state = "text"
}

END { end_literal() }
