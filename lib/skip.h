// A layer beside the point scan: it moves a scan over the coarse steps whose
// outcome is already known, and remembers whole scans by their kd.
//
// A residual is its kd-independent value less kd, so the values at two
// neighbouring lattice points decide a coarse step for every kd at once
// (lattice.h). Before its first refinement a scan may jump to the first step
// that it must take itself; every refused call, every sign change and every
// "?" line still comes from the scan's own code, in the same order.
#pragma once
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "cache.h"
#include "lattice.h"
#include "tracer.h"

namespace msw::detail {

// The loop test of a pass: go on while the frequency is above the edge, at
// or above it, or at or below it. Two passes whose tests compare equal
// scan alike.
struct loop_test {
    enum kind_t { above, at_or_above, at_or_below } kind;
    double edge;
    bool operator()(double o) const {
        switch (kind) {
            case above: return o > edge;
            case at_or_above: return o >= edge;
            default: return o <= edge;
        }
    }
};
inline loop_test while_above(double edge) { return {loop_test::above, edge}; }
inline loop_test while_at_or_above(double edge) { return {loop_test::at_or_above, edge}; }
inline loop_test while_at_or_below(double edge) { return {loop_test::at_or_below, edge}; }

// The point scans of one branch on its residual cache, scanning downward
// when down is true. In a literal run each scan is the plain point scan.
// room bounds the scans remembered: as many as a pass has points, which
// are those a later pass may repeat.
template <bool down, class Cache>
class branch_scanner {
public:
    branch_scanner(Cache& cache, size_t room) : cache_(cache), room_(room) {}

    branch_scanner(const branch_scanner&) = delete;
    branch_scanner& operator=(const branch_scanner&) = delete;

    // The point scan of kd, as point_scan<down> with the residual of the
    // cache at kd; refused() is called for each refused call that moved the
    // frequency, also when the scan is one remembered from an earlier pass.
    template <class Refused>
    scan_end scan(double kd, double start, double dO_def, double E, loop_test go_on, Refused&& refused) {
        auto R = [&](double o) { return cache_(kd, o); };
        if (!cache_.has_lattice(start, dO_def, down)) return point_scan<down>(R, start, dO_def, E, go_on, refused);
        memo& m = memo_for(E, go_on);
        auto seen = m.scans.find(bits(kd));
        if (seen != m.scans.end()) {
            for (int64_t k = 0; k < seen->second.refused; ++k) refused();
            return seen->second.end;
        }
        int64_t count = 0;
        auto counted = [&] {
            ++count;
            refused();
        };
        auto skip = [&](lattice_point p) {
            catch_up();
            size_t n = steps_.reach(size_t(p.n), m.last, kd);
            cache_.expect(n);
            return n == size_t(p.n) ? p : lattice_point{int64_t(n), cache_.lattice()[n]};
        };
        scan_end end = point_scan<down>(R, start, dO_def, E, go_on, counted, skip);
        if (m.scans.size() < room_) m.scans.emplace(bits(kd), remembered{end, count});
        return end;
    }

    // For the tests: the furthest lattice point that a jump from point n may
    // reach for kd under the loop test.
    size_t reach(size_t n, double E, loop_test go_on, double kd) {
        catch_up();
        return steps_.reach(n, memo_for(E, go_on).last, kd);
    }

private:
    // A scan depends on kd alone once the residual, start, step, tolerance
    // and loop test are fixed; the first three are the cache's.
    struct remembered {
        scan_end end;
        int64_t refused;
    };
    struct memo {
        uint64_t E, edge;
        loop_test::kind_t kind;
        size_t last;  // the last lattice point up to which every point passes the loop test
        std::unordered_map<uint64_t, remembered> scans;
    };

    memo& memo_for(double E, loop_test go_on) {
        for (memo& m : memos_)
            if (m.E == bits(E) && m.kind == go_on.kind && m.edge == bits(go_on.edge)) return m;
        // A jump may not pass a point where the scan's loop test would stop it.
        const std::vector<double>& L = cache_.lattice();
        size_t last = 0;
        while (last + 1 < L.size() && go_on(L[last + 1])) ++last;
        memos_.push_back({bits(E), bits(go_on.edge), go_on.kind, last, {}});
        return memos_.back();
    }

    // Steps whose two ends the scans have evaluated join the blocks.
    void catch_up() {
        size_t n = steps_.size();
        while (n + 1 < cache_.lattice().size() && cache_.known(n) && cache_.known(n + 1)) {
            steps_.append(hull_of(cache_.value(n), cache_.value(n + 1)));
            ++n;
        }
    }

    Cache& cache_;
    size_t room_;
    step_blocks steps_;
    std::vector<memo> memos_;  // one per loop test and tolerance, rarely more than one
};

}  // namespace msw::detail
