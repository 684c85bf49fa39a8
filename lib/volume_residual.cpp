// Dispersion residuals of the backward volume wave.
#include <cmath>

#include "constants.h"
#include "permeability.h"
#include "volume.h"

namespace msw::volume {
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
    double m1 = mu.m1, m2 = mu.m2;
    // The first power of cos p here, unlike b in z.
    double Q1 = c + ((s * s) * m1) / (m2 * m2 + m1 * m1);
    double Q2 = ((s * s) * fabs(m2)) / (m2 * m2 + m1 * m1);
    double r = sqrt(Q2 * Q2 + Q1 * Q1);
    terms t;
    t.t1 = sqrt((re ? r - Q1 : r + Q1) / 2);
    t.t2 = sqrt((re ? r + Q1 : r - Q1) / 2);
    detail::z_term z = detail::z_of(mu, c, t.t1, t.t2);
    t.z1 = z.z1, t.z2 = z.z2;
    t.Q = (t.z1 * t.z1 + (t.z2 + 1) * (1 + t.z2)) / (t.z1 * t.z1 + (1 - t.z2) * (1 - t.z2));
    return t;
}

// (2n + 1)·pi, with 2n + 1 formed in 64-bit integers; wrapped rather than
// undefined for mode numbers near the 64-bit limit.
double K(int64_t mode) {
    return (double)(int64_t)(2 * (uint64_t)mode + 1) * pi;
}

}  // namespace

double kd_re_cs(double o, int64_t mode, double h, double a, double c, double s) {
    terms t = common(o, h, a, c, s, true);
    double Z1 = ((K(mode) - atan2(1 + t.z2, t.z1)) - atan2(1 - t.z2, t.z1)) * 0.5;
    double Z2 = log(t.Q) * 0.25;
    // Puts the step of pi where z1 passes zero with z2 < 1, so the branch is
    // continuous where b (and so z1) passes through infinity.
    if (t.z2 >= 1 || (t.z2 < 1 && t.z1 > 0)) Z1 = Z1 - pi;
    return (Z2 * t.t2 + Z1 * t.t1) / (t.t2 * t.t2 + t.t1 * t.t1);
}

double kd_im_cs(double o, int64_t mode, double h, double a, double c, double s) {
    terms t = common(o, h, a, c, s, false);
    double Z1 = ((K(mode) - atan((1 + t.z2) / t.z1)) - atan((1 - t.z2) / t.z1)) * 0.5;
    double Z2 = log(t.Q) * 0.25;
    return (Z1 * t.t2 - Z2 * t.t1) / (t.t2 * t.t2 + t.t1 * t.t1);
}

double kd_re(double o, int64_t mode, double h, double a, double p) { return kd_re_cs(o, mode, h, a, cos(p), sin(p)); }

double kd_im(double o, int64_t mode, double h, double a, double p) { return kd_im_cs(o, mode, h, a, cos(p), sin(p)); }

int disp_re(double kd, double o, int64_t mode, double h, double a, double p, double* ans) {
    *ans = kd_re(o, mode, h, a, p) - kd;
    return 0;
}

int disp_im(double kd, double o, int64_t mode, double h, double a, double p, double* ans) {
    *ans = kd_im(o, mode, h, a, p) - kd;
    return 0;
}

}  // namespace msw::volume
