// Dispersion residuals of the surface wave: the core both solvers share and
// each solver's phase term.
#include <cmath>

#include "constants.h"
#include "permeability.h"
#include "surface.h"

namespace msw::surface {

int surface_terms_at(double o, double h, double a, double c, surface_terms* t) {
    detail::permeability mu = detail::residual_permeability(o, a, h);
    double m1 = mu.m1, m2 = mu.m2;
    double c4 = ((c * c) * c) * c;
    // R = |w|² and G = arg(w)/2 on the one-argument arc tangent, with
    // w = (sin²p + mu·cos²p)/mu.
    double R = (((c * c) * ((m1 - 1) + (m1 - 1)) + c4 * ((m1 - 1) * (m1 - 1) + m2 * m2)) + 1) / (m2 * m2 + m1 * m1);
    double G = atan(((c * c - 1) * m2) / ((c * c) * ((m2 * m2 + m1 * m1) - m1) + m1)) * 0.5;
    if (R < 0) return 1;
    double r = sqrt(sqrt(R));
    t->t1 = cos(G) * r;
    t->t2 = sin(G) * r;
    detail::z_term z = detail::z_of(mu, c, t->t1, t->t2);
    t->z1 = z.z1, t->z2 = z.z2;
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

}  // namespace msw::surface

namespace msw::surface_companion {

// Im artanh z on the branch between -pi and 0: the principal value when
// z2 < 0, the principal value minus pi when z2 > 0.
double Z2(const surface::surface_terms& t) {
    return (atan((1 - t.z1) / t.z2) + (atan((1 + t.z1) / t.z2) + detail::pi)) * (-0.5);
}

}  // namespace msw::surface_companion

namespace msw::surface_wave {

// Half the one-argument arc tangent of 2·z2/(1 − |z|²), between -pi/4 and
// pi/4: Im artanh z when |z| < 1, moved by pi/2 into that range when |z| > 1.
double Z2(const surface::surface_terms& t) {
    return atan((t.z2 + t.z2) / ((1 - t.z1 * t.z1) - t.z2 * t.z2)) * 0.5;
}

}  // namespace msw::surface_wave
