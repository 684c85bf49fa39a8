// Closed forms of the surface wave at phi = 0, shared by the tests of both surface-wave solvers.
#pragma once
#include <cmath>
#include <complex>

// kd(W) = −½·Log[(1 + 2h + 2i·a·W)² − 4W²]: exact for the damped film at real frequency.
inline std::complex<double> damped_kd(double W, double h, double a) {
    std::complex<double> u(1 + 2 * h, 2 * a * W);
    return -0.5 * std::log(u * u - 4 * W * W);
}

// Lossless Damon–Eshbach root (sign -1) and its companion above h + 1/2 (sign +1).
inline double de_W(double kd, double h, int sign) {
    return std::sqrt(h * (h + 1) + (1 + sign * std::exp(-2 * kd)) / 4);
}

// |f(W) − kd| measured against the local slope, so that points near the
// band edge, where kd grows without bound, are judged by their frequency.
template <class Kd>
double frequency_error(Kd f, double W, double kd) {
    double dW = 1e-7 * W;
    double slope = (f(W + dW) - f(W - dW)) / (2 * dW);
    return std::fabs(f(W) - kd) / std::fabs(slope);
}
