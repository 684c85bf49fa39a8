// The public face of the three tracers: defaults, admitted values, bands.
#include <cmath>
#include <cstdio>

#include "admitted.h"
#include "branch.h"
#include "msw/trace.h"
#include "surface.h"
#include "tracer.h"
#include "volume.h"

namespace msw {

// The solver is fixed here and read back through which(); a backward volume run starts at phi 90
// and KDmax 60, the others at 0 and 3.
run_params::run_params(solver s)
    : N(1000), mode(1), alpha(0), Oh(0.25), phi(s == solver::backward_volume ? 90 : 0), KDmin(0),
      KDmax(s == solver::backward_volume ? 60 : 3), s_(s) {}

void check(const run_params& p) {
    // The programs' order: the options as their parser reads them, then the range.
    detail::admit_alpha(p.alpha);
    detail::admit_Oh(p.Oh);
    detail::admit_N(p.N);
    // Only the backward volume run has its mode checked.
    if (p.which() == solver::backward_volume) detail::admit_mode(p.mode);
    detail::admit_KDmin(p.KDmin);
    detail::admit_KDmax(p.KDmax);
    detail::admit_range(p.KDmin, p.KDmax);
}

status trace(const run_params& p, columns out, const std::function<void()>& on_refused,
             const std::function<void()>& between_chunks) {
    check(p);
    // The tracer writes N values into each column by plain index, so the sizes must match before
    // it starts.
    for (auto c : {out.kd_re, out.w_re, out.kd_im, out.w_im})
        if ((int64_t)c.size() != p.N) throw error(reason::wrong_size, "out", (double)c.size(), "does not hold N values in each column");
    const std::function<void()> ignore = [] {};
    detail::hooks h{on_refused ? on_refused : ignore, between_chunks ? between_chunks : ignore};
    return detail::trace_solver(p, out, h, detail::program_evaluation{});
}

table trace(const run_params& p) {
    // Comes before the resize, so a refused N never sizes the columns.
    check(p);
    table t;
    for (auto* v : {&t.kd_re, &t.w_re, &t.kd_im, &t.w_im}) v->resize(p.N);
    t.how = trace(p, {t.kd_re, t.w_re, t.kd_im, t.w_im}, [&t] { ++t.refused; });
    return t;
}

band band_edges(const run_params& p) {
    const double H = p.Oh;
    switch (p.which()) {
        case solver::backward_volume: {
            volume::spectrum b = volume::spectr(p.Oh, p.alpha, p.phi);
            return {b.omin, b.omax};
        }
        // The lower edge is the surface band's upper one. With Oh = 0.25 the upper edge is
        // sqrt(0.3125 + 0.5), about 0.901, and the surface band starts at sqrt(0.3125), about
        // 0.559.
        case solver::surface_companion:
            return {surface::omax(p.Oh, p.phi), std::sqrt((H * H + H) + 0.5)};
        case solver::surface:
            return {std::sqrt(H * H + H), surface::omax(p.Oh, p.phi)};
    }
    // Equal edges are what trace_branches treats as an empty band.
    return {0, 0};
}

band band_edges(solver s, const run_params& p) {
    if (s != p.which()) throw error(reason::wrong_solver, "solver", NAN, "is not the one the run was made for");
    return band_edges(p);
}

}  // namespace msw
