#!/usr/bin/env bash
# Builds every example and the README's library example against the
# installed package with find_package(msw), and runs them: trace_run must
# write what quessel writes, the README's example the columns it says.
# Usage: examples_test.sh BUILD_DIR SOURCE_DIR [COMPILER_FLAGS [PREFIX]]
# (PREFIX, an installation of the build made before, else one of its own)
set -uo pipefail

build=${1:?usage: examples_test.sh BUILD_DIR SOURCE_DIR}
src=${2:?usage: examples_test.sh BUILD_DIR SOURCE_DIR}
flags=${3:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

prefix=${4:-}
if [ -z "$prefix" ]; then
  prefix=$tmp/prefix
  cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "cmake --install"; }
fi

# The README's example: the C++ block of its section "The library".
mkdir -p "$tmp/readme"
awk '/^## The library/ {in_section = 1; next} /^## / {in_section = 0}
     in_section && /^```cpp/ {code = 1; next} code && /^```/ {code = 0; exit} code' \
  "$src/README.md" >"$tmp/readme/readme_library.cpp"
[ -s "$tmp/readme/readme_library.cpp" ] || fail "README.md: no C++ example in its section The library"

cmake -S "$src/examples" -B "$tmp/b" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$flags" \
  -DMSW_MORE_EXAMPLES="$tmp/readme" >"$tmp/cm.log" 2>&1 &&
  cmake --build "$tmp/b" -j 2 >>"$tmp/cm.log" 2>&1 || { cat "$tmp/cm.log"; fail "building the examples"; }

ran=0
for source in "$src"/examples/*.cpp; do
  name=$(basename "$source" .cpp)
  [ -x "$tmp/b/$name" ] || fail "$name was not built"
  (cd "$tmp" && "$tmp/b/$name" >"$tmp/$name.out" 2>"$tmp/$name.err") || { cat "$tmp/$name.err"; fail "$name exited $?"; }
  [ -s "$tmp/$name.out" ] || fail "$name printed nothing"
  ran=$((ran + 1))
done
[ "$ran" -gt 0 ] || fail "no example found"

cmp -s "$tmp/trace_run.out" <("$build/quessel" -a 0.01 -N 20) || fail "trace_run does not write what quessel -a 0.01 -N 20 writes"

# yig_film prints the rows msw-film gives for the same two films.
yig=(--field 437.5Oe --Ms 1750G --thickness 10um --alpha 1e-4 -N 5)
want=$({ "$build/msw-film" surface "${yig[@]}" --fmin 2.8GHz --fmax 3.6GHz &&
  "$build/msw-film" forward "${yig[@]}" --fmin 1.3GHz --fmax 2.7GHz; } | grep -v '^# ')
[ "$(grep -v '^# ' "$tmp/yig_film.out")" = "$want" ] || fail "yig_film does not print msw-film's rows"

# fmr_linewidth's width is Gilbert damping's exact 2*alpha*(1 + alpha^2)*f/gamma of the uniform mode.
awk -F'\t' 'NR > 1 { r = $3 / $4 / (1 + 0.007 ^ 2) - 1; if (r < -1e-9 || r > 1e-9) bad = 1; n++ }
  END { exit bad || n != 5 }' "$tmp/fmr_linewidth.out" || fail "fmr_linewidth: $(cat "$tmp/fmr_linewidth.out")"

# The README says its example prints kd and W of the real-part branch of
# quessel -a 0.01 -N 5, one row a point.
"$tmp/b/readme_library" >"$tmp/readme.out" || fail "the README's example exited $?"
want=$("$build/quessel" -a 0.01 -N 5 | awk 'NR > 1 {printf "%g %g\n", $1, $2}')
[ "$(cat "$tmp/readme.out")" = "$want" ] || { diff <(echo "$want") "$tmp/readme.out"; fail "the README's example"; }
echo "examples test passed: $ran examples and the README's"
