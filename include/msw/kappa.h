// The complex wave number of the damped relation at a real frequency.
#pragma once
#include <complex>
#include <cstdint>

namespace msw {

// volume: the backward volume wave of a mode number, propagating along the
// magnetisation (phi = 90); surface: the surface wave below h + 1/2 at an
// in-plane angle (quessel's branch).
enum class wave { volume, surface };

// kappa = Re kappa + i·Im kappa, the wave number times the film thickness
// that the damped relation gives at the real normalised frequency W, for
// the field Oh, damping alpha and angle phi (degrees; volume waves take 90).
// Re kappa is the wave number, |Im kappa| the decay rate of the amplitude.
// NaN where the relation gives no value at W.
std::complex<double> kappa(wave w, double W, double Oh, double alpha, double phi = 0, int64_t mode = 1);

}  // namespace msw
