// A solver program whose tracer calls the residual functions at every step
// of every scan, as the algorithm reads: bench/run's yardstick, the same
// program flow and table as the solver's own.
#include "counting.h"
#include "front.h"

namespace {

struct literal_tracer {
    msw::status operator()(const msw::run_params& p, msw::columns out, const std::function<void()>& refused) const {
        msw::check(p);
        return msw::detail::trace_counted(p, out, refused, msw::detail::evaluation::literal, nullptr);
    }
};

}  // namespace

int main(int argc, char** argv) { return solver_main<MSW_BENCH_SOLVER, literal_tracer>(argc, argv); }
