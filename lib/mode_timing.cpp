// The modes' table timed stage by stage.
#include "mode_timing.h"

#include <chrono>

#include "mode_rows.h"

namespace msw::detail {

// Runs solve_modes with an after-stage hook that adds the time since the previous hook to that
// stage's column of t; the first eigen time therefore also holds the input checks and the set-up
// before the first row.
mode_columns timed_spin_wave_modes(const magnetic_film& film, const equilibrium& state, double phi, int modes,
                                   const std::vector<double>& k, int basis, mode_timing& t) {
    using clock = std::chrono::steady_clock;
    auto t0 = clock::now();
    return solve_modes(film, state, phi, modes, k, basis, {}, [&](mode_stage s) {
        const auto t1 = clock::now();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        t0 = t1;
        double* column[] = {&t.eigen, &t.vg, &t.lifetime, &t.decay};
        *column[(int)s] += seconds;
    });
}

}  // namespace msw::detail
