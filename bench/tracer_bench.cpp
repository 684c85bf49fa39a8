// Residual evaluations and wall time of one solver's default damped run,
// literal evaluation against the cached one, side by side.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include <string>
#include <vector>

#include "solvers.h"

namespace {

using namespace msw::detail;

msw::solver which = msw::solver::tarnel;

// The solver's default run at damping 0.01 and N = 1000.
void trace(evaluation how, eval_stats* stats) {
    msw::run_params p = msw::defaults(which);
    p.alpha = 0.01;
    std::vector<double> x1(p.N), y1(p.N), x2(p.N), y2(p.N);
    msw::detail::trace(which, p, {x1.data(), y1.data(), x2.data(), y2.data()}, [] {}, how, stats);
}

struct measured {
    eval_stats stats;        // from a counting run
    double seconds = 1e300;  // best of the timed runs, which count nothing
};

double seconds(evaluation how) {
    auto t0 = std::chrono::steady_clock::now();
    trace(how, nullptr);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace


int main(int argc, char** argv) {
    int repetitions = argc > 1 ? atoi(argv[1]) : 5;
    const char* name = argc > 2 ? argv[2] : "tarnel";
    which = std::string(name) == "sivrak" ? msw::solver::sivrak
            : std::string(name) == "quessel" ? msw::solver::quessel
                                              : msw::solver::tarnel;

    // Distinct (residual, frequency) pairs the algorithm inspects: counted
    // per branch on a literal run, since each branch has its own residual.
    std::unordered_map<const void*, std::unordered_set<uint64_t>> seen;
    eval_stats counting;
    counting.distinct = &seen;
    trace(evaluation::literal, &counting);
    size_t distinct = 0;
    for (const auto& [cache, frequencies] : seen) distinct += frequencies.size();

    measured lit, cac;
    trace(evaluation::literal, &lit.stats);
    trace(evaluation::cached, &cac.stats);
    // Timed in turns, so that the machine's load falls on both alike.
    for (int k = 0; k < repetitions; ++k) {
        lit.seconds = std::min(lit.seconds, seconds(evaluation::literal));
        cac.seconds = std::min(cac.seconds, seconds(evaluation::cached));
    }
    const double N = 1000;
    printf("%-8s %-8s %12s %10s %12s %10s\n", name, "", "evaluations", "per point", "distinct", "seconds");
    printf("%-8s %-8s %12ld %10.1f %12s %10.4f\n", "", "literal", (long)lit.stats.evaluations,
           lit.stats.evaluations / N, "", lit.seconds);
    printf("%-8s %-8s %12ld %10.1f %12s %10.4f\n", "", "cached", (long)cac.stats.evaluations,
           cac.stats.evaluations / N, "", cac.seconds);
    printf("%-8s %-8s %12.1f %10s %12s %10.1f\n", "", "ratio", (double)lit.stats.evaluations / cac.stats.evaluations,
           "", "", lit.seconds / cac.seconds);
    printf("%-8s %-8s distinct pairs %ld; cached evaluations / distinct = %.3f\n", "", "",
           (long)distinct, (double)cac.stats.evaluations / distinct);
    return 0;
}
