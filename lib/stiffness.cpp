// The stiffness of a film and state: its scalars, checked.
#include "stiffness.h"

#include <Eigen/Dense>

#include <cmath>

#include "constants.h"
#include "msw/error.h"

namespace msw::detail {

namespace {

// The cosine and sine of an angle in degrees, exact at multiples of 90°: M
// in the plane or along the normal, and k along M or across it, are then
// exactly so, and couple exactly nothing that the symmetry forbids.
std::array<double, 2> cos_sin_degrees(double deg) {
    const double q = deg / 90;
    if (q == std::round(q) && std::fabs(q) < 1e15) {
        const long long r = ((long long)q % 4 + 4) % 4;
        return {r == 0 ? 1.0 : r == 2 ? -1.0 : 0.0, r == 1 ? 1.0 : r == 3 ? -1.0 : 0.0};
    }
    const double p = radians(deg);
    return {std::cos(p), std::sin(p)};
}

}  // namespace

void require_positive_field(const magnetic_film& f, const equilibrium& s) {
    if (!(s.H_int > 1e-9 * f.Ms) || !std::isfinite(s.H_int))
        throw error("H_int", "is not a positive finite field: the state is not stable");
}

stiffness stiffness_of(const magnetic_film& f, const equilibrium& s, double phi, int N) {
    if (!(s.theta >= 0 && s.theta <= 180)) throw error("theta", "is not in [0, 180] degrees");
    require_positive_field(f, s);
    if (!std::isfinite(phi)) throw error("phi", "is not finite");
    const auto [ct, st] = cos_sin_degrees(s.theta);
    const auto [cp, sp] = cos_sin_degrees(phi);
    stiffness k{N, s.H_int / f.Ms, f.lambda_ex() / (f.d * f.d), 2 * f.Ku / (mu0 * f.Ms * f.Ms), ct, st, cp, sp,
                f.spins};
    // The uniform mode tilted out of the plane needs h + (1 − κu)·sin²θ > 0.
    if (!(k.h + (1 - k.kappa_u) * k.st * k.st > 0))
        throw error("H_int", "is too weak to hold M against the anisotropy: the state is not stable");
    return k;
}

}  // namespace msw::detail
