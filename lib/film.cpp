// A film's spin waves in physical units along the damped dispersion curve,
// in numbers; msw-film's words for them are film_text.cpp's.
#include "msw/film.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "msw/error.h"
#include "msw/trace.h"
#include "constants.h"
#include "film_admitted.h"
#include "ten_digits.h"
#include "unit_table.h"
#include "wave_frequency.h"
#include "wave_kappa.h"

namespace msw {

namespace {

using detail::pi;
// f_M = g·muB_h·4·pi·Ms, with 4·pi·Ms in G.
const double muB_h = detail::muB_h_per_Oe;
// The forward wave's kd grows without bound towards the top of its band;
// at kd = 10 it is within 4 % of it.
const double forward_KDmax = 10;
// The curve is sampled on detail::coarse_cells cells over the band, as the
// tracers' first step; each grid point is then bracketed to the spacing of doubles.
// Lossless, the volume waves' kappa has a pole at the far edge: its last
// sample sits this fraction of the band inside.
const double pole_offset = 1e-12;
// A grid point's root bracket in W ends at this width, or at this fraction of
// W when W is small; a root's own tolerance, not the band-edge scans' one,
// whose value it only shares.
const double root_width = 1e-12, root_fraction = 1e-13;
// Grid points between two calls of the progress hook.
const int64_t chunk = 1024;

using detail::g10, detail::in_unit, detail::finite, detail::wave_name;
namespace units = detail::units;

// The wave of a run on its band, from the long-wave edge s0 (where kappa
// is smallest: the foot of the surface band, the top of the volume band)
// towards the far edge s1.
struct branch {
    wave w;
    double h, a, phi;
    int64_t mode;
    double s0, s1;

    // Lossless, the surface-wave terms lose every digit of R = |w|² as mu
    // goes to 0 at the foot of the band, and refuse the last 1e-9 or so of
    // it; kappa is analytic there and is continued from inside the band.
    kappa_slope at(double W) const {
        kappa_slope ks = detail::wave_kappa(w, W, h, a, phi, mode, true);
        const double gap = 1e-6 * (s1 - s0);
        // (At the forward wave's foot kappa is 0 but its slope 0/0.)
        if (!(std::isnan(ks.kappa.real()) || std::isnan(ks.dkappa_dW.real())) || !(std::fabs(W - s0) <= std::fabs(gap)))
            return ks;
        const double W1 = s0 + gap, W2 = s0 + 2 * gap, x = (W - W1) / gap;
        kappa_slope k1 = detail::wave_kappa(w, W1, h, a, phi, mode, true);
        kappa_slope k2 = detail::wave_kappa(w, W2, h, a, phi, mode, true);
        return {k1.kappa + x * (k2.kappa - k1.kappa), k1.dkappa_dW + x * (k2.dkappa_dW - k1.dkappa_dW)};
    }
    double re(double W) const {
        double r = detail::wave_kappa(w, W, h, a, phi, mode, false).kappa.real();
        return std::isnan(r) ? at(W).kappa.real() : r;
    }
    // Re kappa rising towards s1: where the wave is on its curve, and vg has the wave's sign.
    bool rising(const kappa_slope& ks) const { return (s1 > s0 ? ks.dkappa_dW.real() : -ks.dkappa_dW.real()) > 0; }
};

// A frequency on the band, with Re kappa there.
struct sample {
    double W, re;
};

// The wave's dispersion curve sampled from s0 to s1, and the running
// maximum of Re kappa along it. Damping caps Re kappa: it rises to a peak
// near s1 and turns back; the peak is refined, so that wave numbers just
// under it are bracketed too.
struct curve {
    std::vector<sample> s;
    std::vector<double> P;
};

curve trace_curve(const branch& b) {
    const int cells = detail::coarse_cells;
    const double dO = (b.s1 - b.s0) / cells;
    curve c;
    for (int j = 0; j <= cells; ++j) {
        double W = j == cells ? b.s1 : b.s0 + j * dO;
        double re = b.re(W);
        // Lossless, the volume waves' kappa has a pole at s1: move just inside.
        if (j == cells && std::isnan(re)) re = b.re(W = W - pole_offset * (b.s1 - b.s0));
        if (!std::isnan(re)) c.s.push_back({W, re});  // a refused point: its neighbours bracket
    }
    // The first peak lies next to the first sample that falls, on the side
    // the slope there gives; or in the last cell, when Re kappa falls at s1.
    const size_t n = c.s.size();
    size_t j = 1, cell = 0;  // the peak between samples cell - 1 and cell
    while (j < n && !(c.s[j].re < c.s[j - 1].re)) ++j;
    if (j < n)
        cell = b.rising(b.at(c.s[j - 1].W)) ? j : j - 1;
    else if (n >= 2 && !b.rising(b.at(c.s[n - 1].W)))
        cell = n - 1;
    if (cell >= 1) {
        double lo = c.s[cell - 1].W, hi = c.s[cell].W;
        for (;;) {
            double mid = lo + (hi - lo) / 2;
            if (mid == lo || mid == hi) break;
            (b.rising(b.at(mid)) ? lo : hi) = mid;
        }
        c.s.insert(c.s.begin() + cell, {lo, b.re(lo)});
    }
    double m = -INFINITY;
    for (const sample& p : c.s) c.P.push_back(m = std::max(m, p.re));
    return c;
}

// The frequency at which Re kappa is kd, the first crossing from s0, or NaN
// when there is none.
double root(const curve& c, const branch& b, double kd) {
    auto g = [&](double W) { return b.re(W) - kd; };
    size_t i = std::lower_bound(c.P.begin(), c.P.end(), kd) - c.P.begin();
    if (i == c.P.size()) return NAN;
    // width: how far the root may be from W, at least the bracket's stopping
    // width (the last bracket may close to a double's spacing, where g is
    // its rounding).
    double W = c.s[i].W, width = 0;
    if (i > 0) {
        // The Illinois method: regula falsi that halves the value kept at
        // an end twice in a row, so that both ends close in. g(lo) < 0 <= g(hi).
        double lo = c.s[i - 1].W, hi = W, glo = c.s[i - 1].re - kd, ghi = c.s[i].re - kd;
        double flo = glo, fhi = ghi;  // g at the ends, not halved
        int side = 0;
        const double tol = std::min(root_width, root_fraction * std::fabs(W));
        for (int it = 0; it < 200 && std::fabs(hi - lo) > tol && ghi != 0; ++it) {
            double x = (lo * ghi - hi * glo) / (ghi - glo);
            if (!(std::min(lo, hi) < x && x < std::max(lo, hi))) x = lo + (hi - lo) / 2;
            double v = g(x);
            if (v < 0) {
                lo = x, glo = flo = v;
                if (side < 0) ghi /= 2;
                side = -1;
            } else if (v >= 0) {
                hi = x, ghi = fhi = v;
                if (side > 0) glo /= 2;
                side = 1;
            } else {
                return NAN;
            }
        }
        // The root on the chord of the last bracket, where g is as straight
        // as its rounding: where the curve is steep, the bracket's middle
        // would move the columns taken at W, vg and the decay length, by
        // 1e-9 from one rounding of g to another. At kd = 0 the root is the
        // band's edge, where kappa's slope loses its digits (lossless, 0/0):
        // there the bracket's middle, off the edge.
        const double chord = lo + (hi - lo) * (-flo / (fhi - flo));
        W = fhi == 0 ? hi : kd > 0 ? chord : lo + (hi - lo) / 2;
        width = std::max(std::fabs(hi - lo), tol);
    }
    // A sign change without a root (a jump of Re kappa) gives kd back only
    // to far more than the slope over the bracket's width.
    double slope = b.at(W).dkappa_dW.real();
    return std::fabs(g(W)) <= 1e-9 * std::max(1.0, kd) + std::fabs(slope) * width ? W : NAN;
}

// The band a wave's curve is sought in: the tracers' edges where they
// have one (quessel's for the surface wave, tarnel's along M), the closed
// forms elsewhere.
wave_band search_band(wave w, double h, double a, double phi) {
    if (w == wave::surface || (w == wave::volume && phi == 90)) {
        const solver s = w == wave::volume ? solver::backward_volume : solver::surface;
        run_params p = defaults(s);
        p.Oh = h, p.alpha = a, p.phi = phi;
        const band b = band_edges(s, p);
        return {b.Omin, b.Omax};
    }
    return band_of(w, h, phi);
}

// The rows a machine's memory can hold.
int64_t rows_in_memory() {
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return INT64_MAX;
    return (int64_t)((double)pages * (double)size / sizeof(film_row));
}

void check(const film_params& p) {
    using namespace detail;
    admit_film_H(p.H);
    admit_film_M(p.M);
    admit_film_d(p.d);
    admit_film_g(p.g);
    admit_film_alpha(p.alpha);
    admit_film_phi(p.w, p.phi);
    admit_film_mode(p.w, p.mode);
    admit_film_lo(p.over_frequency, p.lo);
    admit_film_A(p.A);
    admit_film_hi(p);
    if (p.N < 2) throw error(reason::below_least, "N", (double)p.N, "is below 2");
    const int64_t fit = rows_in_memory();
    if (p.N > fit)
        throw error(reason::too_large, "N", (double)p.N,
                    "is more rows than memory holds: " + g10(p.N * (double)sizeof(film_row) / 1e9) +
                        " GB for the table, " + g10(fit * (double)sizeof(film_row) / 1e9) + " GB of memory");
}

}  // namespace

double default_kmax(wave w, double d) {
    switch (w) {
        case wave::volume: return defaults(solver::backward_volume).KDmax / d;
        case wave::surface: return defaults(solver::surface).KDmax / d;
        case wave::forward: return forward_KDmax / d;
    }
    return NAN;
}

double exchange_kmax(const film_params& p) { return std::sqrt((p.H / p.M) / ((8 * pi) * p.A / (p.M * p.M))); }

double default_kmax(const film_params& p) {
    const double range = default_kmax(p.w, p.d);
    return p.w == wave::forward ? range : std::min(range, exchange_kmax(p));
}

film_curve film(const film_params& p, const film_progress& progress) {
    const wave w = p.w;
    const std::string name = wave_name(w);

    check(p);
    const double phi = w == wave::forward ? 0 : p.phi.value_or(w == wave::volume ? 90 : 0);
    const int64_t mode = w == wave::surface ? 1 : p.mode.value_or(w == wave::volume ? 1 : 0);
    const double lo = p.lo, hi = p.hi ? *p.hi : default_kmax(p);

    // h = H/(4·pi·Ms) in the same unit, and the magnetisation frequency.
    const double h = p.H / p.M, fM = (p.g * muB_h) * p.M, d = p.d, a = p.alpha;
    // The waves depend on the field through h alone.
    if (!finite(h))
        throw error(reason::overflow, "M", p.M,
                    "with the field H = " + g10(p.H) + "Oe gives h = H/4piMs beyond the range of a double");
    // Every frequency is W·f_M: beyond a double, no row has a number.
    if (!finite(fM))
        throw error(reason::overflow, "g", p.g,
                    "with 4piMs = " + g10(p.M) + "G gives a magnetisation frequency g*(muB/h)*4piMs beyond the range "
                    "of a double");
    if (w == wave::surface) {
        const double c = cos(detail::radians(phi));
        if (c * c <= h / (h + 1))
            throw error(reason::no_wave, "", phi, "no surface wave at phi = " + g10(phi) + ": cos^2(phi) = " + g10(c * c) +
                                " is not above h/(h + 1) = " + g10(h / (h + 1)));
    }
    const wave_band b = search_band(w, h, a, phi);
    film_curve t{h, fM, b.Wmin * fM, b.Wmax * fM, hi, {}};
    const double GHz_min = in_unit(t.f_min, units::GHz), GHz_max = in_unit(t.f_max, units::GHz);
    if (!(b.Wmin < b.Wmax)) throw error(reason::empty_band, "", h, "the band of the " + name + " wave is empty (h = " + g10(h) + ")");
    t.rows.reserve(p.N);

    // The long-wave edge: the top of the backward volume band, the foot of
    // the surface and the forward volume band.
    const bool backward = w == wave::volume;
    const double s0 = backward ? b.Wmax : b.Wmin, s1 = backward ? b.Wmin : b.Wmax;
    const branch br{w, h, a, phi, mode, s0, s1};
    const curve c = p.over_frequency ? curve{} : trace_curve(br);
    auto row = [&](double W, double k, kappa_slope ks) {
        const double vg = ((2 * pi) * fM * d) / ks.dkappa_dW.real();
        // Lossless, k and ω are real: the decay length and the lifetime are
        // infinite, not the inverse of a rounding.
        const double L = a > 0 ? d / std::fabs(ks.kappa.imag()) : INFINITY;
        // The lifetime is the root in ω at the row's real k, kd exactly 0 at k = 0.
        const double rate = a > 0 ? detail::complex_frequency(w, k * d, W, ks, h, a, phi, mode).imag() : 0;
        if (std::isnan(rate))
            throw error(reason::not_converged, "", k, "no lifetime at k = " + g10(in_unit(k, units::per_um)) +
                                                          "rad/um: the damped relation's root in the frequency was not found");
        const double tau = a > 0 ? 1 / (((2 * pi) * fM) * std::fabs(rate)) : INFINITY;
        const film_row r{in_unit(W * fM, units::GHz), in_unit(k, units::per_um),
                         in_unit((2 * pi) / k, units::um), in_unit(vg, units::km_s),
                         in_unit(L, units::um), in_unit(tau, units::ns)};
        // Lossless, both are infinite; damped, infinite is an overflow, no value.
        if (a > 0 && !(finite(r.decay_um) && finite(r.lifetime_ns)))
            throw error(reason::overflow, "", a, detail::decay_overflow);
        t.rows.push_back(r);
    };
    const double step = (hi - lo) / (double)(p.N - 1);
    for (int64_t i = 0; i < p.N; ++i) {
        if (progress && i % chunk == 0 && !progress(i, p.N)) throw error(reason::interrupted, "", NAN, "interrupted");
        const double x = (double)i * step + lo;
        if (p.over_frequency) {
            // On the curve: in the band, Re kappa >= 0 and rising.
            const double W = x / fM;
            if (!(b.Wmin <= W && W <= b.Wmax)) continue;
            kappa_slope ks = br.at(W);
            if (!(ks.kappa.real() >= 0 && std::isfinite(ks.kappa.real()) && br.rising(ks))) continue;
            row(W, ks.kappa.real() / d, ks);
        } else {
            const double W = root(c, br, x * d);
            if (std::isnan(W)) continue;
            // Lossless, the volume modes past the first leave the top of the
            // band quadratically in k (kd grows as the square root of the
            // distance from the top): vg = 0 at k = 0, where the slope
            // itself has no digits and all modes meet.
            if (a == 0 && backward && mode >= 2 && x == 0) {
                row(W, x, {0, INFINITY});
                continue;
            }
            const kappa_slope ks = br.at(W);
            if (!br.rising(ks)) continue;
            row(W, x, ks);
        }
    }
    if (progress && !progress(p.N, p.N)) throw error(reason::interrupted, "", NAN, "interrupted");
    if (t.rows.empty()) {
        if (p.over_frequency)
            throw error(reason::no_row, "", NAN, "no row: no frequency of the grid is on the " + name + " wave's curve; its band is " +
                                g10(GHz_min) + "GHz to " + g10(GHz_max) + "GHz");
        // Damped, the curve starts at k = 0 inside the band; else at its value at s0.
        const double top = c.P.empty() ? -INFINITY : c.P.back();
        if (!(top >= 0)) throw error(reason::no_row, "", NAN, "no row: the " + name + " wave's k stays below 0 on the whole band");
        throw error(reason::no_row, "", NAN, "no row: the " + name + " wave's k runs from " +
                            g10(in_unit(std::max(0.0, c.s[0].re) / d, units::per_um)) + "rad/um to " +
                            g10(in_unit(top / d, units::per_um)) + "rad/um, outside the grid");
    }
    return t;
}

}  // namespace msw
