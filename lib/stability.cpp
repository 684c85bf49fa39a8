// The static state's stability at a row's wave number, by Cholesky's factorisation of its stiffness.
#include "stability.h"

#include <Eigen/Cholesky>

#include "msw/error.h"
#include "ten_digits.h"

namespace msw::detail {

void require_minimum(const stiffness& S, const matrix<double>& K, double k) {
    if (surely_a_minimum(S)) return;
    // A pivot ≤ 0: a direction of m along which the energy does not rise.
    const Eigen::LLT<matrix<double>> llt(K);
    if (llt.info() == Eigen::Success) return;
    throw error(reason::unstable, "Ku", k,
                "outweighs the internal, exchange and dipolar fields at k = " + g10(k) +
                    " rad/m: the static state is no energy minimum there");
}

}  // namespace msw::detail
