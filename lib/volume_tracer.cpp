// The branch tracer of the backward volume wave.
#include <cmath>

#include "tracer.h"
#include "tracer_evaluations.h"
#include "volume.h"

namespace msw::detail {
namespace {

// Keeps the strictly falling stretch that ends at the last drop of the
// curve, less its last point.
kd_range falling_stretch(const double* x, const double* y, int64_t N, kd_range) {
    int64_t i = N - 1;
    while (i > 0 && !(y[i - 1] > y[i])) --i;
    double KDmax = i > 0 ? x[i - 1] : x[0];
    while (i > 0 && !(y[i] >= y[i - 1])) --i;
    return make_range(x[i], KDmax, N);
}

// Both branches are scanned downward from Omax. The imaginary-part passes
// also go on at Omin itself; the third pass lifts a point that stops there.
struct volume_rules {
    static constexpr bool im_down = true;
    static volume::residual residual(const run_params& p, bool re) {
        const double P = radians(p.phi);
        return {re ? volume::disp_re : volume::disp_im, re ? volume::kd_re_cs : volume::kd_im_cs, p.mode, p.Oh, p.alpha, P,
                cos(P), sin(P)};
    }
    static loop_test go_on(pass k, double Omin, double) {
        return real_part(k) ? while_above(Omin) : while_at_or_above(Omin);
    }
    static bool descending(pass k) { return k == pass::re_narrowed; }
    static double end(pass k, scan_end e, double Omin, double) {
        bool below = k == pass::im_whole ? e.y <= Omin : e.y < Omin;
        return below ? e.y + e.dO : e.y;
    }
    static bool reports(pass) { return false; }
    static kd_range search_re(const double* x, const double* y, int64_t N, kd_range r) {
        return falling_stretch(x, y, N, r);
    }
    static kd_range search_im(const double* x, const double* y, int64_t N, kd_range r) {
        return falling_stretch(x, y, N, r);
    }
};

}  // namespace

template <class Evaluation>
status trace_backward_volume(const run_params& p, columns out, const hooks& h, const Evaluation& how) {
    return trace_branches<volume_rules>(p, out, h, how);
}

MSW_TRACER_EVALUATIONS(trace_backward_volume)

}  // namespace msw::detail
