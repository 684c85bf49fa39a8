/// @file
/// msw-film antenna's text layer: the antennas' values as the user writes
/// them, read beside the wave's (film_options), run through antenna.h, and
/// refused in msw-film's words.
#pragma once
#include <string>
#include <vector>

#include "msw_text/film.h"

namespace msw {

/// The antenna's values as written; an empty string takes the default.
struct antenna_options {
    film_options film;     ///< the wave's options, and the grid: fmin, fmax, N; with spectrum kmin, kmax, N
    std::string antenna;   ///< stripline or cpw; required
    std::string width;     ///< stripline: its width
    std::string signal;    ///< cpw: the signal line's width
    std::string gap;       ///< cpw: each gap
    std::string ground;    ///< cpw: each ground's width
    std::string height;    ///< above the film's top surface, default 0
    std::string distance;  ///< centre to centre; required for the signal
    bool spectrum = false; ///< the excitation over k instead of the signal over f
};

/// One of the antenna's options and where its text goes.
struct antenna_option {
    const char* name;                     ///< without dashes: antenna, width, ...
    const char* flag;                     ///< as the command line spells it: --antenna, ...
    std::string antenna_options::*value;  ///< the member that holds its text
};

/// The antenna's options, each once: antenna, width, signal, gap, ground, height, distance.
extern const std::vector<antenna_option> antenna_option_table;

/// A table: its header line (without newline), the column names and the rows.
struct antenna_table {
    std::string header;                ///< the "# " line with the run's parameters
    std::vector<std::string> columns;  ///< f (GHz), amplitude, phase (rad), group delay (ns); or k (rad/um), excitation
    std::vector<std::vector<double>> rows;  ///< one a grid point, in the columns' units
};

/// msw-film antenna's table from the values as written.
/// @param o the values as text.
/// @return the header, the column names and the rows.
/// @throws msw::error whose what() is msw-film's message (without "msw-film: ").
antenna_table antenna_run(const antenna_options& o);

/// The table as msw-film writes it.
/// @param t the table.
/// @return the header, the tab-separated names and the rows with %.10g, each line with its newline.
std::string format_antenna_table(const antenna_table& t);

}  // namespace msw
