/// @file
/// The static magnetisation of a film in an applied field: its angle and the internal field.
#pragma once

namespace msw {

/// The static state of a film's magnetisation.
struct equilibrium {
    double theta;  ///< angle of M from the film normal, degrees, in [0, 180]
    double H_int;  ///< internal field along M, A/m (applied, shape and anisotropy fields projected on M)
};

/// The static magnetisation of a film with perpendicular uniaxial anisotropy
/// in a uniform applied field, at the global minimum of the energy density
/// e(θ) = −μ0·Ms·H·cos(θ − θ_H) + (μ0·Ms²/2 − Ku)·cos²θ; the field and M lie
/// in one plane through the normal. The internal field is
/// H·cos(θ − θ_H) − (Ms − 2Ku/(μ0·Ms))·cos²θ.
/// @param Ms saturation magnetisation, A/m, > 0 and finite.
/// @param Ku perpendicular uniaxial anisotropy, J/m³ (> 0: easy axis along the normal), finite.
/// @param H applied field, A/m, > 0 and finite.
/// @param theta_H angle of the applied field from the film normal, degrees, in [0, 180].
/// @return θ and the internal field. Where two minima are equally low (a
///   field exactly along a hard direction), the one nearer the field.
/// @throws msw::error naming the first value out of range, in the order Ms, Ku, H, theta_H.
equilibrium static_state(double Ms, double Ku, double H, double theta_H);

}  // namespace msw
