/// @file
/// msw-film's words for a film's table: its options as the user writes them
/// (with their units, see units.h), its messages and its table's text.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "msw/film.h"

namespace msw {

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

/// The column names, tab-separated.
extern const char* const film_columns;

/// One of msw-film's options and where its text goes.
struct film_option {
    const char* name;                  ///< without dashes, as a query or a keyword names it: field, ..., N
    const char* flag;                  ///< as msw-film's command line spells it: --field, ..., -N
    std::string film_options::*value;  ///< the member that holds its text
    const char* parameter;             ///< the member of film_params it sets, as msw::error names it; nullptr
                                       ///< for one that sets none alone (applied: H is it less 4πMs)
};

/// msw-film's options, each once: field, applied, Ms, thickness, g, alpha,
/// phi, mode, kmin, kmax, fmin, fmax, N.
extern const std::span<const film_option> film_option_table;

/// The wave msw-film's word names.
/// @param word volume, surface or forward.
/// @return the wave.
/// @throws msw::error (reason::unreadable) "WORD: not a wave; give volume, surface or forward".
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
/// @throws msw::error whose what() is msw-film's message (without "msw-film: "), naming the option.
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
