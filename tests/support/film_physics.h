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
