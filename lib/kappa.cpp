// The complex wave number of the damped relation at a real frequency, and its slope.
#include "msw/kappa.h"

#include <cmath>
#include <limits>

#include "constants.h"
#include "permeability.h"
#include "surface.h"

namespace msw {
namespace {

using cplx = std::complex<double>;
using detail::pi;
const double nan = std::numeric_limits<double>::quiet_NaN();

// quessel's phase term is Im artanh z only where |z| < 1; beyond, near the
// top of the band, it is moved by pi/2 into [-pi/4, pi/4], and kappa would
// jump there. The principal branch keeps kappa analytic across |z| = 1.
double principal_Z2(const surface::surface_terms& t) {
    double Z2 = quessel::Z2(t);
    if (std::signbit((1 - t.z1 * t.z1) - t.z2 * t.z2)) Z2 += t.z2 < 0 ? -pi / 2 : pi / 2;
    return Z2;
}

// dmu/dW and dnu/dW of mu = 1 + H/D, nu = W/D, D = H² − W², H = h + i·a·W.
struct permeability_slope {
    cplx mu, nu, dmu, dnu;
};

permeability_slope slopes(cplx mu, cplx nu, double W, double h, double a) {
    const cplx H(h, a * W), dH(0, a);
    const cplx D = H * H - W * W, dD = 2.0 * H * dH - 2 * W;
    return {mu, nu, (dH * D - H * dD) / (D * D), (D - W * dD) / (D * D)};
}

// The slope costs as much again as kappa: only when asked for.
kappa_slope surface_wave(double W, double h, double a, double phi, bool slope) {
    const double p = detail::radians(phi), c = cos(p), s = sin(p);
    surface::surface_terms t;
    if (surface::surface_terms_at(W, h, a, c, &t)) return {{nan, nan}, {nan, nan}};
    const double Z2 = principal_Z2(t);
    const cplx kappa(surface::kappa_re(t, Z2), -surface::kappa_im(t, Z2));
    if (!slope) return {kappa, {nan, nan}};

    // The same chain in complex terms: w = cos²p + sin²p/mu with t² = ±w,
    // b = cos²p·(nu² − mu² + mu) − mu − 1, z = 2·mu·t/b, kappa = artanh(z)/t.
    const detail::permeability m = detail::residual_permeability(W, a, h);
    const permeability_slope d = slopes({m.m1, m.m2}, {m.n1, m.n2}, W, h, a);
    const double c2 = c * c, s2 = s * s;
    const cplx tt(t.t1, t.t2), z(t.z1, t.z2);
    const cplx w = c2 + s2 / d.mu, dw = -s2 * d.dmu / (d.mu * d.mu);
    const cplx dt = tt * dw / (2.0 * w);  // t² = ±w on either sign
    const cplx b = c2 * (d.nu * d.nu - d.mu * d.mu + d.mu) - d.mu - 1.0;
    const cplx db = c2 * (2.0 * d.nu * d.dnu - 2.0 * d.mu * d.dmu + d.dmu) - d.dmu;
    const cplx dz = (2.0 * (d.dmu * tt + d.mu * dt) - z * db) / b;
    const cplx dZ = dz / (1.0 - z * z);
    return {kappa, (dZ - kappa * dt) / tt};
}

kappa_slope volume_wave(double W, double h, double a, int64_t mode, bool slope) {
    const cplx H(h, a * W);
    const cplx D = H * H - W * W;
    const cplx mu = 1.0 + H / D;
    const cplx s = std::sqrt(-mu);  // the principal root: Re s >= 0
    const cplx K = ((double)mode - 1) * pi + 2.0 * std::atan(s);
    if (!slope) return {s * K, {nan, nan}};
    const permeability_slope d = slopes(mu, W / D, W, h, a);
    const cplx ds = -d.dmu / (2.0 * s);
    return {s * K, (K + 2.0 * s / (1.0 + s * s)) * ds};
}

}  // namespace

kappa_slope kappa_and_slope(wave w, double W, double Oh, double alpha, double phi, int64_t mode) {
    return w == wave::surface ? surface_wave(W, Oh, alpha, phi, true) : volume_wave(W, Oh, alpha, mode, true);
}

std::complex<double> kappa(wave w, double W, double Oh, double alpha, double phi, int64_t mode) {
    return (w == wave::surface ? surface_wave(W, Oh, alpha, phi, false) : volume_wave(W, Oh, alpha, mode, false)).kappa;
}

}  // namespace msw
