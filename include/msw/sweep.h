/// @file
/// The modes at one wave number over a swept field, field angle or thickness, as FMR (k = 0) and BLS (fixed
/// k) take them, with the field-swept linewidth.
#pragma once
#include <complex>
#include <cstdint>
#include <functional>
#include <vector>

#include "msw/modes.h"
#include "msw/profiles.h"

namespace msw {

/// What a sweep varies.
enum class swept {
    applied,      ///< the applied field, A/m, at the fixed angle θ_H
    field,        ///< the internal field along M, A/m, M at the fixed θ (0 or 90)
    field_angle,  ///< θ_H of the applied field from the normal, degrees, at the fixed applied field
    thickness     ///< the film's thickness, m, at the fixed field
};

/// A sweep: what varies, its values, and the field that is held.
struct sweep_plan {
    swept what = swept::applied;  ///< what varies
    std::vector<double> values;  ///< A/m, degrees or m, as `what` says
    /// The field not swept, A/m: the applied field (applied = true; not read for swept::applied) or the internal
    /// field along M (not read for swept::field).
    double H = 0;
    /// Degrees: θ_H of the applied field (applied = true; not read for swept::field_angle), or θ of M, 0 or 90.
    double angle = 90;
    /// The field is the applied field (swept::applied, swept::field_angle, or a thickness sweep in an applied
    /// field) rather than the internal field along M (swept::field, or a thickness sweep at one).
    bool applied = true;
};

/// The modes of a sweep, row i at values[i].
struct sweep_columns {
    mode_columns columns;             ///< f, vg, lifetime, decay as spin_wave_modes gives them, points = rows
    std::vector<equilibrium> states;  ///< each row's static state
    /// μ0·ΔH, T, of each mode at each row (index mode·points + i), for sweeps over a field; empty otherwise.
    std::vector<double> linewidth;
    mode_profiles profiles;  ///< each row's profiles, when asked for (z_points > 0)
};

/// μ0·ΔH, T: the full width at half maximum of the absorption line of a mode swept through its resonance in
/// the field at a fixed frequency, 2|Im ω|/(∂Re ω/∂(μ0·H)), ω the complex eigenfrequency at the resonance
/// field. Exact for a single pole whose Re ω is linear in the field across the line; for the uniform mode
/// in the plane, 2αω/γ to first order in α.
/// @param omega the complex frequency, rad/s.
/// @param dRe_omega_dB ∂Re ω/∂(μ0·H), rad/(s·T).
/// @return the width, T; NaN where Re ω does not rise or fall with the field.
double field_linewidth(std::complex<double> omega, double dRe_omega_dB);

/// The modes at one wave number at each value of a sweep, each row at its own equilibrium (static_state of
/// the row's applied field, or the internal field given), ordered by frequency at each row.
/// @param film the film; a thickness sweep takes its d from the values.
/// @param plan the sweep.
/// @param phi the angle of k in the plane, degrees, as for spin_wave_modes.
/// @param modes how many modes, ≥ 1.
/// @param k the wave number, rad/m.
/// @param z_points 0 for no profiles, else points through the thickness as for spin_wave_profiles.
/// @param before_row called before each row, as for spin_wave_modes.
/// @return the columns; rows after the first start from the last rows' eigenvectors and roots.
/// @throws msw::error for a value out of range; for a row whose state is not stable (the film not
///   saturated), reason::unstable with the parameter "values" and the row's value; std::bad_alloc.
sweep_columns sweep_modes(const magnetic_film& film, const sweep_plan& plan, double phi, int modes, double k,
                          int z_points = 0, const std::function<void()>& before_row = {});

}  // namespace msw
