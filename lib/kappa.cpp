// The complex wave number of the damped relation at a real frequency, and its slope.
#include "msw/kappa.h"

#include <cmath>
#include <limits>

#include "msw/error.h"
#include "constants.h"
#include "permeability.h"
#include "surface.h"
#include "wave_kappa.h"

namespace msw {
namespace {

using cplx = std::complex<double>;
using detail::pi;
const double nan = std::numeric_limits<double>::quiet_NaN();

// quessel's phase term is Im artanh z only where |z| < 1; beyond, near the
// top of the band, it is moved by pi/2 into [-pi/4, pi/4], and kappa would
// jump there. The principal branch keeps kappa analytic across |z| = 1.
double principal_Z2(const surface::surface_terms& t) {
    double Z2 = surface_wave::Z2(t);
    if (std::signbit((1 - t.z1 * t.z1) - t.z2 * t.z2)) Z2 += t.z2 < 0 ? -pi / 2 : pi / 2;
    return Z2;
}

// The damped field H = h + i·a·W at a real frequency, and at a complex one
// (the relation continued off the real axis, where the lifetime's root lies).
cplx field(double h, double a, double W) { return {h, a * W}; }
cplx field(double h, double a, cplx W) { return h + cplx(0, a) * W; }

// dmu/dW and dnu/dW of mu = 1 + H/D, nu = W/D, D = H² − W², H = h + i·a·W.
struct permeability_slope {
    cplx mu, nu, dmu, dnu;
};

template <class T>
permeability_slope slopes(cplx mu, cplx nu, T W, double h, double a) {
    const cplx H = field(h, a, W), dH(0, a);
    const cplx D = H * H - W * W, dD = 2.0 * H * dH - 2.0 * W;
    return {mu, nu, (dH * D - H * dD) / (D * D), (D - W * dD) / (D * D)};
}

// dkappa/dW of the surface wave, the chain in complex terms: w = cos²p +
// sin²p/mu with t² = ±w, b = cos²p·(nu² − mu² + mu) − mu − 1, z = 2·mu·t/b,
// kappa = artanh(z)/t.
cplx surface_slope(const permeability_slope& d, cplx tt, cplx z, cplx kappa, double c2, double s2) {
    const cplx w = c2 + s2 / d.mu, dw = -s2 * d.dmu / (d.mu * d.mu);
    const cplx dt = tt * dw / (2.0 * w);  // t² = ±w on either sign
    const cplx b = c2 * (d.nu * d.nu - d.mu * d.mu + d.mu) - d.mu - 1.0;
    const cplx db = c2 * (2.0 * d.nu * d.dnu - 2.0 * d.mu * d.dmu + d.dmu) - d.dmu;
    const cplx dz = (2.0 * (d.dmu * tt + d.mu * dt) - z * db) / b;
    const cplx dZ = dz / (1.0 - z * z);
    return (dZ - kappa * dt) / tt;
}

// The slope costs as much again as kappa: only when asked for.
kappa_slope surface_kappa(double W, double h, double a, double phi, bool slope) {
    const double p = detail::radians(phi), c = cos(p), s = sin(p);
    surface::surface_terms t;
    if (surface::surface_terms_at(W, h, a, c, &t)) return {{nan, nan}, {nan, nan}};
    const double Z2 = principal_Z2(t);
    const cplx kappa(surface::kappa_re(t, Z2), -surface::kappa_im(t, Z2));
    if (!slope) return {kappa, {nan, nan}};

    const detail::permeability m = detail::residual_permeability(W, a, h);
    const permeability_slope d = slopes({m.m1, m.m2}, {m.n1, m.n2}, W, h, a);
    return {kappa, surface_slope(d, {t.t1, t.t2}, {t.z1, t.z2}, kappa, c * c, s * s)};
}

// The same at a complex frequency, in complex arithmetic throughout: t the
// root of ±w in the right half-plane, as the residuals' one-argument arc
// tangent takes it, and artanh on its principal branch, as principal_Z2.
kappa_slope surface_kappa(cplx W, double h, double a, double phi) {
    const double p = detail::radians(phi), c = cos(p), s = sin(p), c2 = c * c, s2 = s * s;
    const cplx H = field(h, a, W), D = H * H - W * W;
    const cplx mu = 1.0 + H / D, nu = W / D;
    const cplx w = c2 + s2 / mu;
    const cplx t = std::sqrt(w.real() >= 0 ? w : -w);
    const cplx b = c2 * (nu * nu - mu * mu + mu) - mu - 1.0;
    const cplx z = 2.0 * mu * t / b;
    const cplx kappa = std::atanh(z) / t;
    return {kappa, surface_slope(slopes(mu, nu, W, h, a), t, z, kappa, c2, s2)};
}

// Along the magnetisation (phi = 90) the backward-volume form, as the
// oblique form reduces to it.
template <class T>
kappa_slope volume_wave(T W, double h, double a, int64_t mode, bool slope) {
    const cplx H = field(h, a, W);
    const cplx D = H * H - W * W;
    const cplx mu = 1.0 + H / D;
    const cplx s = std::sqrt(-mu);  // the principal root: Re s >= 0
    const cplx K = ((double)mode - 1) * pi + 2.0 * std::atan(s);
    if (!slope) return {s * K, {nan, nan}};
    const permeability_slope d = slopes(mu, W / D, W, h, a);
    const cplx ds = -d.dmu / (2.0 * s);
    return {s * K, (K + 2.0 * s / (1.0 + s * s)) * ds};
}

// At an angle: the potential inside varies as cos/sin of r·kd·z/d, and the
// two faces' conditions give the two arc tangents; the principal branches
// count the modes from n·pi.
template <class T>
kappa_slope oblique_volume_wave(T W, double h, double a, double phi, int64_t mode, bool slope) {
    const double p = detail::radians(phi), c = cos(p), s = sin(p), c2 = c * c, s2 = s * s;
    const cplx H = field(h, a, W);
    const cplx D = H * H - W * W;
    const cplx mu = 1.0 + H / D, nu = W / D;
    const cplx r = std::sqrt(-(c2 + s2 / mu));  // Re r >= 0
    const cplx mr = mu * r, up = 1.0 + nu * c, down = 1.0 - nu * c;
    const cplx A = (double)mode * pi + std::atan(up / mr) + std::atan(down / mr);
    const cplx kd = A / r;
    if (!slope) return {kd, {nan, nan}};
    const permeability_slope d = slopes(mu, nu, W, h, a);
    const cplx dr = s2 * d.dmu / (2.0 * r * mu * mu);
    const cplx dmr = d.dmu * r + mu * dr;
    auto datan = [&](cplx num, cplx dnum) {
        const cplx x = num / mr;
        return ((dnum * mr - num * dmr) / (mr * mr)) / (1.0 + x * x);
    };
    const cplx dA = datan(up, d.dnu * c) + datan(down, -d.dnu * c);
    return {kd, (dA - kd * dr) / r};
}

// M along the normal: tan(s·kd/2 − n·pi/2) = 1/s inside, s = sqrt(−mu).
template <class T>
kappa_slope forward_volume_wave(T W, double h, double a, int64_t mode, bool slope) {
    const cplx H = field(h, a, W);
    const cplx D = H * H - W * W;
    const cplx mu = 1.0 + H / D;
    const cplx s = std::sqrt(-mu);
    const cplx K = 2.0 * std::atan(1.0 / s) + (double)mode * pi;
    const cplx kd = K / s;
    if (!slope) return {kd, {nan, nan}};
    const permeability_slope d = slopes(mu, W / D, W, h, a);
    const cplx ds = -d.dmu / (2.0 * s);
    return {kd, (-2.0 / (s * (s * s + 1.0)) - kd / s) * ds};
}

bool finite(double x) { return std::isfinite(x); }

// The checks of the public functions; then NaN outside the band.
kappa_slope checked(wave w, double W, double Oh, double alpha, double phi, int64_t mode, bool slope) {
    if (!(W >= 0) || !finite(W)) throw error(reason::out_of_range, "W", W, "is not a frequency >= 0");
    if (!(alpha >= 0 && alpha < 1)) throw error(reason::out_of_range, "alpha", alpha, "is not in [0, 1)");
    if (!finite(phi)) throw error(reason::not_finite, "phi", phi, "is not a number of degrees");
    if (w == wave::volume && mode < 1) throw error(reason::below_least, "mode", (double)mode, "is below 1");
    if (w == wave::forward && mode < 0) throw error(reason::below_least, "mode", (double)mode, "is below 0");
    if (w == wave::surface && mode != 1) throw error(reason::not_taken, "mode", (double)mode, "is not 1: only the volume waves have mode numbers");
    const wave_band b = band_of(w, Oh, phi);  // checks Oh
    if (!(b.Wmin <= W && W <= b.Wmax)) return {{nan, nan}, {nan, nan}};
    return detail::wave_kappa(w, W, Oh, alpha, phi, mode, slope);
}

}  // namespace

namespace detail {

kappa_slope wave_kappa(wave w, double W, double h, double a, double phi, int64_t mode, bool slope) {
    switch (w) {
        case wave::surface: return surface_kappa(W, h, a, phi, slope);
        case wave::volume:
            return phi == 90 ? volume_wave(W, h, a, mode, slope) : oblique_volume_wave(W, h, a, phi, mode, slope);
        case wave::forward: return forward_volume_wave(W, h, a, mode, slope);
    }
    return {{nan, nan}, {nan, nan}};
}

kappa_slope wave_kappa(wave w, std::complex<double> W, double h, double a, double phi, int64_t mode) {
    switch (w) {
        case wave::surface: return surface_kappa(W, h, a, phi);
        case wave::volume: return phi == 90 ? volume_wave(W, h, a, mode, true) : oblique_volume_wave(W, h, a, phi, mode, true);
        case wave::forward: return forward_volume_wave(W, h, a, mode, true);
    }
    return {{nan, nan}, {nan, nan}};
}

}  // namespace detail

wave_band band_of(wave w, double Oh, double phi) {
    if (!(Oh > 0) || !finite(Oh)) throw error(reason::not_positive, "Oh", Oh, "is not positive: the film is not saturated along M");
    const double h = Oh, top = std::sqrt(h * (h + 1)), c = cos(detail::radians(phi)), c2 = c * c;
    wave_band b{nan, nan};
    switch (w) {
        case wave::volume: b = {std::sqrt(h * (h + c2)), top}; break;
        case wave::surface:
            // The edge's closed form lies above the foot also where no surface wave exists.
            if (c2 > h / (h + 1)) b = {top, (h + (h + 1) * c2) / (2 * std::fabs(c))};
            break;
        case wave::forward: b = {h, top}; break;
    }
    if (!(b.Wmin < b.Wmax)) return {nan, nan};
    return b;
}

kappa_slope kappa_and_slope(wave w, double W, double Oh, double alpha, double phi, int64_t mode) {
    return checked(w, W, Oh, alpha, phi, mode, true);
}

std::complex<double> kappa(wave w, double W, double Oh, double alpha, double phi, int64_t mode) {
    return checked(w, W, Oh, alpha, phi, mode, false).kappa;
}

}  // namespace msw
