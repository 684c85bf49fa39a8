// The tracers evaluated cached or literally, counted, for tests and benchmarks.
#include "counting.h"

#include "tracer.h"

namespace msw::detail {

// Counts add to whatever stats already holds, since nothing here resets it between runs.
status trace_counted(const run_params& p, columns out, const std::function<void()>& on_refused, evaluation how,
                     eval_stats* stats) {
    const std::function<void()> ignore = [] {};
    // Calling an empty std::function throws, so a caller's empty on_refused is replaced by a
    // no-op.
    hooks h{on_refused ? on_refused : ignore, ignore};
    // A null stats must take the unwrapped evaluations: counted increments through the pointer
    // without testing it.
    if (!stats)
        return how == evaluation::literal ? trace_solver(p, out, h, literal_evaluation{})
                                          : trace_solver(p, out, h, cached_evaluation{});
    if (how == evaluation::literal) return trace_solver(p, out, h, counting_evaluation<literal_evaluation>{stats});
    return trace_solver(p, out, h, counting_evaluation<cached_evaluation>{stats});
}

}  // namespace msw::detail
