// How a branch's scans evaluate the residual: through the cache and the
// skip (the programs' way), or by calling the residual function at every
// step of every scan, as the algorithm reads (the benchmark's yardstick).
#pragma once
#include <cstdint>

#include "cache.h"
#include "scan.h"
#include "skip.h"

namespace msw::detail {

// A branch scanned through its cache, with the skip and the memo.
template <bool down, class Residual>
struct cached_branch {
    residual_cache<Residual> cache;
    branch_scanner<down, residual_cache<Residual>> scans;

    cached_branch(Residual r, double start, double step, scan_memo& memo)
        : cache(r, start, step, down), scans(cache, memo) {}

    void start_pass(kd_range r, double E, loop_test go_on, bool remember) { scans.start_pass(r, E, go_on, remember); }
    template <class Refused>
    scan_end scan(int64_t i, double kd, double start, double dO_def, Refused&& refused) {
        return scans.scan(i, kd, start, dO_def, refused);
    }
};

// A branch whose every scan calls the residual function itself.
template <bool down, class Residual>
struct literal_branch {
    Residual r;
    double E = 0;
    loop_test go_on{loop_test::above, 0};

    literal_branch(Residual r_, double, double, scan_memo&) : r(r_) {}

    void start_pass(kd_range, double E_, loop_test go_on_, bool) { E = E_, go_on = go_on_; }
    template <class Refused>
    scan_end scan(int64_t, double kd, double start, double dO_def, Refused&& refused) {
        auto R = [&](double o) {
            residual_at a{0, 0};
            a.z = r.literal(kd, o, &a.v);
            return a;
        };
        return point_scan<down>(R, start, dO_def, E, go_on, refused);
    }
};

struct cached_evaluation {
    static constexpr bool remembers = true;
    template <bool down, class Residual>
    cached_branch<down, Residual> branch(Residual r, double start, double step, scan_memo& memo) const {
        return {r, start, step, memo};
    }
};

struct literal_evaluation {
    static constexpr bool remembers = false;
    template <bool down, class Residual>
    literal_branch<down, Residual> branch(Residual r, double start, double step, scan_memo& memo) const {
        return {r, start, step, memo};
    }
};

// The programs' own evaluation (the benchmarks' literal programs use
// literal_evaluation, from msw_testing).
using program_evaluation = cached_evaluation;

}  // namespace msw::detail
