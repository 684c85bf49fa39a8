# The runnable blocks of a Markdown document, for the README test and the
# documentation's build. Sourced; defines doc_blocks and split_commands.
#
# doc_blocks DOC DIR: block K's text into DIR/K.sh (a ```sh block) or
# DIR/K.py (a ```python block; DIR/K.session when its first line is ">>> "),
# and DIR/K.info its first line in DOC and, for a block that is not run,
# the reason given on the line before its fence:
#   <!-- not run by the tests: REASON -->
doc_blocks() {
  awk -v dir="$2" '
    function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
    !inblock && /^```(sh|python)[ \t]*$/ {
      inblock = 1; k++; start = NR + 1
      lang = ($0 ~ /^```sh/) ? "sh" : "py"
      reason = ""
      if (prev ~ /^<!-- not run by the tests:.*-->[ \t]*$/) {
        reason = prev; sub(/^<!-- not run by the tests:/, "", reason); sub(/-->[ \t]*$/, "", reason)
        reason = trim(reason)
        if (reason == "") reason = "?"
      }
      printf "%d\t%s\n", start, reason > (dir "/" k ".info")
      file = ""
      next
    }
    inblock && /^```[ \t]*$/ {
      inblock = 0
      if (file == "") { file = dir "/" k "." lang; printf "" > file }
      close(file); next
    }
    inblock {
      if (file == "") file = dir "/" k "." ((lang == "py" && $0 ~ /^>>> /) ? "session" : lang)
      print > file; next
    }
    { prev = $0 }
    END { if (inblock) { print FILENAME ": a code block is not closed" > "/dev/stderr"; exit 1 } }
  ' "$1"
}

# split_commands BLOCK OUT: a shell block's commands, one file each
# (OUT.1, OUT.2, ... and OUT.I.line, the line in the block where each
# starts): a command ends at the first line after which bash reads the
# text so far as complete (no open quote, here-document, compound command
# or trailing backslash).
split_commands() {
  local block=$1 out=$2 text="" line n=0 first=0 i=0
  while IFS= read -r line || [ -n "$line" ]; do
    n=$((n + 1))
    if [ -z "$text" ]; then
      [[ $line =~ ^[[:space:]]*(#.*)?$ ]] && continue
      first=$n
    fi
    text+=$line$'\n'
    [[ $line == *\\ ]] && continue
    if [ -z "$(bash -n <<<"$text" 2>&1)" ]; then
      i=$((i + 1))
      printf '%s' "$text" >"$out.$i"
      echo "$first" >"$out.$i.line"
      text=""
    fi
  done <"$block"
  [ -z "$text" ] || { printf '%s' "$text" >"$out.$((i + 1))"; echo "$first" >"$out.$((i + 1)).line"; }
}

# doc_pictures DOC: the pictures that DOC shows, ![text](path), one a line,
# without those on the web.
doc_pictures() {
  grep -oE '!\[[^]]*\]\([^) ]+\)' "$1" | sed -E 's/^!\[[^]]*\]\(([^) ]+)\)$/\1/' | grep -vE '^[a-z]+://' || true
}
