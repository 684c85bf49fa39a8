// The flow every solver's tracer follows: four passes over a kd grid, each
// a root scan per grid point, the second and fourth on the stretch of the
// grid the first and third found.
#pragma once
#include <cstdint>
#include <functional>
#include <new>
#include <vector>

#include "branch.h"
#include "constants.h"
#include "msw/trace.h"
#include "scan.h"
#include "skip.h"

namespace msw::detail {

// The passes: the real-part branch over the whole grid, then over its
// narrowed stretch; the same for the imaginary-part branch.
enum class pass { re_whole = 1, re_narrowed = 2, im_whole = 3, im_narrowed = 4 };

inline bool real_part(pass k) { return k == pass::re_whole || k == pass::re_narrowed; }

// What a tracer reports as it goes: the "?" lines, and a chance to stop
// between chunks of grid points.
struct hooks {
    const std::function<void()>& refused;
    const std::function<void()>& between_chunks;
};

// Grid points scanned between two calls of between_chunks.
inline constexpr int64_t chunk_points = 1024;

// One pass over the grid r, visiting the points in ascending or descending
// index order: x[i] = i·dK + KDmin and y[i] = scan(i, x[i]).
template <class Scan>
void run_pass(int64_t N, bool descending, kd_range r, double* x, double* y, Scan&& scan, const hooks& h) {
    int64_t done = 0;
    auto point = [&](int64_t i) {
        x[i] = r.kd(i);
        y[i] = scan(i, x[i]);
        if (++done % chunk_points == 0) h.between_chunks();
    };
    if (descending)
        for (int64_t i = N - 1; i >= 0; --i) point(i);
    else
        for (int64_t i = 0; i < N; ++i) point(i);
}

// The whole flow of a solver's tracer. Rules (static members):
//   bool im_down: the imaginary-part branch is scanned downward from Omax
//     (else upward from Omin); the real-part branch always downward from Omax;
//   residual(p, re): the branch's residual, as the cache takes it;
//   loop_test go_on(pass, Omin, Omax); bool descending(pass);
//   double end(pass, scan_end, Omin, Omax): the frequency written;
//   bool reports(pass): whether the pass writes "?" for a refused call;
//   kd_range search_re(x, y, N, range), search_im(...): the narrowed stretch.
// Everything a run needs is taken before its first scan.
template <class Rules, class Evaluation>
status trace_branches(const run_params& p, columns out, const hooks& h, const Evaluation& how) {
    const int64_t N = p.N;
    const band b = band_edges(p);
    const double Omin = b.Omin, Omax = b.Omax, E = root_tolerance;
    const double dO_def = (Omax - Omin) / coarse_cells;
    auto fill = [N](std::span<double> to, const double* from) {
        for (int64_t i = 0; i < N; ++i) to[i] = from ? from[i] : 0;
    };
    // Scratch: kd and frequency of every grid point of the current pass.
    std::vector<double> xs(N), ys(N);
    scan_memo memo(Evaluation::remembers ? N : 0);
    double *x = xs.data(), *y = ys.data();
    // An edge that is not a number fails this test and tracing goes on.
    if (Omin >= Omax) {
        fill(out.kd_re, nullptr), fill(out.w_re, nullptr), fill(out.kd_im, nullptr), fill(out.w_im, nullptr);
        return status::empty_band;
    }
    auto re = how.template branch<true>(Rules::residual(p, true), Omax, dO_def, memo);
    auto im = how.template branch<Rules::im_down>(Rules::residual(p, false), Rules::im_down ? Omax : Omin, dO_def,
                                                  memo);
    auto run = [&](pass k, kd_range r, auto& branch) {
        const double start = real_part(k) || Rules::im_down ? Omax : Omin;
        const bool reports = Rules::reports(k);
        auto refused = [&] {
            if (reports) h.refused();
        };
        branch.start_pass(r, E, Rules::go_on(k, Omin, Omax), k == pass::re_whole || k == pass::im_whole);
        run_pass(N, Rules::descending(k), r, x, y, [&](int64_t i, double kd) {
            return Rules::end(k, branch.scan(i, kd, start, dO_def, refused), Omin, Omax);
        }, h);
    };
    kd_range r = make_range(p.KDmin, p.KDmax, N);
    run(pass::re_whole, r, re);
    run(pass::re_narrowed, Rules::search_re(x, y, N, r), re);
    fill(out.kd_re, x), fill(out.w_re, y);
    if (p.alpha == 0) {
        fill(out.kd_im, nullptr), fill(out.w_im, nullptr);
        return status::undamped;
    }
    run(pass::im_whole, r, im);
    run(pass::im_narrowed, Rules::search_im(x, y, N, r), im);
    fill(out.kd_im, x), fill(out.w_im, y);
    return status::traced;
}

// The tracers of the three solvers, for each evaluation.
template <class Evaluation>
status trace_backward_volume(const run_params& p, columns out, const hooks& h, const Evaluation& how);
template <class Evaluation>
status trace_surface_companion(const run_params& p, columns out, const hooks& h, const Evaluation& how);
template <class Evaluation>
status trace_surface_wave(const run_params& p, columns out, const hooks& h, const Evaluation& how);

template <class Evaluation>
status trace_solver(const run_params& p, columns out, const hooks& h, const Evaluation& how) {
    switch (p.which()) {
        case solver::backward_volume: return trace_backward_volume(p, out, h, how);
        case solver::surface_companion: return trace_surface_companion(p, out, h, how);
        case solver::surface: return trace_surface_wave(p, out, h, how);
    }
    return status::empty_band;
}

}  // namespace msw::detail
