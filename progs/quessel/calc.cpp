// Phase term and branch tracer of the second surface-wave solver.
#include "surface_calc.h"

#include <cmath>

#include "cache.h"
#include "skip.h"
#include "surface.h"
#include "tracer.h"

namespace {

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

data_struct calc(data_struct data, FILE* q, evaluation mode, eval_stats* stats) {
    const int64_t N = data.N;
    const double A = data.alpha, H = data.Oh, P = (3.141592653589793 * data.phi) / 180, E = 1e-15;
    // The band edges of the first solver traded: omax finds the upper one.
    const double Omin = sqrt(H * H + H), Omax = omax(data);
    const double dO_def = (Omax - Omin) / 1000;

    // Every end correction is half the last step, toward the middle of the
    // last bracket; only pass 2 reports refused points.
    residual_cache<surface_residual> re({DispRe, true, H, A, P, cos(P)}, Omax, dO_def, true, mode, stats);
    residual_cache<surface_residual> im({DispIm, false, H, A, P, cos(P)}, Omin, dO_def, false, mode, stats);
    branch_scanner<true, residual_cache<surface_residual>> re_scans(re, N);
    branch_scanner<false, residual_cache<surface_residual>> im_scans(im, N);

    auto pass = [&](int k, kd_range r, double* x, double* y) {
        auto refused = [&] {
            if (k == 2) fputs("?\n", q);
        };
        if (k <= 2) {
            run_pass(N, true, r, x, y, [&](double kd) {
                scan_end end = re_scans.scan(kd, Omax, dO_def, E, while_at_or_above(Omin), refused);
                return end.y < Omax ? end.dO / 2 + end.y : end.y;
            });
        } else {
            run_pass(N, false, r, x, y, [&](double kd) {
                scan_end end = im_scans.scan(kd, Omin, dO_def, E, while_at_or_below(Omax), refused);
                return end.y < Omax ? end.y - end.dO / 2 : end.y;
            });
        }
    };
    return trace(data, Omin, Omax, pass, first_peak, rising_stretch);
}

data_struct calc(data_struct data) { return calc(data, stdout, program_evaluation, nullptr); }
