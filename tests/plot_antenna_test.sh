#!/usr/bin/env bash
# Draws a real msw-film antenna table with examples/plot-antenna and checks
# the picture, and a refusal.
# Usage: plot_antenna_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=${1:?usage: plot_antenna_test.sh BUILD_DIR SOURCE_DIR}
plot=${2:?usage: plot_antenna_test.sh BUILD_DIR SOURCE_DIR}/examples/plot-antenna
. "$(dirname "${BASH_SOURCE[0]}")/support/checks.sh"
needs gnuplot
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1
"$build/msw-film" antenna surface --field 437.5Oe --Ms 1750G --thickness 10um --alpha 1e-4 --antenna stripline \
  --width 20um --distance 1mm --fmin 2.7GHz --fmax 3.7GHz -N 400 -o s.txt || fail "msw-film antenna"
"$plot" s.txt s.png 2>err.txt || fail "plot-antenna s.txt s.png: $(cat err.txt)"
# Two panels of curves: far more than the few kB of an empty canvas.
is_png_of s.png 960 800 30000 "two panels"
if "$plot" s.txt s.svg 2>err.txt; then fail "plot-antenna took s.svg"; fi
grep -qF "s.svg: not a picture name" err.txt || fail "plot-antenna s.svg: $(cat err.txt)"
[ "$failures" -eq 0 ]
