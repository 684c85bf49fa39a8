// A film's spin waves in physical units: frequency, wave number, wavelength,
// group velocity, decay length and lifetime along a dispersion curve.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "msw/kappa.h"

namespace msw {

// The values of a run as the user wrote them, dimensioned ones with their
// units (see units.h); an empty string takes the default.
struct film_options {
    wave w = wave::surface;
    std::string field, Ms, thickness;  // required
    std::string g, alpha, phi, mode;   // defaults 2, 0, 0 (surface) or 90 (volume), 1
    std::string kmin, kmax;            // wave-number grid (the default)
    std::string fmin, fmax;            // frequency grid, instead of kmax
    std::string N;                     // points, default 200
    std::string exchange;              // for exchange_note only; default 3.7pJ/m
};

// One row of the table, in the units of the column names.
struct film_row {
    double f_GHz, k_rad_um, wavelength_um, vg_km_s, decay_um, lifetime_ns;
};

struct film_table {
    std::string header;            // the "# " line with the run's parameters
    std::vector<film_row> rows;    // rows without a root are left out
};

// A run that cannot give a table: bad input, no surface wave at that angle,
// an empty band, no row left. what() is msw-film's message.
class film_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The column names, tab-separated.
extern const char* const film_columns;

// Computes the table; throws film_error.
film_table film(const film_options& o);

// A row as msw-film prints it: the six numbers with %.10g, tab-separated,
// and a newline.
std::string format_row(const film_row& r);

}  // namespace msw
