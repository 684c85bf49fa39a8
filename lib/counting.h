// A counting wrapper around the residuals, for the tests and benchmarks that
// compare a cached run with a literal one: what each run asks and computes.
#pragma once
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "branch.h"
#include "constants.h"
#include "msw/trace.h"

namespace msw::detail {

enum class evaluation { cached, literal };

struct eval_stats {
    int64_t calls = 0;        // residual calls of a literal run
    int64_t evaluations = 0;  // values actually computed
    int64_t lookups = 0;      // residual values asked of the cache
    // When set, each value is computed twice: the benchmark times the
    // difference, what the run's evaluations add to it.
    bool evaluate_twice = false;
    // When set: every frequency a literal run asks of each residual, by its bits.
    std::unordered_map<const void*, std::unordered_set<uint64_t>>* distinct = nullptr;
};

// A residual that tallies its calls into stats.
template <class Residual>
struct counted {
    Residual r;
    eval_stats* stats;

    int literal(double kd, double o, double* ans) const {
        ++stats->calls, ++stats->evaluations;
        if (stats->distinct) (*stats->distinct)[this].insert(bits(o));
        return r.literal(kd, o, ans);
    }
    int value(double o, double* k) const {
        ++stats->evaluations;
        int z = r.value(o, k);
        if (stats->evaluate_twice) z = r.value(o, k);
        return z;
    }
    void lookup() const { ++stats->lookups; }
};

// An evaluation whose residuals are counted.
template <class Evaluation>
struct counting_evaluation {
    static constexpr bool remembers = Evaluation::remembers;
    eval_stats* stats;
    template <bool down, class Residual>
    auto branch(Residual r, double start, double step, scan_memo& memo) const {
        return Evaluation{}.template branch<down>(counted<Residual>{r, stats}, start, step, memo);
    }
};

// The tracer of p evaluated as how says, counted into stats (which may be
// null for a run that is not counted); as msw::trace otherwise.
status trace_counted(const run_params& p, columns out, const std::function<void()>& on_refused, evaluation how,
                     eval_stats* stats);

}  // namespace msw::detail
