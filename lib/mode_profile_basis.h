// The basis functions of the modes' expansion on a grid through the
// thickness, and what a mode's coefficients say of its character.
#pragma once
#include <Eigen/Dense>
#include <complex>
#include <memory>
#include <vector>

#include "msw/pinning.h"
#include "msw/profiles.h"
#include "dipolar.h"
#include "surface_basis.h"

namespace msw::detail {

struct profile_basis {
    pinning spins;
    int N;
    // U(q, n): the n-th function at ζ_q, with its phase i^parity.
    Eigen::MatrixXcd U;

    profile_basis(pinning spins, int N, const std::vector<double>& zeta);
    // m1 (along e1, in the plane of M and the normal) and m2 (in the film
    // plane) at the grid from a mode's vector (m1's coefficients, then m2's).
    void sum(const Eigen::Ref<const Eigen::VectorXcd>& v, Eigen::VectorXcd& m1, Eigen::VectorXcd& m2) const;
};

struct stiffness;

// Whether the operator at x = kd couples no function of one parity to one of the other.
bool parities_apart(const stiffness& S, double x);

// The character of a mode's vector, read on a grid of 4j + 1 points over
// [0, 1]; apart: the parities are not coupled.
mode_character character_of(const profile_basis& fine, const Eigen::Ref<const Eigen::VectorXcd>& v, bool apart);

struct modes_workspace;

// The profiles of a table's rows, row by row from each row's eigenvectors.
class profile_rows {
  public:
    // p sized for modes × points rows on a grid of z_points through d.
    profile_rows(mode_profiles& p, pinning spins, int modes, int64_t points, int z_points, double d);
    // Row i from the eigenvectors eigen(i) left in W, of the operator S at x = kd.
    void row(const modes_workspace& W, const stiffness& S, double x, size_t i);

  private:
    mode_profiles& p;
    pinning spins;
    std::vector<double> zeta, fine;
    std::unique_ptr<profile_basis> grid, character_grid;
    Eigen::VectorXcd m1, m2;
};

}  // namespace msw::detail
