#!/usr/bin/env bash
# Checks an installation of the build: that the four programs, their manual
# pages and the plotting and sweep scripts land there and work there, that
# every page renders without a warning, and that each page quotes the
# messages its program prints.
# Usage: install_test.sh PREFIX (where the build was installed)
set -uo pipefail

prefix=${1:?usage: install_test.sh PREFIX}
programs=(tarnel sivrak quessel dobrane)
. "$(dirname "${BASH_SOURCE[0]}")/support/checks.sh"

needs groff man

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for p in "${programs[@]}"; do
  [ -x "$prefix/bin/$p" ] || fail "bin/$p is not installed"
  [ -f "$prefix/share/man/man1/$p.1" ] || fail "share/man/man1/$p.1 is not installed"
done
for s in plot-dispersion sweep; do
  [ -x "$prefix/bin/$s" ] || fail "bin/$s is not installed"
done
# Each installed script has its page, which renders without a warning.
for s in plot-dispersion plot-film sweep sweep-dask msw-fit; do
  [ -x "$prefix/bin/$s" ] || continue
  page=$prefix/share/man/man1/$s.1
  [ -f "$page" ] || { fail "share/man/man1/$s.1 is not installed"; continue; }
  warnings=$(groff -man -ww -z "$page" 2>&1; LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "the page $s.1 warns: $warnings"
done
[ "$failures" -eq 0 ] || exit 1

# The installed sweep runs a solver named without a path, with the installed
# programs on PATH and without them (it looks beside itself), and draws with
# the installed plot-dispersion.
for how in "on PATH" "beside sweep"; do
  out=$tmp/sweep-${how// /-}
  if [ "$how" = "on PATH" ]; then
    PATH="$prefix/bin:$PATH" sweep -d "$out" quessel phi 0 30 -- -N 10 >"$tmp/sweep.log" 2>&1
  else
    "$prefix/bin/sweep" -d "$out" quessel phi 0 30 -- -N 10 >"$tmp/sweep.log" 2>&1
  fi || fail "installed sweep quessel, the programs $how: $(cat "$tmp/sweep.log")"
  for t in quessel-phi0.txt quessel-phi30.txt; do
    [ "$(grep -vc '^#' "$out/$t" 2>/dev/null)" = 10 ] || fail "installed sweep, the programs $how: no table $t"
  done
  [ "$(od -An -tx1 -N8 "$out/quessel-phi.png" 2>/dev/null | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "installed sweep, the programs $how: no picture"
done

# Rendering: groff's own check, then man as a reader runs it, on a UTF-8 and
# on an ASCII terminal, with every warning on.
for p in "${programs[@]}"; do
  page=$prefix/share/man/man1/$p.1
  warnings=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff warns about $p.1: $warnings"
  for locale in C.UTF-8 C; do
    warnings=$(LC_ALL=$locale MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >"$tmp/$p.$locale.txt")
    [ -z "$warnings" ] || fail "man -l warns about $p.1 in locale $locale: $warnings"
    grep -q "^NAME" "$tmp/$p.$locale.txt" || fail "man -l renders no NAME section of $p.1 in locale $locale"
  done
  grep -qE "^ *$p +- " "$tmp/$p.C.txt" || fail "$p.1 does not name $p in its NAME section"
done

# The text of a page on one long line per paragraph, without hyphenation, so
# that a message can be looked up as a whole.
page_text() {
  groff -man -Tascii -P-cbou -rLL=400n -rHY=0 "$prefix/share/man/man1/$1.1" 2>/dev/null | tr -s ' \n' ' '
}

# Runs an installed program and checks that the first line of what it printed
# on STREAM (after turning EDIT, a sed expression, on it) is quoted by its
# page.
quoted() {
  local p=$1 stream=$2 edit=$3
  shift 3
  local first
  if [ "$stream" = stderr ]; then
    first=$(cd "$tmp/run" && "$prefix/bin/$p" "$@" 2>&1 >/dev/null | head -n 1)
  else
    first=$(cd "$tmp/run" && "$prefix/bin/$p" "$@" 2>/dev/null | head -n 1)
  fi
  first=$(printf '%s' "$first" | sed -e "$edit")
  [ -n "$first" ] || { fail "$p $* printed nothing on $stream"; return; }
  grep -qF -- "$first" "$tmp/$p.text" || fail "$p.1 does not quote \"$first\" (from $p $*)"
}

mkdir -p "$tmp/run"
# The memory test asks for the largest array there is; under the sanitizers
# the allocator must answer it with a null pointer, as the C library does.
export ASAN_OPTIONS=${ASAN_OPTIONS:-allocator_may_return_null=1}

for p in tarnel sivrak quessel; do
  page_text "$p" >"$tmp/$p.text"
  if [ "$p" = tarnel ]; then options=(-a -phi -Oh -o -N -mode -xmin -xmax); words=17; else
    options=(-a -phi -Oh -o -N -xmin -xmax); words=15; fi
  too_many=()
  for ((i = 0; i < words; i++)); do too_many+=(x); done
  quoted "$p" stderr '' "${too_many[@]}"
  quoted "$p" stderr 's/ -zz\./ word./' -zz
  quoted "$p" stderr 's/ -N / word /' -N 2 -N 3
  quoted "$p" stderr '' -xmin 2 -xmax 1
  for o in "${options[@]}"; do
    quoted "$p" stderr '' "$o"
    [ "$o" = -o ] || quoted "$p" stderr '' "$o" zz
  done
  quoted "$p" stderr '' -o "$tmp/no/such/dir/table.txt"
  quoted "$p" stderr '' -N 5 -o /dev/full
  quoted "$p" stderr '' -N 99999999999999999999
  # Help names the program as it was invoked, here by its bare name.
  for line in 1 2; do
    first=$(PATH=$prefix/bin:$PATH "$p" -h | sed -n "${line}p")
    grep -qF -- "$first" "$tmp/$p.text" || fail "$p.1 does not quote its help line \"$first\""
  done
  # The header line as the defaults print it.
  quoted "$p" stdout ''
done

p=dobrane
page_text "$p" >"$tmp/$p.text"
printf '#N = 2; a = 0; phi = 0; Oh = 0.25\n 1 0.5 0 0\n 2 0.6 0 0\n' >"$tmp/run/table.txt"
printf '#N = 2; a = 0; phi = 0; Oh = 0.25\n 1 0.5 0 0\n 2 zz 0 0\n' >"$tmp/run/bad.txt"
quoted "$p" stdout '' table.txt
quoted "$p" stderr 's/ -zz\./ word./' table.txt out.txt -zz 1
quoted "$p" stderr 's/ -d / word /' table.txt out.txt -d 1 -d 2
for o in -d -M -g; do quoted "$p" stderr '' table.txt out.txt "$o" zz; done
quoted "$p" stderr '' no-such-table.txt out.txt
quoted "$p" stderr '' "$tmp" out.txt
quoted "$p" stderr '' table.txt /dev/full
quoted "$p" stderr '' table.txt table.txt
quoted "$p" stderr 's/line [0-9]*:/line L:/' bad.txt out.txt
for line in 1 2 3; do
  first=$(PATH=$prefix/bin:$PATH "$p" -h | sed -n "${line}p")
  grep -qF -- "$first" "$tmp/$p.text" || fail "$p.1 does not quote its help line \"$first\""
done

finish "installed ${programs[*]}"
