#!/usr/bin/env bash
# Checks msw-film in an installation of the build: the program, plot-film
# and the manual page, that the page renders without a warning, quotes the
# messages the program prints and the rows of its example.
# Usage: film_install_test.sh PREFIX (where the build was installed)
set -uo pipefail

prefix=${1:?usage: film_install_test.sh PREFIX}
. "$(dirname "${BASH_SOURCE[0]}")/support/checks.sh"

needs groff man

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

film=$prefix/bin/msw-film
page=$prefix/share/man/man1/msw-film.1
[ -x "$film" ] || fail "bin/msw-film is not installed"
[ -x "$prefix/bin/plot-film" ] || fail "bin/plot-film is not installed"
[ -f "$page" ] || fail "share/man/man1/msw-film.1 is not installed"
[ "$failures" -eq 0 ] || exit 1

warnings=$(groff -man -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "groff warns about msw-film.1: $warnings"
for locale in C.UTF-8 C; do
  warnings=$(LC_ALL=$locale MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >"$tmp/page.$locale.txt")
  [ -z "$warnings" ] || fail "man -l warns about msw-film.1 in locale $locale: $warnings"
done
grep -qE "^ *msw-film +- " "$tmp/page.C.txt" || fail "msw-film.1 does not name msw-film in its NAME section"

# The page on one long line per paragraph, without hyphenation.
groff -man -Tascii -P-cbou -rLL=400n -rHY=0 "$page" 2>/dev/null | tr -s ' \n' ' ' >"$tmp/page.text"
# The constant of f_M, and the one dobrane keeps.
for words in "mu_B/h = 1.39962449361 MHz/Oe," "the CODATA value" "dobrane(1) keeps its 1.4 MHz/Oe"; do
  grep -qF -- "$words" "$tmp/page.text" || fail "msw-film.1 does not say \"$words\""
done

# Runs msw-film and checks that its message (after EDIT, a sed expression
# that puts the page's placeholders in) is quoted by the page.
quoted() {
  local edit=$1 first
  shift
  first=$(cd "$tmp/run" && "$film" "$@" 2>&1 >/dev/null | head -n 1)
  first=$(printf '%s' "$first" | sed -e "$edit")
  [ -n "$first" ] || { fail "msw-film $* printed no message"; return; }
  grep -qF -- "$first" "$tmp/page.text" || fail "msw-film.1 does not quote \"$first\" (from msw-film $*)"
}

mkdir -p "$tmp/run"
s=(surface --field 437.5Oe --Ms 1750G --thickness 10um)
v=(volume --field 437.5Oe --Ms 1750G --thickness 10um)
quoted ''
quoted 's/: wave:/: WORD:/' wave
quoted 's/: volume:/: WORD:/' surface volume
quoted 's/: garnet:/: NAME:/' surface --material garnet
quoted 's/--bogus/OPT/' surface --bogus 1
quoted 's/--field/OPT/' surface --field
quoted 's/--field/OPT/' "${s[@]}" --field 1Oe
quoted 's/--field/OPT/' surface --field ""
quoted '' surface
quoted '' surface --field 1Oe
quoted '' surface --field 1Oe --Ms 1G
quoted '' "${s[@]}" --kmin 0rad/um --fmin 1GHz --fmax 2GHz
quoted '' "${s[@]}" --kmax 1rad/um --fmin 1GHz --fmax 2GHz
quoted '' "${s[@]}" --fmin 1GHz
quoted '' "${s[@]}" --fmax 1GHz
quoted '' "${s[@]}" --mode 1
quoted '' surface --field 437.5 --Ms 1G --thickness 1um
quoted 's/--field: 437.5/OPT: TEXT/; s/accepted: .*/accepted: UNITS/' surface --field 437.5 --Ms 1G --thickness 1um
quoted 's/--field: 1G: G is not a unit of field/OPT: TEXT: UNIT is not a unit of KIND/; s/accepted: .*/accepted: UNITS/' \
  surface --field 1G --Ms 1G --thickness 1um
quoted 's/--field: abc/OPT: TEXT/; s/accepted: .*/accepted: UNITS/' surface --field abc --Ms 1G --thickness 1um
quoted 's/--thickness: 1e999m/OPT: TEXT/' surface --field 1Oe --Ms 1G --thickness 1e999m
quoted 's/--g: 2x/OPT: TEXT/' "${s[@]}" --g 2x
quoted 's/--phi: 30deg/--phi: TEXT/' "${s[@]}" --phi 30deg
quoted 's/-N: 2e2/OPT: TEXT/' "${s[@]}" -N 2e2
quoted 's/--field: -1Oe/--field: TEXT/' surface --field -1Oe --Ms 1G --thickness 1um
quoted 's/--field: 0Oe/--field: TEXT/' volume --field 0Oe --Ms 1G --thickness 1um
quoted 's/--applied: 1Oe/--applied: TEXT/; s/= 1750G/= MG/' forward --applied 1Oe --Ms 1750G --thickness 1um
quoted '' forward --Ms 1G
quoted '' surface --applied 1Oe
quoted '' forward --applied 1Oe --field 1Oe
quoted 's/--phi: 0 /--phi: TEXT /' "${v[@]}" --phi 0
quoted 's/--phi: 95 /--phi: TEXT /' "${v[@]}" --phi 95
quoted 's/--phi: 30 /--phi: TEXT /' forward --field 1Oe --Ms 1G --thickness 1um --phi 30
quoted '' "${s[@]}" --alpha 4.941e-324
quoted 's/forward volume wave is empty (h = 1e+20)/WAVE wave is empty (h = h)/' forward --field 1e20Oe --Ms 1G --thickness 1um
quoted 's/-N: 1000000000000 /-N: TEXT /; s/: [0-9.e+]* GB for the table, [0-9.e+]* GB of/: G GB for the table, G GB of/' \
  "${s[@]}" -N 1000000000000
quoted 's/--Ms: 0G/OPT: TEXT/' surface --field 1Oe --Ms 0G --thickness 1um
quoted 's/--alpha: 1 /--alpha: TEXT /' "${s[@]}" --alpha 1
quoted 's/--mode: 0/OPT: TEXT/' "${v[@]}" --mode 0
quoted 's/-N: 1 /-N: TEXT /' "${s[@]}" -N 1
quoted 's/--kmin: -1rad\/um/OPT: TEXT/' "${s[@]}" --kmin -1rad/um
quoted 's/--kmin 3rad\/um/--kmin K/; s/--kmax 2rad\/um/--kmax K/' "${s[@]}" --kmin 3rad/um --kmax 2rad/um
quoted 's/--kmin 1rad\/um/--kmin K/; s/kmax, 3\/thickness = 0.3rad/kmax, KD\/thickness = Krad/' "${s[@]}" --kmin 1rad/um
quoted 's/--fmin 4GHz/--fmin F/; s/--fmax 3GHz/--fmax F/' "${s[@]}" --fmin 4GHz --fmax 3GHz
quoted 's/phi = 90: cos^2(phi) = [^ ]* is not above h\/(h + 1) = .*/phi = DEG: cos^2(phi) = C is not above h\/(h + 1) = R/' \
  "${s[@]}" --phi 90
quoted 's/surface wave.s k runs from .* to .*, outside/WAVE wave'"'"'s k runs from K to K, outside/' \
  "${s[@]}" --alpha 0.01 --kmin 0.2rad/um --kmax 0.3rad/um
quoted 's/surface wave.s k stays/WAVE wave'"'"'s k stays/' surface --field 17500Oe --Ms 1750G --thickness 10um --alpha 0.01
quoted 's/surface wave.s curve; its band is .* to .*/WAVE wave'"'"'s curve; its band is F to F/' "${s[@]}" --fmin 1GHz --fmax 2GHz
quoted '' "${s[@]}" -o /dev/full
quoted 's/\/dev\/full: .*/FILE: reason/' "${s[@]}" -o /dev/full
first=$("$film" "${s[@]}" 2>&1 >/dev/full | head -n 1 | sed 's/output: .*/output: reason/')
grep -qF -- "$first" "$tmp/page.text" || fail "msw-film.1 does not quote \"$first\""

# The rows of the example, as the page shows them (tabs as blanks).
"$film" surface --field 437.5Oe --Ms 1750G --thickness 10um --alpha 1e-4 --fmin 2.8GHz --fmax 3.6GHz -N 5 |
  tail -n +3 | tr '\t' ' ' >"$tmp/example.txt"
[ "$(wc -l <"$tmp/example.txt")" -eq 5 ] || fail "the example gives $(wc -l <"$tmp/example.txt") rows, not 5"
while read -r row; do
  grep -qF -- "$row" "$tmp/page.text" || fail "msw-film.1 does not show the example's row \"$row\""
done <"$tmp/example.txt"
# The worked rows of the volume wave at an angle and of the forward wave.
for run in "volume --field 437.5Oe --Ms 1750G --thickness 10um --phi 60 --alpha 0.01 --fmin 2.204408578GHz --fmax 2.694277150GHz -N 2" \
  "forward --applied 2187.5Oe --Ms 1750G --thickness 10um --alpha 0.01 --fmin 1.469605718GHz --fmax 1.959474291GHz -N 2"; do
  # shellcheck disable=SC2086
  "$film" $run | tail -n +3 | tr '\t' ' ' >"$tmp/worked.txt"
  [ "$(wc -l <"$tmp/worked.txt")" -eq 2 ] || fail "msw-film $run gives $(wc -l <"$tmp/worked.txt") rows, not 2"
  while read -r row; do
    grep -qF -- "$row" "$tmp/page.text" || fail "msw-film.1 does not show the row \"$row\" of msw-film $run"
  done <"$tmp/worked.txt"
done
# The header of the default run, as the page shows it.
header=$("$film" "${s[@]}" | head -n 1)
grep -qF -- "$header" "$tmp/page.text" || fail "msw-film.1 does not show the header \"$header\""

finish "installed msw-film"
