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
