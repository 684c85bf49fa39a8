#!/usr/bin/env bash
# Runs every ```sh block of the README as written, in order, from a fresh copy
# of the source tree whose build/ is this build, and checks that each command
# succeeds and that no two commands write the same file.
# Usage: readme_test.sh BUILD_DIR SOURCE_DIR
#
# A block that cannot run here says so on the line before its fence:
#   <!-- not run by the tests: REASON -->
# A block that names the Dask scheduler tcp://head:8786 runs against one
# started here on 127.0.0.1, with a worker. The commands that configure or
# build build/ are checked to name it and not run again: the build is this
# test's own; `cmake --install` does run.
set -uo pipefail

build=${1:?usage: readme_test.sh BUILD_DIR SOURCE_DIR}
src=${2:?usage: readme_test.sh BUILD_DIR SOURCE_DIR}
build=$(cd "$build" && pwd) && src=$(cd "$src" && pwd) || exit 1
. "$(dirname "${BASH_SOURCE[0]}")/support/checks.sh"

tmp=$(mktemp -d)
trap 'stop_dask; rm -rf "$tmp"' EXIT

# The source tree as a clone has it: the files git knows, untracked ones that
# it would not ignore included, so that a change not yet committed is tested.
tree=$tmp/src
mkdir -p "$tree" "$tmp/home" "$tmp/blocks"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$src" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf -) | tar -xf - -C "$tree" || { echo "FAIL: cannot copy the source tree" >&2; exit 1; }
else
  (cd "$src" && tar --exclude='./build*' -cf - .) | tar -xf - -C "$tree" || exit 1
fi
rm -rf "$tree/build"
ln -s "$build" "$tree/build"

# The blocks: blocks/K.sh holds block K's text, blocks/K.info its first line
# in the README and, for a block that is not run, the reason.
awk -v dir="$tmp/blocks" '
  function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
  !inblock && /^```sh[ \t]*$/ {
    inblock = 1; k++; start = NR + 1
    reason = ""
    if (prev ~ /^<!-- not run by the tests:.*-->[ \t]*$/) {
      reason = prev; sub(/^<!-- not run by the tests:/, "", reason); sub(/-->[ \t]*$/, "", reason)
      reason = trim(reason)
      if (reason == "") reason = "?"
    }
    printf "%d\t%s\n", start, reason > (dir "/" k ".info")
    printf "" > (dir "/" k ".sh")
    next
  }
  inblock && /^```[ \t]*$/ { inblock = 0; next }
  inblock { print > (dir "/" k ".sh"); next }
  { prev = $0 }
  END { if (inblock) { print "README.md: a ```sh block is not closed" > "/dev/stderr"; exit 1 } }
' "$src/README.md" || fail "README.md cannot be read into blocks"

# Splits a block into its commands, one file each: a command ends at the
# first line after which bash reads the text so far as complete (no open
# quote, here-document, compound command or trailing backslash).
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

# What the commands may write: the tree and the home directory, without the
# build (the build's own) and the tools' caches and settings.
snapshot=$(printf 'find %q %q \\( -path %q -o -path %q \\) -prune -o -type f -printf "%%p %%T@ %%s\\n" | LC_ALL=C sort' \
  "$tree" "$tmp/home" "$tmp/home/.cache" "$tmp/home/.config")

# The prelude of each block's shell: cmake configuring or building build/
# checks its directory and does nothing, as the build is there already.
prelude='
cmake() {
  case " $* " in
    *" --install "*) command cmake "$@" ;;
    *" -B build "* | *" --build build "*) ;;
    *" -B "* | *" --build "*) echo "readme_test: cmake $*: not the build directory build" >&2; return 1 ;;
    *) command cmake "$@" ;;
  esac
}
'

scheduler=
writes=$tmp/writes
: >"$writes"
ran=0
skipped=0
for ((k = 1; ; k++)); do
  info=$tmp/blocks/$k.info
  [ -e "$info" ] || break
  IFS=$'\t' read -r start reason <"$info"
  if [ -n "$reason" ]; then
    printf 'README.md:%s: not run: %s\n' "$start" "$reason"
    skipped=$((skipped + 1))
    continue
  fi
  block=$tmp/blocks/$k.sh
  if grep -q 'tcp://head:8786' "$block"; then
    [ -n "$scheduler" ] || { start_dask "$tmp/dask" "$build/python" && scheduler=$dask_address; } ||
      { fail "README.md:$start: no Dask scheduler could be started: $(cat "$tmp/dask/"*.log 2>/dev/null)"; continue; }
  fi
  rm -f "$tmp/blocks/$k.cmd".*
  split_commands "$block" "$tmp/blocks/$k.cmd"
  # After each command: its status, and the files it created or changed.
  script=$tmp/blocks/$k.run
  {
    echo "set -o pipefail"
    printf '%s\n' "$prelude"
    printf '__snap() { %s; }\n' "$snapshot"
    printf '__snap >%q\n' "$tmp/before"
    for ((i = 1; ; i++)); do
      cmd=$tmp/blocks/$k.cmd.$i
      [ -e "$cmd" ] || break
      line=$((start + $(cat "$cmd.line") - 1))
      if [ -n "$scheduler" ]; then sed "s|tcp://head:8786|$scheduler|g" "$cmd"; else cat "$cmd"; fi
      printf '__status=$?; __snap >%q\n' "$tmp/after"
      printf 'LC_ALL=C comm -13 %q %q | sed "s/ [^ ]* [^ ]*\\$/\t%s/" >>%q\n' "$tmp/before" "$tmp/after" "$line" "$writes"
      printf 'mv %q %q\n' "$tmp/after" "$tmp/before"
      printf '[ $__status -eq 0 ] || { echo "README.md:%s: exit status $__status" >&2; exit 1; }\n' "$line"
    done
  } >"$script"
  (cd "$tree" && HOME=$tmp/home timeout 120 bash "$script") >"$tmp/blocks/$k.out" 2>&1 ||
    fail "README.md:$start: the block failed: $(tail -n 20 "$tmp/blocks/$k.out")"
  ran=$((ran + 1))
done
[ "$ran" -gt 0 ] || fail "README.md: no \`\`\`sh block was run"

# The ```python blocks that are sessions of the interpreter (">>>" lines),
# as doctests on the build's package; tabs in the tables are white space.
awk '/^```python[ \t]*$/ { inblock = 1; text = ""; start = NR + 1; next }
  inblock && /^```[ \t]*$/ { inblock = 0; if (text ~ /^>>> /) { n++; print text > (dir "/session" n ".txt") }; next }
  inblock { text = text $0 "\n" }' dir="$tmp/blocks" "$src/README.md"
for session in "$tmp/blocks"/session*.txt; do
  [ -e "$session" ] || continue
  (cd "$tmp" && PYTHONPATH=$build/python PYTHONDONTWRITEBYTECODE=1 \
    /usr/bin/python3 -m doctest -o NORMALIZE_WHITESPACE "$session") >"$session.out" 2>&1 ||
    fail "README.md: a Python session does not print what it shows: $(head -n 30 "$session.out")"
  ran=$((ran + 1))
done

# Each file written by one command only.
clashes=$(awk -F'\t' -v tmp="$tmp/" '{ f = $1; if (index(f, tmp) == 1) f = substr(f, length(tmp) + 1)
    if (!((f, $2) in seen)) { seen[f, $2] = 1; by[f] = by[f] (by[f] == "" ? "" : ", ") "line " $2; n[f]++ } }
  END { for (f in n) if (n[f] > 1) print f ": written by the commands at README.md " by[f] }' "$writes" | sort)
[ -z "$clashes" ] || fail "files written by two commands:"$'\n'"$clashes"

[ "$failures" -eq 0 ] || finish README
echo "README: $ran blocks run ($(cut -f1 "$writes" | sort -u | wc -l) files written, each by one command), $skipped not run"
