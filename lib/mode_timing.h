// The seconds a table of modes spends on each column, for the benchmarks.
#pragma once
#include <functional>
#include <vector>

#include "msw/modes.h"

namespace msw::detail {

// Seconds spent on each column, summed over the calls that are given it.
struct mode_timing {
    double eigen = 0;     // the eigenproblem with its eigenvectors
    double vg = 0;        // the left eigenvectors and the derivative
    double lifetime = 0;  // the lifetime from the eigenvalues
    double decay = 0;     // the series of each mode's eigenvalue in k, and Newton in complex k
};

// spin_wave_modes, its time per column added to t.
mode_columns timed_spin_wave_modes(const magnetic_film& film, const equilibrium& state, double phi, int modes,
                                   const std::vector<double>& k, int basis, mode_timing& t);

}  // namespace msw::detail
