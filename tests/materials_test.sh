#!/usr/bin/env bash
# msw-film --material NAME as a user meets it: a material with values given
# beside it writes the same table, header and note as the same values typed
# out; a wrong name or a doubled option fails with one message.
# Usage: materials_test.sh PROGRAM_DIR
set -uo pipefail
bin=${1:?usage: materials_test.sh PROGRAM_DIR}
bin=$(cd "$bin" && pwd) || exit 1
. "$(dirname "${BASH_SOURCE[0]}")/support/checks.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
film=$bin/msw-film

# with material | the same values typed out | the rest of the command line
while IFS='|' read -r with typed rest; do
  # shellcheck disable=SC2086
  "$film" $rest $with >"$tmp/a.out" 2>"$tmp/a.err"; sa=$?
  # shellcheck disable=SC2086
  "$film" $rest $typed >"$tmp/b.out" 2>"$tmp/b.err"; sb=$?
  [ "$sa" = 0 ] && [ -s "$tmp/a.out" ] || fail "msw-film $rest $with: status $sa: $(cat "$tmp/a.err")"
  [ "$sa" = "$sb" ] && cmp -s "$tmp/a.out" "$tmp/b.out" && cmp -s "$tmp/a.err" "$tmp/b.err" ||
    fail "msw-film $rest $with differs from $typed: $(diff "$tmp/a.out" "$tmp/b.out" | head -n 4)"
done <<'EOF_CASES'
--material yig                        | --Ms 1750G --g 2 --alpha 1e-4 --exchange 3.7pJ/m                  | surface --field 437.5Oe --thickness 10um -N 20
--material yig --alpha 1e-3           | --Ms 1750G --g 2 --alpha 1e-3 --exchange 3.7pJ/m                  | volume --field 437.5Oe --thickness 10um -N 20
--material permalloy --Ms 1T          | --Ms 1T --g 2.1 --alpha 0.007 --exchange 13pJ/m                   | surface --field 50mT --thickness 100nm -N 20
--material yig                        | --Ms 1750G --g 2 --alpha 1e-4 --exchange 3.7pJ/m                  | surface --field 437.5Oe --thickness 50nm -N 20
--material cofeb --g 2.1              | --Ms 1200kA/m --g 2.1 --alpha 0.004 --exchange 15pJ/m             | forward --applied 2T --thickness 20nm -N 20
--material permalloy                  | --Ms 800kA/m --exchange 13pJ/m --g 2.1 --alpha 0.007              | modes --thickness 20nm --field 50mT --modes 2 -N 9
--material yig --exchange 4pJ/m       | --Ms 1750G --exchange 4pJ/m --g 2 --alpha 1e-4                    | modes --thickness 100nm --field 50mT --phi 90 -N 9
--material cofeb --gamma 29GHz/T      | --Ms 1200kA/m --exchange 15pJ/m --gamma 29GHz/T --alpha 0.004     | modes --thickness 10nm --applied 1T --field-angle 30 -N 9
--material iron --alpha 0             | --Ms 1710kA/m --exchange 21pJ/m --g 2.09 --alpha 0                | modes --thickness 30nm --field 100mT --theta 0 -N 9
--material nickel                     | --Ms 490kA/m --exchange 9pJ/m --g 2.18 --alpha 0.045              | modes --thickness 50nm --field 20mT -N 9
EOF_CASES

# Refusals: status 1, nothing on standard output, one line on standard error.
while IFS='|' read -r args message; do
  message=${message#"${message%%[! ]*}"}
  # shellcheck disable=SC2086
  "$film" $args >"$tmp/out" 2>"$tmp/err"; s=$?
  [ "$s" = 1 ] && [ ! -s "$tmp/out" ] && [ "$(cat "$tmp/err")" = "$message" ] ||
    fail "msw-film $args: status $s, \"$(cat "$tmp/err")\", not \"$message\""
done <<'EOF_CASES'
surface --material garnet --field 1Oe --thickness 1um    | msw-film: garnet: not a material; give yig, permalloy, cofeb, iron, nickel
surface --material YIG --field 1Oe --thickness 1um       | msw-film: YIG: not a material; give yig, permalloy, cofeb, iron, nickel
modes --material yig --material yig --thickness 1um      | msw-film: --material is given twice
surface --field 1Oe --thickness 1um --material           | msw-film: --material needs a value
modes --material garnet --thickness 1um --field 1mT      | msw-film: garnet: not a material; give yig, permalloy, cofeb, iron, nickel
EOF_CASES

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "materials: all checks passed"
