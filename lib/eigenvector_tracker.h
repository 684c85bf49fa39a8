// The eigenvalues and right eigenvectors of M = (α − J)·K from row to row
// along k, and the rows of their inverse.
//
// Where K couples only functions of one parity about the mid-plane (M along
// the normal, or in the plane with k along it), M is two problems of half the
// size, an eighth of the work each, and the modes of the two parities keep
// their own profiles where their frequencies cross. Along a table the
// vectors of the last rows, carried on in x, are refined to this row's by an
// iteration that converges quadratically, in place of the direct solver.
#pragma once
#include <Eigen/Dense>
#include <array>
#include <complex>
#include <vector>

#include "dipolar.h"
#include "lossless_modes.h"
#include "msw/modes.h"
#include "partial_pivot_lu.h"

namespace msw::detail {

class eigenvector_tracker {
  public:
    using cplx = std::complex<double>;
    Eigen::VectorXcd mu;  // the eigenvalues, the modes of Im μ > 0 first where they pair

    eigenvector_tracker(int N, pinning spins);
    // V: the eigenvectors of M at x, by refinement where the last rows allow, else directly.
    void find(const matrix<double>& M, double x, matrix<cplx>& V) {
        lossless = false;
        if (!refine(M, x, V)) compute(M, x, V);
    }
    // Without damping, only the lowest n modes, from the stiffness K itself (its Hermitian problem): μ and
    // the first n columns of V; the other entries of μ have Im μ < 0 and no vector. left() then gives
    // their rows of V⁻¹, solve() is not to be called. Refuses a K that is not positive definite.
    void find_lossless(const matrix<double>& K, int n, matrix<cplx>& V);
    // w: the p-th row of V⁻¹.
    void left(int p, Eigen::Ref<Eigen::VectorXcd> w);
    // t = V⁻¹·b.
    void solve(const Eigen::VectorXcd& b, Eigen::VectorXcd& t);

  private:
    bool splits(const matrix<double>& M) const;
    bool refine(const matrix<double>& M, double x, matrix<cplx>& V);
    void carry_on(double x);
    double correct();
    void invert();
    void invert_by_lu();
    void compute(const matrix<double>& M, double x, matrix<cplx>& V);
    void arrange(matrix<cplx>& V);

    std::array<std::vector<int>, 2> part;  // the unknowns of each parity
    std::vector<Eigen::EigenSolver<matrix<double>>> half;
    Eigen::EigenSolver<matrix<double>> whole;
    matrix<double> Mh;
    // past, past_inverse, xs: the vectors of the last rows before R's, their
    // inverses and their x, kept of them; carried: R is of their
    // normalisation (made from them) and can be carried on.
    static constexpr int carry = 5;
    std::array<matrix<double>, carry> past, past_inverse;
    std::array<double, carry> xs{};
    int kept = 0;
    matrix<double> R, Ri, work, A, E, D;
    partial_pivot_lu<double> rlu;
    partial_pivot_lu<cplx> vectors_lu;
    Eigen::VectorXcd e, u;
    double x_last = 0;
    bool carried = false;
    lossless_modes wanted;
    Eigen::VectorXd Omega;
    matrix<cplx> Kv;  // K·v̄ of the lossless modes over vᴴ·K·v: their rows of V⁻¹
    bool lossless = false;
};

}  // namespace msw::detail
