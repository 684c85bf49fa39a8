// Dispersion branches of the three solvers, traced on a kd grid.
//
// Frequencies and the internal field are normalised to the magnetisation
// frequency, the wave number enters as kd (wave number times film thickness),
// alpha is the damping and phi the in-plane angle in degrees from the normal
// to the magnetisation. Nothing here prints or keeps state: calls may run on
// any number of threads at once.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace msw {

// tarnel: backward volume waves of a mode number; sivrak: the surface-wave
// branch above h + 1/2 (the relation's companion root); quessel: the surface
// wave below h + 1/2.
enum class solver { tarnel, sivrak, quessel };

// The parameters of a run, named and defaulted as the programs' options.
struct run_params {
    int64_t N = 1000;   // grid points, at least 2
    int64_t mode = 1;   // mode number of tarnel's volume wave, at least 1
    double alpha = 0;   // damping, 0 <= alpha < 1
    double Oh = 0.25;   // internal field, at least 0
    double phi = 0;     // degrees
    double KDmin = 0;   // kd range, 0 <= KDmin < KDmax
    double KDmax = 3;
};

// The programs' defaults for solver s: phi = 90 and KDmax = 60 for tarnel,
// phi = 0 and KDmax = 3 for the surface waves.
run_params defaults(solver s);

// The value a program refuses first, as its message names it after
// "fatal error: " (e.g. "wrong -a argument.", "xmin >= xmax."), or nullptr
// when every value is admitted. Values that are not numbers pass, as in the
// programs.
const char* refused_value(solver s, const run_params& p);

// Where a trace writes: four arrays of N doubles each, the columns of the
// programs' tables (kd and frequency of the real-part branch, then of the
// imaginary-part branch).
struct table_view {
    double *x1, *y1, *x2, *y2;
};

// Traces both branches of solver s into out and returns the status: 0 when
// both were traced, 2 for an empty band (all zeros) or zero damping (the
// imaginary-part columns zero). The doubles are those the program prints.
// on_refused is called once for each "?" line the program would print, in
// order. The parameters are not checked (see refused_value); allocation
// failures throw std::bad_alloc.
int trace(solver s, const run_params& p, table_view out, const std::function<void()>& on_refused = {});

// The same into arrays of its own, with the "?" lines counted.
struct table {
    std::vector<double> x1, y1, x2, y2;
    int status = 0;
    int64_t refused = 0;
};
table trace(solver s, const run_params& p);

// The table as the programs write it: the header line with the run's
// parameters (and its newline), then one row of the four columns per point,
// printed with this format.
std::string table_header(solver s, const run_params& p);
inline constexpr const char* table_row_format = "%12g\t%12g\t%12g\t%12g\n";

// The band a solver's tracer searches, [Omin, Omax]; empty unless Omin < Omax.
struct band {
    double Omin, Omax;
};
band band_edges(solver s, const run_params& p);

}  // namespace msw
