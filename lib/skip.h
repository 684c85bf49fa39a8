// A layer beside the point scan: it moves a scan over the coarse steps whose
// outcome is already known, and replays the scans of one pass in the pass
// after it.
//
// A residual is its kd-independent value less kd, so the values at two
// neighbouring lattice points decide a coarse step for every kd at once
// (lattice.h). Before its first refinement a scan may jump to the first step
// that it must take itself; every refused call, every sign change and every
// "?" line still comes from the scan's own code, in the same order.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "cache.h"
#include "lattice.h"
#include "scan.h"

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
    bool operator==(const loop_test& t) const { return kind == t.kind && bits(edge) == bits(t.edge); }
};
inline loop_test while_above(double edge) { return {loop_test::above, edge}; }
inline loop_test while_at_or_above(double edge) { return {loop_test::at_or_above, edge}; }
inline loop_test while_at_or_below(double edge) { return {loop_test::at_or_below, edge}; }

// The grid of a pass: x[i] = i·dK + KDmin.
struct kd_range {
    double KDmin, KDmax, dK;
    double kd(int64_t i) const { return (double)i * dK + KDmin; }
};

inline kd_range make_range(double KDmin, double KDmax, int64_t N) {
    return {KDmin, KDmax, (KDmax - KDmin) / (double)(N - 1)};
}

// The scans of one pass by grid index, for the next pass of the same branch:
// a point whose kd is the same there ends as it ended here. A scan depends on
// kd alone once the residual, start, step, tolerance and loop test are fixed.
// Its end is kept as the frequency and the number of refinements (the step
// is the first one divided that often by 10), with its count of refused
// calls: 11 bytes a point, taken once for the whole run and shared by both
// branches in turn.
class scan_memo {
public:
    explicit scan_memo(int64_t N) : y_(N), refinements_(N), refused_(N) {}

    // The memo now keeps the scans of a pass over r by `owner`.
    void reset(const void* owner, kd_range r, double E, loop_test go_on) {
        owner_ = owner, range_ = r, E_ = bits(E), go_on_ = go_on;
        std::fill(refinements_.begin(), refinements_.end(), forgotten);
    }

    // Keeps the scan of point i, when it was the scan of the grid's kd there.
    void keep(int64_t i, double kd, scan_end end, int64_t refused, double dO_def) {
        if (i >= (int64_t)y_.size() || bits(range_.kd(i)) != bits(kd)) return;
        unsigned k = 0;
        for (double dO = dO_def; bits(dO) != bits(end.dO); dO = dO / 10)
            if (++k == forgotten) return;
        if (refused > 0xFFFF) return;
        y_[i] = end.y, refinements_[i] = (uint8_t)k, refused_[i] = (uint16_t)refused;
    }

    // The end of the scan of point i at kd, when owner kept one under the
    // same tolerance and loop test on a grid where point i had this kd.
    bool recall(const void* owner, int64_t i, double kd, double E, loop_test go_on, double dO_def, scan_end& end,
                int64_t& refused) const {
        if (owner != owner_ || i >= (int64_t)y_.size() || refinements_[i] == forgotten || bits(E) != E_ ||
            !(go_on == go_on_) || bits(range_.kd(i)) != bits(kd))
            return false;
        double dO = dO_def;
        for (unsigned k = 0; k < refinements_[i]; ++k) dO = dO / 10;
        end = {y_[i], dO};
        refused = refused_[i];
        return true;
    }

private:
    static constexpr uint8_t forgotten = 0xFF;
    const void* owner_ = nullptr;
    kd_range range_{};
    uint64_t E_ = 0;
    loop_test go_on_{loop_test::above, 0};
    std::vector<double> y_;
    std::vector<uint8_t> refinements_;
    std::vector<uint16_t> refused_;
};

// The point scans of one branch on its residual cache, scanning downward
// when down is true.
template <bool down, class Cache>
class branch_scanner {
public:
    branch_scanner(Cache& cache, scan_memo& memo) : cache_(cache), memo_(memo) {
        steps_.reserve(cache.lattice().size());
    }

    branch_scanner(const branch_scanner&) = delete;
    branch_scanner& operator=(const branch_scanner&) = delete;

    // A pass over the grid r to the tolerance E under the loop test go_on
    // begins; remember: its scans are kept for the next pass.
    void start_pass(kd_range r, double E, loop_test go_on, bool remember) {
        E_ = E, go_on_ = go_on, remember_ = remember, repeat_ = false;
        last_ = last_passing(go_on);
        if (remember) memo_.reset(this, r, E, go_on);
    }

    // The point scan of grid point i at kd, as point_scan<down> with the
    // residual of the cache at kd; refused() is called for each refused call
    // that moved the frequency, also when the scan is one replayed.
    template <class Refused>
    scan_end scan(int64_t i, double kd, double start, double dO_def, Refused&& refused) {
        auto R = [&](double o) { return cache_(cursor_, kd, o); };
        if (!cache_.has_lattice(start, dO_def, down)) return point_scan<down>(R, start, dO_def, E_, go_on_, refused);
        scan_end end;
        int64_t count = 0;
        // Within a pass only a grid with a zero spacing repeats a kd.
        const bool again = repeat_ && bits(kd) == prev_kd_;
        if (again) {
            end = prev_, count = prev_refused_;
            if (remember_) memo_.keep(i, kd, end, count, dO_def);
        }
        if (again || memo_.recall(this, i, kd, E_, go_on_, dO_def, end, count)) {
            for (int64_t k = 0; k < count; ++k) refused();
            return end;
        }
        auto counted = [&] {
            ++count;
            refused();
        };
        auto skip = [&](lattice_point p) {
            catch_up();
            size_t n = steps_.reach(size_t(p.n), last_, kd);
            cache_.expect(cursor_, n);
            return n == size_t(p.n) ? p : lattice_point{int64_t(n), cache_.lattice()[n]};
        };
        end = point_scan<down>(R, start, dO_def, E_, go_on_, counted, skip);
        if (remember_) memo_.keep(i, kd, end, count, dO_def);
        repeat_ = true, prev_kd_ = bits(kd), prev_ = end, prev_refused_ = count;
        return end;
    }

    // For the tests: the furthest lattice point that a jump from point n may
    // reach for kd under the loop test.
    size_t reach(size_t n, loop_test go_on, double kd) {
        catch_up();
        return steps_.reach(n, last_passing(go_on), kd);
    }

private:
    // The last lattice point up to which every point passes the loop test:
    // a jump may not pass a point where the scan's loop test would stop it.
    size_t last_passing(loop_test go_on) const {
        const std::vector<double>& L = cache_.lattice();
        size_t last = 0;
        while (last + 1 < L.size() && go_on(L[last + 1])) ++last;
        return last;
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
    scan_memo& memo_;
    typename Cache::cursor cursor_;
    step_blocks steps_;
    double E_ = 0;
    loop_test go_on_{loop_test::above, 0};
    size_t last_ = 0;
    bool remember_ = false, repeat_ = false;
    uint64_t prev_kd_ = 0;
    scan_end prev_{};
    int64_t prev_refused_ = 0;
};

}  // namespace msw::detail
