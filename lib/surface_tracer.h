// The tracer of both surface-wave solvers. They walk the band alike, the
// real-part branch downward from Omax and the imaginary-part branch upward
// from Omin; what sets them apart is gathered in their Rules.
#pragma once
#include <cmath>
#include <functional>

#include "cache.h"
#include "skip.h"
#include "surface.h"
#include "tracer.h"

namespace msw::detail {

// Rules: static members
//   solver which; phase Z2; DispRe, DispIm: the solver and its residuals;
//   loop_test::kind_t down: the loop test of the downward scans;
//   double end_down(scan_end, Omin, Omax), end_up(...): the end corrections;
//   bool reports(int pass): whether a pass writes "?" for a refused call;
//   kd_range search_re(x, y, N, range): the real-part monotone-stretch search.
template <class Rules>
int trace_surface(const run_params& p, table_view out, const std::function<void()>& on_refused, evaluation how,
                  eval_stats* stats) {
    using surface::surface_residual;
    const int64_t N = p.N;
    const double A = p.alpha, H = p.Oh, P = radians(p.phi), E = 1e-15;
    const band b = band_edges(Rules::which, p);
    const double Omin = b.Omin, Omax = b.Omax;
    const double dO_def = (Omax - Omin) / 1000;

    residual_cache<surface_residual> re({Rules::DispRe, Rules::Z2, true, H, A, P, cos(P)}, Omax, dO_def, true, how,
                                        stats);
    residual_cache<surface_residual> im({Rules::DispIm, Rules::Z2, false, H, A, P, cos(P)}, Omin, dO_def, false, how,
                                        stats);
    branch_scanner<true, residual_cache<surface_residual>> re_scans(re, N);
    branch_scanner<false, residual_cache<surface_residual>> im_scans(im, N);

    auto pass = [&](int k, kd_range r, double* x, double* y) {
        auto refused = [&] {
            if (Rules::reports(k)) on_refused();
        };
        if (k <= 2) {
            run_pass(N, true, r, x, y, [&](double kd) {
                scan_end end = re_scans.scan(kd, Omax, dO_def, E, loop_test{Rules::down, Omin}, refused);
                return Rules::end_down(end, Omin, Omax);
            });
        } else {
            run_pass(N, false, r, x, y, [&](double kd) {
                scan_end end = im_scans.scan(kd, Omin, dO_def, E, while_at_or_below(Omax), refused);
                return Rules::end_up(end, Omin, Omax);
            });
        }
    };
    return trace(p, out, Omin, Omax, pass, Rules::search_re, surface::rising_stretch);
}

}  // namespace msw::detail
