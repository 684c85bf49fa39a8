// Closed forms of the complex wave number at a real frequency and of the
// film's quantities, for the tests of kappa and msw-film.
#pragma once
#include <cmath>
#include <complex>
#include <numbers>

#include "surface_physics.h"
#include "volume_physics.h"

using cplx = std::complex<double>;

// dkappa/dW of the surface wave's closed form at phi = 0, damped_kd.
inline cplx damped_kd_slope(double W, double h, double a) {
    cplx u(1 + 2 * h, 2 * a * W), du(0, 2 * a);
    return -0.5 * (2.0 * u * du - 8 * W) / (u * u - 4 * W * W);
}

// Backward volume wave of mode n at phi = 90: kappa = s·((n − 1)·pi + 2·atan s),
// s = sqrt(−mu), Re s > 0, mu = 1 + H/(H² − W²), H = h + i·a·W.
inline cplx bvw_mu(double W, double h, double a) {
    cplx H(h, a * W);
    return 1.0 + H / (H * H - W * W);
}
inline cplx bvw_kappa(double W, double h, double a, int n) {
    cplx s = std::sqrt(-bvw_mu(W, h, a));
    return s * ((n - 1) * std::numbers::pi + 2.0 * std::atan(s));
}

// Lossless surface wave at phi = 0: kd(W) from W² = h(h + 1) + (1 − e^(−2kd))/4.
inline double de_kd(double W, double h) { return -0.5 * std::log(1 - 4 * (W * W - h * h - h)); }

// The derivative of f at x by central differences on steps dx, dx/2 and
// dx/4, extrapolated twice (sixth order).
template <class F>
auto richardson(F f, double x, double dx) {
    auto D = [&](double s) { return (f(x + s) - f(x - s)) / (2 * s); };
    auto d1 = D(dx), d2 = D(dx / 2), d4 = D(dx / 4);
    auto r1 = (4.0 * d2 - d1) / 3.0, r2 = (4.0 * d4 - d2) / 3.0;
    return (16.0 * r2 - r1) / 15.0;
}

// Volume wave of mode n at the in-plane angle phi (degrees) from the normal
// to M: kd = [n·pi + atan((1 + nu·c)/(mu·r)) + atan((1 − nu·c)/(mu·r))]/r,
// r = sqrt(−(c² + s²/mu)), Re r > 0, c = cos phi, s = sin phi.
inline cplx oblique_kappa(double W, double h, double a, double phi, int n) {
    const double p = phi * std::numbers::pi / 180, c = std::cos(p), s = std::sin(p);
    cplx H(h, a * W), D = H * H - W * W, mu = 1.0 + H / D, nu = W / D;
    cplx r = std::sqrt(-(c * c + s * s / mu));
    return (n * std::numbers::pi + std::atan((1.0 + nu * c) / (mu * r)) + std::atan((1.0 - nu * c) / (mu * r))) / r;
}

// The film's boundary determinant for any in-plane k, over its scale: zero
// on every magnetostatic wave of an in-plane film. K = r·kd,
// P = kd·(1 + nu·c)/mu, Q = kd·(1 − nu·c)/mu: (P·Q − K²)·sin K + K·(P + Q)·cos K.
inline double boundary_residual(cplx kd, double W, double h, double a, double phi) {
    const double p = phi * std::numbers::pi / 180, c = std::cos(p), s = std::sin(p);
    cplx H(h, a * W), D = H * H - W * W, mu = 1.0 + H / D, nu = W / D;
    cplx r = std::sqrt(-(c * c + s * s / mu)), K = r * kd;
    cplx P = kd * (1.0 + nu * c) / mu, Q = kd * (1.0 - nu * c) / mu;
    cplx f = (P * Q - K * K) * std::sin(K) + K * (P + Q) * std::cos(K);
    double scale = (std::abs(P * Q) + std::abs(K * K)) * std::abs(std::sin(K)) + std::abs(K * (P + Q) * std::cos(K));
    return std::abs(f) / scale;
}

// Forward volume wave of mode n (from 0), M along the normal:
// kd = (2·atan(1/s) + n·pi)/s, s = sqrt(−mu), Re s > 0.
inline cplx fvw_kappa(double W, double h, double a, int n) {
    cplx s = std::sqrt(-bvw_mu(W, h, a));
    return (2.0 * std::atan(1.0 / s) + n * std::numbers::pi) / s;
}

// Lossless forward volume wave: the frequency of kd, by bisection (kd rises with W).
inline double fvw_W(double kd, double h, int n) {
    double lo = h, hi = std::sqrt(h * h + h);
    for (int k = 0; k < 200; ++k) {
        double W = (lo + hi) / 2, s = std::sqrt(-(1 + h / (h * h - W * W)));
        ((2 * std::atan(1 / s) + n * std::numbers::pi) / s > kd ? hi : lo) = W;
    }
    return (lo + hi) / 2;
}

// The damped relations at a complex frequency W and a real kd, written as
// residuals free of branches (each even in its root r or s), for a root in
// ω found apart from the library's Newton steps on kappa.
//
// In the plane, for any in-plane angle, the boundary determinant
// (P·Q − K²)·sin K + K·(P + Q)·cos K over K·kd/mu²: with K = r·kd,
// r² = −(cos²phi + sin²phi/mu), P = kd·(1 + nu·c)/mu, Q = kd·(1 − nu·c)/mu,
// kd·(1 − nu²c² + mu²c² + mu·s²)·sin K/K + 2·mu·cos K, which tends to 2·mu
// as kd → 0 (the uniform precession, mu = 0) and has no root at mu's pole.
inline cplx inplane_relation(cplx W, double kd, double h, double a, double phi) {
    const double p = phi * std::numbers::pi / 180, c = std::cos(p), s = std::sin(p);
    const cplx H = h + cplx(0, a) * W, D = H * H - W * W, mu = 1.0 + H / D, nu = W / D;
    const cplx K = std::sqrt(-(c * c + s * s / mu)) * kd;
    return kd * (1.0 - nu * nu * (c * c) + mu * mu * (c * c) + mu * (s * s)) * std::sin(K) / K + 2.0 * mu * std::cos(K);
}

// Along the normal, mode n: tan(s·kd/2 − n·pi/2) = 1/s, s² = −mu, written
// as s·sin x − cos x (n even) or cos x + sin x/s (n odd), x = s·kd/2.
inline cplx forward_relation(cplx W, double kd, double h, double a, int n) {
    const cplx H = h + cplx(0, a) * W, mu = 1.0 + H / (H * H - W * W), s = std::sqrt(-mu), x = s * kd / 2.0;
    return n % 2 == 0 ? s * std::sin(x) - std::cos(x) : std::cos(x) + std::sin(x) / s;
}

// Muller's method: the parabola through the last three points, its root
// nearer the last; from x0, x1, x2 close to the root sought.
template <class F>
cplx muller(F f, cplx x0, cplx x1, cplx x2) {
    cplx f0 = f(x0), f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < 100; ++i) {
        const cplx h1 = x1 - x0, h2 = x2 - x1, d1 = (f1 - f0) / h1, d2 = (f2 - f1) / h2;
        const cplx A = (d2 - d1) / (h2 + h1), B = A * h2 + d2, disc = std::sqrt(B * B - 4.0 * f2 * A);
        const cplx den = std::abs(B + disc) > std::abs(B - disc) ? B + disc : B - disc;
        const cplx step = -2.0 * f2 / den;
        x0 = x1, f0 = f1, x1 = x2, f1 = f2;
        x2 += step;
        f2 = f(x2);
        if (std::abs(step) <= 1e-15 * std::abs(x2) || f2 == 0.0) break;
    }
    return x2;
}

// The volume waves' kappa of mode n at a complex W, as oblique_kappa and
// fvw_kappa write it at a real one: the relation's root is the mode's where
// it gives back kd.
inline cplx oblique_kappa_at(cplx W, double h, double a, double phi, int n) {
    const double p = phi * std::numbers::pi / 180, c = std::cos(p), s = std::sin(p);
    const cplx H = h + cplx(0, a) * W, D = H * H - W * W, mu = 1.0 + H / D, nu = W / D;
    const cplx r = std::sqrt(-(c * c + s * s / mu));
    return (n * std::numbers::pi + std::atan((1.0 + nu * c) / (mu * r)) + std::atan((1.0 - nu * c) / (mu * r))) / r;
}
inline cplx fvw_kappa_at(cplx W, double h, double a, int n) {
    const cplx H = h + cplx(0, a) * W, s = std::sqrt(-(1.0 + H / (H * H - W * W)));
    return (2.0 * std::atan(1.0 / s) + n * std::numbers::pi) / s;
}

// |Im W| of the root in ω at the real kd continued from the row's real W0:
// at kd = 0 the uniform precession, W² = H·(H + 1) in the plane (Kittel's
// in-plane mode) and W = H along the normal; else by Muller's method on the
// relation, from three points about W0 on the scale of the damping. The
// relation holds every mode: a volume wave's root is the one its mode's
// kappa (mode >= 1 in the plane, >= 0 along the normal) gives kd back at,
// tried from starts on several scales; NaN when none does. The surface wave
// (n = 0 in the plane) is the root whose profile decays from the faces,
// Re(cos²phi + sin²phi/mu) > 0 (K = r·kd nearly imaginary); the volume
// waves' roots beside it near the foot of its band oscillate across the film.
// Muller's method may also settle on W = H, the pole of mu, which is none.
inline double decay_rate(bool forward, double kd, double W0, double h, double a, double phi, int n) {
    if (kd == 0) {
        if (forward) return h * a / (1 + a * a);  // W = h + i·a·W
        // (1 + a²)W² − i·a·(2h + 1)·W − h(h + 1) = 0
        return a * (2 * h + 1) / (2 * (1 + a * a));
    }
    auto f = [&](cplx W) { return forward ? forward_relation(W, kd, h, a, n) : inplane_relation(W, kd, h, a, phi); };
    for (double scale : {0.5, 1.0, 2.0, 0.25, 4.0, 0.1, 10.0}) {
        const double y = a * W0 * scale;
        const cplx W = muller(f, W0 - y / 50, cplx(W0, y / 50), cplx(W0, y));
        const bool surface = !forward && n == 0;
        if (surface) {
            const double p = phi * std::numbers::pi / 180, c = std::cos(p), sn = std::sin(p);
            const cplx H = h + cplx(0, a) * W, D = H * H - W * W, mu = 1.0 + H / D;
            // W = H, mu's pole, where P and Q vanish, is no wave.
            if ((c * c + sn * sn / mu).real() > 0 && W.real() > 0 && std::abs(D) > 1e-6 * std::norm(W))
                return std::fabs(W.imag());
            continue;
        }
        const cplx k = forward ? fvw_kappa_at(W, h, a, n) : oblique_kappa_at(W, h, a, phi, n);
        if (std::abs(k - kd) <= 1e-8 * std::max(1.0, kd)) return std::fabs(W.imag());
    }
    return NAN;
}

// The same root followed as the damping grows from 0, where it is the
// lossless frequency of kd (by bisection on the mode's real kappa), in 64
// steps of Muller's method: the volume wave's own root however far a heavy
// damping moves it; NaN where a step leaves the mode.
inline double continued_rate(bool forward, double kd, double h, double phi, double a, int n) {
    const double c = std::cos(phi * std::numbers::pi / 180);
    double lo = std::sqrt(h * (h + (forward ? 0 : c * c))), hi = std::sqrt(h * (h + 1));
    if (forward) lo = h;
    auto kappa = [&](cplx W, double damping) {
        return forward ? fvw_kappa_at(W, h, damping, n) : oblique_kappa_at(W, h, damping, phi, n);
    };
    for (int i = 0; i < 200; ++i) {
        const double m = (lo + hi) / 2, k = kappa(m, 0).real();
        // kd falls towards the top of the in-plane band and rises along the normal
        ((std::isnan(k) || k > kd) == forward ? hi : lo) = m;
    }
    cplx W = (lo + hi) / 2;
    for (int s = 1; s <= 64; ++s) {
        const double as = a * s / 64, y = std::max(1e-9, as * W.real() / 64);
        auto f = [&](cplx x) { return forward ? forward_relation(x, kd, h, as, n) : inplane_relation(x, kd, h, as, phi); };
        W = muller(f, W - y, W + y, W + cplx(0, y));
        if (!(std::abs(kappa(W, as) - kd) <= 1e-8 * std::max(1.0, kd))) return NAN;
    }
    return std::fabs(W.imag());
}
