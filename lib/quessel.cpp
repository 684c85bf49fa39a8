// Phase term and branch tracer of the second surface-wave solver.
#include <cmath>

#include "solvers.h"
#include "surface.h"
#include "surface_tracer.h"

namespace msw::quessel {
namespace {

using detail::kd_range;
using detail::make_range;
using surface::surface_terms;

// Keeps the grid from its start to the first peak of the curve.
kd_range first_peak(const double* x, const double* y, int64_t N, kd_range r) {
    int64_t i = 0;
    while (i < N - 1 && !(y[i] > y[i + 1])) ++i;
    return make_range(r.KDmin, x[i], N);
}

}  // namespace

// Half the one-argument arc tangent of 2·z2/(1 − |z|²), between -pi/4 and
// pi/4: Im artanh z when |z| < 1, moved by pi/2 into that range when |z| > 1.
double Z2(const surface_terms& t) {
    return atan((t.z2 + t.z2) / ((1 - t.z1 * t.z1) - t.z2 * t.z2)) * 0.5;
}

int kdRe(double o, double h, double a, double p, double* k) { return surface::kd(Z2, true, o, h, a, p, k); }
int kdIm(double o, double h, double a, double p, double* k) { return surface::kd(Z2, false, o, h, a, p, k); }

int DispRe(double kd, double o, double h, double a, double p, double* ans) {
    return surface::Disp(Z2, true, kd, o, h, a, p, ans);
}
int DispIm(double kd, double o, double h, double a, double p, double* ans) {
    return surface::Disp(Z2, false, kd, o, h, a, p, ans);
}

}  // namespace msw::quessel

namespace msw::detail {
namespace {

// The downward scans go on at Omin itself; every end correction is half the
// last step, toward the middle of the last bracket; only pass 2 reports
// refused calls.
struct quessel_rules {
    static constexpr solver which = solver::quessel;
    static constexpr auto Z2 = quessel::Z2;
    static constexpr auto DispRe = quessel::DispRe;
    static constexpr auto DispIm = quessel::DispIm;
    static constexpr loop_test::kind_t down = loop_test::at_or_above;
    static double end_down(scan_end e, double, double Omax) { return e.y < Omax ? e.dO / 2 + e.y : e.y; }
    static double end_up(scan_end e, double, double Omax) { return e.y < Omax ? e.y - e.dO / 2 : e.y; }
    static bool reports(int pass) { return pass == 2; }
    static kd_range search_re(const double* x, const double* y, int64_t N, kd_range r) {
        return quessel::first_peak(x, y, N, r);
    }
};

}  // namespace

int trace_quessel(const run_params& p, table_view out, const std::function<void()>& on_refused, evaluation how,
                  eval_stats* stats) {
    return trace_surface<quessel_rules>(p, out, on_refused, how, stats);
}

}  // namespace msw::detail
