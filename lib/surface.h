// The surface wave: the residual core both surface solvers share, each
// solver's phase term and residuals, and the band edge.
#pragma once
#include <cstdint>

namespace msw::surface {

// What the two solvers' residuals share: t = t1 + i·t2 with t² = ±w,
// z = z1 + i·z2 = 2·mu·t/b, and Z1 = Re artanh z. They differ only in the
// branch of the phase term Z2 = Im artanh z.
struct surface_terms {
    double t1, t2, z1, z2, Z1;
};

// Returns 1 (a refusal) where the computation has no valid continuation:
// R < 0 or Q <= 0, which only rounding produces; 0 when t is filled.
// c is cos p: every power of cos p in the residuals is a product of it.
int surface_terms_at(double o, double h, double a, double c, surface_terms* t);

// kappa = Z/t with Z = Z1 + i·Z2: Re kappa and -Im kappa.
inline double kappa_re(const surface_terms& t, double Z2) {
    return (Z2 * t.t2 + t.Z1 * t.t1) / (t.t2 * t.t2 + t.t1 * t.t1);
}
inline double kappa_im(const surface_terms& t, double Z2) {
    return (t.Z1 * t.t2 - Z2 * t.t1) / (t.t2 * t.t2 + t.t1 * t.t1);
}

// The phase term Z2 = Im artanh z on the branch of one solver.
using phase = double (*)(const surface_terms&);

// Re kappa (re) or −Im kappa through k, for c = cos p; 1 on a refusal.
int surface_kd(phase Z2, bool re, double o, double h, double a, double c, double* k);

// Each solver's residual pair is Disp(Z2, re, ...) with its own phase term:
// Re kappa − kd (re) or −Im kappa − kd through ans, 1 on a refusal; p in radians.
int kd(phase Z2, bool re, double o, double h, double a, double p, double* k);
int Disp(phase Z2, bool re, double kd, double o, double h, double a, double p, double* ans);

// A residual as the tracer's cache sees it: the residual function itself and
// its kd-independent value, with the run's parameters bound and cos p
// worked out once.
struct residual {
    int (*Disp)(double kd, double o, double h, double a, double p, double* ans);
    phase Z2;
    bool re;
    double H, A, P, C;
    int literal(double kd, double o, double* ans) const { return Disp(kd, o, H, A, P, ans); }
    int value(double o, double* k) const { return surface_kd(Z2, re, o, H, A, C, k); }
};

// Band edge: the frequency in [sqrt(h² + h), h + 1/2] where the lossless
// z reaches 1 and the wave number grows without bound; phi in degrees.
double MU(double h, double o);
double NU(double h, double o);
double A(double m, double n);
double B(double m, double n);
double C(double m);
double F(double h, double o, double p);
double omax(double Oh, double phi);

}  // namespace msw::surface

namespace msw::surface {
// A solver's residual pair and their kd-independent values, for its phase term.
template <phase Z2, bool re>
int kd_of(double o, double h, double a, double p, double* k) {
    return kd(Z2, re, o, h, a, p, k);
}
template <phase Z2, bool re>
int disp_of(double kd, double o, double h, double a, double p, double* ans) {
    return Disp(Z2, re, kd, o, h, a, p, ans);
}
}  // namespace msw::surface

namespace msw::surface_companion {
double Z2(const surface::surface_terms& t);  // on the branch between −pi and 0
inline constexpr auto kd_re = surface::kd_of<Z2, true>;
inline constexpr auto kd_im = surface::kd_of<Z2, false>;
inline constexpr auto disp_re = surface::disp_of<Z2, true>;
inline constexpr auto disp_im = surface::disp_of<Z2, false>;
}  // namespace msw::surface_companion

namespace msw::surface_wave {
double Z2(const surface::surface_terms& t);  // between −pi/4 and pi/4
inline constexpr auto kd_re = surface::kd_of<Z2, true>;
inline constexpr auto kd_im = surface::kd_of<Z2, false>;
inline constexpr auto disp_re = surface::disp_of<Z2, true>;
inline constexpr auto disp_im = surface::disp_of<Z2, false>;
}  // namespace msw::surface_wave
