/// @file
/// A film's spin waves in physical units: frequency, wave number, wavelength,
/// group velocity, decay length and lifetime along a dispersion curve.
///
/// The magnetostatic relation is written in Gaussian units, as its
/// normalised field h = H/4πMs and frequency ω/γ4πMs are: film_params takes
/// oersted, gauss (of 4πMs), cm, rad/cm and Hz, and the rows are in the
/// units their names give. The programs' words for a run (options, units,
/// messages) are msw_text/film.h's.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "msw/kappa.h"

namespace msw {

/// One row of the table, in the units of the column names.
struct film_row {
    double f_GHz;          ///< frequency, GHz
    double k_rad_um;       ///< wave number Re kappa/d, rad/µm
    double wavelength_um;  ///< 2π/k, µm; inf at k = 0
    double vg_km_s;        ///< group velocity dω/dk, km/s; negative for the backward volume wave
    double decay_um;       ///< amplitude decay length d/|Im kappa|, µm; inf without damping
    double lifetime_ns;    ///< 1/|Im ω|, ω the damped relation's complex root at the row's real k, ns; inf without damping
};

/// Called as the rows are worked out, with the grid points done and their
/// number; returning false stops the run (film() then throws msw::error
/// with the reason "interrupted").
using film_progress = std::function<bool(int64_t done, int64_t total)>;

/// A film and a grid, in numbers.
struct film_params {
    wave w = wave::surface;                 ///< the wave family
    double H = 0;                           ///< internal field along M, Oe, > 0 (forward: the applied normal field minus 4πMs)
    double M = 0;                           ///< 4πMs, G, > 0
    double d = 0;                           ///< thickness, cm, > 0
    double g = 2;                           ///< g-factor, > 0
    double alpha = 0;                       ///< Gilbert damping, 0 <= alpha < 1
    std::optional<double> phi;              ///< degrees; surface: any (default 0); volume: 0 < phi <= 90 (default 90); forward: not taken
    std::optional<int64_t> mode;            ///< volume: from 1 (default 1); forward: from 0 (default 0); surface: not taken
    bool over_frequency = false;            ///< the grid is over f (lo, hi in Hz), else over k (rad/cm)
    double lo = 0;                          ///< first grid value, >= 0
    std::optional<double> hi;               ///< last grid value, above lo; on the k grid default_kmax() when unset
    int64_t N = 200;                        ///< grid points, at least 2, and rows that fit in memory
    double A = 3.7e-7;                      ///< exchange stiffness, erg/cm, > 0 (YIG's by default): weighs only the default kmax
};

/// The numbers of a run: the film's normalised values, and the rows.
struct film_curve {
    double h;                    ///< H/4πMs
    double f_M;                  ///< magnetisation frequency g·(µB/h)·4πMs, Hz
    double f_min;                ///< the foot of the band the curve is sought in, Hz
    double f_max;                ///< the top of that band, Hz
    double hi;                   ///< the grid's last value, rad/cm or Hz
    std::vector<film_row> rows;  ///< grid points on the curve; the others are left out
};

/// The kd range of the wave's tracer over the thickness: 3/d for the surface
/// wave, 60/d for the volume wave, 10/d for the forward volume wave.
/// @param w the wave.
/// @param d thickness, cm, > 0.
/// @return the wave number in rad/cm.
double default_kmax(wave w, double d);

/// The wave number at which exchange, left out of the magnetostatic waves,
/// is as large as the field: λ_ex·k² = h, λ_ex = 2A/(μ0·Ms²) = 8π·A/(4πMs)²
/// in Gaussian units, so k = sqrt(h/λ_ex).
/// @param p the film: H (Oe), M (4πMs, G) and A (erg/cm), all > 0.
/// @return the wave number in rad/cm.
double exchange_kmax(const film_params& p);

/// The grid's last wave number when kmax is not given: for the surface and
/// the volume wave the smaller of default_kmax(w, d) and exchange_kmax(p),
/// so that the grid stays where the magnetostatic wave holds; for the
/// forward volume wave default_kmax(w, d).
/// @param p the film.
/// @return the wave number in rad/cm.
double default_kmax(const film_params& p);

/// The table of a film along its wave's curve, in numbers.
/// @param p the film and the grid.
/// @param progress called between chunks of grid points, may be empty.
/// @return the normalised values and the rows, at least one.
/// @throws msw::error naming the parameter of p that is out of range, or with
///   no parameter when the film has no such wave, its band is empty, no grid
///   point is on the curve, a decay length or lifetime overflows a double, a
///   row's root in ω is not found (not_converged), or progress returned false.
/// @throws std::bad_alloc when the rows cannot be had.
film_curve film(const film_params& p, const film_progress& progress = {});

}  // namespace msw
