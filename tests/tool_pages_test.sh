#!/usr/bin/env bash
# Checks the manual pages of the installed scripts against the scripts: every
# message a page lists is one that a case here makes the script print, every
# message a case gets is in the page, the options are those of the usage, and
# the page's other claims hold.
# Usage: tool_pages_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build=${1:?usage: tool_pages_test.sh BUILD_DIR SOURCE_DIR}
src=${2:?usage: tool_pages_test.sh BUILD_DIR SOURCE_DIR}
build=$(cd "$build" && pwd) && src=$(cd "$src" && pwd) || exit 1
tools=$src/tools
pages=$src/man/man1
. "$(dirname "${BASH_SOURCE[0]}")/support/checks.sh"

needs gnuplot
tmp=$(mktemp -d)
trap 'stop_dask; rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1

# A page as plain text, one line a paragraph or tag, italics (the page's
# placeholders) as \001.
page_text() {
  groff -man -Tascii -P-c -rLL=2000n -rHY=0 "$pages/$1.1" 2>/dev/null |
    sed -e 's/_\x08./\x01/g' -e 's/.\x08//g' -e 's/\x01\x01*/\x01/g'
}
# The lines of SECTION that sit at the tag indentation and begin with START.
tags() {
  awk -v section="$2" -v start="$3" '
    /^[A-Z]/ { in_ = ($0 == section); next }
    in_ && substr($0, 1, 7) == "       " && substr($0, 8, 1) != " " && index(substr($0, 8), start) == 1 {
      print substr($0, 8) }' "$tmp/$1.txt"
}
# A tag as an anchored regular expression, each placeholder any text (an
# empty value too).
pattern() {
  printf '%s\n' "$1" | sed -e 's/[][\.*^$(){}+?|/]/\\&/g' -e 's/\x01/.*/g' -e 's/^/^/' -e 's/$/$/'
}

for p in plot-dispersion plot-film sweep sweep-dask; do
  [ -f "$pages/$p.1" ] || { fail "no page $p.1"; continue; }
  page_text "$p" >"$tmp/$p.txt"
  prefix=$p
  [ "$p" != sweep-dask ] || prefix=sweep
  tags "$p" DIAGNOSTICS "$prefix: " >"$tmp/$p.tags"
  [ -s "$tmp/$p.tags" ] || fail "$p.1 lists no message"
  while IFS= read -r t; do pattern "$t"; done <"$tmp/$p.tags" >"$tmp/$p.patterns"
done

# --- Fixtures ----------------------------------------------------------------
"$build/tarnel" -a 0.01 -N 20 -o t.txt
"$build/dobrane" t.txt tc.txt -d 1e-3 -M 1750 -g 2
cp t.txt same.svg
printf '#N = 2; a = 0; phi = 0; Oh = 0.25\n 1 2 3\n 1 2 3\n' >three.txt
printf '# kd omega\n1 2 3 4\n' >comment.txt
: >empty.txt
cp t.txt nonfinite.txt
printf '%s\t%s\t%s\t%s\n' 1 nan 1 0.3 >>nonfinite.txt
"$build/tarnel" -Oh 0 -N 3 -o zero.txt
yig=(--field 437.5Oe --Ms 1750G --thickness 10um)
"$build/msw-film" surface "${yig[@]}" --alpha 1e-4 -N 20 -o s.txt
"$build/msw-film" surface "${yig[@]}" -N 20 -o undamped.txt
head -n 1 s.txt >cols.txt && echo "f k" >>cols.txt
head -n 1 s.txt >header.txt
head -n 2 s.txt >norows.txt
head -n 5 s.txt >cut.txt && printf '2.9\t0.01\t600\n' >>cut.txt
# gnuplot missing, without the cairo terminals, or failing to draw.
mkdir nogp badterm baddraw
ln -s "$(command -v bash)" nogp/
printf '#!/bin/sh\nexit 1\n' >badterm/gnuplot
printf '#!/bin/sh\n[ "$1" = -e ] && exit 0\necho "gnuplot: cannot draw" >&2\nexit 1\n' >baddraw/gnuplot
chmod +x badterm/gnuplot baddraw/gnuplot
# A port on which nothing listens, and a scheduler without workers.
free_port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
scheduler=
! start_dask "$tmp/dask" || scheduler=$dask_address
[ -n "$scheduler" ] || fail "no Dask scheduler to test sweep --scheduler with"

# --- Messages ----------------------------------------------------------------
# script | status | environment | arguments. The environment: nogp, badterm or
# baddraw (the gnuplot above), msw or nomsw (PYTHONPATH naming the build's
# package, or nothing). $Q is the build's quessel.
Q=$build/quessel
while IFS='|' read -r script status envs args; do
  script=${script//[[:space:]]/}
  [ -n "$script" ] || continue
  status=${status//[[:space:]]/}
  eval "words=($args)"
  env_=(PYTHONPATH="$build/python")
  for e in $envs; do
    case $e in
      nogp) env_+=(PATH="$tmp/nogp") ;;
      badterm | baddraw) env_+=(PATH="$tmp/$e:$PATH") ;;
      nomsw) env_+=(PYTHONPATH=) ;;
    esac
  done
  rm -rf x.png out
  timeout 120 env "${env_[@]}" "$tools/$script" "${words[@]}" >out.txt 2>err.txt
  got=$?
  [ "$got" = "$status" ] || fail "$script $args: status $got, not $status: $(cat err.txt)"
  [ "$status" = 0 ] || [ ! -e x.png ] || fail "$script $args: failed and wrote x.png"
  prefix=$script
  [ "$script" != sweep-dask ] || prefix=sweep
  lists=$tmp/$script.patterns
  [ "$script" != sweep ] || lists="$tmp/sweep.patterns $tmp/sweep-dask.patterns"
  n=0
  while IFS= read -r line; do
    [[ $line == "$prefix: "* ]] || continue
    n=$((n + 1))
    # shellcheck disable=SC2086
    match=$(cat $lists | while IFS= read -r re; do [[ $line =~ $re ]] && { printf '%s\n' "$re"; break; }; done)
    if [ -n "$match" ]; then
      printf '%s\n' "$match" >>"$tmp/matched"
    else
      fail "$script $args: the message \"$line\" is not in the page"
    fi
  done <err.txt
  [ "$status" = 0 ] || [ $n -gt 0 ] || fail "$script $args: no message of its own: $(cat err.txt)"
done <<'CASES'
plot-dispersion | 1 |         | t.txt x.jpg
plot-dispersion | 1 |         | same.svg same.svg
plot-dispersion | 1 |         | missing.txt x.png
plot-dispersion | 1 |         | -h t.txt x.png
plot-dispersion | 1 |         | . x.png
plot-dispersion | 1 |         | three.txt x.png
plot-dispersion | 1 |         | comment.txt x.png
plot-dispersion | 1 |         | empty.txt x.png
plot-dispersion | 1 |         | t.txt tc.txt x.png
plot-dispersion | 1 |         | t.txt --label a x.png
plot-dispersion | 1 |         | --label a --label b t.txt x.png
plot-dispersion | 1 |         | t.txt x.png --label
plot-dispersion | 1 |         | t.txt x.png --title
plot-dispersion | 1 | nogp    | t.txt x.png
plot-dispersion | 1 | badterm | t.txt x.png
plot-dispersion | 1 | baddraw | t.txt x.png
plot-dispersion | 1 |         | t.txt no/such/dir/x.png
plot-dispersion | 0 |         | nonfinite.txt x.png
plot-dispersion | 0 |         | zero.txt x.png
plot-film       | 0 |         | undamped.txt x.png
plot-film       | 1 |         | s.txt x.jpg
plot-film       | 1 |         | s.txt s.txt.png s.txt.png
plot-film       | 1 |         | missing.txt x.png
plot-film       | 1 |         | . x.png
plot-film       | 1 |         | t.txt x.png
plot-film       | 1 |         | cols.txt x.png
plot-film       | 1 |         | cut.txt x.png
plot-film       | 1 |         | header.txt x.png
plot-film       | 1 |         | norows.txt x.png
plot-film       | 1 | nogp    | s.txt x.png
plot-film       | 1 | badterm | s.txt x.png
plot-film       | 1 | baddraw | s.txt x.png
plot-film       | 1 |         | s.txt no/such/dir/x.png
sweep           | 1 |         | -j
sweep           | 1 |         | -d
sweep           | 1 |         | --scheduler
sweep           | 1 |         | --scheduler x --wait
sweep           | 1 |         | -j 0 "$Q" phi 0
sweep           | 1 |         | --wait 5 "$Q" phi 0
sweep           | 1 |         | "$Q" phi -- -N 5
sweep           | 1 |         | "$Q" o x
sweep           | 1 |         | "$Q" zz 1
sweep           | 1 |         | "$Q" phi a/b
sweep           | 1 |         | "$Q" phi "a b"
sweep           | 1 |         | "$Q" phi ""
sweep           | 1 |         | no-such-solver phi 0
sweep           | 1 |         | -d out "$Q" phi 10 x -- -N 10
sweep           | 1 |         | --scheduler "$scheduler" -d out "$build/dobrane" phi 0
sweep           | 1 |         | --scheduler "tcp://127.0.0.1:$free_port" -d out "$Q" phi 0 -- -N 5
sweep           | 1 |         | --scheduler "$scheduler" --wait 0.5 -d out "$Q" phi 0 -- -N 5
sweep-dask      | 1 |         | --scheduler
sweep-dask      | 1 |         | --scheduler x --wait -1 quessel phi 0
sweep-dask      | 1 | nomsw   | --scheduler x quessel phi 0
sweep-dask      | 1 |         | --scheduler "$scheduler" --wait 0.5 -d out quessel phi x -- -N 5
CASES
for p in plot-dispersion plot-film sweep sweep-dask; do
  while IFS= read -r re; do
    grep -qxF -- "$re" "$tmp/matched" 2>/dev/null || fail "$p.1 lists a message that no case makes it print: $re"
  done <"$tmp/$p.patterns"
done

# --- Options and usage ---------------------------------------------------------
# The page's options are those of the usage line, and -h and --help.
options_of() { grep -oE '(^|[ [])--?[a-z][-a-z]*' | tr -d ' [' | sort -u; }
for p in plot-dispersion plot-film sweep sweep-dask; do
  usage=$("$tools/$p" --help | sed -n 's/^Usage: //p')
  "$tools/$p" -h | cmp -s - <("$tools/$p" --help) || fail "$p -h and --help differ"
  "$tools/$p" >/dev/null 2>err.txt && fail "$p without arguments succeeded"
  head -n 1 err.txt | grep -q "^Usage: $p " || fail "$p without arguments: $(head -n 1 err.txt)"
  [ -n "$usage" ] || { fail "$p prints no usage line"; continue; }
  want=$( { printf '%s\n' "$usage" | options_of; printf '%s\n' -h --help; } | sort -u)
  have=$(tags "$p" OPTIONS - | tr ',' ' ' | options_of)
  [ "$have" = "$want" ] || fail "$p.1 has the options $(echo $have), the usage $(echo $want)"
done
"$tools/plot-dispersion" t.txt 2>err.txt && fail "plot-dispersion with one argument succeeded"
head -n 1 err.txt | grep -q "^Usage: plot-dispersion " || fail "plot-dispersion with one argument: $(cat err.txt)"
"$tools/sweep" "$Q" phi >/dev/null 2>err.txt && fail "sweep with two words succeeded"
head -n 1 err.txt | grep -q "^Usage: sweep " || fail "sweep with two words: $(cat err.txt)"
"$tools/sweep-dask" --scheduler x quessel >/dev/null 2>err.txt && fail "sweep-dask without an option and a value succeeded"
[ "$(cat err.txt)" = "$("$tools/sweep-dask" --help | head -n 1)" ] || fail "sweep-dask without an option and a value: $(cat err.txt)"

# --- Other claims --------------------------------------------------------------
# A converted table's frequencies with the prefix its largest value asks.
for fu in "1e-6 kHz" "1 GHz" "1e3 THz"; do
  read -r f unit <<<"$fu"
  "$build/dobrane" t.txt small.txt -d 1e-3 -M 1750 -g "$f"
  "$tools/plot-dispersion" small.txt small.svg && svg_texts small.svg | grep -qxF "frequency f  ($unit)" ||
    fail "plot-dispersion of frequencies up to $(awk '{ if ($2 > m) m = $2 } END { print m }' small.txt) Hz: not in $unit"
done
# Seven colours, then the same with other markers: seven undamped tables
# have one marker shape, eight two.
"$build/tarnel" -N 20 -o u.txt
for k in 1 2 3 4 5 6 7 8; do cp u.txt "u$k.txt"; done
for nm in "7 1" "8 2"; do
  read -r n m <<<"$nm"
  "$tools/plot-dispersion" $(seq -f 'u%g.txt' 1 "$n") u.svg || fail "plot-dispersion of $n tables"
  [ "$(grep -o "<use xlink:href='#gpPt[0-9]*' transform" u.svg | sort -u | wc -l)" -eq "$m" ] ||
    fail "$n tables are drawn with $(grep -o "<use xlink:href='#gpPt[0-9]*' transform" u.svg | sort -u | wc -l) marker shapes, not $m"
done
# The notes of pictures without a point to draw, and plot-film's legend.
"$tools/plot-dispersion" zero.txt z.svg 2>/dev/null
svg_texts z.svg | grep -qxF "no branch in the table: every row is zero" || fail "plot-dispersion of zeros: no note"
"$tools/plot-film" undamped.txt u.svg 2>/dev/null
svg_texts u.svg | grep -qxF "no damping: the decay length is infinite" || fail "plot-film undamped: no note"
"$tools/plot-film" s.txt undamped.txt two.svg 2>/dev/null
[ "$(svg_texts two.svg | grep -cxE '(s|undamped) \((surface|volume|forward) wave.*\)')" -ge 2 ] ||
  fail "plot-film's legend does not name s and undamped with their waves"
# sweep takes the option with its dash too.
"$tools/sweep" -d dash "$Q" -phi 0 30 -- -N 5 >/dev/null 2>err.txt && [ -f dash/quessel-phi30.txt ] ||
  fail "sweep quessel -phi: $(cat err.txt)"
# An installed sweep-dask finds the package installed beside it.
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null 2>&1 || fail "cmake --install"
env -u PYTHONPATH "$tmp/prefix/bin/sweep-dask" --scheduler x dobrane phi 0 2>err.txt
grep -qxF "sweep: dobrane: the Dask sweep runs tarnel, sivrak or quessel" err.txt ||
  fail "the installed sweep-dask without PYTHONPATH: $(cat err.txt)"
# The picture's name in capitals.
"$tools/plot-dispersion" t.txt T.PNG && [ "$(head -c 4 T.PNG | od -An -tx1 | tr -d ' ')" = 89504e47 ] ||
  fail "plot-dispersion T.PNG is no PNG"
"$tools/plot-film" s.txt S.SVG && grep -q '<svg' S.SVG || fail "plot-film S.SVG is no SVG"
# plot-film's title: the parameter line up to the grid.
"$tools/plot-film" s.txt s.svg
title=$(head -n 1 s.txt | sed -e 's/^# //' -e 's/; kmin = .*//')
svg_texts s.svg | grep -qxF -- "$title" || fail "plot-film's title is not \"$title\""
# sweep's report: each table as its run ends (with its refused trial
# frequencies), then the picture.
"$tools/sweep" -d rep "$build/sivrak" Oh 0 0.25 -- -phi 90 -N 3 >out.txt 2>err.txt || fail "sweep sivrak: $(cat err.txt)"
[ "$(sort out.txt | tr '\n' '|')" = "rep/sivrak-Oh.png|rep/sivrak-Oh0.25.txt|rep/sivrak-Oh0.txt (3000 refused trial frequencies)|" ] ||
  fail "sweep's report: $(tr '\n' '|' <out.txt)"
[ "$(tail -n 1 out.txt)" = rep/sivrak-Oh.png ] || fail "sweep's report does not end with the picture"
# A failed run: the others' tables, no picture.
"$tools/sweep" -d part "$Q" phi 10 x -- -N 10 >/dev/null 2>&1
[ "$(ls part)" = quessel-phi10.txt ] || fail "a sweep with a failed run left: $(ls part)"

# --- The pages say it ------------------------------------------------------------
while IFS='|' read -r p phrase; do
  p=${p//[[:space:]]/}
  phrase=${phrase#"${phrase%%[! ]*}"}
  tr -s ' \n\001' '   ' <"$tmp/$p.txt" | grep -qF -- "$phrase" || fail "$p.1 does not say \"$phrase\""
done <<'EOF'
plot-dispersion | the frequency in Hz, kHz, MHz, GHz or THz as its largest value asks
plot-dispersion | (in any case)
plot-dispersion | each table gets a colour (seven colours, then the same with other markers)
plot-dispersion | The markers stand along each curve about a fortieth of the picture's width apart
plot-dispersion | Print the usage on standard output and exit with status 0; only as the sole argument
plot-dispersion | Without arguments, or with one, the usage goes to standard error
plot-film       | (in any case)
plot-film       | With one table, its parameter line up to the grid is the title
plot-film       | a table without any finite decay length leaves the lower panel with a note
plot-film       | with several, each gets a colour and a legend entry named after its file without its suffix and its wave
plot-dispersion | The picture then holds empty axes with a note
sweep           | with or without its dash
sweep           | must not be empty, hold a slash or white space
sweep-dask      | or else from where cmake --install puts it beside the script
sweep           | Each table's name is printed on standard output as its run ends, then the picture's
sweep           | they are counted, and a table's line in the report then tells how many
sweep           | When a run fails, the others still write their tables, but nothing is drawn
sweep           | Fewer than three words after the options print the usage on standard error
EOF

finish "script pages"
