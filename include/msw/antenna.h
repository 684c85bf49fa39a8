/// @file
/// Antennas on a film: the excitation spectrum of a stripline or a coplanar
/// waveguide, and the signal one antenna receives from another through the
/// film's magnetostatic wave. SI units throughout.
///
/// Geometry: the film fills 0 < z < d, M along +y (in the plane) or +z
/// (forward volume wave); the antennas run along y at the height z = d + s
/// and the wave runs along x. Time goes as e^{iωt}, a wave as e^{i(ωt − kx)},
/// as for kappa().
///
/// Current model: a uniform current density across each conductor, of
/// negligible thickness. Its transform is exact in closed form for both
/// antennas; the edge-singular distribution of an isolated thin strip has no
/// counterpart of the same simplicity for the coupled conductors of a
/// waveguide, and a real strip's thickness and skin depth at these
/// frequencies spread the current across it.
#pragma once
#include <complex>
#include <cstdint>
#include <vector>

#include "msw/kappa.h"

namespace msw {

/// A stripline of one conductor, or a coplanar waveguide: a signal line
/// carrying the current I between two grounds that carry −I/2 each.
enum class antenna_kind { stripline, cpw };

/// An antenna's conductors, m.
struct antenna_geometry {
    antenna_kind kind = antenna_kind::stripline;  ///< which of the two
    double width = 0;   ///< the stripline's width, or the waveguide's signal line, > 0
    double gap = 0;     ///< cpw: the gap between the signal line and each ground, >= 0
    double ground = 0;  ///< cpw: each ground's width, > 0
    double height = 0;  ///< the conductors' height above the film's top surface, >= 0
};

/// The Fourier transform of the antenna's current over the current of its
/// signal line, j(k) = (1/I)∫ J(x) e^{ikx} dx, centred at x = 0: real and
/// even. Stripline: sin(kw/2)/(kw/2); coplanar waveguide:
/// sin(kS/2)/(kS/2) − cos(k·(S/2 + G + W_g/2))·sin(k·W_g/2)/(k·W_g/2).
/// @param a the antenna (the height is not used).
/// @param k wave number, rad/m.
/// @return j(k), no unit.
/// @throws msw::error naming a dimension out of range.
double current_spectrum(const antenna_geometry& a, double k);

/// The antenna's excitation of the film: j(k)·e^{−|k|s}·(1 − e^{−|k|d})/(|k|d),
/// the average over the thickness of the field the current sheet drives in
/// the film, over I/2. Both the in-plane and the normal component of that
/// field have this magnitude; each decays as e^{−|k|(d + s − z)} below the
/// sheet, and its mean over 0 < z < d is the last factor (1 at k = 0).
/// @param a the antenna.
/// @param k wave number, rad/m.
/// @param d the film's thickness, m, > 0.
/// @return the excitation, no unit; a stripline's is 1 at k = 0, a waveguide's 0.
/// @throws msw::error naming a dimension out of range.
double excitation(const antenna_geometry& a, double k, double d);

/// A film for the transmitted signal, in SI.
struct antenna_film {
    wave w = wave::surface;  ///< surface (k across M), volume (backward: k along M) or forward (M along the normal)
    double H = 0;            ///< internal field along M, A/m, > 0
    double Ms = 0;           ///< saturation magnetisation, A/m, > 0
    double d = 0;            ///< thickness, m, > 0
    double g = 2;            ///< g-factor: f_M = g·(µB/h)·µ0·Ms
    double alpha = 0;        ///< Gilbert damping, 0 <= alpha < 1
    int64_t mode = 1;        ///< volume from 1, forward from 0; surface 1
};

/// The mutual inductance of two equal antennas through the film at one frequency.
struct transmission_point {
    double f;                ///< frequency, Hz
    std::complex<double> L;  ///< ΔL21 per unit length of the antennas, H/m
    double amplitude;        ///< |ΔL21|, H/m
    double phase;            ///< arg ΔL21, rad, continuous along the grid
    double group_delay;      ///< −dφ/dω, s
};

/// The pole term of the transmitted signal: the residue of the film's
/// response at the wave's complex wave number k(f) = kappa/d, the wave that
/// runs from the first antenna (x = 0) to the second (x = D > 0),
///   ΔL21 = ±(iµ0/2)·j(k)²·e^{−2ks}·e^{∓ikD}·N(k)/(k·D'(k)),
/// the upper signs for a forward-running wave, the lower for the backward
/// volume wave (its Re k > 0 runs towards −x, so the pole at −k arrives);
/// N/D the film's reflection of the sheet's potential and D' = dD/dk.
/// Only the magnetostatic geometries with a closed response: the surface
/// wave at phi = 0, the backward volume wave at phi = 90, the forward wave.
/// @param film the film; its damping must be positive.
/// @param a the antenna, the same for both.
/// @param D the centre distance, m, > 0.
/// @param f frequencies, Hz, ascending; those off the wave's band are left out.
/// @return a point for each frequency on the band; the phase starts in (−π, π].
/// @throws msw::error naming the value at fault.
std::vector<transmission_point> transmission(const antenna_film& film, const antenna_geometry& a, double D,
                                             const std::vector<double>& f);

/// The same mutual inductance by the direct integral over real k of the
/// film's damped response, every pole and the near field included:
///   ΔL21 = −(µ0/4π)·∫_0^∞ j(k)²·e^{−2ks}/k·[r₊(k)·e^{−ikD} + r₋(k)·e^{ikD}] dk,
/// r± the response to a sheet running along ±x (the surface wave is not
/// reciprocal). Slow: a check on the pole term, not a table.
/// @param film the film; its damping must be positive (the poles then leave the real axis).
/// @param a the antenna.
/// @param D the centre distance, m, > 0.
/// @param f frequency, Hz, > 0.
/// @return ΔL21 per unit length, H/m.
/// @throws msw::error naming the value at fault.
std::complex<double> transmission_direct(const antenna_film& film, const antenna_geometry& a, double D, double f);

/// The film's reflection of a current sheet's potential at its top surface,
/// r = N/D: the scattered potential over the incident one there.
/// @param film the film (the damping may be 0).
/// @param k wave number, rad/m; its sign is the sheet's direction (the surface wave is not reciprocal).
/// @param f frequency, Hz.
/// @return r, no unit; 0 for a film of permeability 1.
std::complex<double> film_reflection(const antenna_film& film, double k, double f);

}  // namespace msw
