// Phase term and branch tracer of the first surface-wave solver.
#include "surface_calc.h"

#include <cmath>

#include "cache.h"
#include "skip.h"
#include "surface.h"
#include "tracer.h"

namespace {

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

data_struct calc(data_struct data, FILE* q, evaluation mode, eval_stats* stats) {
    const int64_t N = data.N;
    const double A = data.alpha, H = data.Oh, P = (3.141592653589793 * data.phi) / 180, E = 1e-15;
    const double Omin = omax(data), Omax = sqrt((H * H + H) + 0.5);
    const double dO_def = (Omax - Omin) / 1000;

    // The real-part branch is scanned downward from Omax, the imaginary-part
    // branch upward from Omin; passes 2 and 3 report refused points.
    residual_cache<surface_residual> re({DispRe, true, H, A, P, cos(P)}, Omax, dO_def, true, mode, stats);
    residual_cache<surface_residual> im({DispIm, false, H, A, P, cos(P)}, Omin, dO_def, false, mode, stats);
    branch_scanner<true, residual_cache<surface_residual>> re_scans(re, N);
    branch_scanner<false, residual_cache<surface_residual>> im_scans(im, N);

    auto pass = [&](int k, kd_range r, double* x, double* y) {
        auto refused = [&] {
            if (k == 2 || k == 3) fputs("?\n", q);
        };
        if (k <= 2) {
            run_pass(N, true, r, x, y, [&](double kd) {
                scan_end end = re_scans.scan(kd, Omax, dO_def, E, while_above(Omin), refused);
                return end.y < Omin ? end.y + end.dO : end.y;
            });
        } else {
            run_pass(N, false, r, x, y, [&](double kd) {
                scan_end end = im_scans.scan(kd, Omin, dO_def, E, while_at_or_below(Omax), refused);
                return end.y > Omax ? end.y - end.dO : end.y;
            });
        }
    };
    return trace(data, Omin, Omax, pass, flat_tail_stretch, rising_stretch);
}

data_struct calc(data_struct data) { return calc(data, stdout, program_evaluation, nullptr); }
