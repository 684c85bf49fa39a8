// Residual evaluations and wall time of one solver's default damped run,
// literal evaluation against the cached one, side by side.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#if MSW_VOLUME
#include "calc.h"
#else
#include "surface_calc.h"
#endif

namespace {

data_struct record() {
    data_struct d{};
    d.N = 1000;
#if MSW_VOLUME
    d.mode = 1;
    d.phi = 90;
    d.KDmax = 60;
#else
    d.phi = 0;
    d.KDmax = 3;
#endif
    d.alpha = 0.01;
    d.Oh = 0.25;
    d.KDmin = 0;
    d.file = static_cast<char*>(calloc(1, 1));
    for (double** a : {&d.x1, &d.x2, &d.y1, &d.y2}) *a = static_cast<double*>(calloc(d.N, sizeof(double)));
    return d;
}

data_struct trace(data_struct d, evaluation how, eval_stats* stats) {
#if MSW_VOLUME
    return calc(d, how, stats);
#else
    FILE* q = fopen("/dev/null", "w");
    d = calc(d, q, how, stats);
    fclose(q);
    return d;
#endif
}

struct measured {
    eval_stats stats;        // from a counting run
    double seconds = 1e300;  // best of the timed runs, which count nothing
};

double seconds(evaluation how) {
    data_struct d = record();
    auto t0 = std::chrono::steady_clock::now();
    d = trace(d, how, nullptr);
    double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    del(d);
    return t;
}

}  // namespace


int main(int argc, char** argv) {
    int repetitions = argc > 1 ? atoi(argv[1]) : 5;
    const char* name = argc > 2 ? argv[2] : "solver";

    // Distinct (residual, frequency) pairs the algorithm inspects: counted
    // per branch on a literal run, since each branch has its own residual.
    std::unordered_map<const void*, std::unordered_set<uint64_t>> seen;
    eval_stats counting;
    counting.distinct = &seen;
    del(trace(record(), evaluation::literal, &counting));
    size_t distinct = 0;
    for (const auto& [cache, frequencies] : seen) distinct += frequencies.size();

    measured lit, cac;
    del(trace(record(), evaluation::literal, &lit.stats));
    del(trace(record(), evaluation::cached, &cac.stats));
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
