#!/usr/bin/env bash
# plot-film on tables of msw-film modes: a picture of each format, and a mix with another table refused.
# Usage: plot_modes_test.sh PROGRAM_DIR SOURCE_DIR
set -uo pipefail
bin=${1:?usage: plot_modes_test.sh PROGRAM_DIR SOURCE_DIR}
src=${2:?usage: plot_modes_test.sh PROGRAM_DIR SOURCE_DIR}
plot="$src/tools/plot-film"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  printf 'FAIL: %s\n' "$*" >&2
  failures=$((failures + 1))
}

cd "$tmp" || exit 1
"$bin/msw-film" modes --Ms 1750G --thickness 100nm --exchange 3.7pJ/m --field 50mT --alpha 1e-4 --modes 3 \
  --kmax 20rad/um -N 40 -o de.txt 2>/dev/null || fail "msw-film modes failed"
"$bin/msw-film" modes --Ms 1750G --thickness 100nm --exchange 3.7pJ/m --field 50mT --modes 2 --phi 90 \
  --kmax 20rad/um -N 40 -o bv.txt || fail "msw-film modes failed"
"$bin/msw-film" surface --field 437.5Oe --Ms 1750G --thickness 10um -N 20 -o surface.txt || fail "msw-film surface failed"

# PNG, SVG and PDF by their signatures; a lossless table alone draws too.
for picture in m.png m.svg m.pdf; do
  "$plot" de.txt bv.txt "$picture" 2>err || fail "$picture: $(cat err)"
done
[ "$(head -c 4 m.png | od -An -tx1 | tr -d ' \n')" = "89504e47" ] || fail "m.png is not a PNG"
grep -q "<svg" m.svg || fail "m.svg is not an SVG"
[ "$(head -c 4 m.pdf)" = "%PDF" ] || fail "m.pdf is not a PDF"
"$plot" bv.txt lossless.png 2>err || fail "lossless: $(cat err)"
[ -s lossless.png ] || fail "no picture of a lossless table"

# A table of modes with another table: refused, nothing written.
if "$plot" de.txt surface.txt mixed.png 2>err; then fail "a mixed pair was drawn"; fi
[ "$(cat err)" = "plot-film: surface.txt: not a table of msw-film modes, as de.txt is" ] || fail "mixed: $(cat err)"
[ -e mixed.png ] && fail "mixed.png was written"

[ $failures -eq 0 ] && echo "plot_modes_test: all passed"
exit $((failures > 0))
