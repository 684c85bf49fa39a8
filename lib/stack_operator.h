// The linearised LLG equation of a stack in a Ritz basis of Legendre
// polynomials through each layer: the stiffness K(k), its slope, and the
// matrix B⁻¹·K whose eigenvalues are the complex frequencies ω.
//
// Layer i's dynamic m = a·e_z + b·e2, e2 = (sin ψ, −cos ψ, 0) for M along
// (cos ψ, sin ψ, 0), ψ from k; e_z × e2 = M's direction. With e^(i(kx − ωt)),
//   K·m = ω·(Ms/2πγ)·i(J + α)·m,  J(a, b) = (−b, a),
// K the energy's second variation (Hermitian at real k), J/m³ in the
// polynomials normalised to ∫φ² dz = 1 over each layer.
#pragma once
#include <Eigen/Dense>
#include <complex>
#include <vector>

#include "msw/stack.h"

namespace msw::detail {

using cplx = std::complex<double>;
using cmatrix = Eigen::MatrixXcd;

class stack_operator {
  public:
    // P polynomials per layer; kmax the largest |k| (rad/m) the quadrature is to hold.
    stack_operator(const film_stack& s, const stack_state& state, double H, double phi, int P, double kmax);

    int size() const { return n_total; }
    // K at complex k, continued from real k of sign sigma (±1); dK its slope dK/dk, if asked.
    void at(cplx k, int sigma, cmatrix& K, cmatrix* dK) const;
    // A = B⁻¹·X, row by row (X is K or dK).
    void to_llg(const cmatrix& X, cmatrix& A) const;
    // Every layer without damping.
    bool undamped() const { return no_damping; }
    // ω_M = 2πγ·μ0·Ms, the largest of the layers, rad/s.
    double omega_scale() const { return wM; }

  private:
    struct layer_data {
        double z0, d, Ms, A, D, c;  // bottom, thickness, ..., c = sin ψ (e2's component along k)
        double aa, bb;              // local terms on a and on b, J/m³ (Zeeman, anisotropies)
        double beta, alpha;         // 2πγ/(Ms·(1 + α²)), α
        int off, n;                 // offset of the a block (b follows at off + n), functions after pinning
        Eigen::MatrixXd Z;          // P × n: the polynomials' combinations that meet pinned faces
        Eigen::MatrixXd PhiZ;       // nq × n: those combinations at the nodes
        Eigen::VectorXd top, bottom;  // φ_n at the faces, in the reduced basis, 1/√m
        Eigen::MatrixXd S;          // ∫φ'φ' dz, reduced, 1/m²
        Eigen::MatrixXd local;      // face terms of a (pinning energy and interlayer), reduced
        Eigen::MatrixXd local_b;    // the same on b
    };
    // The kernel integrals of one layer: T = ∫∫_(z > z′) φ_n(z) φ_m(z′) e^(−κ(z − z′)),
    // F = ∫φ_n e^(−κ(z − z0)); and their κ-slopes. Reduced basis.
    void self_terms(const layer_data& L, cplx kappa, cmatrix& T, cmatrix& dT, Eigen::VectorXcd& F,
                    Eigen::VectorXcd& dF, Eigen::VectorXcd& G, Eigen::VectorXcd& dG) const;

    std::vector<layer_data> layers;
    std::vector<stack_spacer> spacers;
    std::vector<double> angles;
    int P, nq, n_total = 0;
    bool no_damping = true;
    double wM = 0;
    // Gauss–Legendre on [0, 1]: nodes, weights; the polynomials at the nodes and at ζ_a·t_b.
    std::vector<double> x, w;
    Eigen::MatrixXd Phi;  // nq × P
    Eigen::MatrixXd Psi;  // (nq·nq) × P, row a·nq + b
};

// Gauss–Legendre nodes and weights of n points on [0, 1].
void gauss_legendre(int n, std::vector<double>& x, std::vector<double>& w);

}  // namespace msw::detail
