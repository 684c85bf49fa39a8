// The lattice of coarse frequencies and the skip beside the point scan,
// against the plain scan on synthetic residuals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cache.h"
#include "counting.h"
#include "lattice.h"
#include "skip.h"
#include "scan.h"

using namespace msw::detail;

namespace {

// splitmix64: a well-mixed hash of a frequency's bits and a seed.
uint64_t mix(uint64_t z) {
    z += 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

struct rng {
    uint64_t s;
    uint64_t next() { return mix(s++); }
    double uniform() { return (next() >> 11) * 0x1p-53; }
    size_t below(size_t n) { return next() % n; }
};

const double kds[] = {0, 0.25, 0.5, -0.5, 1, 2};  // the grid's kd, and values a residual may hit exactly

// A residual that is a pure function of the frequency: a wave with jumps
// whose value, at some frequencies chosen by a hash of their bits, is
// refused, not a number, infinite, tiny or exactly one of the kd above.
struct synthetic {
    uint64_t seed;
    double amplitude, frequency, phase, jump_width;
    int defects;  // per 1000 frequencies

    int value(double o, double* k) const {
        uint64_t h = mix(bits(o) ^ seed);
        int u = int(h % 1000), kind = int((h >> 20) % 7);
        if (u < defects) {
            switch (kind) {
                case 0: return 1;
                case 1: *k = NAN; return 0;
                case 2: *k = (h >> 30) & 1 ? INFINITY : -INFINITY; return 0;
                case 3: *k = (h >> 30) & 1 ? 1e-310 : -1e-310; return 0;
                default: *k = kds[(h >> 30) % 6]; return 0;
            }
        }
        double s = amplitude * std::sin(frequency * o + phase);
        // Stretches of frequencies where the residual is not a number, and jumps.
        double f = o * jump_width - std::floor(o * jump_width);
        *k = f < 0.05 ? NAN : f > 0.9 ? s + 3 : s;
        return 0;
    }
    int literal(double kd, double o, double* ans) const {
        double k;
        if (value(o, &k)) return 1;
        *ans = k - kd;
        return 0;
    }
};

struct outcome {
    scan_end end;
    int64_t refused;
};

void expect_same(const outcome& literal, const outcome& skipping, const std::string& what) {
    EXPECT_EQ(bits(skipping.end.y), bits(literal.end.y)) << what;
    EXPECT_EQ(bits(skipping.end.dO), bits(literal.end.dO)) << what;
    EXPECT_EQ(skipping.refused, literal.refused) << what;
}

// The plain point scan, calling the residual at every step.
template <bool down>
outcome literal_scan(const synthetic& f, double kd, double start, double step, double E, loop_test go_on,
                     int64_t& calls) {
    outcome r{{}, 0};
    auto R = [&](double o) {
        ++calls;
        residual_at a{0, 0};
        a.z = f.literal(kd, o, &a.v);
        return a;
    };
    r.end = point_scan<down>(R, start, step, E, go_on, [&] { ++r.refused; });
    return r;
}

struct fuzz_counts {
    int64_t scans = 0, calls = 0, lookups = 0;
};

const int defect_rates[] = {0, 5, 20, 100, 500};
const size_t capacities[] = {8, 64, 1100};
const double tolerances[] = {1e-15, 1e-15, 1e-6, 1};

// One synthetic branch: two passes of scans over the same kd values, the
// second under the loop test of the first or another one.
template <bool down>
void fuzz_case(rng& g, fuzz_counts& counts) {
    synthetic f{g.next(), 0.5 + 2 * g.uniform(), 1 + 40 * g.uniform(), 6 * g.uniform(), 1 + 10 * g.uniform(),
                defect_rates[g.below(5)]};
    double start = 4 * g.uniform() - 2, step = 0.001 + 0.05 * g.uniform();
    size_t steps = 20 + g.below(300);
    switch (g.below(8)) {
        case 0: step = 0.2 * std::fabs(start) * 0x1p-53; break;  // never moves the start
        case 1:  // stops moving at 2 after a few steps upward
            start = 2 - (double)g.below(40) * 0x1p-52, step = 0.75 * 0x1p-52, steps = 60;
            break;
        default: break;
    }
    const size_t capacity = capacities[g.below(3)];
    const double E1 = tolerances[g.below(4)];
    std::vector<double> L = coarse_frequencies<down>(start, step, capacity + 400);
    // Edges: on a lattice point (where > and ≥ differ), between two, not a
    // number, or past the lattice's end.
    auto edge = [&]() -> double {
        size_t m = g.below(steps);
        if (m >= L.size()) m = L.size() - 1;
        switch (g.below(5)) {
            case 0: return NAN;
            case 1: return (L[m] + L[m + 1 < L.size() ? m + 1 : m]) / 2;
            case 2: return L[L.size() - 1];
            default: return L[m];
        }
    };
    auto test = [&] {
        double e = edge();
        if (!down) return while_at_or_below(e);
        return g.below(2) ? while_above(e) : while_at_or_above(e);
    };
    loop_test first = test(), second = g.below(3) ? first : test();
    const double E2 = g.below(4) ? E1 : tolerances[g.below(4)];

    // A pass's grid: a range (whose points the memo keys by index, and
    // whose end at infinity gives kd values that are not a number or
    // infinite), or a list of values a residual may hit exactly.
    auto grid = [&]() {
        std::vector<double> kd;
        kd_range r{0, 0, 0};
        if (g.below(2)) {
            double lo = g.below(2) ? kds[g.below(6)] : 6 * g.uniform() - 3;
            double hi = g.below(5) ? lo + 3 * g.uniform() : INFINITY;
            r = make_range(lo, hi, 15);
            for (int64_t i = 0; i < 15; ++i) kd.push_back(r.kd(i));
        } else {
            for (int k = 0; k < 12; ++k) kd.push_back(g.below(3) ? kds[g.below(6)] : 6 * g.uniform() - 3);
            kd.push_back(NAN), kd.push_back(INFINITY), kd.push_back(-INFINITY);
        }
        return std::make_pair(r, kd);
    };
    auto first_grid = grid();
    auto second_grid = g.below(3) ? first_grid : grid();

    eval_stats stats;
    using cache_t = residual_cache<counted<synthetic>>;
    cache_t cache(counted<synthetic>{f, &stats}, start, step, down, capacity);
    scan_memo memo(15);
    branch_scanner<down, cache_t> scans(cache, memo);
    for (int pass = 1; pass <= 2; ++pass) {
        loop_test go_on = pass == 1 ? first : second;
        double E = pass == 1 ? E1 : E2;
        const auto& [r, kd_of] = pass == 1 ? first_grid : second_grid;
        scans.start_pass(r, E, go_on, pass == 1);
        for (size_t i = 0; i < kd_of.size(); ++i) {
            double kd = kd_of[i];
            outcome lit = literal_scan<down>(f, kd, start, step, E, go_on, counts.calls);
            outcome skip{{}, 0};
            skip.end = scans.scan((int64_t)i, kd, start, step, [&] { ++skip.refused; });
            char what[200];
            snprintf(what, sizeof what, "down=%d start=%a step=%a E=%g edge=%a kind=%d kd=%a defects=%d", down, start,
                     step, E, go_on.edge, (int)go_on.kind, kd, f.defects);
            expect_same(lit, skip, what);
            ++counts.scans;
        }
    }
    counts.lookups += stats.lookups;
}

}  // namespace

TEST(Lattice, FollowsTheScansOwnRecurrenceToTheBit) {
    struct row {
        double start, step;
        bool down;
        size_t capacity;
    } rows[] = {{0.75, (0.75 - std::sqrt(0.3125)) / 1000, true, 1100},
                {std::sqrt(0.3125), (0.75 - std::sqrt(0.3125)) / 1000, false, 1100},
                {1e7, 3e-4, true, 1100},
                {0.1, 0.1, false, 40}};
    for (const row& c : rows) {
        std::vector<double> L =
            c.down ? coarse_frequencies<true>(c.start, c.step, c.capacity) : coarse_frequencies<false>(c.start, c.step, c.capacity);
        ASSERT_EQ(L.size(), c.capacity);
        double y = c.start;
        size_t differs = 0;
        for (size_t n = 0; n < L.size(); ++n) {
            EXPECT_EQ(bits(L[n]), bits(y)) << n;
            differs += bits(y) != bits(c.down ? c.start - (double)n * c.step : c.start + (double)n * c.step);
            y = c.down ? y - c.step : y + c.step;
        }
        // Why the lattice is not start ∓ n·step: it would differ at many points.
        if (c.capacity > 100) {
            EXPECT_GT(differs, L.size() / 10) << c.start;
        }
    }
}

TEST(Lattice, EndsWithTheLastFrequencyAStepMoves) {
    const double ulp1 = 0x1p-52;
    struct row {
        double start, step;
        bool down;
        size_t size;
        double last;
    } rows[] = {
        {1, 0.2 * ulp1, true, 1, 1},                       // the first step does not move
        {2 - 20 * ulp1, 0.75 * ulp1, false, 21, 2},        // below 2 a step moves by one ulp, above it none
        {1.5 + ulp1, 0.5 * ulp1, true, 2, 1.5},            // a tie rounds to the even neighbour, then stays
        {-1, 0.2 * ulp1, false, 1, -1},
    };
    for (const row& c : rows) {
        std::vector<double> L = c.down ? coarse_frequencies<true>(c.start, c.step, 1100) : coarse_frequencies<false>(c.start, c.step, 1100);
        EXPECT_EQ(L.size(), c.size) << c.start;
        EXPECT_EQ(L.back(), c.last) << c.start;
        // A scan that meets no sign change ends at that last frequency too.
        auto far = [](double) { return residual_at{0, 1.0}; };
        scan_end end = c.down ? point_scan<true>(far, c.start, c.step, 1e-15, [](double) { return true; }, [] {})
                              : point_scan<false>(far, c.start, c.step, 1e-15, [](double) { return true; }, [] {});
        EXPECT_EQ(end.y, c.last) << c.start;
    }
}

TEST(Skip, NeverJumpsPastWhereTheLoopTestStops) {
    // Every step steps on for kd = 0; the lattice is known after one scan.
    struct flat {
        int value(double, double* k) const { return *k = 5, 0; }
        int literal(double kd, double, double* v) const { return *v = 5 - kd, 0; }
    };
    const double step = 0.01;
    const size_t capacity = 300;
    std::vector<double> L = coarse_frequencies<true>(1, step, capacity);
    struct row {
        loop_test go_on;
        size_t reach;  // the furthest point a jump from 0 reaches
        std::string what;
    } rows[] = {
        {while_above(L[100]), 99, "> stops at the edge"},
        {while_at_or_above(L[100]), 100, ">= goes on at the edge"},
        {while_above((L[100] + L[101]) / 2), 100, "> between two points"},
        {while_at_or_above(NAN), 0, "an edge that is not a number stops at once"},
        {while_above(L[250] - 3), capacity - 1, "a loop test that runs past the lattice"},
    };
    for (const row& c : rows) {
        residual_cache<flat> cache(flat{}, 1, step, true, capacity);
        scan_memo memo(2);
        branch_scanner<true, residual_cache<flat>> scans(cache, memo);
        scans.start_pass(make_range(0, 1, 2), 1e-15, c.go_on, true);
        scan_end first = scans.scan(0, 0, 1, step, [] {});
        scan_end again = scans.scan(1, 1, 1, step, [] {});
        auto R = [](double) { return residual_at{0, 5}; };
        scan_end literal = point_scan<true>(R, 1, step, 1e-15, c.go_on, [] {});
        EXPECT_EQ(scans.reach(0, c.go_on, 1), c.reach) << c.what;
        EXPECT_EQ(bits(first.y), bits(literal.y)) << c.what;
        EXPECT_EQ(bits(again.y), bits(literal.y)) << c.what;
    }
}

TEST(Skip, StepHullsDecideAStepForEveryKd) {
    const double inf = INFINITY;
    struct row {
        lattice_value a, b;
        double kd;
        bool steps_on;
    } rows[] = {
        {{0, 1}, {0, 2}, 0.5, true},      {{0, 1}, {0, 2}, 2.5, true},     {{0, 1}, {0, 2}, 1.5, false},
        {{0, 1}, {0, 2}, 1, false},       {{0, 1}, {0, 2}, 2, false},      {{0, 2}, {0, 1}, 3, true},
        {{1, 0}, {0, 2}, 5, false},       {{0, 1}, {1, 0}, 5, false},      {{0, NAN}, {0, NAN}, 5, true},
        {{0, NAN}, {0, NAN}, NAN, false}, {{0, NAN}, {0, 1}, 5, false},    {{0, inf}, {0, 1}, 0, false},
        {{0, 1}, {0, -inf}, 5, false},    {{0, 1}, {0, 2}, NAN, false},    {{0, 1}, {0, 2}, inf, true},
        {{0, 1e-310}, {0, 2e-310}, 0, true}, {{0, -1e-310}, {0, 1e-310}, 0, false},
    };
    for (const row& c : rows) {
        EXPECT_EQ(hull_of(c.a, c.b).steps_on(c.kd), c.steps_on) << c.a.k << " " << c.b.k << " kd=" << c.kd;
        // A hull that steps on is one on which the plain scan steps on.
        if (c.steps_on) {
            double v = c.a.k - c.kd, w = c.b.k - c.kd;
            EXPECT_TRUE(v != 0 && w != 0 && !(w * v < 0)) << c.kd;
        }
    }
    // Blocks: the first step from n on that is not sure to step on.
    step_blocks blocks;
    for (int p = 0; p < 37; ++p) blocks.append(p == 21 ? step_hull{-inf, inf} : step_hull{1, 2});
    EXPECT_EQ(blocks.reach(0, 100, 0), 21u);
    EXPECT_EQ(blocks.reach(21, 100, 0), 21u);
    EXPECT_EQ(blocks.reach(22, 100, 0), 37u);
    EXPECT_EQ(blocks.reach(3, 17, 0), 17u);
    EXPECT_EQ(blocks.reach(0, 100, 1.5), 0u);
}

TEST(Skip, FuzzAgainstThePlainScan) {
    // Refusals, values that are not numbers, infinities, exact zeros, tiny
    // values, jumps, steps that stop moving and loop tests beyond the lattice.
    rng g{20240611};
    fuzz_counts counts;
    for (int c = 0; c < 300; ++c) {
        fuzz_case<true>(g, counts);
        fuzz_case<false>(g, counts);
        if (HasFailure()) break;
    }
    EXPECT_EQ(counts.scans, 600 * 30);
    // The skip did jump: far fewer values asked than the plain scans' calls.
    EXPECT_LT(counts.lookups, counts.calls * 3 / 4);
}
