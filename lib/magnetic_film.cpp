// A film's material and thickness, checked.
#include <cmath>

#include "constants.h"
#include "msw/error.h"
#include "msw/modes.h"

namespace msw {

// Checks the values as a film is built and throws at the first bad one, naming its parameter, so
// the two derived scales below start from a finite, nonzero Ms.
magnetic_film::magnetic_film(double Ms_, double d_, double A_, double gamma_, double alpha_, double Ku_,
                             pinning spins_)
    : Ms(Ms_), d(d_), A(A_), gamma(gamma_), alpha(alpha_), Ku(Ku_), spins(spins_) {
    if (!(Ms > 0) || !std::isfinite(Ms)) throw error("Ms", "is not a positive finite magnetisation");
    if (!(d > 0) || !std::isfinite(d)) throw error("d", "is not a positive finite thickness");
    if (!(A > 0) || !std::isfinite(A)) throw error("A", "is not a positive finite exchange stiffness");
    if (!(gamma > 0) || !std::isfinite(gamma)) throw error("gamma", "is not a positive finite gyromagnetic ratio");
    // NaN fails both comparisons and is refused here without isfinite; 0, the lossless film,
    // passes.
    if (!(alpha >= 0 && alpha < 1)) throw error("alpha", "is not in [0, 1)");
    // Either sign passes, and zero.
    if (!std::isfinite(Ku)) throw error("Ku", "is not finite");
}

// A length squared: Ms = 8e5 A/m with A = 1.3e-11 J/m gives about 3.2e-17 m².
double magnetic_film::lambda_ex() const { return 2 * A / (detail::mu0 * Ms * Ms); }
// Angular, in rad/s for gamma in Hz/T; mode_rows divides by 2π again for f.
double magnetic_film::omega_M() const { return 2 * detail::pi * gamma * detail::mu0 * Ms; }

}  // namespace msw
