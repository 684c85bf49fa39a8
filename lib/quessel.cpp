// Phase term and branch tracer of the second surface-wave solver.
#include <cmath>

#include "cache.h"
#include "solvers.h"
#include "surface.h"
#include "tracer.h"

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

int trace_quessel(const run_params& p, table_view out, const std::function<void()>& on_refused, evaluation mode,
                  eval_stats* stats) {
    using namespace quessel;
    using surface::surface_residual;
    const int64_t N = p.N;
    const double A = p.alpha, H = p.Oh, P = (3.141592653589793 * p.phi) / 180, E = 1e-15;
    // The band edges of the first solver traded: omax finds the upper one.
    const band b = band_edges(solver::quessel, p);
    const double Omin = b.Omin, Omax = b.Omax;
    const double dO_def = (Omax - Omin) / 1000;

    // Every end correction is half the last step, toward the middle of the
    // last bracket; only pass 2 reports refused points.
    residual_cache<surface_residual> re({DispRe, Z2, true, H, A, P, cos(P)}, Omax, dO_def, true, mode, stats);
    residual_cache<surface_residual> im({DispIm, Z2, false, H, A, P, cos(P)}, Omin, dO_def, false, mode, stats);

    auto pass = [&](int k, kd_range r, double* x, double* y) {
        auto refused = [&] {
            if (k == 2) on_refused();
        };
        if (k <= 2) {
            run_pass(N, true, r, x, y, [&](double kd) {
                auto R = [&](double o) { return re(kd, o); };
                scan_end end = point_scan<true>(R, Omax, dO_def, E, [&](double o) { return o >= Omin; }, refused);
                return end.y < Omax ? end.dO / 2 + end.y : end.y;
            });
        } else {
            run_pass(N, false, r, x, y, [&](double kd) {
                auto R = [&](double o) { return im(kd, o); };
                scan_end end = point_scan<false>(R, Omin, dO_def, E, [&](double o) { return o <= Omax; }, refused);
                return end.y < Omax ? end.y - end.dO / 2 : end.y;
            });
        }
    };
    return trace(p, out, Omin, Omax, pass, first_peak, surface::rising_stretch);
}

}  // namespace msw::detail
