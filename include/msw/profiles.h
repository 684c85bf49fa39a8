/// @file
/// The modes' profiles through the thickness and their character.
///
/// The dynamic magnetisation m(z) of each mode, in the frame of the static M:
/// m_y the transverse component in the film plane, m_z the transverse component
/// in the plane of M and the normal (the component along the normal when M lies
/// in the plane). With M along +y and k along +x (θ = 90, phi = 0), m_y is along
/// +x and m_z along +z; z runs from the bottom surface (0) to the top (d). Time
/// goes as e^(−iωt): the precession is Re(m·e^(−iωt)).
#pragma once
#include <complex>
#include <cstdint>
#include <functional>
#include <vector>

#include "msw/modes.h"

namespace msw {

/// What a mode is, read off its profile.
struct mode_character {
    /// The standing wave of the largest weight in the profile: n of cos(nπz/d) (free spins) or of
    /// sin((n + 1)πz/d) (pinned), the projections of m on them compared.
    int order = 0;
    /// +1 even about the mid-plane, −1 odd, 0 where the geometry couples the two (k across an in-plane M
    /// at a tilt of k from M, M at an angle to the normal).
    int parity = 0;
    /// (∫|m|² over the top half − over the bottom half)/∫|m|², in [−1, 1]: near +1 a wave on the top
    /// surface, near −1 on the bottom.
    double top_bottom = 0;
    /// The precession's minor axis over its major axis where |m| is largest: 1 circular, 0 linear.
    double ellipticity = 0;
};

/// The profiles of a table of modes at real wave numbers.
///
/// Normalisation: on the grid z, the largest |m| = √(|m_y|² + |m_z|²) of each mode at each k is 1.
/// Phase: at the first grid point from the bottom where |m| is at least half its largest, m_y is real and
/// positive (m_z, where |m_y| there is below 1e-6).
struct mode_profiles {
    int64_t modes = 0;                     ///< modes at each k, in the order of frequency
    int64_t points = 0;                    ///< wave numbers
    std::vector<double> z;                 ///< the grid through the thickness, m: d·q/(z.size() − 1)
    std::vector<std::complex<double>> my;  ///< m_y, index (mode·points + i)·z.size() + q
    std::vector<std::complex<double>> mz;  ///< m_z, as m_y
    std::vector<mode_character> character;  ///< index mode·points + i
};

/// The profiles of the modes of spin_wave_modes(film, state, phi, modes, k, basis), mode by mode in the
/// same order.
/// @param film the film.
/// @param state the static magnetisation, as for spin_wave_modes.
/// @param phi the angle of k in the plane, degrees, as for spin_wave_modes.
/// @param modes how many modes, ≥ 1.
/// @param k the wave numbers, rad/m, as for spin_wave_modes.
/// @param z_points points of the grid through the thickness, 2 to 100000.
/// @param basis functions in the expansion, as for spin_wave_modes (0: basis_size's at each k).
/// @param before_row called before each wave number, as for spin_wave_modes.
/// @return the profiles.
/// @throws msw::error as spin_wave_modes, or for z_points out of range; std::bad_alloc.
mode_profiles spin_wave_profiles(const magnetic_film& film, const equilibrium& state, double phi, int modes,
                                 const std::vector<double>& k, int z_points, int basis = 0,
                                 const std::function<void()>& before_row = {});

/// At each row (wave number) the permutation that numbers the modes by their character: by their order n
/// (the standing wave they are nearest), of equal n by frequency. Through a true crossing of two modes of
/// different order it keeps each one's number, where the order of frequency swaps them.
/// @param p the profiles.
/// @return for each row i and rank r, the mode (in the order of frequency) at index i·p.modes + r.
std::vector<int> order_by_character(const mode_profiles& p);

}  // namespace msw
