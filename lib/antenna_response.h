// The film's response to a current sheet above it, for the transmitted
// signal's pole term (with its slope along the frequency) and its direct
// integral. Magnetostatics: h = −∇ψ, ψ ∝ e^{−ikx}, Laplace's equation
// outside the film.
#pragma once
#include <cmath>
#include <complex>

#include "msw/antenna.h"

namespace msw::detail {

using cplx = std::complex<double>;

// A complex value and its derivative along one real variable: forward-mode
// differentiation, so that the group delay is the exact slope of the phase.
struct dual {
    cplx v, d;
    dual(cplx value = 0, cplx slope = 0) : v(value), d(slope) {}
    dual(double x) : v(x), d(0) {}
};
inline dual operator+(dual a, dual b) { return {a.v + b.v, a.d + b.d}; }
inline dual operator-(dual a, dual b) { return {a.v - b.v, a.d - b.d}; }
inline dual operator-(dual a) { return {-a.v, -a.d}; }
inline dual operator*(dual a, dual b) { return {a.v * b.v, a.d * b.v + a.v * b.d}; }
inline dual operator/(dual a, dual b) { return {a.v / b.v, (a.d * b.v - a.v * b.d) / (b.v * b.v)}; }
inline dual sqrt(dual a) {
    const cplx s = std::sqrt(a.v);
    return {s, a.d / (2.0 * s)};
}
inline dual exp(dual a) {
    const cplx e = std::exp(a.v);
    return {e, e * a.d};
}
inline dual tanh(dual a) {
    const cplx t = std::tanh(a.v);
    return {t, (1.0 - t * t) * a.d};
}
inline dual sin(dual a) { return {std::sin(a.v), std::cos(a.v) * a.d}; }
inline dual cos(dual a) { return {std::cos(a.v), -std::sin(a.v) * a.d}; }
inline cplx value(cplx x) { return x; }
inline cplx value(dual x) { return x.v; }

// sin(x)/x, 1 at 0; the series below |x| = 1e-4, where it is exact to rounding.
template <class T>
T sinc(T x) {
    if (std::abs(value(x)) < 1e-4) return 1.0 - x * x / 6.0;
    return sin(x) / x;
}

// j(k) of the uniform current model (see antenna.h), for a complex k.
template <class T>
T current_transform(const antenna_geometry& a, T k) {
    const T signal = sinc(k * (a.width / 2));
    if (a.kind == antenna_kind::stripline) return signal;
    return signal - cos(k * (a.width / 2 + a.gap + a.ground / 2)) * sinc(k * (a.ground / 2));
}

// The film's permeability at the normalised frequency W: the wave's
// parameters of the potential inside, ψ'' = rho²·q²·ψ, and of its normal
// induction, b_z = −eps·ψ' − nu_s·q·ψ (in µ0 and the sheet's direction s).
// From the linearised equation of motion with the damped internal field
// H = h + i·a·W: mu = 1 + H/(H² − W²), nu = W/(H² − W²).
template <class T>
struct medium {
    T rho, eps, nu_s;
};

template <class T>
medium<T> medium_of(wave w, T W, double h, double a, int s) {
    const T H = h + cplx(0, a) * W;
    const T D = H * H - W * W;
    const T mu = 1.0 + H / D, nu = W / D;
    switch (w) {
        case wave::surface: return {T(1.0), mu, s > 0 ? nu : -nu};  // M along y, k along x
        case wave::volume: return {sqrt(1.0 / mu), mu, T(0.0)};      // M along x = k
        case wave::forward: return {sqrt(mu), T(1.0), T(0.0)};       // M along z
    }
    return {T(1.0), T(1.0), T(0.0)};
}

// The reflection r = N/D of the sheet's potential at the film's top,
// q = |k| (complex on a pole), over the common factor cosh(rho·q·d):
// N = (1 − nu_s)(1 + g·t) − eps·rho·(t + g), D = (1 + nu_s)(1 + g·t) + eps·rho·(t + g),
// t = tanh(rho·q·d), g = (1 − nu_s)/(eps·rho). Even in rho: either root.
template <class T>
struct reflection {
    T N, D, dD_dq;  // dD_dq: the slope of D along q at fixed frequency
};

template <class T>
reflection<T> reflection_of(const medium<T>& m, T q, double d) {
    const T t = tanh(m.rho * q * d);
    const T g = (1.0 - m.nu_s) / (m.eps * m.rho);
    const T er = m.eps * m.rho;
    const T in = 1.0 + g * t, out = t + g;
    return {(1.0 - m.nu_s) * in - er * out, (1.0 + m.nu_s) * in + er * out,
            ((1.0 + m.nu_s) * g + er) * (m.rho * d) * (1.0 - t * t)};
}

}  // namespace msw::detail
