// Whether the static state is an energy minimum at a wave number: the
// stiffness K, the energy's second variation (real and symmetric at real
// k), positive definite. Where it is not, a mode grows (or, lossless, some
// pair of modes has no real frequency): there are no spin waves about it.
#pragma once
#include "stiffness.h"

namespace msw::detail {

// Exchange and the film's dynamic dipolar energy are never negative, nor is
// the internal field's; only the perpendicular anisotropy lowers the energy,
// by κu·(m·n)², and m·n = sinθ·m1. With h > κu·sin²θ every state of the
// film is a minimum, and nothing is to be checked.
inline bool surely_a_minimum(const stiffness& S) { return !(S.kappa_u * S.st * S.st >= S.h); }

// Refuses the state (error reason::unstable, parameter "Ku", value k in rad/m)
// where K, the stiffness of S at wave number k, is not positive definite.
void require_minimum(const stiffness& S, const matrix<double>& K, double k);

}  // namespace msw::detail
