// A film's spin waves in physical units along the damped dispersion curve.
#include "msw/film.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "msw/trace.h"
#include "msw/units.h"
#include "constants.h"
#include "unit_table.h"

namespace msw {

const char* const film_columns =
    "f (GHz)\tk (rad/um)\twavelength (um)\tvg (km/s)\tdecay length (um)\tlifetime (ns)";

namespace {

using detail::pi;
// mu_B/h (CODATA) in Hz per oersted: f_M = g·muB_h·4·pi·Ms.
const double muB_h = 1.39962449361e6;
const double g_def = 2, alpha_def = 0;
const int64_t mode_def = 1, N_def = 200;
// Coarse cells over the band, as the tracers' first step; each grid point
// is then bracketed to the spacing of doubles.
const int cells = 1000;

[[noreturn]] void fail(const std::string& what) { throw film_error(what); }

std::string g10(double v) {
    char buf[64];
    snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// A value in the unit named, through the one table of factors.
double in(detail::kind k, const char* unit, double base_value) {
    return detail::in_unit(base_value, *detail::find_unit(k, unit));
}

double dimensioned(const char* option, quantity q, const std::string& text) {
    try {
        return parse_value(q, text);
    } catch (const std::invalid_argument& e) {
        fail(std::string(option) + ": " + e.what());
    }
}

// A number without a unit; what names what it is when it is not one.
double plain(const char* option, const std::string& text, const char* what) {
    const detail::decimal d = detail::scan_decimal(text);
    double v = 0;
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    if (d.end != text.size()) fail(std::string(option) + ": " + text + " is not a number (" + what + ")");
    if (std::from_chars(first, text.data() + text.size(), v).ec != std::errc() || std::isinf(v))
        fail(std::string(option) + ": " + text + " is out of range");
    return v;
}

int64_t whole(const char* option, const std::string& text) {
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    const char* last = text.data() + text.size();
    int64_t v = 0;
    auto r = std::from_chars(first, last, v);
    if (first == last || r.ptr != last || (first != text.data() && *first == '-'))
        fail(std::string(option) + ": " + text + " is not a whole number");
    if (r.ec != std::errc()) fail(std::string(option) + ": " + text + " is out of range");
    return v;
}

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
        kappa_slope ks = kappa_and_slope(w, W, h, a, phi, mode);
        const double gap = 1e-6 * (s1 - s0);
        if (!std::isnan(ks.kappa.real()) || !(std::fabs(W - s0) <= std::fabs(gap))) return ks;
        const double W1 = s0 + gap, W2 = s0 + 2 * gap, x = (W - W1) / gap;
        kappa_slope k1 = kappa_and_slope(w, W1, h, a, phi, mode), k2 = kappa_and_slope(w, W2, h, a, phi, mode);
        return {k1.kappa + x * (k2.kappa - k1.kappa), k1.dkappa_dW + x * (k2.dkappa_dW - k1.dkappa_dW)};
    }
    double re(double W) const {
        double r = kappa(w, W, h, a, phi, mode).real();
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
    const double dO = (b.s1 - b.s0) / cells;
    curve c;
    for (int j = 0; j <= cells; ++j) {
        double W = j == cells ? b.s1 : b.s0 + j * dO;
        double re = b.re(W);
        // Lossless, the volume wave's kappa has a pole at s1: move just inside.
        if (j == cells && std::isnan(re)) re = b.re(W = W - 1e-12 * (b.s1 - b.s0));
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
    double W = c.s[i].W, width = 0;
    if (i > 0) {
        // The Illinois method: regula falsi that halves the value kept at
        // an end twice in a row, so that both ends close in. g(lo) < 0 <= g(hi).
        double lo = c.s[i - 1].W, hi = W, glo = c.s[i - 1].re - kd, ghi = c.s[i].re - kd;
        int side = 0;
        const double tol = std::min(1e-12, 1e-13 * std::fabs(W));
        for (int it = 0; it < 200 && std::fabs(hi - lo) > tol && ghi != 0; ++it) {
            double x = (lo * ghi - hi * glo) / (ghi - glo);
            if (!(std::min(lo, hi) < x && x < std::max(lo, hi))) x = lo + (hi - lo) / 2;
            double v = g(x);
            if (v < 0) {
                lo = x, glo = v;
                if (side < 0) ghi /= 2;
                side = -1;
            } else if (v >= 0) {
                hi = x, ghi = v;
                if (side > 0) glo /= 2;
                side = 1;
            } else {
                return NAN;
            }
        }
        W = ghi == 0 ? hi : lo + (hi - lo) / 2;
        width = std::fabs(hi - lo);
    }
    // A sign change without a root (a jump of Re kappa) gives kd back only
    // to far more than the slope over the last bracket.
    double slope = b.at(W).dkappa_dW.real();
    return std::fabs(g(W)) <= 1e-9 * std::max(1.0, kd) + std::fabs(slope) * width ? W : NAN;
}

}  // namespace

std::string format_row(const film_row& r) {
    char buf[256];
    snprintf(buf, sizeof buf, "%.10g\t%.10g\t%.10g\t%.10g\t%.10g\t%.10g\n", r.f_GHz, r.k_rad_um, r.wavelength_um,
             r.vg_km_s, r.decay_um, r.lifetime_ns);
    return buf;
}

film_table film(const film_options& o) {
    using detail::kind;
    const bool volume = o.w == wave::volume;
    const std::string name = volume ? "volume" : "surface";

    if (o.field.empty()) fail("missing --field (the internal field, e.g. --field 437.5Oe)");
    if (o.Ms.empty()) fail("missing --Ms (the magnetisation, e.g. --Ms 1750G)");
    if (o.thickness.empty()) fail("missing --thickness (the film thickness, e.g. --thickness 10um)");
    const bool fgrid = !o.fmin.empty() || !o.fmax.empty();
    if (fgrid && !o.kmin.empty()) fail("--kmin cannot go with --fmin and --fmax: the grid is over k or over f");
    if (fgrid && !o.kmax.empty()) fail("--kmax cannot go with --fmin and --fmax: the grid is over k or over f");
    if (!o.fmin.empty() && o.fmax.empty()) fail("--fmin needs --fmax");
    if (o.fmin.empty() && !o.fmax.empty()) fail("--fmax needs --fmin");
    if (!volume && !o.mode.empty()) fail("--mode: only the volume wave has mode numbers");

    const double H = dimensioned("--field", quantity::field, o.field);
    if (H < 0) fail("--field: " + o.field + " is negative");
    const double M = dimensioned("--Ms", quantity::magnetisation, o.Ms);
    if (!(M > 0)) fail("--Ms: " + o.Ms + " is not positive");
    const double d = dimensioned("--thickness", quantity::length, o.thickness);
    if (!(d > 0)) fail("--thickness: " + o.thickness + " is not positive");
    const double g = o.g.empty() ? g_def : plain("--g", o.g, "no unit");
    if (!(g > 0)) fail("--g: " + o.g + " is not positive");
    const double a = o.alpha.empty() ? alpha_def : plain("--alpha", o.alpha, "no unit");
    if (!(a >= 0 && a < 1)) fail("--alpha: " + o.alpha + " is not in [0, 1)");
    const double phi = o.phi.empty() ? (volume ? 90 : 0) : plain("--phi", o.phi, "degrees, no unit");
    if (volume && phi != 90)
        fail("--phi: " + o.phi + ": the volume wave runs along the magnetisation, phi = 90; oblique volume waves are "
             "left to tarnel");
    const int64_t mode = o.mode.empty() ? mode_def : whole("--mode", o.mode);
    if (mode < 1) fail("--mode: " + o.mode + " is below 1");

    const solver s = volume ? solver::tarnel : solver::quessel;
    double lo, hi;  // the grid's ends: k in rad/cm, or f in Hz
    if (fgrid) {
        lo = dimensioned("--fmin", quantity::frequency, o.fmin);
        if (lo < 0) fail("--fmin: " + o.fmin + " is negative");
        hi = dimensioned("--fmax", quantity::frequency, o.fmax);
        if (hi < 0) fail("--fmax: " + o.fmax + " is negative");
        if (!(lo < hi)) fail("--fmin " + o.fmin + " is not below --fmax " + o.fmax);
    } else {
        lo = o.kmin.empty() ? 0 : dimensioned("--kmin", quantity::wavenumber, o.kmin);
        if (lo < 0) fail("--kmin: " + o.kmin + " is negative");
        hi = o.kmax.empty() ? defaults(s).KDmax / d : dimensioned("--kmax", quantity::wavenumber, o.kmax);
        if (hi < 0) fail("--kmax: " + o.kmax + " is negative");
        if (!(lo < hi)) {
            if (o.kmax.empty())
                fail("--kmin " + o.kmin + " is not below the default kmax, " + g10(defaults(s).KDmax) +
                     "/thickness = " + g10(in(kind::wavenumber, "rad/um", hi)) + "rad/um");
            fail("--kmin " + o.kmin + " is not below --kmax " + o.kmax);
        }
    }
    const int64_t N = o.N.empty() ? N_def : whole("-N", o.N);
    if (N < 2) fail("-N: " + o.N + " is below 2");

    // h = H/(4·pi·Ms) in the same unit, and the magnetisation frequency.
    const double h = H / M, fM = (g * muB_h) * M;
    if (!volume) {
        const double c = cos(detail::radians(phi));
        if (c * c <= h / (h + 1))
            fail("no surface wave at phi = " + g10(phi) + ": cos^2(phi) = " + g10(c * c) +
                 " is not above h/(h + 1) = " + g10(h / (h + 1)));
    }
    run_params p = defaults(s);
    p.Oh = h, p.alpha = a, p.phi = phi, p.mode = mode;
    const band b = band_edges(s, p);
    const double GHz_min = in(kind::frequency, "GHz", b.Omin * fM), GHz_max = in(kind::frequency, "GHz", b.Omax * fM);
    if (!(b.Omin < b.Omax)) fail("the band of the " + name + " wave is empty (h = " + g10(h) + ")");

    film_table t;
    auto param = [&](const char* key, const std::string& given, const std::string& def) {
        t.header += std::string("; ") + key + " = " + (given.empty() ? def : given);
    };
    t.header = "# " + name + " wave";
    if (volume) param("mode", o.mode, "1");
    param("field", o.field, "");
    param("Ms", o.Ms, "");
    param("thickness", o.thickness, "");
    param("g", o.g, g10(g_def));
    param("alpha", o.alpha, g10(alpha_def));
    param("phi", o.phi, volume ? "90" : "0");
    if (fgrid) {
        param("fmin", o.fmin, "");
        param("fmax", o.fmax, "");
    } else {
        param("kmin", o.kmin, "0rad/um");
        param("kmax", o.kmax, g10(in(kind::wavenumber, "rad/um", hi)) + "rad/um");
    }
    param("N", o.N, g10(N_def));
    param("h", "", g10(h));
    param("f_M", "", g10(in(kind::frequency, "GHz", fM)) + "GHz");
    param("band", "", g10(GHz_min) + "GHz to " + g10(GHz_max) + "GHz");

    // The long-wave edge: the top of the volume band, the foot of the surface band.
    const double s0 = volume ? b.Omax : b.Omin, s1 = volume ? b.Omin : b.Omax;
    const branch br{o.w, h, a, phi, mode, s0, s1};
    const curve c = fgrid ? curve{} : trace_curve(br);
    auto row = [&](double W, double k, kappa_slope ks) {
        const double vg = ((2 * pi) * fM * d) / ks.dkappa_dW.real();
        const double L = d / std::fabs(ks.kappa.imag());
        t.rows.push_back({in(kind::frequency, "GHz", W * fM), in(kind::wavenumber, "rad/um", k),
                          in(kind::length, "um", (2 * pi) / k), in(kind::velocity, "km/s", vg),
                          in(kind::length, "um", L), in(kind::time, "ns", L / std::fabs(vg))});
    };
    const double step = (hi - lo) / (double)(N - 1);
    for (int64_t i = 0; i < N; ++i) {
        const double x = (double)i * step + lo;
        if (fgrid) {
            // On the curve: in the band, Re kappa >= 0 and rising.
            const double W = x / fM;
            if (!(b.Omin <= W && W <= b.Omax)) continue;
            kappa_slope ks = br.at(W);
            if (!(ks.kappa.real() >= 0 && std::isfinite(ks.kappa.real()) && br.rising(ks))) continue;
            row(W, ks.kappa.real() / d, ks);
        } else {
            const double W = root(c, br, x * d);
            if (std::isnan(W)) continue;
            row(W, x, br.at(W));
        }
    }
    if (t.rows.empty()) {
        if (fgrid)
            fail("no row: no frequency of the grid is on the " + name + " wave's curve; its band is " +
                 g10(GHz_min) + "GHz to " + g10(GHz_max) + "GHz");
        // Damped, the curve starts at k = 0 inside the band; else at its value at s0.
        const double top = c.P.empty() ? -INFINITY : c.P.back();
        if (!(top >= 0)) fail("no row: the " + name + " wave's k stays below 0 on the whole band");
        fail("no row: the " + name + " wave's k runs from " +
             g10(in(kind::wavenumber, "rad/um", std::max(0.0, c.s[0].re) / d)) + "rad/um to " +
             g10(in(kind::wavenumber, "rad/um", top / d)) + "rad/um, outside the grid");
    }
    return t;
}

}  // namespace msw
