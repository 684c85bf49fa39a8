// The standing waves of the film and two surface polynomials.
//
// Free spins: every standing wave cos(nπζ) is flat at the faces with all
// its odd derivatives zero there; a mode's profile is flat (the exchange
// boundary condition) but its third derivative is not, and a series of
// standing waves alone converges only as n^-4 for it. Two polynomials flat
// at the faces with a third derivative there, p_0 = ζ²(1 − ζ)² (even about
// the mid-plane) and p_1 = (ζ − ½)·p_0 (odd), carry that part.
// Pinned spins: every sin(nπζ) has all its even derivatives zero at the
// faces, while a mode's curvature there is that of the dipolar field at the
// surface; the sines alone converge as n^-3. There p_0 = ζ(1 − ζ) and
// p_1 = (ζ − ½)·p_0, zero at the faces with a curvature there.
// Orthonormalised against the first Nc standing waves u_n,
// e_i = (p_i − Σ_n C_in·u_n)/ν_i, C_in = ∫p_i·u_n. Both keep the boundary
// condition (free spins are the natural one of the exchange energy, pinned
// ones hold for every function), so the Ritz basis needs no constraint.
#pragma once
#include <array>
#include <cmath>
#include <complex>
#include <vector>

#include "msw/pinning.h"

namespace msw::detail {

// With 3 ≤ N ≤ 160 (the largest basis_size chooses) the last two of a basis
// of N functions are the surface polynomials. Their elements
// are differences of the polynomials' own over ν², which falls as Nc^−7:
// at 240 functions the rounding gave a 5 µm film at kd = 250 a spurious mode
// at 0 Hz, while up to 160 the frequencies of films of 2–20 µm at kd up to
// 500 converge smoothly (free spins; pinned ones lose less, ν falling as
// Nc^−5/2). Larger bases are the standing waves alone.
inline constexpr int max_surface_basis = 160;
inline int standing_waves(pinning, int N) {
    return N >= 3 && N <= max_surface_basis ? N - 2 : N;
}

// The parity about the mid-plane of the n-th function: 0 even, 1 odd.
inline int parity(pinning spins, int N, int n) {
    const int Nc = standing_waves(spins, N);
    return n < Nc ? n % 2 : n - Nc;
}

struct surface_basis {
    static constexpr int degree = 5;
    pinning spins;
    int Nc;
    std::array<std::array<double, degree + 1>, 2> p;  // monomial coefficients of p_0, p_1
    // ∫p_i·cos(aζ) and ∫p_i·sin(aζ), n < Nc, a the n-th standing wave's
    // wave number (nπ free, (n + 1)π pinned), and C_in = ∫p_i·u_n.
    std::array<std::vector<double>, 2> Pc, Ps, C;
    // ν_i = |p_i − Σ C_in·u_n| and the exchange ∫e_i'², from the tails n ≥ Nc
    // of the series (no difference of nearly equal sums).
    std::array<double, 2> nu, kappa;
    // The autocorrelations W(s) in powers of s of which Q(p_0, p_0),
    // Q(p_1, p_1) and R(p_0, p_1) are x·∫e^(−xs)·W(s) ds over [0, 1].
    static constexpr int wdegree = 2 * degree + 1;
    std::array<std::array<double, wdegree + 1>, 3> W;

    // e_i(ζ) (i = 0, 1), the standing waves u_n(ζ) for i = −1 − n; for tests.
    double value(int i, double zeta) const;
};

// The basis past Nc standing waves (Nc ≥ 1), made once and kept.
const surface_basis& surface_basis_of(pinning spins, int Nc);

// The Hurwitz zeta function Σ_(k ≥ 0) (q + k)^(−s), s ≥ 2, q > 0.
double hurwitz_zeta(int s, double q);

// L_j(x) = ∫ζ^j·e^(−xζ) dζ over [0, 1] for j = 0..jmax, each by the
// recursion that is stable for it: upwards from L_0 where j ≤ |x|,
// downwards from a convergent series where j > |x|.
template <class T>
void laplace_moments(T x, int jmax, T* L) {
    const double ax = std::abs(x);
    const T e = std::exp(-x);
    const int up = ax >= 1 ? (int)std::min<double>(jmax, std::floor(ax)) : -1;
    if (up >= 0) {
        const T inverse = T(1) / x;
        L[0] = (T(1) - e) * inverse;
        for (int j = 1; j <= up; ++j) L[j] = (double(j) * L[j - 1] - e) * inverse;
    }
    if (up < jmax) {
        // L_J = e^(−x)·Σ_r x^r·J!/(J + r + 1)!, J ≥ 4|x| so that the terms fall by 4 or more.
        const int J = std::max(jmax, (int)std::ceil(4 * ax) + 8);
        T term = T(1.0 / (J + 1)), sum = term;
        for (int r = 1; r < 200; ++r) {
            term *= x * (1.0 / (J + r + 1));
            sum += term;
            if (std::norm(term) <= 1e-34 * std::norm(sum)) break;
        }
        T l = e * sum;
        if (J == jmax) L[jmax] = l;
        for (int j = J; j > up + 1; --j) {
            l = (x * l + e) * (1.0 / j);
            if (j - 1 <= jmax) L[j - 1] = l;
        }
    }
}

}  // namespace msw::detail
