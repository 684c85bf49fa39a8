// A film's spin waves in physical units along the damped dispersion curve:
// the numeric core, and the layer that reads the values as written.
#include "msw/film.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "msw/error.h"
#include "msw/trace.h"
#include "msw/units.h"
#include "constants.h"
#include "unit_table.h"
#include "option_values.h"
#include "wave_kappa.h"

namespace msw {

const char* const film_columns =
    "f (GHz)\tk (rad/um)\twavelength (um)\tvg (km/s)\tdecay length (um)\tlifetime (ns)";

namespace {

using detail::pi;
// f_M = g·muB_h·4·pi·Ms, with 4·pi·Ms in G.
const double muB_h = detail::muB_h_per_Oe;
const double g_def = 2, alpha_def = 0;
const int64_t N_def = 200;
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

using detail::fail, detail::g10, detail::in;

const char* wave_name(wave w) {
    switch (w) {
        case wave::volume: return "volume";
        case wave::surface: return "surface";
        case wave::forward: return "forward volume";
    }
    return "";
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
    double W = c.s[i].W, width = 0;
    if (i > 0) {
        // The Illinois method: regula falsi that halves the value kept at
        // an end twice in a row, so that both ends close in. g(lo) < 0 <= g(hi).
        double lo = c.s[i - 1].W, hi = W, glo = c.s[i - 1].re - kd, ghi = c.s[i].re - kd;
        int side = 0;
        const double tol = std::min(root_width, root_fraction * std::fabs(W));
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

// The band a wave's curve is sought in: the tracers' edges where they
// have one (quessel's for the surface wave, tarnel's along M), the closed
// forms elsewhere.
wave_band search_band(wave w, double h, double a, double phi) {
    if (w == wave::surface || (w == wave::volume && phi == 90)) {
        const solver s = w == wave::volume ? solver::tarnel : solver::quessel;
        run_params p = defaults(s);
        p.Oh = h, p.alpha = a, p.phi = phi;
        const band b = band_edges(s, p);
        return {b.Omin, b.Omax};
    }
    return band_of(w, h, phi);
}

bool finite(double x) { return std::isfinite(x); }

// The rows a machine's memory can hold.
int64_t rows_in_memory() {
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return INT64_MAX;
    return (int64_t)((double)pages * (double)size / sizeof(film_row));
}

// The parameters in the order msw-film's page gives them, so that the text
// layer can check each as soon as it is read: through last.
enum class step { H, M, d, g, alpha, phi, mode, lo, hi, N };

void check(const film_params& p, step last) {
    const wave w = p.w;
    auto upto = [last](step s) { return s <= last; };
    if (!(p.H > 0) || !finite(p.H)) throw error("H", "is not positive: the film is not saturated along M");
    if (!upto(step::M)) return;
    if (!(p.M > 0) || !finite(p.M)) throw error("M", "is not positive");
    if (!upto(step::d)) return;
    if (!(p.d > 0) || !finite(p.d)) throw error("d", "is not positive");
    if (!upto(step::g)) return;
    if (!finite(p.g)) throw error("g", "is not a finite number");
    if (!(p.g > 0)) throw error("g", "is not positive");
    if (!upto(step::alpha)) return;
    if (!(p.alpha >= 0 && p.alpha < 1)) throw error("alpha", "is not in [0, 1)");
    if (!upto(step::phi)) return;
    if (w == wave::forward) {
        if (p.phi) throw error("phi", "is not taken: the forward volume wave is isotropic in the film plane");
    } else {
        const double phi = p.phi.value_or(w == wave::volume ? 90 : 0);
        if (!finite(phi)) throw error("phi", "is not a finite number");
        if (w == wave::volume && phi == 0)
            throw error("phi", "is across the magnetisation, where no volume wave runs: that is the surface wave");
        if (w == wave::volume && !(phi > 0 && phi <= 90)) throw error("phi", "is not in (0, 90]");
    }
    if (!upto(step::mode)) return;
    if (w == wave::surface) {
        if (p.mode) throw error("mode", "is not taken: only the volume waves have mode numbers");
    } else {
        const int64_t first = w == wave::volume ? 1 : 0;
        if (p.mode.value_or(first) < first) throw error("mode", first == 1 ? "is below 1" : "is below 0");
    }
    if (!upto(step::lo)) return;
    const char* lo_name = p.over_frequency ? "fmin" : "kmin";
    const char* hi_name = p.over_frequency ? "fmax" : "kmax";
    if (!finite(p.lo)) throw error(lo_name, "is not a finite number");
    if (!(p.lo >= 0)) throw error(lo_name, "is negative");
    if (!upto(step::hi)) return;
    if (p.over_frequency && !p.hi) throw error("fmax", "is not given: a frequency grid needs its last frequency");
    const double hi = p.hi ? *p.hi : default_kmax(w, p.d);
    if (!finite(hi)) throw error(hi_name, "is not a finite number");
    if (!(hi >= 0)) throw error(hi_name, "is negative");
    if (!(p.lo < hi)) throw error(lo_name, std::string("is not below ") + hi_name);
    if (!upto(step::N)) return;
    if (p.N < 2) throw error("N", "is below 2");
    const int64_t fit = rows_in_memory();
    if (p.N > fit)
        throw error("N", "is more rows than memory holds: " + g10(p.N * (double)sizeof(film_row) / 1e9) +
                             " GB for the table, " + g10(fit * (double)sizeof(film_row) / 1e9) + " GB of memory");
}

}  // namespace

double default_kmax(wave w, double d) {
    switch (w) {
        case wave::volume: return defaults(solver::tarnel).KDmax / d;
        case wave::surface: return defaults(solver::quessel).KDmax / d;
        case wave::forward: return forward_KDmax / d;
    }
    return NAN;
}

film_curve film(const film_params& p, const film_progress& progress) {
    using detail::kind;
    const wave w = p.w;
    const std::string name = wave_name(w);

    check(p, step::N);
    const double phi = w == wave::forward ? 0 : p.phi.value_or(w == wave::volume ? 90 : 0);
    const int64_t mode = w == wave::surface ? 1 : p.mode.value_or(w == wave::volume ? 1 : 0);
    const double lo = p.lo, hi = p.hi ? *p.hi : default_kmax(w, p.d);

    // h = H/(4·pi·Ms) in the same unit, and the magnetisation frequency.
    const double h = p.H / p.M, fM = (p.g * muB_h) * p.M, d = p.d, a = p.alpha;
    if (w == wave::surface) {
        const double c = cos(detail::radians(phi));
        if (c * c <= h / (h + 1))
            throw error("", "no surface wave at phi = " + g10(phi) + ": cos^2(phi) = " + g10(c * c) +
                                " is not above h/(h + 1) = " + g10(h / (h + 1)));
    }
    const wave_band b = search_band(w, h, a, phi);
    film_curve t{h, fM, b.Wmin * fM, b.Wmax * fM, hi, {}};
    const double GHz_min = in(kind::frequency, "GHz", t.f_min), GHz_max = in(kind::frequency, "GHz", t.f_max);
    if (!(b.Wmin < b.Wmax)) throw error("", "the band of the " + name + " wave is empty (h = " + g10(h) + ")");
    t.rows.reserve(p.N);

    // The long-wave edge: the top of the backward volume band, the foot of
    // the surface and the forward volume band.
    const bool backward = w == wave::volume;
    const double s0 = backward ? b.Wmax : b.Wmin, s1 = backward ? b.Wmin : b.Wmax;
    const branch br{w, h, a, phi, mode, s0, s1};
    const curve c = p.over_frequency ? curve{} : trace_curve(br);
    auto row = [&](double W, double k, kappa_slope ks) {
        const double vg = ((2 * pi) * fM * d) / ks.dkappa_dW.real();
        // Lossless, k is real: the decay length is infinite, not 1/|Im kappa| of a rounding.
        const double L = a > 0 ? d / std::fabs(ks.kappa.imag()) : INFINITY;
        const film_row r{in(kind::frequency, "GHz", W * fM), in(kind::wavenumber, "rad/um", k),
                         in(kind::length, "um", (2 * pi) / k), in(kind::velocity, "km/s", vg),
                         in(kind::length, "um", L), in(kind::time, "ns", L / std::fabs(vg))};
        // Lossless, both are infinite; damped, infinite is an overflow, no value.
        if (a > 0 && !(finite(r.decay_um) && finite(r.lifetime_ns)))
            throw error("", "the decay length or the lifetime is beyond the range of a double at this damping and "
                            "g-factor; only a lossless film has them infinite");
        t.rows.push_back(r);
    };
    const double step = (hi - lo) / (double)(p.N - 1);
    for (int64_t i = 0; i < p.N; ++i) {
        if (progress && i % chunk == 0 && !progress(i, p.N)) throw error("", "interrupted");
        const double x = (double)i * step + lo;
        if (p.over_frequency) {
            // On the curve: in the band, Re kappa >= 0 and rising.
            const double W = x / fM;
            if (!(b.Wmin <= W && W <= b.Wmax)) continue;
            kappa_slope ks = br.at(W);
            if (!(ks.kappa.real() >= 0 && std::isfinite(ks.kappa.real()) && br.rising(ks))) continue;
            row(W, ks.kappa.real() / d, ks);
        } else {
            // Lossless at an angle, the volume wave's kd grows as the square
            // root of the distance from the top: vg = 0 at k = 0, where the
            // slope has no digits; such a root is not on the curve.
            const double W = root(c, br, x * d);
            if (std::isnan(W)) continue;
            const kappa_slope ks = br.at(W);
            if (!br.rising(ks)) continue;
            row(W, x, ks);
        }
    }
    if (progress && !progress(p.N, p.N)) throw error("", "interrupted");
    if (t.rows.empty()) {
        if (p.over_frequency)
            throw error("", "no row: no frequency of the grid is on the " + name + " wave's curve; its band is " +
                                g10(GHz_min) + "GHz to " + g10(GHz_max) + "GHz");
        // Damped, the curve starts at k = 0 inside the band; else at its value at s0.
        const double top = c.P.empty() ? -INFINITY : c.P.back();
        if (!(top >= 0)) throw error("", "no row: the " + name + " wave's k stays below 0 on the whole band");
        throw error("", "no row: the " + name + " wave's k runs from " +
                            g10(in(kind::wavenumber, "rad/um", std::max(0.0, c.s[0].re) / d)) + "rad/um to " +
                            g10(in(kind::wavenumber, "rad/um", top / d)) + "rad/um, outside the grid");
    }
    return t;
}

std::string format_row(const film_row& r) {
    char buf[256];
    snprintf(buf, sizeof buf, "%.10g\t%.10g\t%.10g\t%.10g\t%.10g\t%.10g\n", r.f_GHz, r.k_rad_um, r.wavelength_um,
             r.vg_km_s, r.decay_um, r.lifetime_ns);
    return buf;
}

std::string format_table(const film_table& t) {
    std::string text = t.header + "\n" + film_columns + "\n";
    for (const film_row& r : t.rows) text += format_row(r);
    return text;
}

// The text layer: msw-film's values as written, and its messages.
namespace {

const film_option options[] = {
    {"field", "--field", &film_options::field}, {"applied", "--applied", &film_options::applied},
    {"Ms", "--Ms", &film_options::Ms},          {"thickness", "--thickness", &film_options::thickness},
    {"g", "--g", &film_options::g},             {"alpha", "--alpha", &film_options::alpha},
    {"phi", "--phi", &film_options::phi},       {"mode", "--mode", &film_options::mode},
    {"kmin", "--kmin", &film_options::kmin},    {"kmax", "--kmax", &film_options::kmax},
    {"fmin", "--fmin", &film_options::fmin},    {"fmax", "--fmax", &film_options::fmax},
    {"N", "-N", &film_options::N},
};

// The waves by msw-film's words, in the order its messages list them.
const std::pair<const char*, wave> wave_words[] = {
    {"volume", wave::volume}, {"surface", wave::surface}, {"forward", wave::forward}};

// The words joined as a list: "volume, surface or forward".
std::string listed(const char* last_join) {
    std::string s;
    const size_t n = std::size(wave_words);
    for (size_t i = 0; i < n; ++i)
        s += (i == 0 ? "" : i + 1 == n ? last_join : ", ") + std::string(wave_words[i].first);
    return s;
}

using detail::dimensioned, detail::plain, detail::whole;

// A value given as a number, as a message names it.
template <class T>
std::string written(const std::string& text, T v) {
    if (!text.empty()) return text;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

const std::span<const film_option> film_option_table(options);

std::string film_no_wave() { return "missing the wave, " + listed(" or ") + "; see msw-film --help"; }

wave film_wave(const std::string& word) {
    for (const auto& [name, w] : wave_words)
        if (word == name) return w;
    fail(word + ": not a wave; give " + listed(" or "));
}

std::string film_second_wave(const std::string& word) {
    return word + ": a second wave; give one of " + listed(" and ");
}

film_table film(const film_options& o, const film_numbers& n, const film_progress& progress) {
    using detail::kind;
    const wave w = o.w;
    const bool forward = w == wave::forward, volume = w == wave::volume;

    if (!forward && !o.applied.empty())
        fail("--applied: only the forward volume wave takes the applied field; give --field, the internal field");
    if (!o.field.empty() && !o.applied.empty())
        fail("--applied cannot go with --field: give the applied or the internal field");
    if (o.field.empty() && o.applied.empty())
        fail(forward ? "missing --field or --applied (the internal or the applied normal field, e.g. --applied "
                       "2187.5Oe)"
                     : "missing --field (the internal field, e.g. --field 437.5Oe)");
    if (o.Ms.empty()) fail("missing --Ms (the magnetisation, e.g. --Ms 1750G)");
    if (o.thickness.empty()) fail("missing --thickness (the film thickness, e.g. --thickness 10um)");
    const bool fgrid = !o.fmin.empty() || !o.fmax.empty();
    if (fgrid && !o.kmin.empty()) fail("--kmin cannot go with --fmin and --fmax: the grid is over k or over f");
    if (fgrid && !o.kmax.empty()) fail("--kmax cannot go with --fmin and --fmax: the grid is over k or over f");
    if (!o.fmin.empty() && o.fmax.empty()) fail("--fmin needs --fmax");
    if (o.fmin.empty() && !o.fmax.empty()) fail("--fmax needs --fmin");
    if (w == wave::surface && (!o.mode.empty() || n.mode)) fail("--mode: only the volume wave has mode numbers");

    film_params p;
    p.w = w;
    const bool applied = !o.applied.empty();
    film_curve c;
    // Each value read and checked in turn, so that the first fault in the
    // page's order is the one reported.
    try {
        if (applied) {
            p.H = dimensioned("--applied", quantity::field, o.applied);
        } else {
            p.H = dimensioned("--field", quantity::field, o.field);
            check(p, step::H);
        }
        p.M = dimensioned("--Ms", quantity::magnetisation, o.Ms);
        // The applied normal field less the demagnetising field 4·pi·Ms: Oe and G alike.
        if (applied) {
            film_params saturated = p;  // H is not known before M
            saturated.H = 1;
            check(saturated, step::M);
            p.H -= p.M;
            if (!(p.H > 0))
                fail("--applied: " + o.applied + " is not above 4piMs = " + g10(p.M) +
                     "G: the film is not saturated along its normal");
        }
        check(p, step::M);
        p.d = dimensioned("--thickness", quantity::length, o.thickness);
        check(p, step::d);
        p.g = n.g ? *n.g : o.g.empty() ? g_def : plain("--g", o.g, "no unit");
        check(p, step::g);
        p.alpha = n.alpha ? *n.alpha : o.alpha.empty() ? alpha_def : plain("--alpha", o.alpha, "no unit");
        check(p, step::alpha);
        if (n.phi)
            p.phi = n.phi;
        else if (!o.phi.empty())
            p.phi = plain("--phi", o.phi, "degrees, no unit");
        check(p, step::phi);
        if (n.mode)
            p.mode = n.mode;
        else if (!o.mode.empty())
            p.mode = whole("--mode", o.mode);
        check(p, step::mode);
        p.over_frequency = fgrid;
        if (fgrid) {
            p.lo = dimensioned("--fmin", quantity::frequency, o.fmin);
            check(p, step::lo);
            p.hi = dimensioned("--fmax", quantity::frequency, o.fmax);
        } else {
            p.lo = o.kmin.empty() ? 0 : dimensioned("--kmin", quantity::wavenumber, o.kmin);
            check(p, step::lo);
            if (!o.kmax.empty()) p.hi = dimensioned("--kmax", quantity::wavenumber, o.kmax);
        }
        check(p, step::hi);
        p.N = n.N ? *n.N : o.N.empty() ? N_def : whole("-N", o.N);
        c = film(p, progress);
    } catch (const error& e) {
        const std::string& at = e.parameter();
        const std::string reason = std::string(e.what()).substr(at.empty() ? 0 : at.size() + 1);
        struct name {
            const char *param, *option;
            std::string text;
        } names[] = {
            {"H", "--field", o.field},
            {"M", "--Ms", o.Ms},
            {"d", "--thickness", o.thickness},
            {"g", "--g", written(o.g, p.g)},
            {"alpha", "--alpha", written(o.alpha, p.alpha)},
            {"phi", "--phi", written(o.phi, p.phi.value_or(0))},
            {"mode", "--mode", written(o.mode, p.mode.value_or(0))},
            {"kmin", "--kmin", o.kmin},
            {"kmax", "--kmax", o.kmax},
            {"fmin", "--fmin", o.fmin},
            {"fmax", "--fmax", o.fmax},
            {"N", "-N", written(o.N, p.N)},
        };
        if (at.empty()) fail(reason);
        if (at == "kmin" && reason == "is not below kmax") {
            if (o.kmax.empty())
                fail("--kmin " + o.kmin + " is not below the default kmax, " + g10(default_kmax(w, 1)) +
                     "/thickness = " + g10(in(kind::wavenumber, "rad/um", default_kmax(w, p.d))) + "rad/um");
            fail("--kmin " + o.kmin + " is not below --kmax " + o.kmax);
        }
        if (at == "fmin" && reason == "is not below fmax") fail("--fmin " + o.fmin + " is not below --fmax " + o.fmax);
        for (const name& m : names)
            if (at == m.param) fail(std::string(m.option) + ": " + m.text + " " + reason);
        fail(e.what());
    }

    film_table t;
    t.rows = std::move(c.rows);
    auto param = [&](const char* key, const std::string& given, const std::string& def) {
        t.header += std::string("; ") + key + " = " + (given.empty() ? def : given);
    };
    t.header = std::string("# ") + wave_name(w) + " wave";
    if (volume) param("mode", o.mode, "1");
    if (forward) param("mode", o.mode, "0");
    if (applied)
        param("applied", o.applied, "");
    else
        param("field", o.field, "");
    param("Ms", o.Ms, "");
    param("thickness", o.thickness, "");
    param("g", o.g, g10(g_def));
    param("alpha", o.alpha, g10(alpha_def));
    if (!forward) param("phi", o.phi, volume ? "90" : "0");
    if (fgrid) {
        param("fmin", o.fmin, "");
        param("fmax", o.fmax, "");
    } else {
        param("kmin", o.kmin, "0rad/um");
        param("kmax", o.kmax, g10(in(kind::wavenumber, "rad/um", c.hi)) + "rad/um");
    }
    param("N", o.N, g10(N_def));
    param("h", "", g10(c.h));
    param("f_M", "", g10(in(kind::frequency, "GHz", c.f_M)) + "GHz");
    param("band", "", g10(in(kind::frequency, "GHz", c.f_min)) + "GHz to " + g10(in(kind::frequency, "GHz", c.f_max)) +
                          "GHz");
    return t;
}

}  // namespace msw
