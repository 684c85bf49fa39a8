#!/usr/bin/env bash
# Draws real msw-film tables with tools/plot-film and checks the pictures
# in each format, the undamped table, and the refusals.
# Usage: plot_film_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build=${1:?usage: plot_film_test.sh BUILD_DIR SOURCE_DIR}
plot=${2:?usage: plot_film_test.sh BUILD_DIR SOURCE_DIR}/tools/plot-film
film=$build/msw-film
. "$(dirname "${BASH_SOURCE[0]}")/support/checks.sh"

needs gnuplot

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1

# A PNG of the size the script draws (960x800) with more than a blank canvas.
is_png() { is_png_of "$1" 960 800 20000 "two panels"; }

# Runs the script and expects it to fail with status 1 and a message naming WHAT.
refused() {
  local what=$1 picture=$2
  shift 2
  rm -f "$picture"
  if "$plot" "$@" "$picture" 2>err.txt; then
    fail "plot-film $* $picture succeeded"
  else
    [ $? -eq 1 ] || fail "plot-film $* $picture exited with a status other than 1"
  fi
  grep -qF -- "$what" err.txt || fail "plot-film $* $picture: the message does not name $what: $(cat err.txt)"
  [ ! -e "$picture" ] || fail "plot-film $* $picture left a picture behind"
}

yig=(--field 437.5Oe --Ms 1750G --thickness 10um)
"$film" surface "${yig[@]}" --alpha 1e-4 --fmin 2.75GHz --fmax 3.67GHz -N 100 -o s.txt || fail "msw-film surface"
"$film" volume "${yig[@]}" --alpha 1e-4 --kmax 1rad/um -o v.txt || fail "msw-film volume"
"$film" surface "${yig[@]}" -o undamped.txt || fail "msw-film surface undamped"

"$plot" s.txt s.png 2>err.txt || fail "plot-film s.txt"
is_png s.png
[ ! -s err.txt ] || fail "plot-film s.txt said: $(cat err.txt)"
"$plot" s.txt v.txt both.png || fail "plot-film of two tables"
is_png both.png
cmp -s s.png both.png && fail "a second table did not change the picture"
# Any mix of the three families: the surface wave, the volume wave at an
# angle (vg < 0) and the forward volume wave (vg > 0) in one picture.
"$film" volume "${yig[@]}" --phi 60 --alpha 1e-4 --kmax 1rad/um -o v60.txt || fail "msw-film volume --phi 60"
"$film" forward --applied 2187.5Oe --Ms 1750G --thickness 10um --alpha 1e-4 --kmax 1rad/um -o f.txt ||
  fail "msw-film forward"
"$plot" s.txt v60.txt f.txt three.png 2>err.txt || fail "plot-film of the three families: $(cat err.txt)"
is_png three.png
[ ! -s err.txt ] || fail "plot-film of the three families said: $(cat err.txt)"
"$plot" f.txt v.txt v60.txt mixed.svg || fail "plot-film of forward and volume tables"
[ "$(grep -c '<path' mixed.svg)" -gt 6 ] || fail "mixed.svg holds too few curves"
for entry in "f (forward volume wave)" "v (volume wave, phi = 90)" "v60 (volume wave, phi = 60)"; do
  grep -qF -- "$entry" mixed.svg || fail "mixed.svg has no legend entry \"$entry\""
done
cmp -s three.png both.png && fail "the three families drew the picture of two"

# Without damping the decay length is inf: left out, with a word on it.
"$plot" undamped.txt undamped.png 2>err.txt || fail "plot-film of an undamped table"
is_png undamped.png
grep -q "no damping" err.txt || fail "an undamped table is drawn without a word on it"

"$plot" s.txt s.svg || fail "plot-film s.svg"
grep -q '<svg' s.svg || fail "s.svg is not an SVG picture"
"$plot" s.txt s.PDF || fail "plot-film s.PDF"
[ "$(head -c 5 s.PDF)" = "%PDF-" ] || fail "s.PDF is not a PDF"

# The picture's name, and tables that are not msw-film's.
refused "not a picture name" s.jpg s.txt
refused "not a picture name" .png s.txt
refused "is one of the tables" s.txt.png s.txt s.txt.png
# The same file under another name: refused, and the table left whole.
ln -s s.txt link.png
if "$plot" link.png 2>err.txt; then fail "plot-film with one word succeeded"; fi
if "$plot" s.txt link.png 2>err.txt; then fail "plot-film s.txt link.png succeeded"; fi
grep -qF "is one of the tables" err.txt || fail "plot-film s.txt link.png: $(cat err.txt)"
cmp -s s.txt link.png || fail "plot-film s.txt link.png changed the table"
refused "missing.txt: no such table" p.png missing.txt
refused "not a readable file" p.png "$tmp"
"$build/quessel" -a 0.01 -N 5 -o q.txt
refused "q.txt: not an msw-film table: line 1" p.png q.txt
head -n 1 s.txt >cols.txt
echo "f k" >>cols.txt
refused "cols.txt: not an msw-film table: line 2" p.png cols.txt
head -n 2 s.txt >empty.txt
refused "empty.txt: not an msw-film table: no rows" p.png empty.txt
head -n 5 s.txt >cut.txt
printf '2.9\t0.01\t600\n' >>cut.txt
refused "cut.txt: not an msw-film table: line 6" p.png cut.txt
: >nothing.txt
refused "nothing.txt: not an msw-film table" p.png nothing.txt

# An existing picture is left as it was when the drawing is refused.
cp s.png keep.png
if "$plot" q.txt keep.png 2>/dev/null; then fail "plot-film q.txt keep.png succeeded"; fi
cmp -s s.png keep.png || fail "a refused drawing changed the existing picture"

"$plot" --help | grep -q "^Usage: plot-film TABLE... PICTURE" || fail "plot-film --help prints no usage"
"$plot" s.txt 2>/dev/null && fail "plot-film with one word succeeded"

# A table of profiles, over k and of a sweep (the swept value first), drawn alone.
"$film" modes --Ms 1750G --thickness 100nm --exchange 3.7pJ/m --field 50mT --kmax 20rad/um -N 3 --modes 2 \
  --profiles p.txt -o /dev/null 2>/dev/null || fail "msw-film modes --profiles"
"$film" modes --Ms 800kA/m --thickness 20nm --exchange 13pJ/m --sweep applied --from 10mT --to 100mT -N 3 \
  --profiles ps.txt -o /dev/null 2>/dev/null || fail "msw-film modes --sweep --profiles"
for t in p ps; do
  "$plot" $t.txt $t.png 2>err.txt || fail "plot-film $t.txt: $(cat err.txt)"
  is_png $t.png
done
refused "drawn alone" both.png p.txt ps.txt

# Without gnuplot: a PATH that has every other tool the script calls.
mkdir bin
for tool in bash env awk mktemp rm head cat tr od sed wc cp; do
  ln -s "$(command -v "$tool")" bin/
done
rm -f refused.png
if PATH=$tmp/bin "$plot" s.txt refused.png 2>err.txt; then
  fail "plot-film without gnuplot succeeded"
fi
grep -q "gnuplot not found" err.txt || fail "without gnuplot the message is: $(cat err.txt)"

finish plot-film
