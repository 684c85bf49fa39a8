// The film's dynamic dipolar field between standing spin waves, in closed form.
#pragma once
#include <Eigen/Dense>
#include <array>
#include <cmath>
#include <complex>
#include <vector>

#include "constants.h"
#include "msw/modes.h"

namespace msw::detail {

// A truncated Taylor series in kd, c[j] the j-th coefficient (the j-th
// derivative over j!): the matrix elements and their slopes (O = 1), or the
// higher terms the decay length's series takes (O = 3), in one pass.
template <class T, int O>
struct jet {
    std::array<T, O + 1> c{};
};
template <class T, int O>
jet<T, O> operator+(jet<T, O> a, const jet<T, O>& b) {
    for (int j = 0; j <= O; ++j) a.c[j] += b.c[j];
    return a;
}
template <class T, int O>
jet<T, O> operator-(jet<T, O> a, const jet<T, O>& b) {
    for (int j = 0; j <= O; ++j) a.c[j] -= b.c[j];
    return a;
}
template <class T, int O>
jet<T, O> operator*(const jet<T, O>& a, const jet<T, O>& b) {
    jet<T, O> p;
    for (int j = 0; j <= O; ++j)
        for (int i = 0; i <= j; ++i) p.c[j] += a.c[i] * b.c[j - i];
    return p;
}
template <class T, int O>
jet<T, O> operator/(const jet<T, O>& a, const jet<T, O>& b) {
    jet<T, O> q;
    for (int j = 0; j <= O; ++j) {
        T t = a.c[j];
        for (int i = 1; i <= j; ++i) t -= b.c[i] * q.c[j - i];
        q.c[j] = t / b.c[0];
    }
    return q;
}
template <class T, int O>
jet<T, O> operator*(double s, jet<T, O> a) {
    for (T& v : a.c) v *= s;
    return a;
}
template <class T, int O>
jet<T, O> operator+(double s, jet<T, O> a) {
    a.c[0] += s;
    return a;
}
template <class T, int O>
jet<T, O> constant(T v) {
    jet<T, O> a;
    a.c[0] = v;
    return a;
}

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
// Q[j], R[j]: the j-th Taylor coefficients in x (Q[1] = dQ/dx).
template <class T, int O = 1>
struct dipolar_elements {
    std::array<matrix<T>, O + 1> Q, R;
};

// (e^(−x) − 1 + x)/x², a series where the difference loses digits.
template <class T, int O>
jet<T, O> phi2(const jet<T, O>& X, const jet<T, O>& e) {
    if (std::abs(X.c[0]) < 0.5) {
        // Σ (−x)^j/(j + 2)!, by Horner's rule from the 20th term.
        jet<T, O> v = constant<T, O>(T(0));
        const jet<T, O> minus = -1.0 * X;
        for (int j = 19; j >= 0; --j) {
            double fact = 1;
            for (int i = 2; i <= j + 2; ++i) fact *= i;
            v = (1.0 / fact) + minus * v;
        }
        return v;
    }
    return (e - constant<T, O>(T(1)) + X) / (X * X);
}

template <int O = 1, class T>
dipolar_elements<T, O> dipolar(pinning spins, int N, T x) {
    // Every element is set below.
    dipolar_elements<T, O> el;
    for (int j = 0; j <= O; ++j) el.Q[j].resize(N, N), el.R[j].resize(N, N);
    using D = jet<T, O>;
    D X = constant<T, O>(x);
    if (O > 0) X.c[1] = T(1);
    const D X2 = X * X, zero = constant<T, O>(T(0)), one = constant<T, O>(T(1));
    // e^(−x − t) = e^(−x)·Σ (−t)^j/j!.
    D e = constant<T, O>(std::exp(-x));
    for (int j = 1; j <= O; ++j) e.c[j] = e.c[j - 1] * (-1.0 / j);
    auto sgn = [](int n) { return n % 2 ? -1.0 : 1.0; };
    // Per wave: 1/(x² + a²), x²/(x² + a²) (1 at a = 0, where x = 0 would
    // give 0/0), and 1 − (−1)^n e^(−x) (free) or a·(1 − cos a·e^(−x))/(x² + a²)
    // (pinned), so that the elements are products.
    std::vector<D> inv(N), ta(N), g(N);
    for (int n = 0; n < N; ++n) {
        const double a = (spins == pinning::free ? n : n + 1) * pi;
        const D xa = X2 + constant<T, O>(T(a * a));
        inv[n] = one / xa;
        ta[n] = spins == pinning::pinned || n ? X2 * inv[n] : one;
        g[n] = spins == pinning::free ? 1.0 + (-sgn(n)) * e : a * ((1.0 + sgn(n) * e) * inv[n]);
    }
    // g_0/x = (1 − e^(−x))/x = 1 − x·phi2, and Q_00 = x·phi2.
    const D p2 = phi2(X, e), h0 = 1.0 + (-1.0) * (X * p2);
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
                    const D c = constant<T, O>(T(4 * b * b / (b * b - a * a)));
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
                    const D c = constant<T, O>(T(-4 * a * b / (a * a - b * b)));
                    r = X * (c + (2 * b) * g[n]) * inv[m];
                }
            }
            for (int j = 0; j <= O; ++j) el.Q[j](n, m) = q.c[j], el.R[j](n, m) = r.c[j];
        }
    return el;
}

}  // namespace msw::detail
