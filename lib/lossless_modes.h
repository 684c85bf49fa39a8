// The lossless modes wanted of K·m = Ω·iJ·m at a real k: the lowest n of
// positive Ω, or every one below a frequency, without the other 2N − n.
//
// K is real, symmetric and positive definite for a stable state. With
// K = L·Lᵀ and m = L⁻ᵀ·w the problem is the Hermitian i·C·w = w/Ω with
// C = L⁻¹·J·L⁻ᵀ real and skew: its eigenvalues are ±1/Ω, and the lowest
// modes are its largest. C is reduced to a skew tridiagonal T = Qᵀ·C·Q by
// real Householder reflections once (the one step of cost (2N)³, a quarter
// of the complex reduction's); i·T is, by the phases i^j on its unknowns,
// the real symmetric tridiagonal S of zero diagonal and T's subdiagonal.
// The Sturm sequence of S counts its eigenvalues above any 1/W exactly, so
// that no mode below W is missed; implicit QL gives its eigenvalues to the
// rounding of S in O(N²), and inverse iteration the wanted ones' vectors in
// O(N), carried back by the phases, the reflections and L⁻ᵀ in O(N²).
#pragma once
#include <Eigen/Dense>
#include <complex>

#include <algorithm>
#include <utility>
#include <vector>

#include "dipolar.h"
#include "stiffness.h"

namespace msw::detail {

// The floor of a stable state's stiffness: Zeeman's h less the perpendicular
// anisotropy's part; exchange and the dynamic dipolar energy are ≥ 0. By a
// hair below it, for rounding. A K below it has elements that lost their
// digits, and its modes are no film's.
inline double stiffness_floor(const stiffness& S) {
    return (S.h - S.st * S.st * std::max(S.kappa_u, 0.0)) * (1 - 1e-9);
}
// Whether K − floor·I is positive definite.
bool above_floor(const matrix<double>& K, double floor);

class lossless_modes {
  public:
    using cplx = std::complex<double>;

    // Factors K and reduces H. false where K is not positive definite (no stable state at this k).
    bool reduce(const matrix<double>& K);
    // How many modes have 0 < Ω < W (W > 0).
    int count_below(double W) const;
    // Modes 0..n − 1 from the lowest (n ≤ N): Ω ascending, m their vectors (columns), each with
    // mᴴ·K·m = Ω, so that mᴴ·iJ·m = 1.
    void lowest(int n, Eigen::VectorXd& Omega, matrix<cplx>& m);

  private:
    // The number of eigenvalues of T below x.
    int sturm(double x) const;
    // C to T in place.
    void tridiagonalize();
    // z: T's eigenvector for its eigenvalue lambda, orthogonal to the columns 0..c − 1 of Z.
    void vector_of(double lambda, int c, matrix<double>& Z);

    Eigen::LLT<matrix<double>> llt;
    matrix<double> Linv, C;  // C: below its subdiagonal, the reflections' vectors once reduced
    Eigen::VectorXd beta, Cv;  // the reflections' factors; room for C·v
    Eigen::VectorXd d, e;      // S: its diagonal (zero) and subdiagonal
    Eigen::SelfAdjointEigenSolver<matrix<double>> tridiagonal;
    double bound = 0;  // |λ| ≤ bound for every eigenvalue of T (Gershgorin)
};

}  // namespace msw::detail
