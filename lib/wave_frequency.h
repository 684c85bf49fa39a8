// The complex frequency of a magnetostatic wave at a real wave number: the
// root in ω of the damped relation, whose imaginary part is the wave's
// temporal decay rate (the lifetime 1/|Im ω|).
#pragma once
#include <complex>
#include <cstdint>

#include "msw/kappa.h"

namespace msw::detail {

// The complex W (over the magnetisation frequency) at which wave w's damped
// relation gives kappa = kd, real; found by Newton's method in W with the
// analytic dkappa/dW, from W0, the real frequency of the row (where
// Re kappa = kd, where kappa and its slope are at_W0), where the root lies
// near it; else as the damping grows from the lossless frequency of kd, so
// that the root is the wave's own. At kd = 0 the root in closed form: mu = 0 in the plane,
// H² = W² along the normal. Im W >= 0 with damping (fields vary as e^(iωt));
// NaN when Newton does not settle.
std::complex<double> complex_frequency(wave w, double kd, double W0, const kappa_slope& at_W0, double h, double a, double phi,
                                       int64_t mode);

}  // namespace msw::detail
