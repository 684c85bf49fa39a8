// Closed forms of the lossless backward volume wave, for the tests of the
// volume-wave solver and of the film.
#pragma once
#include <cmath>
#include <numbers>

// Mode n at phi = 90: kd = s·((n − 1)·pi + 2·atan s), s = sqrt(−mu), mu = 1 + h/(h² − W²).
inline double bvw_kd(double W, double h, int n) {
    double mu = 1 + h / (h * h - W * W);
    double s = std::sqrt(-mu);
    return s * ((n - 1) * std::numbers::pi + 2 * std::atan(s));
}

// The frequency at which kd is reached, by bisection on (h, sqrt(h² + h))
// in real arithmetic (kd falls as W rises).
inline double bvw_W(double kd, double h, int n) {
    double lo = h, hi = std::sqrt(h * h + h);
    for (int k = 0; k < 200; ++k) {
        double W = (lo + hi) / 2;
        (bvw_kd(W, h, n) > kd ? lo : hi) = W;
    }
    return (lo + hi) / 2;
}
