/// @file
/// The words of `msw-film modes`: its options as the user writes them, its table's text and its notes.
#pragma once
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "msw/modes.h"
#include "msw_text/film.h"

namespace msw {

/// The values of a run of `msw-film modes` as the user wrote them, dimensioned ones with their units (see
/// units.h); an empty string takes the default.
struct modes_options {
    std::string Ms;           ///< required
    std::string thickness;    ///< required
    std::string exchange;     ///< required
    std::string g;            ///< or gamma, or neither: default g = 2
    std::string gamma;        ///< or g
    std::string field;        ///< internal field along M, with theta
    std::string theta;        ///< 90 (default) or 0
    std::string applied;      ///< or the applied field, at field_angle
    std::string field_angle;  ///< θ_H from the normal, default 90
    std::string Ku;           ///< default 0
    std::string alpha;        ///< default 0
    std::string phi;          ///< default 0
    std::string modes;        ///< default 3
    std::string pinning;      ///< free (default) or pinned
    std::string kmin;         ///< default 0
    std::string kmax;         ///< default 50rad/um
    std::string N;            ///< default 200; with sweep, the sweep's points
    std::string fmin;         ///< with fmax: every mode in the window [fmin, fmax] in place of --modes
    std::string fmax;         ///< with fmin
    // What an experiment reads (msw_text/experiments.h): profiles, sweeps at one k, linewidths.
    std::string profile_points;  ///< points through the thickness of the profiles, default 41
    std::string order;           ///< frequency (default) or character
    std::string sweep;           ///< applied, field, field-angle or thickness; empty for a table over k
    std::string from;            ///< the sweep's first value
    std::string to;              ///< the sweep's last value
    std::string k;               ///< the sweep's wave number, default 0
    std::string linewidth0;      ///< the inhomogeneous linewidth added, a field, default 0
};

/// One of `msw-film modes`' options and where its text goes.
struct modes_option {
    const char* name;                   ///< without dashes, as a query names it: Ms, ..., field-angle, ..., N
    const char* flag;                   ///< as the command line spells it: --Ms, ..., -N
    std::string modes_options::*value;  ///< the member that holds its text
};

/// `msw-film modes`' options, each once: Ms, thickness, exchange, g, gamma, field, theta, applied,
/// field-angle, Ku, alpha, phi, modes, pinning, kmin, kmax, N, fmin, fmax.
extern const std::span<const modes_option> modes_option_table;

/// A run read and checked: the film, its static state, the grid, and the table's "# " header line.
struct modes_run {
    magnetic_film film;     ///< the film
    equilibrium state;      ///< θ of M and the internal field
    double phi;             ///< degrees
    int modes;              ///< how many modes
    std::vector<double> k;  ///< rad/m
    int basis;              ///< the largest expansion, at the largest k (each k takes its own)
    std::string header;     ///< the "# " line, without its newline
    double fmin = 0;        ///< a window in f: its lower edge, Hz
    double fmax = 0;        ///< its upper edge, Hz; 0 for no window
};

/// A run's table in numbers: the run read and its columns.
struct modes_table {
    modes_run run;         ///< the run as read
    mode_columns columns;  ///< its modes
};

/// Reads the options as read_modes does, every refusal in msw-film's words
/// naming the option the user gave, also those of the library's checks.
/// @param o the options as given.
/// @return the run.
/// @throws msw::error whose what() is msw-film's one-line message (without "msw-film: ").
modes_run read_run(const modes_options& o);

/// The modes of a run read by read_run, a refusal naming the option.
/// @param run the run.
/// @param o the options it was read from.
/// @param before_row as for spin_wave_modes.
/// @return the columns.
/// @throws msw::error whose what() is msw-film's one-line message.
/// @throws std::bad_alloc when the rows cannot be had.
mode_columns compute_run(const modes_run& run, const modes_options& o, const std::function<void()>& before_row = {});

/// compute_run, run as control says (threads, a stop flag); the columns are the same for any threads.
/// @param run the run.
/// @param o the options it was read from.
/// @param control how the rows are run.
/// @return the columns.
/// @throws msw::error whose what() is msw-film's one-line message ("interrupted" once *control.stop is set).
/// @throws std::bad_alloc when the rows cannot be had.
mode_columns compute_run(const modes_run& run, const modes_options& o, const modes_control& control);

/// Refuses a run whose table and rows need more memory than the machine has (compute_run checks it first).
/// @param run the run.
/// @param o the options it was read from.
/// @param threads the threads it is to run on.
/// @throws msw::error (reason::too_large) whose what() is msw-film's message, with the memory needed.
void admit_run(const modes_run& run, const modes_options& o, int threads);

/// The threads a run is given, as `--threads` reads them: a whole number from 1 to 1024; "" for 1.
/// @param text the value as given.
/// @return the threads.
/// @throws msw::error whose what() is msw-film's message naming --threads.
int read_threads(const std::string& text);

/// The header of a run over a frequency window, whose basis is chosen with its modes: run.header with the
/// basis the columns took.
/// @param run the run, with its window.
/// @param c its columns.
/// @return the "# " line, without its newline.
std::string window_header(const modes_run& run, const mode_columns& c);

/// Reads the options and computes the modes: read_run and compute_run.
/// @param o the options as given.
/// @param before_row as for spin_wave_modes: called before each wave number; what it throws ends the call.
/// @return the run and its columns.
/// @throws msw::error whose what() is msw-film's one-line message (without "msw-film: ").
/// @throws std::bad_alloc when the rows cannot be had.
modes_table run_modes(const modes_options& o, const std::function<void()>& before_row = {});

/// The column names of the table, tab-separated.
extern const char* const modes_columns;

/// Reads the options.
/// @param o the options as given.
/// @return the run.
/// @throws msw::error whose what() is msw-film's message for the first value refused.
modes_run read_modes(const modes_options& o);

/// One row of a run's table in its columns' units: the numbers msw-film prints with %.10g.
struct mode_row {
    int mode;              ///< 0 for the lowest at each k
    double f_GHz;          ///< frequency, GHz
    double k_rad_um;       ///< wave number, rad/µm
    double wavelength_um;  ///< 2π/k, µm; inf at k = 0
    double vg_km_s;        ///< group velocity, km/s
    double decay_um;       ///< decay length, µm; inf without damping, NaN where not found
    double lifetime_ns;    ///< lifetime, ns; inf without damping
};

/// A row of a run's columns.
/// @param run the run.
/// @param c its columns.
/// @param mode the mode, from 0.
/// @param i the wave number's index in run.k.
/// @return the row in the columns' units.
mode_row modes_row(const modes_run& run, const mode_columns& c, int64_t mode, int64_t i);

/// The rows of a run's columns as msw-film prints them: mode, f (GHz), k (rad/um), wavelength (um), vg (km/s),
/// decay length (um), lifetime (ns), %.10g and tab-separated, mode by mode, one line each.
/// @param run the run.
/// @param c its columns.
/// @return the rows.
std::string format_modes(const modes_run& run, const mode_columns& c);

/// A run's table as msw-film modes writes it.
/// @param run the run.
/// @param c its columns.
/// @return the header line, the column names and the rows, each line with its newline.
std::string format_modes_table(const modes_run& run, const mode_columns& c);

/// What standard error says of the NaN decay lengths of a table.
/// @param c the table's columns.
/// @return the note, or "" when there are none.
std::string decay_note(const mode_columns& c);

/// What msw-film says on standard error when a magnetostatic wave's row comes within reach of exchange:
/// where λ_ex·k² exceeds 1 % of h = H/Ms (λ_ex = 2A/(μ0·Ms²), A from o.exchange, else 3.7 pJ/m), the first
/// such row, pointing to `msw-film modes`; "" when no row comes that close.
/// @param o the run's options, as film() took them.
/// @param t the table film() gave for them.
/// @return the note, or "".
/// @throws msw::error (msw-film's message) for an exchange stiffness film() did not check.
std::string exchange_note(const film_options& o, const film_table& t);

}  // namespace msw
