/// @file
/// The spin-wave modes of a single film with exchange, at any direction of the magnetisation.
///
/// The linearised Landau–Lifshitz–Gilbert equation of a film of thickness d,
/// with exchange, Gilbert damping, perpendicular uniaxial anisotropy and the
/// exact dynamic dipolar field of the film's own thickness profile, solved
/// by expansion in the standing spin waves of the exchange boundary
/// condition, cos(nπz/d) for free spins, sin((n + 1)πz/d) for pinned ones,
/// and two polynomials that carry the profile's surface derivatives, with
/// the dipolar matrix elements in closed form. SI units throughout.
#pragma once
#include <atomic>
#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <vector>

#include "msw/equilibrium.h"
#include "msw/pinning.h"

namespace msw {

/// A film's material and thickness, checked by its constructor.
struct magnetic_film {
    double Ms;     ///< saturation magnetisation, A/m, > 0
    double d;      ///< thickness, m, > 0
    double A;      ///< exchange stiffness, J/m, > 0
    double gamma;  ///< gyromagnetic ratio over 2π, Hz/T, > 0 (28 GHz/T for g = 2)
    double alpha;  ///< Gilbert damping, in [0, 1)
    double Ku;     ///< perpendicular uniaxial anisotropy, J/m³ (> 0: easy axis along the normal)
    pinning spins;  ///< the exchange boundary condition

    /// A film of these values, in the units of the members.
    /// @param Ms saturation magnetisation.
    /// @param d thickness.
    /// @param A exchange stiffness.
    /// @param gamma gyromagnetic ratio over 2π.
    /// @param alpha Gilbert damping.
    /// @param Ku perpendicular uniaxial anisotropy.
    /// @param spins the exchange boundary condition.
    /// @throws msw::error naming the first value out of range.
    magnetic_film(double Ms, double d, double A, double gamma, double alpha = 0, double Ku = 0,
                  pinning spins = pinning::free);

    /// @return the exchange length squared, λ_ex = 2A/(μ0·Ms²), m².
    double lambda_ex() const;
    /// @return ω_M = 2π·γ·μ0·Ms, rad/s.
    double omega_M() const;
};

/// The largest k·d the expansion covers. At k·d ≫ 1 the modes are bulk waves; past 1e8 their spacing,
/// (π/kd)² of the exchange, is below a double's rounding, and the elements are checked against the bulk waves
/// up to this bound. The solvers refuse larger ones.
inline constexpr double max_kd = 1e12;

/// The columns of a table of modes at real wave numbers, each of
/// modes × points values, mode by mode (index mode·points + i): mode 0 the
/// lowest frequency at each k, then upwards.
struct mode_columns {
    int64_t modes = 0;             ///< modes at each k
    int64_t points = 0;            ///< wave numbers
    std::vector<double> f;         ///< Re ω/2π, Hz
    std::vector<double> vg;        ///< Re dω/dk, m/s
    std::vector<double> lifetime;  ///< 1/|Im ω|, s; inf without damping
    /// 1/|Im k|, k the complex root at the real frequency f continued from the row's real k (at k = 0 the limit
    /// k → 0⁺), m; inf without damping, NaN where no root is defined
    std::vector<double> decay;
    int64_t no_decay = 0;            ///< how many decay lengths are NaN, the overdamped rows' apart
    int64_t no_decay_symmetric = 0;  ///< of them, where vg is zero by symmetry (two roots, none the mode's)
    int64_t no_decay_cut = 0;        ///< of them, where the continued root reaches the cut Re k = 0
    /// How many rows are overdamped: a mode that relaxes without oscillating (a real pair of eigenvalues
    /// of the damped operator), the lowest at its k, with f = 0, vg = 0, decay length NaN and the lifetime
    /// of the slower of its two relaxations.
    int64_t overdamped = 0;
    int basis = 0;                 ///< functions in the expansion, the largest over the rows
    double fmin = 0;               ///< a window in f, Hz: the rows outside [fmin, fmax] are not the table's
    double fmax = INFINITY;        ///< (they are there to count the modes from the lowest)
};

/// The expansion's size for a film at a wave number. Free spins: N − 2 standing waves and two surface
/// polynomials, the fewest for a relative error of the frequencies of 7e-7 or less for YIG and
/// permalloy films of 5–400 nm at k ≤ 50 rad/µm, 1–8 modes, in any direction of M and k and at
/// internal fields of 1 mT and up. Pinned spins: likewise N − 2 standing waves and two surface polynomials,
/// fitted to the same error over the same films; up to 1.93 times the free spins' size, as their profiles
/// vanish at the surfaces with the curvature the dipolar field gives them there. At most 160.
/// @param film the film.
/// @param state the static magnetisation, whose internal field must be positive.
/// @param modes how many modes are asked for, ≥ 1.
/// @param k the wave number, rad/m, ≥ 0, with k·d ≤ max_kd.
/// @return the number of functions N.
/// @throws msw::error if a value is out of range.
int basis_size(const magnetic_film& film, const equilibrium& state, int modes, double k);

/// The modes at each wave number of k.
/// @param film the film.
/// @param state the static magnetisation: θ from the normal (degrees, [0, 180]) and the internal field along
///   M (A/m), e.g. from static_state(); the state must be stable: H_int > 1e-9·Ms.
/// @param phi the angle of k in the plane from the in-plane normal to M's projection, degrees (0: the
///   Damon–Eshbach geometry, 90: along M); not used when θ = 0.
/// @param modes how many modes, ≥ 1.
/// @param k the wave numbers, rad/m, ≥ 0 and finite, k·d ≤ max_kd.
/// @param basis functions in the expansion (as basis_size counts them), ≥ modes; 0 takes
///   basis_size(film, state, modes, k) at each k.
/// @param before_row called before each wave number, e.g. to look for an interrupt; what it throws ends
///   the call. Empty for none.
/// @return the columns. A decay length is the root in complex k of the damped relation at the row's real
///   frequency, continued from the row's real k (at k = 0 the limit k → 0⁺ of the root continued from the
///   row's real k); NaN where no root is defined: vg zero by symmetry, or a continuation that reaches the cut
///   Re k = 0 (counted in mode_columns). A damped mode without a real frequency (overdamped) is the lowest at
///   its k: f = 0, vg = 0, decay length NaN, the lifetime of its slower relaxation.
/// @throws msw::error for a value out of range or an unstable state: H_int too weak, or (reason::unstable,
///   parameter "Ku", value the first such k) a k at which the stiffness is not positive definite, the
///   static state no energy minimum; std::bad_alloc.
mode_columns spin_wave_modes(const magnetic_film& film, const equilibrium& state, double phi, int modes,
                             const std::vector<double>& k, int basis = 0, const std::function<void()>& before_row = {});

/// How a table of modes is run: on how many threads, and how it is stopped.
struct modes_control {
    /// Threads for the rows, ≥ 1 (fewer where no more can be started). The wave numbers go in chunks of
    /// fixed length, each started as its first row alone would be, whatever the number of threads: the
    /// columns are the same to the bit for any number.
    int threads = 1;
    /// Set from any thread to end the call within a fraction of a second: the rows look at it between
    /// their stages and between the modes' decay lengths. Null for none.
    const std::atomic<bool>* stop = nullptr;
    /// Called before each wave number, under a lock where several threads run; what it throws ends the
    /// call. Empty for none.
    std::function<void()> before_row;
    /// Called, from the thread of the rows, wherever they look at stop (between the stages of each row
    /// and between its modes' decay lengths), not under a lock; what it throws ends the call, e.g. a
    /// signal seen by the thread that may handle it. Empty for none.
    std::function<void()> poll;
};

/// spin_wave_modes, run as control says.
/// @param film the film.
/// @param state the static magnetisation, as for spin_wave_modes.
/// @param phi the angle of k in the plane, degrees, as for spin_wave_modes.
/// @param modes how many modes, ≥ 1.
/// @param k the wave numbers, rad/m, as for spin_wave_modes.
/// @param basis functions in the expansion, or 0, as for spin_wave_modes.
/// @param control the threads, the stop flag and the hooks.
/// @return the columns, the same to the bit for any number of threads.
/// @throws msw::error as spin_wave_modes, and (reason::interrupted) once *control.stop is set.
mode_columns spin_wave_modes(const magnetic_film& film, const equilibrium& state, double phi, int modes,
                             const std::vector<double>& k, int basis, const modes_control& control);

/// Every mode whose frequency lies in a window, at each wave number, however many: the columns hold the
/// modes from the lowest up to the most that lie below fmax at any k (mode numbers count from the lowest),
/// with fmin and fmax set; the rows of a mode outside [fmin, fmax] at a k are not the window's. One basis
/// for the whole table, its size from the modes below fmax.
/// @param film the film.
/// @param state the static magnetisation, as for spin_wave_modes.
/// @param phi the angle of k in the plane, degrees, as for spin_wave_modes.
/// @param fmin the window's lower edge, Hz, ≥ 0.
/// @param fmax its upper edge, Hz, > fmin.
/// @param k the wave numbers, rad/m, as for spin_wave_modes.
/// @param before_row as for spin_wave_modes.
/// @return the columns.
/// @throws msw::error for a value out of range, an unstable state, or a window whose modes need more
///   functions than the expansion keeps digits for; std::bad_alloc.
mode_columns spin_wave_modes_in_window(const magnetic_film& film, const equilibrium& state, double phi, double fmin,
                                       double fmax, const std::vector<double>& k,
                                       const std::function<void()>& before_row = {});

/// spin_wave_modes_in_window, run as control says: its rows on control.threads threads in the chunks of
/// spin_wave_modes, the same to the bit for any number; the stop flag and poll looked at between the
/// counts that choose the basis as well as inside the rows.
/// @param film the film.
/// @param state the static magnetisation, as for spin_wave_modes.
/// @param phi the angle of k in the plane, degrees, as for spin_wave_modes.
/// @param fmin the window's lower edge, Hz, ≥ 0.
/// @param fmax its upper edge, Hz, > fmin.
/// @param k the wave numbers, rad/m, as for spin_wave_modes.
/// @param control the threads, the stop flag and the hooks.
/// @return the columns, the same to the bit for any number of threads.
/// @throws msw::error as the other spin_wave_modes_in_window, and (reason::interrupted) once *control.stop
///   is set.
mode_columns spin_wave_modes_in_window(const magnetic_film& film, const equilibrium& state, double phi, double fmin,
                                       double fmax, const std::vector<double>& k, const modes_control& control);

/// The complex eigenfrequencies ω (rad/s, Re ω > 0, Im ω ≤ 0) of the lowest modes at one complex wave
/// number (the relation continued analytically from real k > 0), in the order of Re ω.
/// @param film the film.
/// @param state the static magnetisation, as for spin_wave_modes.
/// @param phi the angle of k in the plane, degrees, as for spin_wave_modes.
/// @param modes how many modes, ≥ 1.
/// @param k wave number, rad/m, Re k ≥ 0, |k|·d ≤ max_kd.
/// @param basis functions in the expansion (as basis_size counts them), ≥ modes.
/// @return the eigenfrequencies, at most modes of them.
/// @throws msw::error as spin_wave_modes.
std::vector<std::complex<double>> eigenfrequencies(const magnetic_film& film, const equilibrium& state, double phi,
                                                   int modes, std::complex<double> k, int basis);

}  // namespace msw
