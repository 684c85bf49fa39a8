/// @file
/// A film's spin waves in physical units: frequency, wave number, wavelength,
/// group velocity, decay length and lifetime along a dispersion curve.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "msw/kappa.h"

namespace msw {

/// The values of a run as the user wrote them, dimensioned ones with their
/// units (see units.h); an empty string takes the default.
struct film_options {
    wave w = wave::surface;  ///< the wave
    std::string field;       ///< internal field, required
    std::string Ms;          ///< magnetisation, required
    std::string thickness;   ///< film thickness, required
    std::string g;           ///< g-factor, default 2
    std::string alpha;       ///< damping, default 0
    std::string phi;         ///< angle in degrees, default 0 (surface) or 90 (volume)
    std::string mode;        ///< volume mode number, default 1
    std::string kmin;        ///< first wave number of the grid (the default grid)
    std::string kmax;        ///< last wave number of the grid
    std::string fmin;        ///< first frequency of a frequency grid, instead of kmax
    std::string fmax;        ///< last frequency of a frequency grid
    std::string N;           ///< points, default 200
};

/// One row of the table, in the units of the column names.
struct film_row {
    double f_GHz;          ///< frequency, GHz
    double k_rad_um;       ///< wave number, rad/um
    double wavelength_um;  ///< wavelength, um
    double vg_km_s;        ///< group velocity, km/s
    double decay_um;       ///< decay length, um
    double lifetime_ns;    ///< lifetime, ns
};

/// A film's table.
struct film_table {
    std::string header;          ///< the "# " line with the run's parameters
    std::vector<film_row> rows;  ///< rows without a root are left out
};

/// A run that cannot give a table: bad input, no surface wave at that angle,
/// an empty band, no row left. what() is msw-film's message.
class film_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The column names, tab-separated.
extern const char* const film_columns;

/// Computes the table.
/// @param o the run's values as written.
/// @return the table.
/// @throws film_error for a run that cannot give a table.
film_table film(const film_options& o);

/// A row as msw-film prints it.
/// @param r the row.
/// @return the six numbers with %.10g, tab-separated, and a newline.
std::string format_row(const film_row& r);

}  // namespace msw
