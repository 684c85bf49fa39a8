/// @file
/// The words of what an experiment reads off `msw-film modes`: the modes' profiles, the modes numbered by
/// their character, sweeps over a field, its angle or the thickness at one wave number, and the linewidth.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "msw/profiles.h"
#include "msw/sweep.h"
#include "msw_text/modes.h"

namespace msw {

/// The options of `msw-film modes` that ask for profiles, an order or a sweep: profile-points, order,
/// sweep, from, to, k, linewidth0 (in modes_options).
extern const std::span<const modes_option> experiment_option_table;

/// A sweep read and checked.
struct sweep_run {
    modes_run run;              ///< the film and the held values, read as a table at the sweep's first value
    sweep_plan plan;            ///< what is swept, in SI
    double k = 0;               ///< rad/m
    std::vector<double> shown;  ///< the swept values in the column's unit
    std::string column;         ///< "applied (mT)", "field (mT)", "field angle (deg)" or "thickness (nm)"
    double linewidth0 = 0;      ///< μ0·ΔH0 added, T
    std::string header;         ///< the "# " line, without its newline
};

/// What a run of `msw-film modes` asks beyond its table.
struct experiment {
    bool sweep = false;         ///< a sweep (read_sweep) rather than a table over k
    bool by_character = false;  ///< --order character
    int profile_points = 41;    ///< points of the profiles through the thickness
};

/// Reads the options of experiment_option_table, refusing any that goes without another.
/// @param o the options as given.
/// @param profiles whether the profiles are asked for (--profiles, profiles=True).
/// @return what the run asks.
/// @throws msw::error whose what() is msw-film's one-line message.
experiment read_experiment(const modes_options& o, bool profiles);

/// Reads a sweep: the swept option's place taken by --from, --to and -N, the rest as read_run reads it.
/// @param o the options as given, with sweep set.
/// @return the sweep.
/// @throws msw::error whose what() is msw-film's one-line message.
sweep_run read_sweep(const modes_options& o);

/// The modes of a sweep, a refusal (a row where the film is not saturated) in msw-film's words.
/// @param s the sweep.
/// @param o the options it was read from.
/// @param z_points points of the profiles, 0 for none.
/// @param before_row as for spin_wave_modes.
/// @return the columns.
/// @throws msw::error whose what() is msw-film's one-line message; std::bad_alloc.
sweep_columns compute_sweep(const sweep_run& s, const modes_options& o, int z_points,
                            const std::function<void()>& before_row = {});

/// The columns of a table in the order of character: at each row the modes renumbered by
/// order_by_character(p); the profiles with them.
/// @param c the columns.
/// @param linewidth the linewidths (or empty), as c.
/// @param p the profiles of the same rows.
void order_by_character(mode_columns& c, std::vector<double>& linewidth, mode_profiles& p);

/// One row of a sweep's table in its columns' units: the numbers msw-film prints with %.10g.
struct sweep_row {
    double swept;          ///< the swept value, in the column's unit
    int mode;              ///< 0 for the lowest at each row (or by character)
    double f_GHz;          ///< frequency, GHz
    double k_rad_um;       ///< the sweep's wave number, rad/µm
    double wavelength_um;  ///< 2π/k, µm; inf at k = 0
    double vg_km_s;        ///< group velocity, km/s
    double decay_um;       ///< decay length, µm; inf without damping, NaN where not found
    double lifetime_ns;    ///< lifetime, ns; inf without damping
    double linewidth_mT;   ///< μ0·ΔH + μ0·ΔH0, mT; NaN for a sweep not over a field
    double theta_deg;      ///< θ of M from the normal
    double internal_mT;    ///< μ0·H_int along M, mT
};

/// A row of a sweep's columns.
/// @param s the sweep.
/// @param c its columns.
/// @param mode the mode, from 0.
/// @param i the row.
/// @return the row in the columns' units.
sweep_row sweep_table_row(const sweep_run& s, const sweep_columns& c, int64_t mode, int64_t i);

/// The column names of a sweep's table: the swept value, the modes' columns, for a sweep over a field
/// linewidth (mT), then theta of M (deg) and internal field (mT).
/// @param s the sweep.
/// @return the names.
std::vector<std::string> sweep_column_names(const sweep_run& s);

/// A sweep's table: the header line, the column names and its rows, mode by mode.
/// @param s the sweep.
/// @param c its columns.
/// @return the table, each line with its newline.
std::string format_sweep_table(const sweep_run& s, const sweep_columns& c);

/// One line of a table of profiles in its columns' units.
struct profile_row {
    int mode;             ///< the mode, as the table numbers it
    double k_rad_um;      ///< the row's wave number
    double z_nm;          ///< from the bottom face, 0, to the top, d
    double re_my;         ///< Re m_y, the transverse component in the film plane
    double im_my;         ///< Im m_y
    double re_mz;         ///< Re m_z, the transverse component in the plane of M and the normal
    double im_mz;         ///< Im m_z
    int order;            ///< as mode_character
    int parity;           ///< as mode_character
    double top_bottom;    ///< as mode_character
    double ellipticity;   ///< as mode_character
};

/// A line of a table of profiles.
/// @param k the wave number of each row, rad/m (one for all, or one per row).
/// @param p the profiles.
/// @param d thickness of each row, m (one for all, or one per row).
/// @param mode the mode; @param i the row; @param q the point through the thickness.
/// @return the line in the columns' units.
profile_row profile_table_row(const std::vector<double>& k, const mode_profiles& p, const std::vector<double>& d,
                              int64_t mode, int64_t i, int64_t q);

/// The column names of a table of profiles: the swept value's (if any) first, then mode, k (rad/um), z (nm),
/// Re m_y, Im m_y, Re m_z, Im m_z, order, parity, top-bottom, ellipticity.
/// @param swept_column the swept value's column name, or "".
/// @return the names.
std::vector<std::string> profile_column_names(const std::string& swept_column);

/// A table of profiles, one line per mode, row and point through the thickness (see profile_column_names).
/// @param header the "# " line of the table the profiles belong to.
/// @param k the wave number of each row, rad/m (one for all, or one per row).
/// @param p the profiles.
/// @param swept_column the swept value's column name, or "".
/// @param swept the swept values in its unit, one per row, or empty.
/// @param d thickness of each row, m (one value for all, or one per row).
/// @return the table, each line with its newline.
std::string format_profiles(const std::string& header, const std::vector<double>& k, const mode_profiles& p,
                            const std::string& swept_column, const std::vector<double>& swept,
                            const std::vector<double>& d);

}  // namespace msw
