#!/usr/bin/env bash
# Draws real solver and converter tables with tools/plot-dispersion and
# checks the pictures and their formats, the colours, the leaving out of
# zero-filled rows, and the refusals.
# Usage: plot_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build=${1:?usage: plot_test.sh BUILD_DIR SOURCE_DIR}
plot=${2:?usage: plot_test.sh BUILD_DIR SOURCE_DIR}/tools/plot-dispersion
support=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/support
. "$support/checks.sh"

needs gnuplot

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1

# A PNG of the size the script draws, with more than a blank canvas of data.
is_picture() { is_png_of "$1" 960 640 15000 "a plot"; }

# Runs the script and expects it to fail with a message naming WHAT.
refused() {
  local what=$1
  shift
  rm -f refused.png
  if "$plot" "$@" refused.png 2>err.txt; then
    fail "plot-dispersion $* succeeded"
  else
    [ $? -eq 1 ] || fail "plot-dispersion $* exited with a status other than 1"
  fi
  grep -qF -- "$what" err.txt || fail "plot-dispersion $*: the message does not name $what: $(cat err.txt)"
  [ ! -e refused.png ] || fail "plot-dispersion $* left a picture behind"
}

"$build/tarnel" -a 0.01 -N 50 -o t.txt || fail "tarnel -a 0.01 -N 50"
"$plot" t.txt t.png || fail "plot-dispersion t.txt"
is_picture t.png

"$build/dobrane" t.txt tc.txt -d 1e-3 -M 1750 -g 2 || fail "dobrane t.txt"
"$plot" tc.txt tc.png || fail "plot-dispersion tc.txt (converted)"
is_picture tc.png

# A zero-filled row is no point at the origin: adding one must not change the
# picture, while a real point at kd = 0 must.
cp t.txt t-zero.txt
printf '%12g\t%12g\t%12g\t%12g\n' 0 0 0 0 >>t-zero.txt
"$plot" t-zero.txt t-zero.png && cmp -s t.png t-zero.png ||
  fail "a zero-filled row changed the picture of a solver table"
cp tc.txt tc-zero.txt
echo "0 0 0 0" >>tc-zero.txt
"$plot" tc-zero.txt tc-zero.png && cmp -s tc.png tc-zero.png ||
  fail "a zero-filled row changed the picture of a converted table"
cp t.txt t-point.txt
printf '%12g\t%12g\t%12g\t%12g\n' 0 0.3 0 0 >>t-point.txt
"$plot" t-point.txt t-point.png && ! cmp -s t.png t-point.png ||
  fail "a point at kd = 0 with a frequency was not drawn"

# Undamped: the imaginary-part branch is all zeros. Empty band: both are.
"$build/tarnel" -N 50 -o undamped.txt
"$plot" undamped.txt undamped.png || fail "plot-dispersion of an undamped table"
is_picture undamped.png
"$build/tarnel" -Oh 0 -N 5 -o empty.txt
"$plot" empty.txt empty.png 2>err.txt || fail "plot-dispersion of an all-zero table"
is_picture empty.png
grep -q "every row is zero" err.txt || fail "an all-zero table is drawn without a word on it"

# The "?" lines that sivrak writes before a table on standard output.
"$build/sivrak" -Oh 0 -phi 90 -N 3 >refusals.txt
grep -q '^?$' refusals.txt || fail "sivrak -Oh 0 -phi 90 wrote no ? lines to test with"
"$plot" refusals.txt refusals.png || fail "plot-dispersion of a table after ? lines"
is_picture refusals.png

# Several tables into one picture.
"$build/tarnel" -a 0.01 -N 50 -mode 2 -o t2.txt
"$plot" t.txt t2.txt both.png || fail "plot-dispersion of two tables"
is_picture both.png

refused missing.txt missing.txt
printf '#N = 2; a = 0; phi = 0; Oh = 0.25\n 1 2 3\n 1 2 3\n' >three.txt
refused "three.txt: not a dispersion table: line 2" three.txt
printf '1 2 3 4\n1 2 x 4\n' >word.txt
refused "word.txt: not a dispersion table: line 2" word.txt
printf '# kd omega\n1 2 3 4\n' >comment.txt
refused "comment.txt: not a dispersion table: line 1" comment.txt
: >nothing.txt
refused "nothing.txt: not a dispersion table" nothing.txt
refused "not a readable file" "$tmp"
refused "normalised units" t.txt tc.txt

# The picture's name gives its format.
"$plot" t.txt t.svg && grep -q '<svg' t.svg || fail "t.svg is no SVG picture"
"$plot" t.txt t.pdf && [ "$(head -c 5 t.pdf)" = "%PDF-" ] || fail "t.pdf is no PDF"
"$plot" t.txt T.PNG && is_picture T.PNG

# The legend names −Im kd only where the third column is that: in the tables
# of the surface-wave solvers, not in tarnel's or in a converted one.
"$build/quessel" -a 0.001 -N 50 -o q.txt
"$plot" q.txt q.svg && grep -qF 'imaginary-part branch (−Im kd)' q.svg || fail "quessel's legend does not name −Im kd"
for t in t tc; do
  "$plot" $t.txt $t-legend.svg && ! grep -qF 'Im k' $t-legend.svg || fail "the legend of $t.txt names −Im k"
done

# Names that are no picture's, or a table's own: refused with status 1, and
# whatever stands under that name is left as it was.
cp t.txt same.svg
while IFS='|' read -r what args message; do
  [ -n "$what" ] || continue
  what=${what%"${what##*[! ]}"}
  read -r -a words <<<"$args"
  victim=${words[${#words[@]} - 1]}
  rm -f victim.before
  [ ! -e "$victim" ] || cp "$victim" victim.before
  if "$plot" "${words[@]}" 2>err.txt; then
    fail "$what: plot-dispersion $args succeeded"
  else
    [ $? -eq 1 ] || fail "$what: plot-dispersion $args exited with a status other than 1"
  fi
  grep -qF -- "$message" err.txt || fail "$what: the message is: $(cat err.txt)"
  if [ -e victim.before ]; then
    cmp -s "$victim" victim.before || fail "$what: $victim was overwritten"
  else
    [ ! -e "$victim" ] || fail "$what: $victim was written"
  fi
done <<'CASES'
the picture's name forgotten|t.txt t2.txt        |t2.txt: not a picture name
a name of another format    |t.txt x.jpg         |x.jpg: not a picture name
a name without a suffix     |t.txt picture       |picture: not a picture name
a suffix alone              |t.txt .png          |.png: not a picture name
a table as the picture      |same.svg same.svg   |same.svg: is one of the tables
a table under another path  |same.svg ./same.svg |./same.svg: is one of the tables
CASES
# A refused table leaves an older picture of that name as it was.
cp t.png old.png
"$plot" word.txt old.png 2>/dev/null && fail "plot-dispersion of word.txt succeeded"
cmp -s t.png old.png || fail "a refused table overwrote the picture"

# Colours: one a table up to seven, every curve readable on white. The
# contrast against white is 1.05/(L + 0.05), L the relative luminance.
tables=()
for k in 1 2 3 4 5 6 7 8; do
  cp t.txt "c$k.txt"
  tables+=("c$k.txt")
done
"$plot" "${tables[@]}" colours.svg || fail "plot-dispersion of eight tables"
grep -o "stroke='rgb([ 0-9,]*)'" colours.svg | tr -dc '0-9,\n' | sort -u >colours.txt
[ "$(wc -l <colours.txt)" -eq 7 ] || fail "eight tables are drawn in $(wc -l <colours.txt) colours, not 7"
awk -F, 'function lin(c) { c /= 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ^ 2.4 }
  { L = 0.2126 * lin($1) + 0.7152 * lin($2) + 0.0722 * lin($3)
    if (1.05 / (L + 0.05) < 2) { printf "rgb(%s) has a contrast of %.2f on white\n", $0, 1.05 / (L + 0.05); bad++ } }
  END { exit bad > 0 }' colours.txt >err.txt || fail "pale curves: $(cat err.txt)"

# Without gnuplot: a PATH that has every other tool the script calls.
mkdir bin
for tool in bash env awk mktemp rm head cat tr od; do
  ln -s "$(command -v "$tool")" bin/
done
rm -f refused.png
if PATH=$tmp/bin "$plot" t.txt refused.png 2>err.txt; then
  fail "plot-dispersion without gnuplot succeeded"
fi
grep -q "gnuplot not found" err.txt || fail "without gnuplot the message is: $(cat err.txt)"

# Legends and titles.
"$build/quessel" -a 0.001 -N 50 -phi 30 -o q30.txt
"$build/dobrane" q.txt qc.txt -d 1e-3 -M 1750 -g 2
"$build/dobrane" t.txt tc.txt -d 1e-3 -M 1750 -g 2
# what | arguments | texts that must be in the picture | texts that must not
while IFS='|' read -r what args want unwanted; do
  [ -n "$what" ] || continue
  what=${what%"${what##*[! ]}"}
  eval "words=($args)"
  if ! "$plot" "${words[@]}" legend.svg 2>err.txt; then
    fail "$what: plot-dispersion $args: $(cat err.txt)"
    continue
  fi
  svg_texts legend.svg >texts.txt
  IFS=';' read -r -a musts <<<"$want"
  for m in "${musts[@]}"; do
    m=${m# }; m=${m% }
    [ -z "$m" ] || grep -qxF -- "$m" texts.txt || fail "$what: no text \"$m\" in: $(tr '\n' '/' <texts.txt)"
  done
  IFS=';' read -r -a nots <<<"$unwanted"
  for m in "${nots[@]}"; do
    m=${m# }; m=${m% }
    [ -z "$m" ] || ! grep -qF -- "$m" texts.txt || fail "$what: the text \"$m\" is in the picture"
  done
done <<'CASES'
tables that differ in one parameter | q.txt q30.txt | φ = 0°; φ = 30°; N = 50,  α = 0.001,  ΩH = 0.25; real-part branch; imaginary-part branch | q30; solid:
labels of converted tables         | --label 'surface wave' qc.txt --label 'volume wave' tc.txt | surface wave; volume wave; real-part branch; imaginary-part branch | qc; tc
a header's parameter as a label    | --label 'phi = 30' t.txt --label 'xmax = 2' t2.txt | φ = 30°; xmax = 2 | phi =
labels and a title                 | --title 'a "film"' --label 'a' q.txt --label 'b' q30.txt | a "film"; a; b | N = 50
the same parameters: file names    | t.txt c1.txt | t; c1; N = 50,  mode 1,  α = 0.01,  φ = 90°,  ΩH = 0.25 |
one table and its label            | --label 'the film' qc.txt | the film; real-part branch; imaginary-part branch | qc
one table and a title              | --title 'T' q.txt | T; real-part branch (Re kd) | N = 50
CASES
# Labels that name no table, or two for one.
while IFS='|' read -r what args message; do
  [ -n "$what" ] || continue
  what=${what%"${what##*[! ]}"}
  eval "words=($args)"
  message=${message#"${message%%[! ]*}"}
  rm -f refused.png
  if "$plot" "${words[@]}" 2>err.txt; then
    fail "$what: plot-dispersion $args succeeded"
  else
    [ $? -eq 1 ] || fail "$what: plot-dispersion $args exited with a status other than 1"
  fi
  grep -qxF -- "plot-dispersion: $message" err.txt || fail "$what: the message is: $(cat err.txt)"
  [ ! -e refused.png ] || fail "$what: a picture was written"
done <<'CASES'
a label before the picture  | t.txt --label x refused.png        | --label x: no table after it
a label at the end          | t.txt refused.png --label x        | --label x: no table after it
two labels for one table    | --label x --label y t.txt refused.png | --label x: two labels for one table
a label without its text    | t.txt refused.png --label          | --label needs a label
a title without its text    | t.txt refused.png --title          | --title needs a title
CASES

# Markers along a dense branch: quessel's decay rates crowd along the top of
# the band, 200 points in a tenth of the width. The markers of every curve
# stand 12 to 40 pixels apart (a marker is 7 wide, a fortieth of the plot 21
# pixels), so that the line, and a dashed one's dashes, show between them.
"$build/quessel" -a 0.001 -N 200 -o dense.txt
for pic in dense.svg both-dense.svg; do
  if [ $pic = dense.svg ]; then "$plot" dense.txt $pic; else "$plot" dense.txt q30.txt $pic; fi ||
    fail "plot-dispersion of the dense table into $pic"
  awk '/<g id="gnuplot_plot_/ { g++ }
    /<use xlink:href=.#gpPt[0-9]+. transform=.translate\(/ {
      s = $0; sub(/.*translate\(/, "", s); sub(/\).*/, "", s); split(s, xy, ",")
      if (g == pg) { d = sqrt((xy[1] - px) ^ 2 + (xy[2] - py) ^ 2); if (d < 12) close_++; if (d > 40) far++; n[g]++ }
      pg = g; px = xy[1]; py = xy[2] }
    END { for (k in n) if (n[k] > 3) curves++
      if (close_ + far > 0 || curves < 2) {
        printf "%d markers closer than 12 px, %d farther than 40, %d curves with markers\n", close_, far, curves; exit 1 } }' \
    $pic >err.txt || fail "$pic: $(cat err.txt)"
done

finish plot-dispersion
