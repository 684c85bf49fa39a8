/// @file
/// The complex wave number of the damped relation at a real frequency.
#pragma once
#include <complex>
#include <cstdint>

namespace msw {

/// The waves: volume, the backward volume wave of a mode number, propagating
/// along the magnetisation (phi = 90); surface, the surface wave below
/// h + 1/2 at an in-plane angle (quessel's branch).
enum class wave {
    volume,  ///< the backward volume wave
    surface  ///< the surface wave
};

/// kappa = Re kappa + i·Im kappa, the wave number times the film thickness
/// that the damped relation gives at the real normalised frequency W.
/// surface: kappa = artanh(z)/t from the surface-wave residuals' terms, with
/// Im artanh z on its principal branch (continuous across |z| = 1); at phi = 0
/// this is -(1/2)·Log[(1 + 2·Oh + 2i·alpha·W)² − 4W²].
/// volume: kappa = s·((mode − 1)·pi + 2·atan s), s = sqrt(−mu) with Re s > 0,
/// mu = 1 + H/(H² − W²), H = Oh + i·alpha·W; phi is not used (always 90).
/// @param w the wave.
/// @param W frequency over the magnetisation frequency.
/// @param Oh internal field over 4πMs.
/// @param alpha Gilbert damping.
/// @param phi in-plane angle in degrees (volume waves take 90).
/// @param mode mode number of the volume wave.
/// @return kappa: Re kappa the wave number, |Im kappa| the decay rate of the
///   amplitude; NaN where the relation gives no value at W.
std::complex<double> kappa(wave w, double W, double Oh, double alpha, double phi = 0, int64_t mode = 1);

/// kappa and its derivative at a real frequency.
struct kappa_slope {
    std::complex<double> kappa;      ///< kappa at W
    std::complex<double> dkappa_dW;  ///< dkappa/dW at W
};

/// kappa and its derivative dkappa/dW at the real frequency W, worked out
/// analytically (kappa is analytic in W, since H = Oh + i·alpha·W).
/// @param w the wave.
/// @param W frequency over the magnetisation frequency.
/// @param Oh internal field over 4πMs.
/// @param alpha Gilbert damping.
/// @param phi in-plane angle in degrees (volume waves take 90).
/// @param mode mode number of the volume wave.
/// @return kappa and dkappa/dW; NaN where the relation gives no value.
kappa_slope kappa_and_slope(wave w, double W, double Oh, double alpha, double phi = 0, int64_t mode = 1);

}  // namespace msw
