// The surface-wave residual core and band edge shared by both surface solvers.
#include "surface.h"

#include <cmath>

#include "permeability.h"

namespace msw::surface {

int surface_terms_at(double o, double h, double a, double c, surface_terms* t) {
    detail::permeability mu = detail::residual_permeability(o, a, h);
    double m1 = mu.m1, m2 = mu.m2, n1 = mu.n1, n2 = mu.n2;
    double c4 = ((c * c) * c) * c;
    double u1 = (m2 * m2 + ((n1 * n1 - n2 * n2) - m1 * m1)) + m1;
    double b1 = ((c * c) * u1 - m1) - 1;
    double u2 = ((n1 + n1) * n2 - (m1 + m1) * m2) + m2;
    double b2 = (c * c) * u2 - m2;
    // R = |w|² and G = arg(w)/2 on the one-argument arc tangent, with
    // w = (sin²p + mu·cos²p)/mu.
    double R = (((c * c) * ((m1 - 1) + (m1 - 1)) + c4 * ((m1 - 1) * (m1 - 1) + m2 * m2)) + 1) / (m2 * m2 + m1 * m1);
    double G = atan(((c * c - 1) * m2) / ((c * c) * ((m2 * m2 + m1 * m1) - m1) + m1)) * 0.5;
    if (R < 0) return 1;
    double r = sqrt(sqrt(R));
    t->t1 = cos(G) * r;
    t->t2 = sin(G) * r;
    double k1 = m1 * t->t1 - m2 * t->t2;
    double k2 = m2 * t->t1 + m1 * t->t2;
    double zr = k2 * b2 + k1 * b1, zi = k2 * b1 - k1 * b2;
    t->z1 = (zr + zr) / (b2 * b2 + b1 * b1);
    t->z2 = (zi + zi) / (b2 * b2 + b1 * b1);
    double z1 = t->z1, z2 = t->z2;
    double Q = (z2 * z2 + (z1 + 1) * (1 + z1)) / (z2 * z2 + (1 - z1) * (1 - z1));
    if (Q <= 0) return 1;
    t->Z1 = log(Q) * 0.25;
    return 0;
}

int surface_kd(phase Z2, bool re, double o, double h, double a, double c, double* k) {
    surface_terms t;
    if (surface_terms_at(o, h, a, c, &t)) return 1;
    *k = re ? kappa_re(t, Z2(t)) : kappa_im(t, Z2(t));
    return 0;
}

int kd(phase Z2, bool re, double o, double h, double a, double p, double* k) {
    return surface_kd(Z2, re, o, h, a, cos(p), k);
}

int Disp(phase Z2, bool re, double kd, double o, double h, double a, double p, double* ans) {
    double k;
    if (surface::kd(Z2, re, o, h, a, p, &k)) return 1;
    *ans = k - kd;
    return 0;
}

double MU(double h, double o) { return h / (h * h - o * o) + 1; }

double NU(double h, double o) { return o / (h * h - o * o); }

double A(double m, double n) { return ((n * n - m * m) + m) * ((n * n - m * m) + m); }

double B(double m, double n) {
    return ((((n * n + n * n) * m + (n * n + n * n)) - ((m * m) * m + (m * m) * m)) + (m * m) * 4) - (m + m);
}

double C(double m) { return (m - 1) * (m - 1); }

// X+ − cos²p, where X+ is the larger root of A·X² − B·X + C = 0: the lossless
// condition z² = 1 solved for X = cos²p.
double F(double h, double o, double p) {
    double m = MU(h, o), n = NU(h, o);
    double a = A(m, n), b = B(m, n), c = C(m);
    return ((sqrt(b * b - (4 * a) * c) + b) / 2) / a - cos(p) * cos(p);
}

double omax(double Oh, double phi) {
    const double e = 1e-12;
    double h = Oh, p = detail::radians(phi);
    double omin = sqrt(h * h + h), omax = 0.5 + h;
    double dO = (omax - omin) / 1000, o = omax;
    double seen = -INFINITY;  // where the last refined sign change was seen
    while (o > omin) {
        double x = F(h, o, p);
        // At h + 1/2 F is exactly sin²p, zero at phi = 0; rounding can leave
        // it just below zero, and the zero at the top of the band is missed.
        if (o == omax && x < 0) x = 0;
        double next = o - dO;
        if (next == o) break;  // the step no longer moves o: as good as the tolerance
        o = next;
        double y = F(h, o, p);
        if (x * y <= 0 && fabs(dO) <= e) break;
        if (x * y <= 0 && fabs(dO) > e) {
            seen = o;
            o = o + dO;
            dO = dO / 10;
        } else if (o < seen) {
            break;  // passed the refined zero without seeing it: F was not a number there
        }
    }
    return o < omin || std::isnan(o) ? omin : o;
}

detail::kd_range rising_stretch(const double* x, const double* y, int64_t N, detail::kd_range) {
    int64_t i = N - 1;
    do {
        if (y[i] > y[i - 1]) break;
        --i;
    } while (i != 0);
    double KDmax = x[i];
    --i;
    while (i >= 0 && y[i] < y[i + 1]) --i;
    ++i;
    // Point 0 has no predecessor and the last point no successor: either ends the walk.
    while (x[i] <= KDmax && i > 0 && !(y[i] > y[i - 1]) && i < N - 1) ++i;
    return detail::make_range(x[i], KDmax, N);
}

}  // namespace msw::surface
