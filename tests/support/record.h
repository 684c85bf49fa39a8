// Builds a solver's parameter record the way the command line would, and
// runs the library's tracer on it, cached or literal.
#pragma once
#include <cstdio>
#include <cstdlib>

#include "solvers.h"
#include "types.h"
#if MSW_VOLUME
#include "tarnel.h"
#else
#include "surface.h"
#endif

using namespace msw::detail;
#if MSW_VOLUME
using namespace msw::tarnel;
#else
using namespace msw::surface;
using namespace MSW_TEST_NAMESPACE;
#endif

struct params {
    int64_t N = 100;
#if MSW_VOLUME
    int64_t mode = 1;
#endif
    double alpha = 0, Oh = 0.25, phi = MSW_VOLUME ? 90 : 0, KDmin = 0, KDmax = MSW_VOLUME ? 60 : 3;
};

inline data_struct make_record(const params& p) {
    data_struct d{};
    d.N = p.N;
#if MSW_VOLUME
    d.mode = p.mode;
#endif
    d.alpha = p.alpha;
    d.Oh = p.Oh;
    d.phi = p.phi;
    d.KDmin = p.KDmin;
    d.KDmax = p.KDmax;
    d.file = static_cast<char*>(calloc(1, 1));
    d.x1 = static_cast<double*>(calloc(p.N, sizeof(double)));
    d.x2 = static_cast<double*>(calloc(p.N, sizeof(double)));
    d.y1 = static_cast<double*>(calloc(p.N, sizeof(double)));
    d.y2 = static_cast<double*>(calloc(p.N, sizeof(double)));
    return d;
}

// The tracer of the solver under test (MSW_TEST_SOLVER) on the record,
// writing its "?" lines to q.
inline data_struct calc(data_struct d, FILE* q, evaluation how = evaluation::cached, eval_stats* stats = nullptr) {
    d.status = msw::detail::trace(
        MSW_TEST_SOLVER, run_params_of(d), {d.x1, d.y1, d.x2, d.y2}, [q] { fputs("?\n", q); }, how, stats);
    return d;
}
#if MSW_VOLUME
inline data_struct calc(data_struct d, evaluation how, eval_stats* stats) { return calc(d, stdout, how, stats); }

inline spectrum spectr(const data_struct& d) { return msw::tarnel::spectr(d.Oh, d.alpha, d.phi); }
#endif
