// The public face of the three tracers: defaults, admitted values, bands.
#include <cmath>
#include <cstdio>

#include "admitted.h"
#include "msw/trace.h"
#include "solvers.h"
#include "surface.h"
#include "tarnel.h"

namespace msw {

run_params defaults(solver s) {
    run_params p;
    if (s == solver::tarnel) p.phi = 90, p.KDmax = 60;
    return p;
}

const char* refused_value(solver s, const run_params& p) {
    // The programs' order: the options as their parser reads them, then the range.
    if (detail::refuses_alpha(p.alpha)) return "wrong -a argument.";
    if (detail::refuses_Oh(p.Oh)) return "wrong -Oh argument.";
    if (detail::refuses_N(p.N)) return "wrong -N argument.";
    if (s == solver::tarnel && detail::refuses_mode(p.mode)) return "wrong -mode argument.";
    if (detail::refuses_kd(p.KDmin)) return "wrong -xmin argument.";
    if (detail::refuses_kd(p.KDmax)) return "wrong -xmax argument.";
    if (detail::refuses_range(p.KDmin, p.KDmax)) return "xmin >= xmax.";
    return nullptr;
}

namespace detail {

int trace(solver s, const run_params& p, table_view out, const std::function<void()>& on_refused, evaluation how,
          eval_stats* stats) {
    const std::function<void()> ignore = [] {};
    const auto& refused = on_refused ? on_refused : ignore;
    switch (s) {
        case solver::tarnel:
            return trace_tarnel(p, out, how, stats);
        case solver::sivrak:
            return trace_sivrak(p, out, refused, how, stats);
        case solver::quessel:
            return trace_quessel(p, out, refused, how, stats);
    }
    return 2;
}

}  // namespace detail

int trace(solver s, const run_params& p, table_view out, const std::function<void()>& on_refused) {
    return detail::trace(s, p, out, on_refused, detail::program_evaluation);
}

table trace(solver s, const run_params& p) {
    table t;
    for (auto* v : {&t.x1, &t.y1, &t.x2, &t.y2}) v->resize(p.N);
    t.status = trace(s, p, {t.x1.data(), t.y1.data(), t.x2.data(), t.y2.data()}, [&t] { ++t.refused; });
    return t;
}

std::string table_header(solver s, const run_params& p) {
    char line[256];
    if (s == solver::tarnel)
        snprintf(line, sizeof line, "#N = %ld; mode = %ld; a = %lg; phi = %lg; Oh = %lg\n", (long)p.N, (long)p.mode,
                 p.alpha, p.phi, p.Oh);
    else
        snprintf(line, sizeof line, "#N = %ld; a = %lg; phi = %lg; Oh = %lg\n", (long)p.N, p.alpha, p.phi, p.Oh);
    return line;
}

band band_edges(solver s, const run_params& p) {
    const double H = p.Oh;
    switch (s) {
        case solver::tarnel: {
            tarnel::spectrum b = tarnel::spectr(p.Oh, p.alpha, p.phi);
            return {b.omin, b.omax};
        }
        case solver::sivrak:
            return {surface::omax(p.Oh, p.phi), std::sqrt((H * H + H) + 0.5)};
        case solver::quessel:
            return {std::sqrt(H * H + H), surface::omax(p.Oh, p.phi)};
    }
    return {0, 0};
}

}  // namespace msw
