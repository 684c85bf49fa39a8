// The film's dynamic dipolar field between standing spin waves, in closed form.
#pragma once
#include <Eigen/Dense>
#include <array>
#include <cmath>
#include <complex>
#include <tuple>
#include <vector>

#include "constants.h"
#include "msw/pinning.h"
#include "surface_basis.h"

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
    const T inverse = T(1) / b.c[0];
    for (int j = 0; j <= O; ++j) {
        T t = a.c[j];
        for (int i = 1; i <= j; ++i) t -= b.c[i] * q.c[j - i];
        q.c[j] = t * inverse;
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
        static const std::array<double, 20> inverse_factorial = [] {
            std::array<double, 20> f{};
            double fact = 1;
            for (int j = 0; j < 20; ++j) f[j] = 1.0 / (fact *= j + 2);
            return f;
        }();
        for (int j = 19; j >= 0; --j) v = inverse_factorial[j] + minus * v;
        return v;
    }
    return (e - constant<T, O>(T(1)) + X) / (X * X);
}

// The surface polynomials' rows and columns of one Taylor term of Q (is_R
// false) or R, from g[i][n] = G(u_n, p_i) and G(p_i, p_k) (gpp0 on the
// diagonal of Q or at (0, 1) of R, gpp1 at (1, 1) or (1, 0)).
// G(u_n, e_i) = (G(u_n, p_i) − Σ_m G(u_n, u_m)·C_im)/ν_i, C_im = 0 but
// for m of p_i's parity, and zero but for n of the parity G couples to it;
// G(e_i, e_k) = (G(p_i, p_k) − Σ_m G(p_i, u_m)·C_km − Σ_n C_in·G(u_n, e_k)·ν_k)/(ν_i·ν_k),
// G(p_i, u_m) = sign·G(u_m, p_i); zero but for the parities G couples.
template <class T, int O>
void surface_block(const surface_basis& b, int j, jet<T, O>* const g[2], T gpp0, T gpp1, bool is_R, double sign,
                   Eigen::Matrix<T, Eigen::Dynamic, 2>& ue, matrix<T>& M) {
    const int Nc = b.Nc;
    for (int i = 0; i < 2; ++i)
        for (int n = 0; n < Nc; ++n) {
            if ((n % 2 == i) == is_R) {
                ue(n, i) = T(0);
                continue;
            }
            T v = g[i][n].c[j];
            for (int m = i; m < Nc; m += 2) v -= M(n, m) * b.C[i][m];
            ue(n, i) = v / b.nu[i];
        }
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 2; ++k) {
            if ((i != k) != is_R) {
                M(Nc + i, Nc + k) = T(0);
                continue;
            }
            T v = i == 0 ? gpp0 : gpp1;
            for (int m = k; m < Nc; m += 2) v -= sign * g[i][m].c[j] * b.C[k][m];
            for (int n = i; n < Nc; n += 2) v -= b.C[i][n] * ue(n, k) * b.nu[k];
            M(Nc + i, Nc + k) = v / (b.nu[i] * b.nu[k]);
        }
    for (int i = 0; i < 2; ++i)
        for (int n = 0; n < Nc; ++n) M(n, Nc + i) = ue(n, i), M(Nc + i, n) = sign * ue(n, i);
}

// The elements of the surface polynomials, in the last two rows and
// columns of el, the standing waves' block (Nc × Nc) already there; ta and
// inv are the standing waves' x²/(x² + a²) and 1/(x² + a²).
// With E_i = ∫p_i·e^(−xζ) and the potentials of the standing waves, for
// free spins (u_n = c_n·cos(aζ))
//   Q(u_n, p_i) = c_n·x²/(x² + a²)·(∫p_i·cos(aζ) − E_i)        (one parity),
//   R(p_i, u_n) = c_n·(x·a·∫p_i·sin(aζ) − x²·E_i)/(x² + a²)      (the other),
// and for pinned ones (u_n = √2·sin(aζ), whose potential
// (x/2)∫u_n(ζ')·e^(−x|ζ − ζ'|) is √2·(x²·sin(aζ) + (x·a/2)·(e^(−xζ) − cos a·e^(−x(1−ζ))))/(x² + a²))
//   Q(u_n, p_i) = √2·(x²·∫p_i·sin(aζ) + x·a·E_i)/(x² + a²)     (one parity),
//   R(p_i, u_n) = √2·x·a·(E_i − ∫p_i·cos(aζ))/(x² + a²)         (the other);
// Q(p_i, p_i), R(p_0, p_1) = x·∫e^(−xs)·W(s) ds; all are moments
// L_j = ∫ζ^j·e^(−xζ), whose slopes are −L_(j+1). Then e_i = (p_i − Σ C_in·u_n)/ν_i.
template <class T, int O>
void surface_elements(const surface_basis& b, const jet<T, O>& X, const std::vector<jet<T, O>>& ta,
                      const std::vector<jet<T, O>>& inv, dipolar_elements<T, O>& el) {
    using D = jet<T, O>;
    const int Nc = b.Nc;
    constexpr int jmax = surface_basis::wdegree + O;
    std::array<T, jmax + 1> L;
    laplace_moments(X.c[0], jmax, L.data());
    double fact[O + 1];
    fact[0] = 1;
    for (int r = 1; r <= O; ++r) fact[r] = fact[r - 1] * r;
    // Σ_j w_j·L_j(x + t) = Σ_r t^r·(−1)^r/r!·Σ_j w_j·L_(j+r).
    auto moment = [&](const double* w, int deg) {
        D v;
        for (int r = 0; r <= O; ++r) {
            T s = T(0);
            for (int j = 0; j <= deg; ++j) s += w[j] * L[j + r];
            v.c[r] = (r % 2 ? -1.0 : 1.0) / fact[r] * s;
        }
        return v;
    };
    const D E[2] = {moment(b.p[0].data(), surface_basis::degree), moment(b.p[1].data(), surface_basis::degree)};
    const D Qpp[2] = {X * moment(b.W[0].data(), surface_basis::wdegree),
                      X * moment(b.W[1].data(), surface_basis::wdegree)};
    const D R01 = X * moment(b.W[2].data(), surface_basis::wdegree);
    // gQ[i][n] = Q(u_n, p_i), gR[i][n] = R(u_n, p_i) = −R(p_i, u_n).
    std::vector<D> all(4 * Nc);
    D* gQ[2] = {all.data(), all.data() + Nc};
    D* gR[2] = {all.data() + 2 * Nc, all.data() + 3 * Nc};
    Eigen::Matrix<T, Eigen::Dynamic, 2> ue(Nc, 2);
    for (int i = 0; i < 2; ++i) {
        for (int n = 0; n < Nc; ++n) {
            if (b.spins == pinning::pinned) {
                const double a = (n + 1) * pi;
                if (n % 2 == i)
                    gQ[i][n] = std::sqrt(2.0) * (b.Ps[i][n] * ta[n] + a * (X * E[i] * inv[n]));
                else
                    gR[i][n] = (std::sqrt(2.0) * a) * (X * (constant<T, O>(T(b.Pc[i][n])) - E[i]) * inv[n]);
                continue;
            }
            const double cn = n ? std::sqrt(2.0) : 1.0, a = n * pi;
            if (n % 2 == i)
                gQ[i][n] = cn * (ta[n] * (constant<T, O>(T(b.Pc[i][n])) - E[i]));
            else if (n == 0)  // a = 0, where 1/(x² + a²) is not finite at x = 0
                gR[i][n] = E[i];
            else
                gR[i][n] = cn * (ta[n] * E[i] - (a * b.Ps[i][n]) * (X * inv[n]));
        }
    }
    // Q is symmetric and couples one parity, R antisymmetric and couples the two.
    for (int j = 0; j <= O; ++j) {
        surface_block(b, j, gQ, Qpp[0].c[j], Qpp[1].c[j], false, 1.0, ue, el.Q[j]);
        surface_block(b, j, gR, R01.c[j], -R01.c[j], true, -1.0, ue, el.R[j]);
    }
}

// Q_nm and R_nm (m ≥ n) of the free spins' standing waves cos(nπζ) from
// the products of dipolar(); Q_00 = x·phi2, h0 = g_0/x.
template <class T, int O>
void free_element(int n, int m, const jet<T, O>& X, const jet<T, O>& p2, const jet<T, O>& h0,
                  const std::vector<jet<T, O>>& ta, const std::vector<jet<T, O>>& g,
                  const std::vector<jet<T, O>>& inv, jet<T, O>& q, jet<T, O>& r) {
    using D = jet<T, O>;
    const D zero = constant<T, O>(T(0));
    const double a = n * pi, b = m * pi;
    const double cn = n ? std::sqrt(2.0) : 1.0, cm = m ? std::sqrt(2.0) : 1.0;
    if ((n + m) % 2 == 0) {
        if (n == 0 && m == 0) {
            q = X * p2;
            return;
        }
        // x³·g/((x² + a²)(x² + b²)).
        const D t = n && m ? X * ta[n] * g[n] * inv[m] : ta[n] * ta[m] * h0;
        q = zero - (cn * cm) * t;
        if (n == m) q = q + ta[n];
    } else if (m) {
        const D c = constant<T, O>(T(4 * b * b / (b * b - a * a)));
        r = (0.5 * cn * cm) * (X * (c - 2.0 * (ta[n] * g[n])) * inv[m]);
    } else {
        // b = 0: −cn·x·g/(x² + a²).
        r = zero - cn * cm * (X * g[n] * inv[n]);
    }
}

// Q_nm and R_nm (m ≥ n) of the pinned spins' standing waves sin((n + 1)πζ).
template <class T, int O>
void pinned_element(int n, int m, const jet<T, O>& X, const std::vector<jet<T, O>>& g,
                    const std::vector<jet<T, O>>& inv, jet<T, O>& q, jet<T, O>& r) {
    using D = jet<T, O>;
    const double a = (n + 1) * pi, b = (m + 1) * pi;
    if ((n + m) % 2 == 0) {
        D t = (2 * b) * g[n];
        if (n == m) t = t + X;
        q = X * t * inv[m];
    } else {
        const D c = constant<T, O>(T(-4 * a * b / (a * a - b * b)));
        r = X * (c + (2 * b) * g[n]) * inv[m];
    }
}

template <int O = 1, class T>
void dipolar(pinning spins, int N, T x, dipolar_elements<T, O>& el) {
    // Every element is set below.
    for (int j = 0; j <= O; ++j) el.Q[j].resize(N, N), el.R[j].resize(N, N);
    const int Nw = N;
    N = standing_waves(spins, Nw);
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
    // Q is symmetric and R antisymmetric: the upper triangle, then its mirror.
    for (int n = 0; n < N; ++n)
        for (int m = n; m < N; ++m) {
            D q = zero, r = zero;
            if (spins == pinning::free)
                free_element(n, m, X, p2, h0, ta, g, inv, q, r);
            else
                pinned_element(n, m, X, g, inv, q, r);
            for (int j = 0; j <= O; ++j) el.Q[j](n, m) = q.c[j], el.R[j](n, m) = r.c[j];
        }
    for (int j = 0; j <= O; ++j)
        for (int n = 0; n < N; ++n)
            for (int m = 0; m < n; ++m) el.Q[j](n, m) = el.Q[j](m, n), el.R[j](n, m) = -el.R[j](m, n);
    if (Nw > N) surface_elements(surface_basis_of(spins, N), X, ta, inv, el);
}

template <int O = 1, class T>
dipolar_elements<T, O> dipolar(pinning spins, int N, T x) {
    dipolar_elements<T, O> el;
    dipolar<O>(spins, N, x, el);
    return el;
}

}  // namespace msw::detail
