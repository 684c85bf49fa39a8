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
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "counting.h"
#include "msw/trace.h"
#include "msw_text/command_line.h"

namespace {

using namespace msw::detail;

double alpha = 0.01;

// The solver's default run at the given damping.
msw::run_params run() {
    msw::run_params p(MSW_BENCH_SOLVER);
    p.alpha = alpha;
    return p;
}

struct table {
    std::vector<double> kd_re, w_re, kd_im, w_im;
    explicit table(int64_t N) : kd_re(N), w_re(N), kd_im(N), w_im(N) {}
};

void trace(table& t, evaluation how, eval_stats* stats) {
    trace_counted(run(), {t.kd_re, t.w_re, t.kd_im, t.w_im}, [] {}, how, stats);
}

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double seconds(evaluation how, eval_stats* stats) {
    table t(run().N);
    double t0 = now();
    trace(t, how, stats);
    return now() - t0;
}

// Writing the traced table, as the program does at its end.
double save_seconds() {
    const msw::run_params p = run();
    table t(p.N);
    trace(t, evaluation::cached, nullptr);
    FILE* out = fopen("/dev/null", "w");
    double t0 = now();
    fputs(msw::table_header(p).c_str(), out);
    for (int64_t i = 0; i < p.N; ++i) fprintf(out, msw::table_row_format, t.kd_re[i], t.w_re[i], t.kd_im[i], t.w_im[i]);
    fclose(out);
    return now() - t0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) alpha = atof(argv[1]);
    int repetitions = argc > 2 ? atoi(argv[2]) : 5;

    // Distinct pairs, counted per branch on a literal run: each branch has its own residual.
    std::unordered_map<const void*, std::unordered_set<uint64_t>> seen;
    eval_stats lit, cac;
    lit.distinct = &seen;
    {
        table t(run().N);
        trace(t, evaluation::literal, &lit);
        trace(t, evaluation::cached, &cac);
    }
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
