#!/usr/bin/env bash
# Runs tools/sweep over angles of quessel and checks the tables it names
# after their parameters, the joint picture, the finding of a solver named
# without a path, and a sweep with a bad value.
# Usage: plot_sweep_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build=${1:?usage: plot_sweep_test.sh BUILD_DIR SOURCE_DIR}
sweep=${2:?usage: plot_sweep_test.sh BUILD_DIR SOURCE_DIR}/tools/sweep
. "$(dirname "${BASH_SOURCE[0]}")/support/checks.sh"

needs gnuplot xargs

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$sweep" -j 3 -d "$tmp/out" "$build/quessel" phi 0 30 45 -- -a 0.001 -N 40 >"$tmp/log" ||
  fail "sweep over quessel -phi 0 30 45: $(cat "$tmp/log")"
for phi in 0 30 45; do
  table=$tmp/out/quessel-phi$phi.txt
  [ -f "$table" ] || { fail "no table quessel-phi$phi.txt"; continue; }
  head -n 1 "$table" | grep -qx "#N = 40; a = 0.001; phi = $phi; Oh = 0.25" ||
    fail "quessel-phi$phi.txt has the header $(head -n 1 "$table")"
  [ "$(wc -l <"$table")" -eq 41 ] || fail "quessel-phi$phi.txt does not have 40 rows"
  grep -qx "$table" "$tmp/log" || fail "the sweep does not report quessel-phi$phi.txt"
done
png=$tmp/out/quessel-phi.png
[ "$(od -An -tx1 -N8 "$png" 2>/dev/null | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "the sweep drew no PNG quessel-phi.png"

# A solver named without a path: found on PATH, or else beside the sweep
# script, as an installed sweep finds the programs installed with it.
mkdir "$tmp/bin"
cp "${sweep%/*}/sweep" "${sweep%/*}/plot-dispersion" "$tmp/bin/"
ln -s "$build/quessel" "$tmp/bin/quessel"
for how in "on PATH" "beside sweep"; do
  rm -rf "$tmp/by-name"
  if [ "$how" = "on PATH" ]; then
    PATH="$build:$PATH" "$sweep" -d "$tmp/by-name" quessel phi 0 30 -- -N 10 >"$tmp/log" 2>&1
  else
    "$tmp/bin/sweep" -d "$tmp/by-name" quessel phi 0 30 -- -N 10 >"$tmp/log" 2>&1
  fi || fail "sweep quessel, the solver $how: $(cat "$tmp/log")"
  for phi in 0 30; do
    [ "$(head -n 1 "$tmp/by-name/quessel-phi$phi.txt" 2>/dev/null)" = "#N = 10; a = 0; phi = $phi; Oh = 0.25" ] ||
      fail "sweep quessel, the solver $how: no table quessel-phi$phi.txt"
  done
  [ -f "$tmp/by-name/quessel-phi.png" ] || fail "sweep quessel, the solver $how: no picture"
done
if "$sweep" -d "$tmp/none" no-such-solver phi 0 -- -N 10 >"$tmp/log" 2>&1; then
  fail "a sweep of a solver that does not exist succeeded"
fi
grep -q "no-such-solver: no such program" "$tmp/log" || fail "a missing solver is not named: $(cat "$tmp/log")"

# A value that the solver refuses: the sweep fails and draws nothing.
if "$sweep" -d "$tmp/bad" "$build/quessel" phi 10 x -- -N 10 >"$tmp/log" 2>&1; then
  fail "a sweep with the value x succeeded"
fi
grep -q "quessel -phi x failed" "$tmp/log" || fail "the failed run is not named: $(cat "$tmp/log")"
[ ! -e "$tmp/bad/quessel-phi.png" ] || fail "a failed sweep drew a picture"

# The picture names each table by its swept value, as "phi = 30", which
# plot-dispersion writes φ = 30°; the title, the parameters the tables share,
# is plot-dispersion's own (plot_test.sh).
mkdir "$tmp/rec"
cp "${sweep%/*}/sweep" "$tmp/rec/"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s"\nexec "%s" "$@"\n' "$tmp/rec/args" "${sweep%/*}/plot-dispersion" >"$tmp/rec/plot-dispersion"
chmod +x "$tmp/rec/plot-dispersion"
"$tmp/rec/sweep" -d "$tmp/rec/out" "$build/quessel" phi 0 30 -- -N 10 >"$tmp/log" 2>&1 || fail "sweep for its legend: $(cat "$tmp/log")"
expected=$(printf '%s\n' --label "phi = 0" "$tmp/rec/out/quessel-phi0.txt" --label "phi = 30" "$tmp/rec/out/quessel-phi30.txt" \
  "$tmp/rec/out/quessel-phi.png")
[ "$(cat "$tmp/rec/args" 2>/dev/null)" = "$expected" ] ||
  fail "sweep draws its tables with the arguments $(tr '\n' '|' <"$tmp/rec/args")"

finish sweep
