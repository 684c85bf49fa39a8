// The branch tracers of both surface-wave solvers. They walk the band alike,
// the real-part branch downward from Omax and the imaginary-part branch
// upward from Omin; what sets them apart is gathered in their rules.
#include <cmath>

#include "surface.h"
#include "tracer.h"
#include "tracer_evaluations.h"

namespace msw::detail {
namespace {

// Narrowed range of the imaginary-part branch: the last strictly rising
// stretch of the curve, from its second point to its last.
kd_range rising_stretch(const double* x, const double* y, int64_t N, kd_range) {
    int64_t i = N - 1;
    do {
        if (y[i] > y[i - 1]) break;
        --i;
    } while (i != 0);
    double KDmax = x[i];
    --i;
    while (i >= 0 && y[i] < y[i + 1]) --i;
    ++i;
    // Point 0 has no predecessor and the last point no successor: either ends the walk.
    while (x[i] <= KDmax && i > 0 && !(y[i] > y[i - 1]) && i < N - 1) ++i;
    return make_range(x[i], KDmax, N);
}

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

// Keeps the grid from its start to the first peak of the curve.
kd_range first_peak(const double* x, const double* y, int64_t N, kd_range r) {
    int64_t i = 0;
    while (i < N - 1 && !(y[i] > y[i + 1])) ++i;
    return make_range(r.KDmin, x[i], N);
}

// What both surface solvers share; Solver gives Z2, disp_re, disp_im, the
// kind of the downward loop test, the end corrections and the passes that
// report.
template <class Solver>
struct surface_rules {
    static constexpr bool im_down = false;
    static surface::residual residual(const run_params& p, bool re) {
        const double P = radians(p.phi);
        return {re ? Solver::disp_re : Solver::disp_im, Solver::Z2, re, p.Oh, p.alpha, P, cos(P)};
    }
    static loop_test go_on(pass k, double Omin, double Omax) {
        return real_part(k) ? loop_test{Solver::down, Omin} : while_at_or_below(Omax);
    }
    static bool descending(pass k) { return real_part(k); }
    static double end(pass k, scan_end e, double Omin, double Omax) {
        return real_part(k) ? Solver::end_down(e, Omin, Omax) : Solver::end_up(e, Omin, Omax);
    }
    static bool reports(pass k) { return Solver::reports(k); }
    static kd_range search_re(const double* x, const double* y, int64_t N, kd_range r) {
        return Solver::search_re(x, y, N, r);
    }
    static kd_range search_im(const double* x, const double* y, int64_t N, kd_range r) {
        return rising_stretch(x, y, N, r);
    }
};

// Refused calls are reported in passes 2 and 3; every end correction is a
// whole step back into the band.
struct companion_solver {
    static constexpr auto Z2 = surface_companion::Z2;
    static constexpr auto disp_re = surface_companion::disp_re;
    static constexpr auto disp_im = surface_companion::disp_im;
    static constexpr loop_test::kind_t down = loop_test::above;
    static double end_down(scan_end e, double Omin, double) { return e.y < Omin ? e.y + e.dO : e.y; }
    static double end_up(scan_end e, double, double Omax) { return e.y > Omax ? e.y - e.dO : e.y; }
    static bool reports(pass k) { return k == pass::re_narrowed || k == pass::im_whole; }
    static kd_range search_re(const double* x, const double* y, int64_t N, kd_range r) {
        return flat_tail_stretch(x, y, N, r);
    }
};

// The downward scans go on at Omin itself; every end correction is half the
// last step, toward the middle of the last bracket; only pass 2 reports
// refused calls.
struct surface_wave_solver {
    static constexpr auto Z2 = surface_wave::Z2;
    static constexpr auto disp_re = surface_wave::disp_re;
    static constexpr auto disp_im = surface_wave::disp_im;
    static constexpr loop_test::kind_t down = loop_test::at_or_above;
    static double end_down(scan_end e, double, double Omax) { return e.y < Omax ? e.dO / 2 + e.y : e.y; }
    static double end_up(scan_end e, double, double Omax) { return e.y < Omax ? e.y - e.dO / 2 : e.y; }
    static bool reports(pass k) { return k == pass::re_narrowed; }
    static kd_range search_re(const double* x, const double* y, int64_t N, kd_range r) {
        return first_peak(x, y, N, r);
    }
};

}  // namespace

template <class Evaluation>
status trace_surface_companion(const run_params& p, columns out, const hooks& h, const Evaluation& how) {
    return trace_branches<surface_rules<companion_solver>>(p, out, h, how);
}

template <class Evaluation>
status trace_surface_wave(const run_params& p, columns out, const hooks& h, const Evaluation& how) {
    return trace_branches<surface_rules<surface_wave_solver>>(p, out, h, how);
}

MSW_TRACER_EVALUATIONS(trace_surface_companion)
MSW_TRACER_EVALUATIONS(trace_surface_wave)

}  // namespace msw::detail
