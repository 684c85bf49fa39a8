// One solver's run inside one process, literal evaluation against the cached
// one: the counts, the cost of one evaluation and the time of writing the
// table, for the distance of a whole run from its limit.
//
// Usage: <solver>_bench ALPHA [REPETITIONS]. Prints one line:
//   calls distinct evaluations lookups literal_s cached_s value_ns save_s
// calls: residual calls of the literal run; distinct: the distinct (residual,
// frequency) pairs among them; evaluations and lookups: values computed by
// and asked of the cache; literal_s, cached_s: the whole tracer; value_ns:
// what one evaluation adds to the cached run; save_s: writing the table.
// Times are the best of the repetitions, taken in turns.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "solvers.h"
#include "types.h"

// The program whose run is measured, for the front end's table writer.
const msw::solver program_solver = MSW_BENCH_SOLVER;

namespace {

using namespace msw::detail;

double alpha = 0.01;

// The solver's default run at the given damping.
data_struct record() {
    msw::run_params p = msw::defaults(program_solver);
    p.alpha = alpha;
    data_struct d = record_of(p);
    d.file = static_cast<char*>(calloc(1, 1));
    for (double** a : {&d.x1, &d.x2, &d.y1, &d.y2}) *a = static_cast<double*>(calloc(d.N, sizeof(double)));
    return d;
}

data_struct trace(data_struct d, evaluation how, eval_stats* stats) {
    d.status = msw::detail::trace(program_solver, run_params_of(d), {d.x1, d.y1, d.x2, d.y2}, [] {}, how, stats);
    return d;
}

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double seconds(evaluation how, eval_stats* stats) {
    data_struct d = record();
    double t0 = now();
    d = trace(d, how, stats);
    double t = now() - t0;
    del(d);
    return t;
}

// Writing the traced table, as the program does at its end.
double save_seconds() {
    data_struct d = trace(record(), evaluation::cached, nullptr);
    free(d.file);
    d.file = strdup("/dev/null");
    double t0 = now();
    save(d);
    double t = now() - t0;
    del(d);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) alpha = atof(argv[1]);
    int repetitions = argc > 2 ? atoi(argv[2]) : 5;

    // Distinct pairs, counted per branch on a literal run: each branch has its own residual.
    std::unordered_map<const void*, std::unordered_set<uint64_t>> seen;
    eval_stats lit, cac;
    lit.distinct = &seen;
    del(trace(record(), evaluation::literal, &lit));
    del(trace(record(), evaluation::cached, &cac));
    size_t distinct = 0;
    for (const auto& [cache, frequencies] : seen) distinct += frequencies.size();

    // In turns, so that the machine's load falls on all alike. What one
    // evaluation adds to the cached run: a run computing each value twice,
    // less one computing it once, per value.
    double literal = 1e300, cached = 1e300, once = 1e300, twice = 1e300, save = 1e300;
    for (int k = 0; k < repetitions; ++k) {
        literal = std::min(literal, seconds(evaluation::literal, nullptr));
        cached = std::min(cached, seconds(evaluation::cached, nullptr));
        eval_stats one, two;
        two.evaluate_twice = true;
        once = std::min(once, seconds(evaluation::cached, &one));
        twice = std::min(twice, seconds(evaluation::cached, &two));
        save = std::min(save, save_seconds());
    }
    printf("%ld %zu %ld %ld %.6f %.6f %.2f %.6f\n", (long)lit.calls, distinct, (long)cac.evaluations,
           (long)cac.lookups, literal, cached, (twice - once) / cac.evaluations * 1e9, save);
    return 0;
}
