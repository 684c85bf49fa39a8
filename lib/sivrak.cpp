// Phase term and branch tracer of the first surface-wave solver.
#include <cmath>

#include "solvers.h"
#include "surface.h"
#include "surface_tracer.h"

namespace msw::sivrak {
namespace {

using detail::kd_range;
using detail::make_range;
using surface::surface_terms;

using detail::pi;

// Keeps the stretch on which the frequency does not rise toward higher kd,
// up to the first point of a trailing run of equal frequencies (points
// without a root).
kd_range flat_tail_stretch(const double* x, const double* y, int64_t N, kd_range) {
    int64_t i = N - 1;
    while (i > 0 && y[i - 1] == y[i]) --i;
    double KDmax = x[i];
    while (i > 0 && !(y[i] > y[i - 1])) --i;
    return make_range(x[i], KDmax, N);
}

}  // namespace

// Im artanh z on the branch between -pi and 0: the principal value when
// z2 < 0, the principal value minus pi when z2 > 0.
double Z2(const surface_terms& t) {
    return (atan((1 - t.z1) / t.z2) + (atan((1 + t.z1) / t.z2) + pi)) * (-0.5);
}

int kdRe(double o, double h, double a, double p, double* k) { return surface::kd(Z2, true, o, h, a, p, k); }
int kdIm(double o, double h, double a, double p, double* k) { return surface::kd(Z2, false, o, h, a, p, k); }

int DispRe(double kd, double o, double h, double a, double p, double* ans) {
    return surface::Disp(Z2, true, kd, o, h, a, p, ans);
}
int DispIm(double kd, double o, double h, double a, double p, double* ans) {
    return surface::Disp(Z2, false, kd, o, h, a, p, ans);
}

}  // namespace msw::sivrak

namespace msw::detail {
namespace {

// Refused calls are reported in passes 2 and 3; every end correction is a
// whole step back into the band.
struct sivrak_rules {
    static constexpr solver which = solver::sivrak;
    static constexpr auto Z2 = sivrak::Z2;
    static constexpr auto DispRe = sivrak::DispRe;
    static constexpr auto DispIm = sivrak::DispIm;
    static constexpr loop_test::kind_t down = loop_test::above;
    static double end_down(scan_end e, double Omin, double) { return e.y < Omin ? e.y + e.dO : e.y; }
    static double end_up(scan_end e, double, double Omax) { return e.y > Omax ? e.y - e.dO : e.y; }
    static bool reports(int pass) { return pass == 2 || pass == 3; }
    static kd_range search_re(const double* x, const double* y, int64_t N, kd_range r) {
        return sivrak::flat_tail_stretch(x, y, N, r);
    }
};

}  // namespace

int trace_sivrak(const run_params& p, table_view out, const std::function<void()>& on_refused, evaluation how,
                 eval_stats* stats) {
    return trace_surface<sivrak_rules>(p, out, on_refused, how, stats);
}

}  // namespace msw::detail
