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

// The library's parameters with the tests' smaller default grid.
struct params : msw::run_params {
    params() : msw::run_params(msw::defaults(MSW_TEST_SOLVER)) { N = 100; }
};

inline data_struct make_record(const params& p) {
    data_struct d = record_of(p);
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
