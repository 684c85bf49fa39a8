#!/usr/bin/env bash
# Checks the numbers and physical statements of the manual pages and the README
# against the closed forms of the film and against what the programs print.
# Usage: pages_test.sh PROGRAM_DIR SOURCE_DIR
set -uo pipefail

bin=${1:?usage: pages_test.sh PROGRAM_DIR SOURCE_DIR}
src=${2:?usage: pages_test.sh PROGRAM_DIR SOURCE_DIR}
bin=$(cd "$bin" && pwd) && src=$(cd "$src" && pwd) || exit 1
failures=0

fail() {
  printf 'FAIL: %s\n' "$*" >&2
  failures=$((failures + 1))
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Closed forms in the programs' units (Ω and h over the magnetisation
# frequency, kd the wave number times the thickness, damping h -> h + iαΩ).
# Complex results are left in ZR, ZI.
closed_forms='
function pi() { return atan2(0, -1) }
function floor_(x) { return x < int(x) ? int(x) - 1 : int(x) }
# Half a unit in the sixth significant digit: the rounding of a printed %g.
function half6(v,   e) {
  if (v == 0) return 0
  if (v < 0) v = -v
  e = floor_(log(v) / log(10))
  if (10 ^ (e + 1) <= v) e++
  if (10 ^ e > v) e--
  return 0.5 * 10 ^ (e - 5)
}
function csqrt(x, y,   r) {
  r = sqrt(x * x + y * y)
  ZR = sqrt((r + x) / 2); ZI = sqrt((r - x) / 2)
  if (y < 0) ZI = -ZI
}
function catan(x, y) {
  ZR = 0.5 * atan2(2 * x, 1 - x * x - y * y)
  ZI = 0.25 * log((x * x + (y + 1) ^ 2) / (x * x + (y - 1) ^ 2))
}
# Surface wave at phi = 0: kd = -(1/2) Log[(1 + 2h + 2iαΩ)^2 - 4Ω^2], the
# principal logarithm; quessel below h + 1/2, sivrak (the companion root) above.
function ksurf(W, h, a,   u, v, X, Y) {
  u = 1 + 2 * h; v = 2 * a * W
  X = u * u - v * v - 4 * W * W; Y = 2 * u * v
  ZR = -0.25 * log(X * X + Y * Y); ZI = -0.5 * atan2(Y, X)
}
# Backward volume wave at phi = 90, mode n: kd = s((n - 1)π + 2 atan s),
# s = sqrt(-μ) with Re s >= 0, μ = 1 + H/(H^2 - Ω^2), H = h + iαΩ.
function kbvw(W, h, a, n,   Hi, Dr, Di, D2, mr, mi, sr, si, tr, ti) {
  Hi = a * W
  Dr = h * h - Hi * Hi - W * W; Di = 2 * h * Hi; D2 = Dr * Dr + Di * Di
  mr = 1 + (h * Dr + Hi * Di) / D2; mi = (Hi * Dr - h * Di) / D2
  csqrt(-mr, -mi); sr = ZR; si = ZI
  catan(sr, si)
  tr = (n - 1) * pi() + 2 * ZR; ti = 2 * ZI
  ZR = sr * tr - si * ti; ZI = sr * ti + si * tr
}
# The kd that a relation gives at the frequency W: Re kd or -Im kd.
function kd_of(rel, W, h, a, n) {
  if (rel == "bvw") { kbvw(W, h, a, n); return ZR }
  if (rel == "sre") { ksurf(W, h, a); return ZR }
  if (rel == "sim") { ksurf(W, h, a); return -ZI }
  print "unknown relation " rel > "/dev/stderr"; exit 2
}
# tarnel: the real-part residual at phi = 90 and kd = 0, with its
# intermediate z = z1 + i z2 left in Z1_, Z2_.
function tarnel_re(o, h, a, mode,   X, Y, D, m1, m2, n1, n2, u1, b1, u2, b2, Q1, Q2, r, t1, t2, k1, k2, d, Q, Z1, Z2, K) {
  X = h * h - (a * a + 1) * (o * o); Y = ((o + o) * h) * a; D = X * X + Y * Y
  m1 = ((h * h + (o * o) * (a * a - 1)) * h) / D + 1
  m2 = -((o * a) * (h * h + (o * o) * (a * a + 1))) / D
  n1 = (X * o) / D; n2 = -(((a + a) * h) * (o * o)) / D
  u1 = (m2 * m2 + ((n1 * n1 - n2 * n2) - m1 * m1)) + m1; b1 = -m1 - 1
  u2 = ((n1 + n1) * n2 - (m1 + m1) * m2) + m2; b2 = -m2
  Q1 = m1 / (m2 * m2 + m1 * m1); Q2 = (m2 < 0 ? -m2 : m2) / (m2 * m2 + m1 * m1)
  r = sqrt(Q2 * Q2 + Q1 * Q1); t1 = sqrt((r - Q1) / 2); t2 = sqrt((r + Q1) / 2)
  k1 = m1 * t1 - m2 * t2; k2 = m2 * t1 + m1 * t2; d = b2 * b2 + b1 * b1
  Z1_ = 2 * (k2 * b2 + k1 * b1) / d; Z2_ = 2 * (k2 * b1 - k1 * b2) / d
  Q = (Z1_ * Z1_ + (Z2_ + 1) ^ 2) / (Z1_ * Z1_ + (1 - Z2_) ^ 2)
  K = (2 * mode + 1) * pi()
  Z1 = ((K - atan2(1 + Z2_, Z1_)) - atan2(1 - Z2_, Z1_)) * 0.5
  Z2 = log(Q) * 0.25
  if (Z2_ >= 1 || Z1_ > 0) Z1 -= pi()
  return (Z2 * t2 + Z1 * t1) / (t2 * t2 + t1 * t1)
}
'

# Runs a program and keeps its table without the "?" lines of refused points.
table() {
  local out=$1
  shift
  "$@" | grep -v '^?$' >"$out" || fail "$*: no table"
}

# rows TABLE COLUMN RELATION h a mode DLO DHI CLAMP_LO CLAMP_HI CLAMPS
# Every row of the branch in COLUMN (1: real part, 3: imaginary part) is a
# point of RELATION: kd minus the relation's kd at the row's frequency lies
# in [DLO, DHI], allowing for the six printed digits of both. Rows whose
# frequency lies in [CLAMP_LO, CLAMP_HI] are counted instead as points
# without a root; there must be exactly CLAMPS of them.
rows() {
  awk -v col="$2" -v rel="$3" -v h="$4" -v a="$5" -v n="$6" -v dlo="$7" -v dhi="$8" \
    -v clo="$9" -v chi="${10}" -v clamps="${11}" "$closed_forms"'
    /^#/ { next }
    {
      x = $col; W = $(col + 1)
      if (W >= clo && W <= chi) { c++; next }
      dW = half6(W) + 1e-12; dx = half6(x) + 1e-9
      f1 = kd_of(rel, W - dW, h, a, n); f2 = kd_of(rel, W + dW, h, a, n)
      lo = x - (f1 > f2 ? f1 : f2); hi = x - (f1 < f2 ? f1 : f2)
      if (!(hi >= dlo - dx && lo <= dhi + dx)) {
        bad++
        if (bad <= 3) printf "row %d: kd %s at %s, the relation gives %.7g\n", NR - 1, x, W, (f1 + f2) / 2
      }
    }
    END {
      if (c + 0 != clamps) printf "%d rows taken for points without a root, not %d\n", c, clamps
      if (NR < 3) print "no rows"
    }' "$1"
}

# --- Branches against their closed forms -----------------------------------
# what | command | column, relation, h, a, mode | kd offset | points without
# a root: the frequencies they sit at and how many, or none. They sit at the
# lower edge of quessel's band, sqrt(h^2 + h), give or take 0.6 coarse steps,
# or at the far edge of a band.
while IFS='|' read -r what cmd spec offset clamp; do
  what=${what%"${what##*[! ]}"}
  cmd=${cmd%"${cmd##*[! ]}"}
  cmd=${cmd#"${cmd%%[! ]*}"}
  read -r col rel h a mode <<<"$spec"
  read -r dlo dhi <<<"$offset"
  read -r clo chi nclamp <<<"$clamp"
  [ "$clo" != none ] || { clo=1; chi=0; nclamp=0; }
  # shellcheck disable=SC2086
  table "$tmp/t" "$bin"/$cmd
  report=$(rows "$tmp/t" "$col" "$rel" "$h" "$a" "$mode" "$dlo" "$dhi" "$clo" "$chi" "$nclamp")
  [ -z "$report" ] || fail "$what ($cmd): $report"
done <<'EOF'
tarnel, lossless, mode 1            | tarnel -N 60 -xmax 10                               | 1 bvw 0.25 0 1                 | 0 0        | none
tarnel, lossless, mode 2, h = 4/7   | tarnel -Oh 0.571428571428571 -mode 2 -N 60 -xmax 10 | 1 bvw 0.571428571428571 0 2    | 0 0        | none
tarnel, lossless, mode 3, h = 1     | tarnel -Oh 1 -mode 3 -N 40 -xmax 20                 | 1 bvw 1 0 3                    | 0 0        | none
tarnel, a = 1e-5: to six digits     | tarnel -a 1e-5 -Oh 0.571428571428571 -N 50 -xmax 10 | 1 bvw 0.571428571428571 1e-5 1 | -1e-6 1e-6 | none
tarnel, a = 1e-4, above the step    | tarnel -a 1e-4 -xmin 0.045 -xmax 1 -N 50            | 1 bvw 0.25 1e-4 1              | -2e-6 2e-6 | none
tarnel, a = 1e-3: up to 2e-4 above  | tarnel -a 1e-3 -xmin 0.19 -xmax 10 -N 100           | 1 bvw 0.25 1e-3 1              | 0 2e-4     | none
tarnel, a = 0.01: up to 0.011 above | tarnel -a 0.01 -xmin 0.6 -xmax 10 -N 100            | 1 bvw 0.25 0.01 1              | 0 0.011    | none
quessel, lossless, h = 0.25         | quessel -N 50                                       | 1 sre 0.25 0 0                 | 0 0        | 0.558902 0.559132 1
quessel, lossless, h = 0.5          | quessel -Oh 0.5 -N 50                               | 1 sre 0.5 0 0                  | 0 0        | 0.865945 0.866106 1
quessel, lossless, h = 4/7          | quessel -Oh 0.571428571428571 -N 50                 | 1 sre 0.571428571428571 0 0    | 0 0        | 0.947533 0.947681 1
quessel, lossless, h = 0.6          | quessel -Oh 0.6 -N 50                               | 1 sre 0.6 0 0                  | 0 0        | 0.979724 0.979868 1
quessel, lossless, h = 1            | quessel -Oh 1 -N 50                                 | 1 sre 1 0 0                    | 0 0        | 1.414162 1.414265 1
quessel, a = 0.001, real part       | quessel -a 0.001 -N 200                             | 1 sre 0.25 0.001 0             | 0 0        | none
quessel, a = 0.001, decay rate      | quessel -a 0.001 -N 200                             | 3 sim 0.25 0.001 0             | 0 0        | 0.7500001 0.75020 1
quessel, a = 0.01, real part        | quessel -a 0.01 -Oh 0.5 -N 100                      | 1 sre 0.5 0.01 0               | 0 0        | none
quessel, a = 0.01, decay rate       | quessel -a 0.01 -Oh 0.5 -N 100                      | 3 sim 0.5 0.01 0               | 0 0        | none
sivrak, lossless, h = 0.25          | sivrak -N 50                                        | 1 sre 0.25 0 0                 | 0 0        | none
sivrak, lossless, h = 1             | sivrak -Oh 1 -N 50                                  | 1 sre 1 0 0                    | 0 0        | none
sivrak, a = 0.001, real part        | sivrak -a 0.001 -N 200                              | 1 sre 0.25 0.001 0             | 0 0        | 0.7499999 0.7500001 1
sivrak, a = 0.001, imaginary part   | sivrak -a 0.001 -N 200                              | 3 sim 0.25 0.001 0             | 0 0        | 0.901387 0.901389 4
EOF

# --- Single values quoted by the pages and the README ------------------------
# value NUMBER QUOTED SLACK WHAT: NUMBER, printed by a program or worked out
# here, reads as QUOTED to the digits QUOTED has, give or take SLACK.
value() {
  awk -v v="$1" -v q="$2" -v t="$3" 'BEGIN {
    m = q; e = 0; sub(/^[-+]/, "", m)
    if (m ~ /[eE]/) { e = m; sub(/^[^eE]*[eE]/, "", e); sub(/[eE].*/, "", m) }
    d = index(m, ".") ? length(m) - index(m, ".") : 0
    u = 0.5 * 10 ^ (e - d); x = v - q; if (x < 0) x = -x
    exit !(v ~ /[0-9]/ && x <= u * (1 + 1e-9) + t)
  }' || fail "$4: $1 does not read as $2$( [ "$3" = 0 ] || printf " (give or take %s)" "$3")"
}
# cell FILE ROW COLUMN: a number of a table, rows counted from 1 after the header.
cell() { awk -v r="$2" -v c="$3" '!/^#/ && ++n == r { print $c }' "$1"; }

# tarnel at a = 1e-5, h = 4/7: the damped relation's values to six digits.
table "$tmp/t" "$bin/tarnel" -a 1e-5 -Oh 0.571428571428571 -xmin 1 -xmax 5 -N 3
value "$(cell "$tmp/t" 1 2)" 0.8287764 5e-7 "tarnel -a 1e-5 at kd = 1"
value "$(cell "$tmp/t" 3 2)" 0.7067448 5e-7 "tarnel -a 1e-5 at kd = 3"

# Worked values of the damped surface relation, h = 0.25, a = 0.001.
table "$tmp/q" "$bin/quessel" -a 0.001 -xmin 0.27 -xmax 1.08 -N 2
value "$(cell "$tmp/q" 1 2)" 0.645613 1e-6 "quessel at kd = 0.27"
value "$(cell "$tmp/q" 2 2)" 0.73054 1e-6 "quessel at kd = 1.08"
table "$tmp/s" "$bin/sivrak" -a 0.001 -xmin 0.3 -xmax 1 -N 2
value "$(cell "$tmp/s" 1 2)" 0.836479 1e-6 "sivrak at kd = 0.3"

# quessel at an angle, h = 4/7, phi = 30: reference values of the film's
# boundary conditions, and the top of the band, (h + (h+1)cos^2)/(2 cos).
table "$tmp/q" "$bin/quessel" -Oh 0.571428571428571 -phi 30 -xmin 0.1 -xmax 3 -N 30
value "$(cell "$tmp/q" 1 2)" 0.961792 1e-6 "quessel -phi 30 at kd = 0.1"
value "$(cell "$tmp/q" 10 2)" 1.006081 5e-6 "quessel -phi 30 at kd = 1"
value "$(cell "$tmp/q" 30 2)" 1.010350 5e-6 "quessel -phi 30 at kd = 3"
band_top() { awk -v h="$1" -v p="$2" 'BEGIN { c = cos(p * atan2(0, -1) / 180); printf "%.9f", (h + (h + 1) * c * c) / (2 * c) }'; }
for hp in "0.25 0" "0.25 15" "0.25 30" "0.25 45" "0.25 60" "0.571428571428571 30"; do
  read -r h p <<<"$hp"
  top=$("$bin/quessel" -Oh "$h" -phi "$p" -xmax 16 -N 100 | awk '!/^#/ && $2 > m { m = $2 } END { print m }')
  value "$top" "$(band_top "$h" "$p")" 5e-6 "top of quessel's band at h = $h, phi = $p"
done
# The tops that the README's sweep quotes, and the angle past which no
# surface wave exists at h = 0.25 (cos^2 phi = h/(h + 1)).
for pt in "0 0.75" "15 0.733" "30 0.686" "45 0.619" "60 0.5625"; do
  read -r p t <<<"$pt"
  value "$(band_top 0.25 "$p")" "$t" 0 "the README's top of the band at $p degrees"
done
value "$(awk 'BEGIN { printf "%.4f", atan2(sqrt(0.8), sqrt(0.2)) * 180 / atan2(0, -1) }')" 63.4 0 \
  "the critical angle at h = 0.25"
[ "$("$bin/quessel" -phi 63 -N 3 | awk '!/^#/ && $2 == 0' | wc -l)" -eq 0 ] || fail "quessel -phi 63 has an empty band"
[ "$("$bin/quessel" -phi 64 -N 3 | awk '!/^#/ && $1 $2 $3 $4 == "0000"' | wc -l)" -eq 3 ] ||
  fail "quessel -phi 64 does not print zeros"
# At phi = 0 the band is found for every field, those where rounding once
# hid it (0.5, 4/7, 0.6, 1024) among them; at h = 1024 it is narrower than
# the printed digits and every frequency reads 1024.5.
for h in 0.01 0.3 0.5 0.571428571428571 0.6 2 10 100 1e4 1024; do
  table "$tmp/q" "$bin/quessel" -Oh "$h" -a 0.001 -N 5
  awk '!/^#/ && $2 == 0' "$tmp/q" | grep -q . && fail "quessel -Oh $h: an empty table"
done
[ "$(awk '!/^#/ && ($2 != 1024.5 || $4 != 1024.5)' "$tmp/q" | wc -l)" -eq 0 ] ||
  fail "quessel -Oh 1024 prints a frequency other than 1024.5"
# Its width, h + 1/2 - sqrt(h^2 + h), is 1/(8h) at large h and one unit in
# the sixth digit (1e-3 from 100 up) at h = 125.
value "$(awk 'BEGIN { h = 1024; print (h + 0.5 - sqrt(h * h + h)) * 8 * h }')" 1.00 0 "the band's width times 8h at h = 1024"
value "$(awk 'BEGIN { h = 125; print (h + 0.5 - sqrt(h * h + h)) * 1000 }')" 1.0 0 "the band's width at h = 125 in units of 1e-3"

# sivrak's root in the lossless film: kd = x - iπ/2, not a propagating wave.
table "$tmp/s" "$bin/sivrak" -xmin 0.5 -xmax 1 -N 2
value "$(cell "$tmp/s" 1 2)" 0.808993 0 "sivrak at kd = 0.5"
read -r re im < <(awk "$closed_forms"'BEGIN { ksurf(0.808993, 0.25, 0); printf "%.6f %.6f\n", ZR, ZI }')
value "$re" 0.50000 0 "Re kd of the companion root at 0.808993"
value "$im" -1.5708 0 "Im kd of the companion root at 0.808993"
value "$(awk 'BEGIN { printf "%.2f", exp(atan2(0, -1) / 2) }')" 4.8 0 "e^(pi/2)"
# With damping its -Im kd is near pi/2 except close to h + 1/2.
table "$tmp/s" "$bin/sivrak" -a 0.001 -N 200
value "$(cell "$tmp/s" 1 3)" 0.81 0 "sivrak's first imaginary-part row"
value "$(cell "$tmp/s" 1 4)" 0.7500 0 "sivrak's first imaginary-part row, just above 0.75"
value "$(awk "$closed_forms"'BEGIN { for (W = 0.75; W <= sqrt(0.8125); W += 1e-5) { ksurf(W, 0.25, 0.001); if (-ZI > m) m = -ZI }
  print m }')" 1.568 0 "the largest -Im kd in sivrak's band"
[ "$(awk '!/^#/ && $4 == 0.901388 && $3 > 1.568' "$tmp/s" | wc -l)" -eq 4 ] ||
  fail "sivrak: the last four imaginary-part rows are not at the upper edge"
read -r most < <(awk "$closed_forms"'BEGIN { for (W = 0.75; W < 0.9; W += 1e-6) { ksurf(W, 0.25, 0.001); if (ZR > m) m = ZR } print m }')
value "$most" 2.70 0 "the largest Re kd in sivrak's band"
awk "$closed_forms"'BEGIN { for (W = 0.8; W < sqrt(0.8125); W += 1e-4) {
  ksurf(W, 0.25, 0.001); d = -ZI - pi() / 2; if (d < -0.01 || d > 0.01) exit 1 } }' ||
  fail "the companion root's -Im kd strays from pi/2 above 0.8"
value "$(cell "$tmp/s" 200 1)" 2.71357 0 "sivrak's last real-part grid point"
value "$(cell "$tmp/s" 200 2)" 0.75 0 "sivrak's last real-part grid point, without a root"

# --- tarnel: the step of its damped real-part residual -----------------------
# The step lies where z1 changes sign with z2 < 1; for h = 0.25, a = 0.01 the
# residual (at kd = 0) falls there from 0.59 to 0.04.
table "$tmp/t" "$bin/tarnel" -a 0.01 -xmin 0.05 -xmax 0.35 -N 5
[ "$(awk '!/^#/ { print $1, $2 }' "$tmp/t" | sort -u)" = "0.05 0.554326" ] ||
  fail "tarnel -a 0.01 -xmin 0.05 -xmax 0.35 -N 5 is not five rows at the step: $(cat "$tmp/t")"
read -r above below z1a z1b z2 < <(awk "$closed_forms"'BEGIN {
  a = tarnel_re(0.554327, 0.25, 0.01, 1); za = Z1_
  b = tarnel_re(0.554325, 0.25, 0.01, 1); zb = Z1_
  print a, b, za, zb, Z2_ }')
value "$above" 0.59 0 "tarnel's residual just above the step"
value "$(awk "$closed_forms"'BEGIN { print tarnel_re(sqrt(0.3125), 0.25, 0.01, 1) }')" 0.40 0 \
  "tarnel's residual at the top of the band"
value "$(awk "$closed_forms"'BEGIN { print tarnel_re(0.5586, 0.25, 1e-3, 1) - tarnel_re(0.5585, 0.25, 1e-3, 1) }')" 0.17 0 \
  "the height of the step at a = 1e-3, at 0.5586"
value "$below" 0.04 0 "tarnel's residual just below the step"
awk -v a="$z1a" -v b="$z1b" -v z="$z2" 'BEGIN { exit !(a * b < 0 && z < 1) }' ||
  fail "at the step z1 does not change sign with z2 < 1 ($z1a, $z1b, $z2)"
# Above the step the scan ends at zeros of the residual that the damped
# relation does not have (its Re kd is below 0.045 there).
table "$tmp/t" "$bin/tarnel" -a 0.01 -xmin 0.4 -xmax 0.58 -N 5
awk "$closed_forms"'!/^#/ { kbvw($2, 0.25, 0.01, 1); if (!($2 > 0.554326 && $2 < 0.559017 && ZR < 0.045)) bad++ }
  END { exit bad > 0 }' "$tmp/t" || fail "tarnel -a 0.01 -xmin 0.4: rows not above the step: $(cat "$tmp/t")"
# Below 0.04 the scan finds no root and the point sits at the lower edge.
table "$tmp/t" "$bin/tarnel" -a 0.01 -xmin 0.01 -xmax 0.03 -N 5
[ "$(awk '!/^#/ { print $1, $2 }' "$tmp/t" | sort -u)" = "0.01 0.25" ] ||
  fail "tarnel -a 0.01 -xmin 0.01 -xmax 0.03 -N 5 is not five rows at the lower edge: $(cat "$tmp/t")"
# bvw_roots KD H A MODE: how many frequencies of the band (h, sqrt(h^2 + h))
# the damped relation of the volume wave gives Re kd = KD at, and the last.
bvw_roots() {
  awk -v x="$1" -v h="$2" -v a="$3" -v n="$4" "$closed_forms"'BEGIN {
    top = sqrt(h * h + h); m = 20000
    for (i = 1; i < m; i++) {
      W = h + (top - h) * i / m; kbvw(W, h, a, n); f = ZR - x
      if (i > 1 && f * g < 0) { c++; r = W }
      g = f
    }
    printf "%d %.4f\n", c, r }'
}
# The damped relation has a single root at kd = 0.5, at 0.509.
read -r nroots root < <(bvw_roots 0.5 0.25 0.01 1)
[ "$nroots" -eq 1 ] || fail "the damped relation has $nroots roots at kd = 0.5"
value "$root" 0.509 0 "the damped relation's root at kd = 0.5"
# The step moves up and shrinks with the damping: at 1e-3 kd below 0.17 are
# touched, at 1e-4 kd below 0.04, within 5e-5 of the top of the band.
table "$tmp/t" "$bin/tarnel" -a 1e-3 -xmax 1 -N 21
value "$(cell "$tmp/t" 1 1)" 0.15 0 "tarnel -a 1e-3: the first row"
awk "$closed_forms"'!/^#/ && ++n == 1 { kbvw($2, 0.25, 1e-3, 1); exit !($1 - ZR > 0.1 && $2 > 0.5586) }' "$tmp/t" ||
  fail "tarnel -a 1e-3: the first row is a root of the damped relation"
table "$tmp/t" "$bin/tarnel" -a 1e-4 -xmax 0.1 -N 11
value "$(cell "$tmp/t" 1 1)" 0.04 0 "tarnel -a 1e-4: the first row"
awk '!/^#/ && ++n == 1 { exit !(sqrt(0.3125) - $2 < 5e-5) }' "$tmp/t" ||
  fail "tarnel -a 1e-4: the first row is not within 5e-5 of the top"
table "$tmp/t" "$bin/tarnel" -a 1e-5 -xmax 0.1 -N 11
report=$(rows "$tmp/t" 1 bvw 0.25 1e-5 1 -2e-6 2e-6 0.55897 0.559017 1)
[ -z "$report" ] || fail "tarnel -a 1e-5 -xmax 0.1 -N 11: $report"

# tarnel's imaginary-part branch does not vanish with the damping.
table "$tmp/t" "$bin/tarnel" -a 1e-6 -N 13 -xmax 12
value "$(cell "$tmp/t" 6 3)" 5.17 0 "tarnel -a 1e-6: kd of the sixth imaginary-part row"
value "$(cell "$tmp/t" 6 4)" 0.4196 0 "tarnel -a 1e-6: frequency of the sixth imaginary-part row"
read -r decay < <(awk "$closed_forms"'BEGIN { kbvw(0.4196, 0.25, 1e-6, 1); printf "%.2g\n", ZI < 0 ? -ZI : ZI }')
value "$decay" 9.4e-6 0 "the decay of the damped relation at 0.4196"

# Empty band and undamped runs.
[ "$("$bin/tarnel" -Oh 0 -N 4 | awk '!/^#/ && $1 $2 $3 $4 == "0000"' | wc -l)" -eq 4 ] ||
  fail "tarnel -Oh 0 does not print zeros"
[ "$("$bin/tarnel" -N 4 | awk '!/^#/ && $3 $4 == "00"' | wc -l)" -eq 4 ] ||
  fail "undamped tarnel has an imaginary-part branch"
# The lower edge of tarnel's band, |cos^2 + sin^2/mu| at its first minimum
# below the top: sqrt(h^2 + h cos^2) without damping, lower with it
# (h = 1, phi = 45).
read -r lossless damped < <(awk "$closed_forms"'
  function F(o, a, h, c2,   Hi, Dr, Di, D2, mr, mi, x, y, d) {
    Hi = a * o; Dr = h * h - Hi * Hi - o * o; Di = 2 * h * Hi; D2 = Dr * Dr + Di * Di
    mr = 1 + (h * Dr + Hi * Di) / D2; mi = (Hi * Dr - h * Di) / D2
    d = mr * mr + mi * mi; x = c2 + (1 - c2) * mr / d; y = -(1 - c2) * mi / d
    return sqrt(x * x + y * y)
  }
  function edge(a,   o, top, f, g, m) {
    top = sqrt(2); m = 100000; g = F(top, a, 1, 0.5)
    for (o = top; o > 1; o -= (top - 1) / m) { f = F(o, a, 1, 0.5); if (f > g) return o; g = f }
  }
  BEGIN { print edge(0), edge(0.1) }')
value "$lossless" "$(awk 'BEGIN { print sqrt(1.5) }')" 1e-5 "the lossless lower edge at h = 1, phi = 45"
awk -v a="$lossless" -v b="$damped" 'BEGIN { exit !(b < a - 0.001) }' || fail "damping does not lower the edge ($damped)"
value "$(awk 'BEGIN { printf "%.3f", sqrt(0.3125) }')" 0.559 0 "the top of tarnel's default band"
value "$(awk 'BEGIN { printf "%.3f", sqrt(0.8125) }')" 0.901 0 "the top of sivrak's default band"

# sivrak's refused points: a thousand "?" lines per grid point.
(cd "$tmp" && "$bin/sivrak" -Oh 0 -phi 90 -N 3 -o none.txt) >"$tmp/q"
[ "$(grep -cx '?' "$tmp/q")" -eq 3000 ] || fail "sivrak -Oh 0 -phi 90 -N 3 did not write 3000 ? lines"

# dobrane: kd = 1 is 1000 rad/cm and Omega = 1 is 4.9 GHz for d = 10 um,
# 4 pi M = 1750 G, g = 2; the programs' 1.4 MHz/Oe is 0.027 % above CODATA's.
printf '#N = 1; a = 0; phi = 0; Oh = 0.25\n1 1 1 1\n' >"$tmp/one.txt"
"$bin/dobrane" "$tmp/one.txt" "$tmp/one-cgs.txt" -d 1e-3 -M 1750 -g 2
[ "$(cat "$tmp/one-cgs.txt")" = "1000 4.9e+09 1000 4.9e+09" ] || fail "dobrane: $(cat "$tmp/one-cgs.txt")"
value "$(awk 'BEGIN { printf "%.3f", (1.4 / 1.39962449361 - 1) * 100 }')" 0.027 0 "1.4 MHz/Oe over CODATA's"

# --- The README's worked example ---------------------------------------------
# Each number the README quotes about the tables and pictures, from the same
# commands.
cd "$tmp" || exit 1
"$bin/quessel" -a 0.001 -N 200 -o quessel.txt
"$bin/tarnel" -a 0.01 -xmax 10 -N 200 -o tarnel.txt
"$bin/dobrane" quessel.txt quessel-film.txt -d 1e-3 -M 1750 -g 2
"$bin/dobrane" tarnel.txt tarnel-film.txt -d 1e-3 -M 1750 -g 2
[ "$(head -n 1 quessel.txt)" = "#N = 200; a = 0.001; phi = 0; Oh = 0.25" ] || fail "README: quessel.txt header"
[ "$(grep -vc '^#' quessel.txt)" -eq 200 ] || fail "README: quessel.txt does not have 200 rows"
value "$(awk 'BEGIN { printf "%.3f", 2 * 1.4 * 1750 / 1000 }')" 4.9 0 "README: f_M in GHz"
value "$(cell quessel.txt 1 2)" 0.559 0 "README: quessel's real part at kd = 0"
value "$(cell quessel.txt 200 1)" 2.698 0 "README: quessel's last real-part kd"
value "$(cell quessel.txt 200 2)" 0.7499 0 "README: quessel's last real-part frequency"
read -r most at < <(awk "$closed_forms"'BEGIN {
  for (W = 0.74; W < 0.76; W += 1e-7) { ksurf(W, 0.25, 0.001); if (ZR > m) { m = ZR; w = W } }
  printf "%.2f %.2f\n", m, w }')
value "$most" 2.70 0 "README: the largest Re kd at a = 0.001"
value "$at" 0.75 0 "README: the frequency of the largest Re kd"
value "$(cell quessel.txt 1 3)" 0.030 0 "README: quessel's first decay rate"
value "$(cell quessel.txt 1 4)" 0.7377 0 "README: quessel's first decay-rate frequency"
value "$(cell quessel.txt 199 3)" 0.660 0 "README: quessel's last decay rate with a root"
value "$(cell quessel.txt 199 4)" 0.7498 0 "README: its frequency"
value "$(cell quessel.txt 200 3)" 0.663 0 "README: the row without a root"
value "$(cell quessel.txt 200 4)" 0.750191 0 "README: the row without a root, one coarse step above 0.75"
awk '!/^#/ && NR > 2 && $3 > p3 && $4 <= p4 { bad++ } { p3 = $3; p4 = $4 } END { exit bad > 0 }' quessel.txt ||
  fail "README: the decay rate does not grow with the frequency"
# film.png, in GHz and rad/cm.
value "$(cell quessel-film.txt 1 2)" 2.74e9 0 "README: the surface wave at k = 0"
value "$(cell quessel-film.txt 200 1)" 2698 0 "README: the surface wave's last k"
value "$(cell quessel-film.txt 200 2)" 3.67e9 0 "README: the surface wave's last frequency"
value "$(cell quessel-film.txt 1 3)" 30 0 "README: the first decay rate in rad/cm"
value "$(cell quessel-film.txt 1 4)" 3.61e9 0 "README: at 3.61 GHz"
value "$(cell quessel-film.txt 199 3)" 660 0 "README: the last decay rate with a root in rad/cm"
value "$(cell quessel-film.txt 199 4)" 3.67e9 0 "README: at 3.67 GHz"
value "$(cell tarnel-film.txt 1 1)" 402 0 "README: the volume wave's first k"
value "$(cell tarnel-film.txt 1 2)" 2.74e9 0 "README: the volume wave's first frequency"
value "$(cell tarnel-film.txt 4 1)" 546 0 "README: the last row above the step"
value "$(cell tarnel-film.txt 4 2)" 2.72e9 0 "README: its frequency"
value "$(cell tarnel-film.txt 5 1)" 594 0 "README: the first row below the step"
value "$(cell tarnel-film.txt 5 2)" 2.46e9 0 "README: its frequency"
value "$(cell tarnel-film.txt 200 1)" 9950 0 "README: the volume wave's last k"
value "$(cell tarnel-film.txt 200 2)" 1.37e9 0 "README: the volume wave's last frequency"
value "$(cell tarnel-film.txt 1 3)" 754 0 "README: the volume wave's first imaginary-part k"
value "$(cell tarnel-film.txt 1 4)" 2.74e9 0 "README: its frequency"
value "$(cell tarnel-film.txt 200 4)" 1.63e9 0 "README: the volume wave's last imaginary-part frequency"
value "$(awk 'BEGIN { printf "%.3f", 0.554326 * 4.9 }')" 2.716 0 "README: the step in GHz"
value "$(awk 'BEGIN { printf "%.2f", 0.509 * 4.9 }')" 2.49 0 "README: the damped root at kd = 0.5 in GHz"
# The first four rows are not roots of the damped relation; the rest are,
# within the 0.011 by which tarnel's real part exceeds it at this damping.
awk "$closed_forms"'!/^#/ { n++; kbvw($2, 0.25, 0.01, 1); d = $1 - ZR
  if (n <= 4 && d < 0.3) bad++; if (n > 4 && (d < 0 || d > 0.011)) bad++ } END { exit bad > 0 }' tarnel.txt ||
  fail "README: the rows of tarnel.txt above the step"

# --- tarnel: the step of mode 2 ----------------------------------------------
# The page's second example, h = 4/7 at alpha = 0.01: its first 8 rows are no
# roots of the damped relation, the others lie above it by up to 0.017.
h2=0.5714286
table "$tmp/t" "$bin/tarnel" -a 0.01 -Oh $h2 -mode 2 -xmax 10 -N 200
awk -v h=$h2 "$closed_forms"'!/^#/ { n++; kbvw($2, h, 0.01, 2); d = $1 - ZR
  if (n <= 8 && d < 0.3) bad++; if (n > 8 && (d < 0 || d > 0.0175)) bad++ } END { exit bad > 0 }' "$tmp/t" ||
  fail "tarnel mode 2: the rows of the page's example against the damped relation"
value "$(cell "$tmp/t" 1 1)" 0.854 0 "tarnel mode 2: the example's first row"
value "$(cell "$tmp/t" 1 2)" 0.9469 0 "tarnel mode 2: its frequency"
value "$(cell "$tmp/t" 8 1)" 1.174 0 "tarnel mode 2: the example's eighth row"
value "$(cell "$tmp/t" 8 2)" 0.9408 0 "tarnel mode 2: its frequency"
value "$(awk -v h=$h2 'BEGIN { print sqrt(h * h + h) }')" 0.9476 0 "the top of the band at h = 4/7"
# One kd at a time (a range narrower than a grid step, so that nothing is
# narrowed away): what the scan finds on each side of the page's bounds.
# edge: no root, the lower edge; jump: the step itself; above: a zero of the
# residual between the step and the top; root: a root of the damped relation.
kind_at() {
  "$bin/tarnel" -a 0.01 -Oh $h2 -mode 2 -xmin "$1" -xmax "$(awk -v x="$1" 'BEGIN { print x + 0.001 }')" -N 3 |
    awk -v h=$h2 "$closed_forms"'!/^#/ && ++n == 1 { kbvw($2, h, 0.01, 2)
      if ($2 < 0.6) print "edge"; else if ($2 == 0.940752) print "jump"
      else if ($1 - ZR < 0.0175) print "root"; else if ($2 > 0.9408 && $2 < sqrt(h * h + h)) print "above"
      else print "?" }'
}
for xk in "0.615 edge" "0.625 jump" "0.815 jump" "0.825 above" "1.174 above" "1.176 root"; do
  read -r x k <<<"$xk"
  [ "$(kind_at "$x")" = "$k" ] || fail "tarnel mode 2 at kd = $x: $(kind_at "$x"), not $k"
done
value 0.940752 0.9408 0 "tarnel mode 2: the step"
read -r above below z1a z1b z2 < <(awk -v h=$h2 "$closed_forms"'BEGIN {
  a = tarnel_re(0.940753, h, 0.01, 2); za = Z1_
  b = tarnel_re(0.940751, h, 0.01, 2); zb = Z1_
  print a, b, za, zb, Z2_ }')
awk -v a="$z1a" -v b="$z1b" -v z="$z2" -v u="$above" -v l="$below" 'BEGIN { d = u - l
  exit !(a * b < 0 && z < 1 && (d > 0.3 || d < -0.3)) }' ||
  fail "tarnel mode 2: no step of the residual at 0.940752 ($below to $above, z1 $z1b to $z1a, z2 $z2)"
read -r nroots root < <(bvw_roots 1 $h2 0.01 2)
[ "$nroots" -eq 1 ] || fail "the damped relation of mode 2 has $nroots roots at kd = 1"
value "$root" 0.927 0 "the damped relation's root of mode 2 at kd = 1"
# Smaller damping: where the rows stop being roots, half-way between the last
# that is none and the first that is one, and how close to the top they sit.
for aq in "1e-3 0.32" "1e-4 0.10"; do
  read -r a q <<<"$aq"
  table "$tmp/t" "$bin/tarnel" -a "$a" -Oh $h2 -mode 2 -xmin 0.01 -xmax 2 -N 200
  read -r bound gap < <(awk -v h=$h2 -v a="$a" "$closed_forms"'!/^#/ { kbvw($2, h, a, 2)
      if ($1 - ZR > 0.01) { last = $1; g = sqrt(h * h + h) - $2; if (g > gap) gap = g }
      else if (first == "") first = $1 }
    END { print (last + first) / 2, gap }' "$tmp/t")
  value "$bound" "$q" 0 "tarnel mode 2 at alpha = $a: kd touched by the step"
  awk -v g="$gap" 'BEGIN { exit !(g < 5e-5) }' || [ "$a" != 1e-4 ] ||
    fail "tarnel mode 2 at alpha = 1e-4: rows $gap below the top"
done

# dobrane with d = 0: 0/0 where kd was 0, which printf writes as -nan.
printf '#N = 1; a = 0; phi = 0; Oh = 0.25\n1 1 0 1\n' >"$tmp/one.txt"
"$bin/dobrane" "$tmp/one.txt" "$tmp/one-cgs.txt" -d 0
[ "$(cat "$tmp/one-cgs.txt")" = "inf 1.85939e+10 -nan 1.85939e+10" ] || fail "dobrane -d 0: $(cat "$tmp/one-cgs.txt")"

# The README's sweep: the legend names each angle as sweep labels it, the
# title holds the parameters the runs share.
. "$src/tests/support/checks.sh"
for p in 0 30; do "$bin/quessel" -a 0.001 -N 200 -phi $p -o "$tmp/sweep-phi$p.txt"; done
"$src/tools/plot-dispersion" --label "phi = 0" "$tmp/sweep-phi0.txt" --label "phi = 30" "$tmp/sweep-phi30.txt" "$tmp/sweep.svg"
for text in "φ = 30°" "N = 200,  α = 0.001,  ΩH = 0.25"; do
  svg_texts "$tmp/sweep.svg" | grep -qxF "$text" || fail "README: the sweep's picture does not say $text"
done
# The README's Python example, quessel -a 0.01 -N 5: its imaginary-part rows
# repeat one point one coarse step, a thousandth of the band, above its top,
# where no decay rate of the band reaches their kd.
table "$tmp/q" "$bin/quessel" -a 0.01 -N 5
[ "$(awk '!/^#/ { print $3, $4 }' "$tmp/q" | sort -u)" = "1.5 0.750191" ] ||
  fail "quessel -a 0.01 -N 5: the imaginary-part rows are not all 1.5 0.750191: $(cat "$tmp/q")"
value "$(awk 'BEGIN { printf "%.7f", (0.75 - sqrt(0.3125)) / 1000 }')" 0.000191 0 "quessel's coarse step at h = 0.25"
read -r most < <(awk "$closed_forms"'BEGIN { for (W = sqrt(0.3125); W <= 0.75; W += 1e-6) { ksurf(W, 0.25, 0.01); if (-ZI > m) m = -ZI }
  print m }')
awk -v m="$most" 'BEGIN { exit !(m < 0.79 && m > 0.78) }' || fail "the largest -Im kd below 0.75 at a = 0.01 is $most"
# The README's msw-film picture: 94 rows of the surface wave from 2.74 to
# 3.67 GHz, the default 200 of the volume wave from k = 0 to 1 rad/um.
"$bin/msw-film" surface --field 437.5Oe --Ms 1750G --thickness 10um --alpha 1e-4 \
  --fmin 2.74GHz --fmax 3.67GHz -N 94 -o "$tmp/surface.txt" || fail "README: msw-film surface"
"$bin/msw-film" volume --field 437.5Oe --Ms 1750G --thickness 10um --alpha 1e-4 --kmax 1rad/um -o "$tmp/volume.txt" ||
  fail "README: msw-film volume"
[ "$(awk 'NR > 2' "$tmp/surface.txt" | wc -l)" -eq 94 ] || fail "README: surface.txt does not have 94 rows"
[ "$(awk 'NR > 2' "$tmp/volume.txt" | wc -l)" -eq 200 ] || fail "README: volume.txt does not have 200 rows"
[ "$(awk 'NR == 3 { print $2 } END { print $2 }' "$tmp/volume.txt" | tr '\n' ' ')" = "0 1 " ] ||
  fail "README: volume.txt does not run from k = 0 to 1 rad/um"
value "$(awk 'NR == 3 { print $4 }' "$tmp/surface.txt")" 137.4 0 "README: the surface wave's vg at 2.74 GHz"
value "$(awk 'END { print $4 }' "$tmp/surface.txt")" 0.509 0 "README: the surface wave's vg at 3.67 GHz"
[ "$(awk 'NR == 3 { print $1 } END { print $1 }' "$tmp/surface.txt" | tr '\n' ' ')" = "2.74 3.67 " ] ||
  fail "README: surface.txt does not run from 2.74 to 3.67 GHz"
# The YIG tutorial's table of five frequencies, cell by cell as it rounds
# them (wavelength in mm or um, decay length in mm), its lifetime against the
# closed form 2/(alpha*omega_M*(2h + 1)), and the wave number that damping
# caps at alpha = 0.01.
"$bin/msw-film" surface --field 437.5Oe --Ms 1750G --thickness 10um --alpha 1e-4 --fmin 2.8GHz --fmax 3.6GHz -N 5 \
  -o "$tmp/five.txt" || fail "the tutorial's msw-film surface -N 5"
while read -r row lambda vg decay tau; do
  value "$(awk -v r=$((row + 2)) 'NR == r { v = $3; print (v >= 1000 ? v / 1000 : v) }' "$tmp/five.txt")" "$lambda" 0 "tutorial: wavelength of row $row"
  value "$(awk -v r=$((row + 2)) 'NR == r { print $4 }' "$tmp/five.txt")" "$vg" 0 "tutorial: vg of row $row"
  value "$(awk -v r=$((row + 2)) 'NR == r { print $5 / 1000 }' "$tmp/five.txt")" "$decay" 0 "tutorial: decay length of row $row"
  value "$(awk -v r=$((row + 2)) 'NR == r { print $6 }' "$tmp/five.txt")" "$tau" 0 "tutorial: lifetime of row $row"
done <<'ROWS'
1 2.148 127.0 55.00 433.2
2 436.5 94.21 40.81 433.2
3 205.9 63.98 27.71 433.2
4 111.2 35.82 15.52 433.2
5 52.12 9.397 4.071 433.2
ROWS
fM=$(awk 'BEGIN { printf "%.12g", 2 * 1.39962449361e6 * 1750 }')
value "$(awk -v fM="$fM" 'BEGIN { printf "%.6f", 2 / (1e-4 * 2 * atan2(0, -1) * fM * 1.5) * 1e9 }')" 433.19 0 \
  "tutorial: the surface wave's lifetime 2/(alpha*omega_M*(2h + 1))"
"$bin/msw-film" surface --field 437.5Oe --Ms 1750G --thickness 10um --alpha 0.01 -o "$tmp/capped.txt" ||
  fail "the tutorial's msw-film surface at alpha = 0.01"
value "$(awk 'END { print $2 }' "$tmp/capped.txt")" 0.155 0.0015 "tutorial: the largest k at alpha = 0.01 (one grid step)"
# Its picture: the ends of both curves, and the long-wave limits in closed
# form, omega_M*d/(4*sqrt(h(h + 1))) and h times it for the volume wave.
limit=$(awk -v fM="$fM" 'BEGIN { printf "%.6f", 2 * atan2(0, -1) * fM * 1e-5 / (4 * sqrt(0.25 * 1.25)) / 1e3 }')
value "$limit" 137.65 0 "tutorial: the surface wave's long-wave limit"
value "$(awk -v l="$limit" 'BEGIN { print -0.25 * l }')" -34.41 0 "tutorial: the volume wave's limit"
value "$(awk 'NR == 3 { print $4 }' "$tmp/volume.txt")" -34.41 0 "tutorial: the volume wave's vg at k = 0"
value "$(awk 'END { print $4 }' "$tmp/volume.txt")" -1.396 0 "tutorial: the volume wave's vg at 1 rad/um"
value "$(awk 'NR == 3 { print $1 }' "$tmp/volume.txt")" 2.7384 0 "tutorial: the volume wave's top of the band"
value "$(awk 'END { print $1 }' "$tmp/volume.txt")" 1.374 0 "tutorial: the volume wave at 1 rad/um"
value "$(awk 'NR == 3 { print $5 / 1000 }' "$tmp/volume.txt")" 14.91 0 "tutorial: the volume wave's decay length at k = 0"
value "$(awk 'END { print $5 / 1000 }' "$tmp/volume.txt")" 1.607 0 "tutorial: the volume wave's decay length at 1 rad/um"
value "$(awk 'NR == 3 { print $5 / 1000 }' "$tmp/surface.txt")" 59.51 0 "tutorial: the surface wave's decay length at 2.74 GHz"
value "$(awk 'END { print $5 / 1000 }' "$tmp/surface.txt")" 0.219 0 "tutorial: the surface wave's decay length at 3.67 GHz"
# The material the README names is the film typed out.
"$bin/msw-film" surface --material yig --field 437.5Oe --thickness 10um --fmin 2.74GHz --fmax 3.67GHz -N 94 |
  cmp -s - "$tmp/surface.txt" || fail "README: msw-film --material yig is not 4piMs = 1750 G, alpha = 1e-4"

# --- The same numbers as the documents quote them ---------------------------
# A page as plain text (ASCII, one line), and the README with its lines joined,
# so that each number checked above can be found where it is written.
doc_text() {
  case $1 in
    *.1) groff -man -Tascii -P-cbou -rLL=400n -rHY=0 "$src/$1" 2>/dev/null ;;
    *) cat "$src/$1" ;;
  esac | tr -s ' \n' ' '
}
while IFS='|' read -r doc phrase; do
  doc=${doc%"${doc##*[! ]}"}
  phrase=${phrase#"${phrase%%[! ]*}"}
  doc_text "$doc" | grep -qF -- "$phrase" || fail "$doc does not say \"$phrase\""
done <<'EOF'
man/man1/tarnel.1  | up to 0.011 at alpha = 0.01 and up to 2e-4 at alpha = 1e-3 (h = 0.25)
man/man1/tarnel.1  | puts it at kd = 5.17 at Omega = 0.4196, where the decay of the wave, |Im kd| of the damped relation, is 9.4e-6
man/man1/tarnel.1  | prints five rows of kd 0.01 at Omega = 0.25
man/man1/tarnel.1  | 0.04 just below Omega ~= 0.5543 and 0.59 just above, falling to 0.40 at the top of the band
man/man1/tarnel.1  | at kd = 0.5 it lies at Omega ~= 0.509
man/man1/tarnel.1  | prints five rows of kd 0.05 at Omega = 0.554326
man/man1/tarnel.1  | at alpha = 1e-3 it lies at Omega ~= 0.5586 and touches only kd below about 0.17
man/man1/tarnel.1  | only kd below about 0.04, whose points end within 5e-5 of the top of the band
man/man1/tarnel.1  | at alpha = 0.01 it lies at Omega ~= 0.9408: the scan finds no root below kd ~= 0.62, stops at the jump itself up to kd ~= 0.82 and at a zero of the residual between the jump and the top (Omega from 0.9408 to 0.9476) up to kd ~= 1.175
man/man1/tarnel.1  | The damped relation's root at kd = 1 lies at Omega ~= 0.927
man/man1/tarnel.1  | The example's first 8 rows, kd 0.854 to 1.174 at Omega 0.9469 down to 0.9408, are such points; the rest lie above the damped relation's Re kd by up to 0.017
man/man1/tarnel.1  | At alpha = 1e-3 the step touches kd below about 0.32, and at alpha = 1e-4 kd below about 0.10, again within 5e-5 of the top
man/man1/dobrane.1 | into -nan where they held 0
man/man1/sivrak.1  | Omega = 0.808993 gives kd = 0.5 - 1.5708i
man/man1/sivrak.1  | by a factor e^(pi/2) ~= 4.8
man/man1/sivrak.1  | it rises from 0.81 just above 0.75 and lies within 0.01 of pi/2 from Omega = 0.8 up
man/man1/sivrak.1  | Re kd reaches at most 2.70, and the last row of sivrak -a 0.001 -N 200 holds kd = 2.71357 at Omega = 0.75
man/man1/sivrak.1  | the last four rows sit at Omega = 0.901388, the upper edge, with kd above the largest -Im kd in the band, 1.568
man/man1/sivrak.1  | writes 3000 such lines
man/man1/quessel.1 | passes Omega = 0.961792 at kd = 0.1 and 1.010350 at kd = 3
man/man1/quessel.1 | 0.75, 0.733, 0.686, 0.619 and 0.5625 at 0, 15, 30, 45 and 60 degrees
man/man1/quessel.1 | from about 63.4 to 90 degrees
man/man1/quessel.1 | from h ~= 125 up it is narrower than one unit in the sixth printed digit: at h = 1024 every frequency of the table prints as 1024.5
man/man1/quessel.1 | from 0.030 at Omega = 0.7377 to 0.660 at Omega = 0.7498
man/man1/quessel.1 | alpha = 0.001 it is 2.70, and the narrowing ends the table at the last point below it (kd = 2.698 at Omega = 0.7499)
man/man1/quessel.1 | holds kd = 0.663 at Omega = 0.750191
man/man1/dobrane.1 | 1.399624 MHz/Oe, so the frequencies come out 0.027% high
man/man1/dobrane.1 | kd = 1 becomes k = 1000 rad/cm and Omega = 1 becomes f = 4.9 GHz
README.md          | The surface wave's group velocity falls from 137.4 km/s at the foot of its band, 2.74 GHz, to 0.509 km/s at 3.67 GHz
doc/tutorials/yig-film.md | | 2.8 | 2.148 mm | 127.0 | 55.00 mm | 433.2 |
doc/tutorials/yig-film.md | | 3.6 | 52.12 µm | 9.397 | 4.071 mm | 433.2 |
doc/tutorials/yig-film.md | while its lifetime stays at 2/(α·ω_M·(2h + 1)) = 433.19 ns
doc/tutorials/yig-film.md | reaches k = 0.155 rad/µm (kd = 1.55) and no further
doc/tutorials/yig-film.md | falls from 137.4 km/s at 2.74 GHz, next to its long-wave limit ω_M·d/(4·√(h(h + 1))) = 137.65 km/s at the foot of the band, to 0.509 km/s at 3.67 GHz
doc/tutorials/yig-film.md | down to 1.374 GHz at k = 1 rad/µm, with a negative group velocity, −34.41 km/s at k = 0
doc/tutorials/yig-film.md | and −1.396 km/s at 1 rad/µm; its decay length falls from 14.91 mm to 1.607 mm. The surface wave's decay length falls from 59.51 mm to 0.219 mm at 3.67 GHz
doc/tutorials/notebook.md | The imaginary-part rows `1.5 0.750191` are points without a root: up to h + ½ = 0.75 the decay rate −Im kd of the damped relation stays below 0.79
doc/tutorials/notebook.md | one coarse step (0.000191) above the top of the band
doc/tutorials/yig-film.md | the surface wave at 94 frequencies from 2.74 to 3.67 GHz and the volume wave over wave number, on the default 200 points from k = 0, here up to 1 rad/µm
doc/tutorials/yig-film.md | named in the legend by its angle (φ = 30°), with the parameters the runs share (N = 200, α = 0.001, Ω_H = 0.25) as the title
doc/tutorials/yig-film.md | f_M = 2 · 1.4 MHz/Oe · 1750 G = 4.9 GHz
doc/tutorials/yig-film.md | climbs from Ω = 0.559 (√(h² + h)) at kd = 0 to 0.7499, just under h + ½, at kd = 2.698
doc/tutorials/yig-film.md | reaches at most 2.70 (at Ω ≈ 0.75)
doc/tutorials/yig-film.md | from 0.030 at Ω = 0.7377 to 0.660 at Ω = 0.7498
doc/tutorials/yig-film.md | (0.663 at Ω = 0.750191)
doc/tutorials/yig-film.md | from 2.74 GHz at k = 0 to 3.67 GHz at 2698 rad/cm
doc/tutorials/yig-film.md | from 30 rad/cm at 3.61 GHz to 660 rad/cm at 3.67 GHz
doc/tutorials/yig-film.md | from 2.74 GHz at 402 rad/cm to 1.37 GHz at 9950 rad/cm, with a drop from 2.72 to 2.46 GHz between 546 and 594 rad/cm
doc/tutorials/yig-film.md | here at Ω = 0.5543 (2.716 GHz)
doc/tutorials/yig-film.md | at kd = 0.5 it lies at Ω ≈ 0.509, 2.49 GHz
doc/tutorials/yig-film.md | At damping 1e-3 only kd below about 0.17 are touched
doc/tutorials/yig-film.md | whose points end within 5e-5 of the top of the band
doc/tutorials/yig-film.md | from 2.74 GHz at 754 rad/cm to 1.63 GHz at 9950 rad/cm
doc/tutorials/yig-film.md | falling from 0.75 at 0° to 0.733, 0.686, 0.619 and 0.5625 at 15°, 30°, 45° and 60°
EOF
# Statements that were wrong and must not come back: the workaround for the
# band edge at phi = 0, mended since; a second root of the damped relation
# near the top of tarnel's band; a decay in tarnel's and sivrak's column 3.
for doc in man/man1/tarnel.1 man/man1/sivrak.1 man/man1/quessel.1 man/man1/dobrane.1 README.md $(cd "$src" && ls doc/*.md doc/tutorials/*.md); do
  for phrase in "-phi 0.001" "second real-part root" "which measures the decay" "the default grid, 200 points"; do
    doc_text "$doc" | grep -qF -- "$phrase" && fail "$doc still says \"$phrase\""
  done
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
echo "pages: all checks passed"
