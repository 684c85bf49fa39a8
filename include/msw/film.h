/// @file
/// A film's spin waves in physical units: frequency, wave number, wavelength,
/// group velocity, decay length and lifetime along a dispersion curve.
///
/// Two layers: the numeric core, film(const film_params&), takes numbers in
/// the units named below and throws msw::error; the text layer,
/// film(const film_options&), reads the values as msw-film's user writes
/// them (with their units, see units.h), runs the core and says what is
/// wrong in msw-film's words (film_error).
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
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
    double lifetime_ns;    ///< decay length over |vg|, ns; inf without damping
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

/// The default last wave number of the grid: 3/d for the surface wave, 60/d
/// for the volume wave, 10/d for the forward volume wave.
/// @param w the wave.
/// @param d thickness, cm, > 0.
/// @return the wave number in rad/cm.
double default_kmax(wave w, double d);

/// The table of a film along its wave's curve, in numbers.
/// @param p the film and the grid.
/// @param progress called between chunks of grid points, may be empty.
/// @return the normalised values and the rows, at least one.
/// @throws msw::error naming the parameter of p that is out of range, or with
///   no parameter when the film has no such wave, its band is empty, no grid
///   point is on the curve, a decay length or lifetime overflows a double, or
///   progress returned false.
/// @throws std::bad_alloc when the rows cannot be had.
film_curve film(const film_params& p, const film_progress& progress = {});

/// The values of a run as the user writes them, dimensioned ones with their
/// units (see units.h); an empty string takes the default.
struct film_options {
    wave w = wave::surface;  ///< the wave family
    std::string field;       ///< internal field with its unit; required unless applied is given
    std::string Ms;          ///< magnetisation with its unit; required
    std::string thickness;   ///< thickness with its unit; required
    std::string applied;     ///< forward only: the applied normal field, instead of field
    std::string g;           ///< g-factor, a plain number
    std::string alpha;       ///< damping, a plain number
    std::string phi;         ///< angle in degrees, a plain number
    std::string mode;        ///< mode number, a whole number
    std::string kmin;        ///< first wave number of the grid (the default grid)
    std::string kmax;        ///< last wave number
    std::string fmin;        ///< first frequency of a frequency grid, instead of kmin and kmax
    std::string fmax;        ///< last frequency
    std::string N;           ///< grid points, a whole number, default 200
    std::string exchange;    ///< exchange stiffness with its unit, for the exchange note only; default 3.7pJ/m
};

/// Plain values given as numbers instead of text (from Python); the texts of
/// film_options, if any, then only name them in messages.
struct film_numbers {
    std::optional<double> g;      ///< g-factor
    std::optional<double> alpha;  ///< damping
    std::optional<double> phi;    ///< angle, degrees
    std::optional<int64_t> mode;  ///< mode number
    std::optional<int64_t> N;     ///< grid points
};

/// msw-film's table: the header line and the rows.
struct film_table {
    std::string header;          ///< the "# " line with the run's parameters, without its newline
    std::vector<film_row> rows;  ///< rows without a root are left out
};

/// A run that cannot give a table: bad input, no such wave, an empty band,
/// no row left. what() is msw-film's message.
class film_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;  ///< from msw-film's message
};

/// The column names, tab-separated.
extern const char* const film_columns;

/// One of msw-film's options and where its text goes.
struct film_option {
    const char* name;                  ///< without dashes, as a query or a keyword names it: field, ..., N
    const char* flag;                  ///< as msw-film's command line spells it: --field, ..., -N
    std::string film_options::*value;  ///< the member that holds its text
};

/// msw-film's options, each once: field, applied, Ms, thickness, g, alpha,
/// phi, mode, kmin, kmax, fmin, fmax, N.
extern const std::span<const film_option> film_option_table;

/// The wave msw-film's word names.
/// @param word volume, surface or forward.
/// @return the wave.
/// @throws film_error "WORD: not a wave; give volume, surface or forward".
wave film_wave(const std::string& word);

/// msw-film's message for a run that names no wave.
/// @return "missing the wave, volume, surface or forward; see msw-film --help".
std::string film_no_wave();

/// msw-film's message for a second wave named.
/// @param word the second word.
/// @return "WORD: a second wave; give one of volume, surface and forward".
std::string film_second_wave(const std::string& word);

/// msw-film's table from the values as written.
/// @param o the values as text.
/// @param n plain values given as numbers.
/// @param progress as for the numeric film().
/// @return the header and the rows.
/// @throws film_error with msw-film's message (without "msw-film: ").
/// @throws std::bad_alloc when the rows cannot be had.
film_table film(const film_options& o, const film_numbers& n = {}, const film_progress& progress = {});

/// A row as msw-film prints it.
/// @param r the row.
/// @return the six numbers with %.10g, tab-separated, and a newline.
std::string format_row(const film_row& r);

/// The table as msw-film writes it.
/// @param t the table.
/// @return the header line, the column names and the rows, each line with its newline.
std::string format_table(const film_table& t);

}  // namespace msw
