// Phase term and branch tracer of the first surface-wave solver.
#include <cmath>

#include "cache.h"
#include "solvers.h"
#include "surface.h"
#include "tracer.h"

namespace msw::sivrak {
namespace {

using detail::kd_range;
using detail::make_range;
using surface::surface_terms;

const double pi = 3.141592653589793;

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

int trace_sivrak(const run_params& p, table_view out, const std::function<void()>& on_refused, evaluation mode,
                 eval_stats* stats) {
    using namespace sivrak;
    using surface::surface_residual;
    const int64_t N = p.N;
    const double A = p.alpha, H = p.Oh, P = (3.141592653589793 * p.phi) / 180, E = 1e-15;
    const band b = band_edges(solver::sivrak, p);
    const double Omin = b.Omin, Omax = b.Omax;
    const double dO_def = (Omax - Omin) / 1000;

    // The real-part branch is scanned downward from Omax, the imaginary-part
    // branch upward from Omin; passes 2 and 3 report refused points.
    residual_cache<surface_residual> re({DispRe, Z2, true, H, A, P, cos(P)}, Omax, dO_def, true, mode, stats);
    residual_cache<surface_residual> im({DispIm, Z2, false, H, A, P, cos(P)}, Omin, dO_def, false, mode, stats);

    auto pass = [&](int k, kd_range r, double* x, double* y) {
        auto refused = [&] {
            if (k == 2 || k == 3) on_refused();
        };
        if (k <= 2) {
            run_pass(N, true, r, x, y, [&](double kd) {
                auto R = [&](double o) { return re(kd, o); };
                scan_end end = point_scan<true>(R, Omax, dO_def, E, [&](double o) { return o > Omin; }, refused);
                return end.y < Omin ? end.y + end.dO : end.y;
            });
        } else {
            run_pass(N, false, r, x, y, [&](double kd) {
                auto R = [&](double o) { return im(kd, o); };
                scan_end end = point_scan<false>(R, Omin, dO_def, E, [&](double o) { return o <= Omax; }, refused);
                return end.y > Omax ? end.y - end.dO : end.y;
            });
        }
    };
    return trace(p, out, Omin, Omax, pass, flat_tail_stretch, surface::rising_stretch);
}

}  // namespace msw::detail
