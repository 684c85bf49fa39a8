/// @file
/// The complex wave number of the damped relation at a real frequency.
///
/// Frequencies W and the internal field Oh are normalised to the
/// magnetisation frequency (W = f/f_M, Oh = H/4πMs), the wave number enters
/// as kd, the wave number times the film thickness, and alpha is the Gilbert
/// damping, entering as the complex field H = Oh + i·alpha·W.
#pragma once
#include <complex>
#include <cstdint>

namespace msw {

/// The three magnetostatic wave families of a film.
enum class wave {
    /// Volume waves of a film magnetised in its plane, at an in-plane angle
    /// 0 < phi <= 90 from the normal to the magnetisation (phi = 90: the
    /// backward volume wave along it); mode numbers from 1.
    volume,
    /// The surface wave below the top of its band (quessel's branch), at an
    /// in-plane angle; no mode number (1).
    surface,
    /// Forward volume waves of a film magnetised along its normal, isotropic
    /// in the plane (phi is not used); mode numbers from 0.
    forward,
};

/// The lossless band of a wave, the frequencies at which it exists.
struct wave_band {
    double Wmin;  ///< the band's lower edge, a normalised frequency; NaN when the band is empty
    double Wmax;  ///< its upper edge; NaN when the band is empty
};

/// The band of a wave in closed form.
/// @param w the wave.
/// @param Oh internal field over 4πMs, Oh > 0.
/// @param phi in-plane angle in degrees from the normal to the magnetisation;
///   not used for the forward wave.
/// @return volume: sqrt(Oh·(Oh + cos²phi)) to sqrt(Oh·(Oh + 1)), empty at
///   phi = 0; surface: sqrt(Oh·(Oh + 1)) to (Oh + (Oh + 1)·cos²phi)/(2·cos phi),
///   empty where cos²phi <= Oh/(Oh + 1); forward: Oh to sqrt(Oh·(Oh + 1)).
///   An empty band is returned as {NaN, NaN}.
/// @throws msw::error if Oh is not positive (the film is not saturated).
wave_band band_of(wave w, double Oh, double phi = 0);

/// The complex wave number kappa = Re kappa + i·Im kappa at a real frequency.
///
/// Re kappa is the wave number times the thickness, |Im kappa| the decay rate
/// of the amplitude over the thickness. The forms, in complex arithmetic with
/// mu = 1 + H/(H² − W²), nu = W/(H² − W²):
/// - surface: artanh(z)/t from the surface-wave residuals' terms, Im artanh z
///   on its principal branch; at phi = 0, −(1/2)·Log[(1 + 2·Oh + 2i·alpha·W)² − 4W²].
/// - volume, mode n: [n·π + atan((1 + nu·cos phi)/(mu·r)) + atan((1 − nu·cos phi)/(mu·r))]/r,
///   r = sqrt(−(cos²phi + sin²phi/mu)), Re r > 0; at phi = 90 exactly the
///   backward-volume form s·((n − 1)·π + 2·atan s), s = sqrt(−mu).
/// - forward, mode n: (2·atan(1/s) + n·π)/s, s = sqrt(−mu), Re s > 0.
/// @param w the wave.
/// @param W frequency over the magnetisation frequency, W >= 0.
/// @param Oh internal field over 4πMs, Oh > 0.
/// @param alpha Gilbert damping, 0 <= alpha < 1.
/// @param phi in-plane angle in degrees from the normal to the magnetisation
///   (volume: 90 is along it); not used for the forward wave.
/// @param mode the mode number: volume from 1, forward from 0, surface 1.
/// @return kappa; NaN (both parts) outside the wave's band (band_of), where
///   no such wave exists at phi, and where the surface-wave residuals refuse W.
/// @throws msw::error naming W, Oh, alpha or mode when it is out of range.
std::complex<double> kappa(wave w, double W, double Oh, double alpha, double phi = 0, int64_t mode = 1);

/// kappa and its derivative along the frequency.
struct kappa_slope {
    std::complex<double> kappa;      ///< as kappa() gives it
    std::complex<double> dkappa_dW;  ///< dkappa/dW, worked out analytically (kappa is analytic in W)
};

/// kappa and dkappa/dW at the real frequency W.
/// @param w the wave.
/// @param W frequency over the magnetisation frequency, W >= 0.
/// @param Oh internal field over 4πMs, Oh > 0.
/// @param alpha Gilbert damping, 0 <= alpha < 1.
/// @param phi in-plane angle in degrees, as for kappa().
/// @param mode the mode number, as for kappa().
/// @return both, NaN where kappa() gives NaN.
/// @throws msw::error as kappa().
kappa_slope kappa_and_slope(wave w, double W, double Oh, double alpha, double phi = 0, int64_t mode = 1);

}  // namespace msw
