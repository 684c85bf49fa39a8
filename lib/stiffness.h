// The linearised LLG equation of a film and state: the stiffness K(x),
// x = kd, with its Taylor terms in x, and the matrix (α − J)·K.
//
// With the static M along e3 and m = (m1, m2) on e1 (in the plane of M and
// the normal) and e2 (in the film plane), LLG with e^(−iωt) reads
//   K·m = Ω·B·m,  B = i·(J + α),  J·(m1, m2) = (−m2, m1),  Ω = ω/ω_M,
// K the (Hermitian) stiffness: internal field, exchange, anisotropy and
// the film's dipolar field. The phase i^parity on each function (0 even, 1
// odd about the mid-plane) makes K real and symmetric at real k, and the
// problem is then that of the real matrix (α − J)·K, whose eigenvalues are
// μ = i·(1 + α²)·Ω.
#pragma once
#include <Eigen/Dense>
#include <array>
#include <complex>

#include "dipolar.h"
#include "msw/modes.h"
#include "partial_pivot_lu.h"

namespace msw::detail {

using cplx = std::complex<double>;

// K(x) and its Taylor coefficients in x to order O: K[0] = K, K[1] = dK/dx, K[2] = K''/2, ...
template <class T, int O>
using taylor = std::array<matrix<T>, O + 1>;

struct stiffness {
    int N;
    double h, l, kappa_u, ct, st, cp, sp;
    pinning spins;

    // el: room for the dipolar elements, kept from call to call.
    template <int O, class T>
    void at(T x, taylor<T, O>& K, dipolar_elements<T, O>& el) const {
        dipolar<O>(spins, N, x, el);
        const double a11 = ct * ct * sp * sp - st * st, b11 = -2 * st * ct * sp, a12 = ct * sp * cp,
                     b12 = -st * cp, a22 = cp * cp;
        for (int j = 0; j <= O; ++j) dipolar_blocks(el.Q[j], el.R[j], {a11, b11, a12, b12, a22}, K[j]);
        const int Nc = standing_waves(spins, N);
        const surface_basis* surface = Nc < N ? &surface_basis_of(spins, Nc) : nullptr;
        for (int n = 0; n < N; ++n) {
            const double kn = (spins == pinning::free ? n : n + 1) * pi;
            // h + l·(x² + kn²) and its terms 2l·x and l; ∫e'² in place of kn² for the surface polynomials.
            const double k2 = n < Nc ? kn * kn : surface->kappa[n - Nc];
            const T diag = h + l * (x * x + k2);
            K[0](n, n) += diag + st * st * (1 - kappa_u);
            K[0](N + n, N + n) += diag;
            if (O >= 1) K[1](n, n) += 2 * l * x, K[1](N + n, N + n) += 2 * l * x;
            if (O >= 2) K[2](n, n) += l, K[2](N + n, N + n) += l;
        }
    }

  private:
    // The dipolar field's four blocks of K from Q and R. The phase makes
    // i·R real and symmetric: (−1)^(parity + 1)·R_nm, put on R in place (the
    // elements are this call's). Block expressions load each complex element
    // whole, where a loop over them went through the stack.
    template <class T>
    void dipolar_blocks(const matrix<T>& Q, matrix<T>& R, const std::array<double, 5>& w, matrix<T>& Kj) const {
        const auto [a11, b11, a12, b12, a22] = w;
        for (int n = 0; n < N; ++n)
            if (!parity(spins, N, n)) R.row(n) = -R.row(n);
        // Every element of the four blocks is set below.
        Kj.resize(2 * N, 2 * N);
        Kj.topLeftCorner(N, N) = a11 * Q + b11 * R;
        Kj.topRightCorner(N, N) = a12 * Q + b12 * R;
        Kj.bottomLeftCorner(N, N) = Kj.topRightCorner(N, N).transpose();
        Kj.bottomRightCorner(N, N) = a22 * Q;
    }
};

// The stiffness of a film and state for k at phi degrees from the in-plane normal to M, N functions.
stiffness stiffness_of(const magnetic_film& f, const equilibrium& s, double phi, int N);

// Refuses a state without a positive finite internal field.
void require_positive_field(const magnetic_film& f, const equilibrium& s);

// (α − J)·K: rows (α·K1 + K2, α·K2 − K1) of K's block rows K1, K2.
template <class T>
void llg(const matrix<T>& K, double alpha, matrix<T>& M) {
    const int N = K.rows() / 2;
    M.resize(2 * N, 2 * N);
    M.topRows(N) = alpha * K.topRows(N) + K.bottomRows(N);
    M.bottomRows(N) = alpha * K.bottomRows(N) - K.topRows(N);
}

// out = B·v (or Bᵀ·v): i·(α·v1 − v2, v1 + α·v2), the sign of J turned for Bᵀ.
inline void apply_B(const Eigen::VectorXcd& v, int N, double alpha, bool transposed, Eigen::VectorXcd& out) {
    const double s = transposed ? -1 : 1;
    const cplx i(0, 1);
    out.head(N) = i * (alpha * v.head(N) - s * v.tail(N));
    out.tail(N) = i * (s * v.head(N) + alpha * v.tail(N));
}

// K − σ·B, B = i·(J + α), factored.
template <class T>
void factor_shifted(partial_pivot_lu<T>& lu, const matrix<T>& K, T sigma, double alpha) {
    matrix<T>& A = lu.target();
    A = K;
    const Eigen::Index N = K.rows() / 2;
    const T is = T(0, 1) * sigma;
    for (Eigen::Index n = 0; n < N; ++n) {
        A(n, n) -= alpha * is, A(N + n, N + n) -= alpha * is;
        A(n, N + n) += is, A(N + n, n) -= is;
    }
    lu.factor();
}

}  // namespace msw::detail
