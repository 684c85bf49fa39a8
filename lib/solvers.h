// The solvers' tracers with their evaluation mode and counters, for the
// tests and benchmarks that compare a cached run with a literal one.
#pragma once
#include <functional>

#include "cache.h"
#include "msw/trace.h"

namespace msw::detail {

int trace_tarnel(const run_params& p, table_view out, evaluation how, eval_stats* stats);
int trace_sivrak(const run_params& p, table_view out, const std::function<void()>& on_refused, evaluation how,
                 eval_stats* stats);
int trace_quessel(const run_params& p, table_view out, const std::function<void()>& on_refused, evaluation how,
                  eval_stats* stats);

int trace(solver s, const run_params& p, table_view out, const std::function<void()>& on_refused,
          evaluation how = evaluation::cached, eval_stats* stats = nullptr);

}  // namespace msw::detail
