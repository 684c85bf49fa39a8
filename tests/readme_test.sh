#!/usr/bin/env bash
# Runs every ```sh block, every notebook of ```python blocks and every ">>>"
# session of the README and of the documentation's getting-started page and
# tutorials as written, in order, each document in a fresh copy of the
# source tree whose build/ is this build; checks that each command
# succeeds, that no two commands of a document write the same file, and
# that every picture a document shows, and every picture its commands
# write, is there and not empty.
# Usage: readme_test.sh BUILD_DIR SOURCE_DIR
#
# A block that cannot run here says so on the line before its fence:
#   <!-- not run by the tests: REASON -->
# A block that names the Dask scheduler tcp://head:8786 runs against one
# started here on 127.0.0.1, with a worker. The commands that configure or
# build build/ are checked to name it and not run again: the build is this
# test's own; `cmake --install` does run. A document's ```python blocks
# that are no sessions form one notebook: they run in order in one
# interpreter, at the place of the first of them.
set -uo pipefail

build=${1:?usage: readme_test.sh BUILD_DIR SOURCE_DIR}
src=${2:?usage: readme_test.sh BUILD_DIR SOURCE_DIR}
build=$(cd "$build" && pwd) && src=$(cd "$src" && pwd) || exit 1
here=$(dirname "${BASH_SOURCE[0]}")
. "$here/support/checks.sh"
. "$here/../doc/blocks.sh"

tmp=$(mktemp -d)
trap 'stop_dask; rm -rf "$tmp"' EXIT

# The source tree as a clone has it.
source_tar "$src" >"$tmp/tree.tar" || { echo "FAIL: cannot copy the source tree" >&2; exit 1; }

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
ran=0
skipped=0
files=0
docs=(README.md doc/getting-started.md)
for t in "$src"/doc/tutorials/*.md; do docs+=("doc/tutorials/${t##*/}"); done

for doc in "${docs[@]}"; do
  [ -f "$src/$doc" ] || { fail "$doc is missing"; continue; }
  d=$tmp/doc
  rm -rf "$d" && mkdir -p "$d/tree" "$d/home" "$d/blocks"
  tree=$d/tree
  tar -xf "$tmp/tree.tar" -C "$tree"
  rm -rf "$tree/build"
  ln -s "$build" "$tree/build"
  doc_blocks "$src/$doc" "$d/blocks" || { fail "$doc cannot be read into blocks"; continue; }

  # What the commands may write: the tree and the home directory, without the
  # build (the build's own) and the tools' caches and settings.
  snapshot=$(printf 'find %q %q \\( -path %q -o -path %q \\) -prune -o -type f -printf "%%p %%T@ %%s\\n" | LC_ALL=C sort' \
    "$tree" "$d/home" "$d/home/.cache" "$d/home/.config")
  writes=$d/writes
  : >"$writes"
  # One script runs the document's blocks: after each command its status
  # and the files it created or changed.
  script=$d/run.sh
  {
    echo "set -o pipefail"
    printf '%s\n' "$prelude"
    printf '__snap() { %s; }\n' "$snapshot"
    printf '__snap >%q\n' "$d/before"
  } >"$script"
  after() {  # after LINE: the status of the command that started at LINE
    printf '__status=$?; __snap >%q\n' "$d/after"
    printf 'LC_ALL=C comm -13 %q %q | sed "s/ [^ ]* [^ ]*\\$/\t%s/" >>%q\n' "$d/before" "$d/after" "$1" "$writes"
    printf 'mv %q %q\n' "$d/after" "$d/before"
    printf '[ $__status -eq 0 ] || { echo "%s:%s: exit status $__status" >&2; exit 1; }\n' "$doc" "$1"
  }
  notebook=$d/notebook.py
  : >"$notebook"
  for ((k = 1; ; k++)); do
    info=$d/blocks/$k.info
    [ -e "$info" ] || break
    IFS=$'\t' read -r start reason <"$info"
    block=$(ls "$d/blocks/$k".sh "$d/blocks/$k".py "$d/blocks/$k".session 2>/dev/null)
    if [ -n "$reason" ]; then
      printf '%s:%s: not run: %s\n' "$doc" "$start" "$reason"
      skipped=$((skipped + 1))
      continue
    fi
    if grep -q 'tcp://head:8786' "$block"; then
      [ -n "$scheduler" ] || { start_dask "$tmp/dask" "$build/python" && scheduler=$dask_address; } ||
        { fail "$doc:$start: no Dask scheduler could be started: $(cat "$tmp/dask/"*.log 2>/dev/null)"; continue; }
    fi
    case $block in
      *.sh)
        split_commands "$block" "$d/blocks/$k.cmd"
        for ((i = 1; ; i++)); do
          cmd=$d/blocks/$k.cmd.$i
          [ -e "$cmd" ] || break
          if [ -n "$scheduler" ]; then sed "s|tcp://head:8786|$scheduler|g" "$cmd"; else cat "$cmd"; fi
          after $((start + $(cat "$cmd.line") - 1))
        done >>"$script"
        ;;
      *.py)
        if [ ! -s "$notebook" ]; then
          printf 'PYTHONPATH=build/python MPLBACKEND=Agg PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 %q\n' "$notebook" >>"$script"
          after "$start" >>"$script"
        fi
        { printf '# %s:%s\n' "$doc" "$start"; sed "s|tcp://head:8786|${scheduler:-tcp://head:8786}|g" "$block"; } >>"$notebook"
        ;;
    esac
    ran=$((ran + 1))
  done
  (cd "$tree" && HOME=$d/home CMAKE_BUILD_PARALLEL_LEVEL=4 timeout 300 bash "$script") >"$d/out" 2>&1 ||
    fail "$doc: a block failed: $(tail -n 20 "$d/out")"

  # The sessions of the interpreter, as doctests on the build's package;
  # tabs in the tables are white space.
  for session in "$d/blocks"/*.session; do
    [ -e "$session" ] || continue
    (cd "$tree" && PYTHONPATH=$build/python PYTHONDONTWRITEBYTECODE=1 \
      /usr/bin/python3 -m doctest -o NORMALIZE_WHITESPACE "$session") >"$session.out" 2>&1 ||
      fail "$doc: a Python session does not print what it shows: $(head -n 30 "$session.out")"
  done

  # Each file written by one command only.
  clashes=$(awk -F'\t' -v tmp="$tree/" '{ f = $1; if (index(f, tmp) == 1) f = substr(f, length(tmp) + 1)
      if (!((f, $2) in seen)) { seen[f, $2] = 1; by[f] = by[f] (by[f] == "" ? "" : ", ") "line " $2; n[f]++ } }
    END { for (f in n) if (n[f] > 1) print f ": written by the commands at lines " by[f] }' "$writes" | sort)
  [ -z "$clashes" ] || fail "$doc: files written by two commands:"$'\n'"$clashes"
  files=$((files + $(cut -f1 "$writes" | sort -u | wc -l)))

  # Every picture shown is there, and every picture drawn in the tree has
  # something in it (an installation's copies are the installer's).
  while IFS= read -r pic; do
    [ -s "$tree/$pic" ] || fail "$doc shows $pic, which its commands did not write (or left empty)"
  done < <(doc_pictures "$src/$doc")
  while IFS= read -r f; do
    case $f in
      *.png) [ "$(head -c 8 "$f" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] && [ "$(wc -c <"$f")" -gt 1000 ] ||
        fail "$doc: ${f#"$tree/"} is no PNG with a picture in it" ;;
      *.svg | *.pdf) [ "$(wc -c <"$f")" -gt 1000 ] || fail "$doc: ${f#"$tree/"} is empty" ;;
    esac
  done < <(cut -f1 "$writes" | grep "^$tree/" | sort -u)
done
[ "$ran" -gt 0 ] || fail "no block was run"

[ "$failures" -eq 0 ] || finish README
echo "README and tutorials: $ran blocks run in ${#docs[@]} documents ($files files written, each by one command), $skipped not run"
