// Dispersion residuals and branch tracer of the backward volume wave.
#include "tarnel.h"

#include <cmath>

#include "cache.h"
#include "permeability.h"
#include "skip.h"
#include "solvers.h"
#include "tracer.h"

namespace msw::tarnel {
namespace {

using detail::permeability;
using detail::pi;
using detail::residual_permeability;

// What both residuals share: t = t1 + i·t2 (the root of cos p + sin²p/mu,
// taken differently by the two branches), z = 2·mu·t/b and Q = |1 + iz|²/|1 − iz|².
struct terms {
    double t1, t2, z1, z2, Q;
};

// c and s are cos p and sin p: every power of them is a product of these.
terms common(double o, double h, double a, double c, double s, bool re) {
    permeability mu = residual_permeability(o, a, h);
    double m1 = mu.m1, m2 = mu.m2, n1 = mu.n1, n2 = mu.n2;
    double u1 = (m2 * m2 + ((n1 * n1 - n2 * n2) - m1 * m1)) + m1;
    double b1 = ((c * c) * u1 - m1) - 1;
    double u2 = ((n1 + n1) * n2 - (m1 + m1) * m2) + m2;
    double b2 = (c * c) * u2 - m2;
    // The first power of cos p here, unlike b1 and b2.
    double Q1 = c + ((s * s) * m1) / (m2 * m2 + m1 * m1);
    double Q2 = ((s * s) * fabs(m2)) / (m2 * m2 + m1 * m1);
    double r = sqrt(Q2 * Q2 + Q1 * Q1);
    terms t;
    t.t1 = sqrt((re ? r - Q1 : r + Q1) / 2);
    t.t2 = sqrt((re ? r + Q1 : r - Q1) / 2);
    double k1 = m1 * t.t1 - m2 * t.t2;
    double k2 = m2 * t.t1 + m1 * t.t2;
    double zr = k2 * b2 + k1 * b1, zi = k2 * b1 - k1 * b2;
    t.z1 = (zr + zr) / (b2 * b2 + b1 * b1);
    t.z2 = (zi + zi) / (b2 * b2 + b1 * b1);
    t.Q = (t.z1 * t.z1 + (t.z2 + 1) * (1 + t.z2)) / (t.z1 * t.z1 + (1 - t.z2) * (1 - t.z2));
    return t;
}

// (2n + 1)·pi, with 2n + 1 formed in 64-bit integers; wrapped rather than
// undefined for mode numbers near the 64-bit limit.
double K(int64_t mode) {
    return (double)(int64_t)(2 * (uint64_t)mode + 1) * pi;
}

// The kd-independent values of the residuals, for c = cos p and s = sin p.
double kd_re(double o, int64_t mode, double h, double a, double c, double s) {
    terms t = common(o, h, a, c, s, true);
    double Z1 = ((K(mode) - atan2(1 + t.z2, t.z1)) - atan2(1 - t.z2, t.z1)) * 0.5;
    double Z2 = log(t.Q) * 0.25;
    // Puts the step of pi where z1 passes zero with z2 < 1, so the branch is
    // continuous where b (and so z1) passes through infinity.
    if (t.z2 >= 1 || (t.z2 < 1 && t.z1 > 0)) Z1 = Z1 - pi;
    return (Z2 * t.t2 + Z1 * t.t1) / (t.t2 * t.t2 + t.t1 * t.t1);
}

double kd_im(double o, int64_t mode, double h, double a, double c, double s) {
    terms t = common(o, h, a, c, s, false);
    double Z1 = ((K(mode) - atan((1 + t.z2) / t.z1)) - atan((1 - t.z2) / t.z1)) * 0.5;
    double Z2 = log(t.Q) * 0.25;
    return (Z1 * t.t2 - Z2 * t.t1) / (t.t2 * t.t2 + t.t1 * t.t1);
}

}  // namespace

double kdRe(double o, int64_t mode, double h, double a, double p) { return kd_re(o, mode, h, a, cos(p), sin(p)); }

double kdIm(double o, int64_t mode, double h, double a, double p) { return kd_im(o, mode, h, a, cos(p), sin(p)); }

int DispRe(double kd, double o, int64_t mode, double h, double a, double p, double* ans) {
    *ans = kdRe(o, mode, h, a, p) - kd;
    return 0;
}

int DispIm(double kd, double o, int64_t mode, double h, double a, double p, double* ans) {
    *ans = kdIm(o, mode, h, a, p) - kd;
    return 0;
}

}  // namespace msw::tarnel

namespace msw::detail {
namespace {

using tarnel::DispIm;
using tarnel::DispRe;

// Keeps the strictly falling stretch that ends at the last drop of the
// curve, less its last point.
kd_range falling_stretch(const double* x, const double* y, int64_t N, kd_range) {
    int64_t i = N - 1;
    while (i > 0 && !(y[i - 1] > y[i])) --i;
    double KDmax = i > 0 ? x[i - 1] : x[0];
    while (i > 0 && !(y[i] >= y[i - 1])) --i;
    return make_range(x[i], KDmax, N);
}

// A residual as the tracer's cache sees it, with the run's parameters bound
// and cos p, sin p worked out once.
struct volume_residual {
    int (*Disp)(double kd, double o, int64_t mode, double h, double a, double p, double* ans);
    double (*kd_of)(double o, int64_t mode, double h, double a, double c, double s);
    int64_t mode;
    double H, A, P, c, s;
    int literal(double kd, double o, double* ans) const { return Disp(kd, o, mode, H, A, P, ans); }
    int value(double o, double* k) const {
        *k = kd_of(o, mode, H, A, c, s);
        return 0;
    }
};

}  // namespace

int trace_tarnel(const run_params& p, table_view out, evaluation how, eval_stats* stats) {
    const int64_t N = p.N, mode = p.mode;
    const double A = p.alpha, H = p.Oh, P = radians(p.phi), E = 1e-15;
    const band b = band_edges(solver::tarnel, p);
    const double Omin = b.Omin, Omax = b.Omax;
    const double dO_def = (Omax - Omin) / 1000;

    // Both branches are scanned downward from Omax.
    residual_cache<volume_residual> re({DispRe, tarnel::kd_re, mode, H, A, P, cos(P), sin(P)}, Omax, dO_def, true, how,
                                       stats);
    residual_cache<volume_residual> im({DispIm, tarnel::kd_im, mode, H, A, P, cos(P), sin(P)}, Omax, dO_def, true, how,
                                       stats);
    branch_scanner<true, residual_cache<volume_residual>> re_scans(re, N), im_scans(im, N);

    auto pass = [&](int k, kd_range r, double* x, double* y) {
        auto& scans = k <= 2 ? re_scans : im_scans;
        // The imaginary-part passes also go on at Omin itself; pass 3 lifts
        // a point that stops there.
        loop_test go_on = k >= 3 ? while_at_or_above(Omin) : while_above(Omin);
        auto below = [&](double o) { return k == 3 ? o <= Omin : o < Omin; };
        run_pass(N, k == 2, r, x, y, [&](double kd) {
            scan_end end = scans.scan(kd, Omax, dO_def, E, go_on, [] {});
            return below(end.y) ? end.y + end.dO : end.y;
        });
    };
    return trace(p, out, Omin, Omax, pass, falling_stretch, falling_stretch);
}

}  // namespace msw::detail
