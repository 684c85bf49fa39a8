// The film's dynamic dipolar field between standing spin waves, in closed form.
#pragma once
#include <Eigen/Dense>
#include <cmath>
#include <complex>
#include <vector>

#include "constants.h"
#include "msw/modes.h"

namespace msw::detail {

// A number and its derivative, for the matrix elements and their slope in kd at once.
template <class T>
struct dual {
    T v, d;
};
template <class T>
dual<T> operator+(dual<T> a, dual<T> b) { return {a.v + b.v, a.d + b.d}; }
template <class T>
dual<T> operator-(dual<T> a, dual<T> b) { return {a.v - b.v, a.d - b.d}; }
template <class T>
dual<T> operator*(dual<T> a, dual<T> b) { return {a.v * b.v, a.d * b.v + a.v * b.d}; }
template <class T>
dual<T> operator/(dual<T> a, dual<T> b) { return {a.v / b.v, (a.d * b.v - a.v * b.d) / (b.v * b.v)}; }
template <class T>
dual<T> operator*(double s, dual<T> a) { return {s * a.v, s * a.d}; }
template <class T>
dual<T> operator+(double s, dual<T> a) { return {s + a.v, a.d}; }

template <class T>
using matrix = Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic>;

// With m(z) = Σ a_m·u_m(z) over the film, u_m the standing waves normalised
// to a mean square of 1, and x = kd, the dipolar field's projections
// (1/d)∫u_n·h dz are −Σ (G_nm)·a_m with, along k and along the normal,
//   G_kk = Q, G_kz = G_zk = i·R, G_zz = 1 − Q,
//   Q_nm = (x/2)∫∫ u_n(ζ) u_m(ζ') e^(−x|ζ − ζ'|), R_nm the same with sign(ζ − ζ'),
// ζ = z/d. Q is symmetric and couples waves of one parity, R antisymmetric
// and couples the two parities. Both, and their slopes dQ/dx and dR/dx,
// for complex x too (the relation continued from real x > 0).
template <class T>
struct dipolar_elements {
    matrix<T> Q, R, dQ, dR;
};

// (e^(−x) − 1 + x)/x², a series where the difference loses digits.
template <class T>
dual<T> phi2(T x) {
    if (std::abs(x) < 0.5) {
        // Σ (−x)^j/(j + 2)!; pw = (−x)^j, pm = (−x)^(j − 1).
        T v = 0, d = 0, pw = 1, pm = 0;
        double fact = 2;
        for (int j = 0; j < 20; ++j) {
            v += pw / fact;
            if (j > 0) d += T(-j) * pm / fact;
            pm = pw, pw *= -x, fact *= j + 3;
        }
        return {v, d};
    }
    const T e = std::exp(-x);
    const T v = (e - T(1) + x) / (x * x);
    return {v, (T(1) - e) / (x * x) - T(2) * v / x};
}

template <class T>
dipolar_elements<T> dipolar(pinning spins, int N, T x) {
    // Every element is set below.
    dipolar_elements<T> el{matrix<T>(N, N), matrix<T>(N, N), matrix<T>(N, N), matrix<T>(N, N)};
    using D = dual<T>;
    const D X{x, T(1)}, X2 = X * X, zero{T(0), T(0)}, one{T(1), T(0)};
    const T ex = std::exp(-x);
    const D e{ex, -ex};
    auto sgn = [](int n) { return n % 2 ? -1.0 : 1.0; };
    // Per wave: 1/(x² + a²), x²/(x² + a²) (1 at a = 0, where x = 0 would
    // give 0/0), and 1 − (−1)^n e^(−x) (free) or a·(1 − cos a·e^(−x))/(x² + a²)
    // (pinned), so that the elements are products.
    std::vector<D> inv(N), ta(N), g(N);
    for (int n = 0; n < N; ++n) {
        const double a = (spins == pinning::free ? n : n + 1) * pi;
        const D xa = X2 + D{T(a * a), T(0)};
        inv[n] = one / xa;
        ta[n] = spins == pinning::pinned || n ? X2 * inv[n] : one;
        g[n] = spins == pinning::free ? 1.0 + (-sgn(n)) * e : a * ((1.0 + sgn(n) * e) * inv[n]);
    }
    // g_0/x = (1 − e^(−x))/x = 1 − x·phi2, and Q_00 = x·phi2.
    const D p2 = phi2(x), h0 = 1.0 + (-1.0) * (X * p2);
    for (int n = 0; n < N; ++n)
        for (int m = 0; m < N; ++m) {
            D q = zero, r = zero;
            const bool same = (n + m) % 2 == 0;
            if (spins == pinning::free) {
                const double a = n * pi, b = m * pi;
                const double cn = n ? std::sqrt(2.0) : 1.0, cm = m ? std::sqrt(2.0) : 1.0;
                if (same) {
                    if (n == 0 && m == 0) {
                        q = X * p2;
                    } else {
                        // x³·g/((x² + a²)(x² + b²)).
                        const D t = n && m ? X * ta[n] * g[n] * inv[m] : ta[n] * ta[m] * h0;
                        q = zero - (cn * cm) * t;
                        if (n == m) q = q + ta[n];
                    }
                } else if (m) {
                    const D c{T(4 * b * b / (b * b - a * a)), T(0)};
                    r = (0.5 * cn * cm) * (X * (c - 2.0 * (ta[n] * g[n])) * inv[m]);
                } else {
                    // b = 0: −cn·x·g/(x² + a²).
                    r = zero - cn * cm * (X * g[n] * inv[n]);
                }
            } else {
                const double a = (n + 1) * pi, b = (m + 1) * pi;
                if (same) {
                    D t = (2 * b) * g[n];
                    if (n == m) t = t + X;
                    q = X * t * inv[m];
                } else {
                    const D c{T(-4 * a * b / (a * a - b * b)), T(0)};
                    r = X * (c + (2 * b) * g[n]) * inv[m];
                }
            }
            el.Q(n, m) = q.v, el.dQ(n, m) = q.d, el.R(n, m) = r.v, el.dR(n, m) = r.d;
        }
    return el;
}

}  // namespace msw::detail
