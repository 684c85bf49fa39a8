// The matrices and solvers of the rows of one basis size, obtained before the rows.
#pragma once
#include <Eigen/Dense>
#include <array>
#include <complex>
#include <vector>

#include "dipolar.h"
#include "eigenvector_tracker.h"
#include "partial_pivot_lu.h"
#include "stiffness.h"

namespace msw::detail {

// The order of the series in x of each mode's eigenvalue about the row's
// real x, from which the decay length's complex root is taken when the
// terms fall fast enough (slow damping); Newton's method otherwise.
constexpr int series_order = 4;

struct modes_workspace {
    int N;
    taylor<double, series_order> K;               // the row's stiffness and its terms in x
    std::array<matrix<double>, series_order + 1> M;  // (α − J)·K[j]
    taylor<cplx, 1> Kc;                           // at complex x, for Newton
    dipolar_elements<double, series_order> el;
    dipolar_elements<cplx, 1> elc;
    matrix<cplx> V, Wl;                           // Wl: the left eigenvectors of the modes, columns
    eigenvector_tracker es;
    partial_pivot_lu<cplx> lu;
    std::array<Eigen::VectorXcd, series_order> v;  // the eigenvector's terms in x
    std::vector<Eigen::VectorXcd> s1;                // M[1]·v_0 of each mode, for vg and the series
    Eigen::VectorXcd s, xv, yv, t1, Bx, Kx, xv_kept, yv_kept;
    std::vector<int> order;
    int made = 1;                                  // M[q] made for this row, q ≤ made

    modes_workspace(int N_, int modes, pinning spins)
        : N(N_), V(2 * N, 2 * N), Wl(2 * N, modes), es(N, spins), lu(2 * N),
          s1(modes, Eigen::VectorXcd(2 * N)), s(2 * N), xv(2 * N), yv(2 * N), t1(2 * N), Bx(2 * N), Kx(2 * N),
          xv_kept(2 * N), yv_kept(2 * N), order(2 * N) {
        for (auto& m : K) m.resize(2 * N, 2 * N);
        for (auto& m : M) m.resize(2 * N, 2 * N);
        for (auto& m : Kc) m.resize(2 * N, 2 * N);
        for (auto& w : v) w.resize(2 * N);
    }
};

}  // namespace msw::detail
