// The lattice of coarse frequencies of a branch, and what decides a coarse
// step between two of its neighbouring points for every kd at once.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scan.h"

namespace msw::detail {

// Every scan of a branch starts at the same edge with the same coarse step,
// so until it first refines it meets the same frequencies: each the one
// before moved by the step, with the scan's own expression (start − k·step
// differs from it at nearly every point). The lattice ends with the last
// frequency that a step still moves, where a scan ends too, or at capacity.
template <bool down>
std::vector<double> coarse_frequencies(double start, double step, size_t capacity) {
    std::vector<double> L;
    L.reserve(capacity);
    for (double o = start; L.size() < capacity;) {
        L.push_back(o);
        double next = scan_step<down>(o, step);
        if (next == o) break;
        o = next;
    }
    return L;
}

// A residual value known at a lattice point: z as the residual returned it,
// k the kd-independent value (the residual is k − kd).
struct lattice_value {
    int z;
    double k;
};

// A coarse step from one lattice point to the next steps on, for every kd
// strictly outside [lo, hi]: both residuals are then non-zero and of one
// sign. Two accepted finite values give their range. Two values that are not
// a number give residuals that are neither zero nor of opposite signs for any
// kd: the empty hull [inf, -inf]. A refusal, an infinity or a lone value that
// is not a number leave the step to the scan: the full hull [-inf, inf].
struct step_hull {
    double lo, hi;
    bool steps_on(double kd) const { return kd < lo || kd > hi; }
};

inline step_hull hull_of(lattice_value a, lattice_value b) {
    const double inf = INFINITY;
    if (a.z != 0 || b.z != 0) return {-inf, inf};
    if (std::isnan(a.k) && std::isnan(b.k)) return {inf, -inf};
    if (!std::isfinite(a.k) || !std::isfinite(b.k)) return {-inf, inf};
    return a.k < b.k ? step_hull{a.k, b.k} : step_hull{b.k, a.k};
}

inline step_hull merge(step_hull a, step_hull b) {
    return {a.lo < b.lo ? a.lo : b.lo, a.hi > b.hi ? a.hi : b.hi};
}

// The hulls of the first steps of a lattice, appended as both ends of each
// become known, in aligned blocks of 1, 2, 4, ... steps: the first step from
// a point on that a scan must take itself is found with O(log) tests.
class step_blocks {
public:
    // Room for the hulls of a lattice of that many steps, taken before a run.
    void reserve(size_t steps) {
        for (size_t l = 0; (size_t(1) << l) <= steps; ++l) levels_.emplace_back().reserve(steps >> l);
    }

    size_t size() const { return levels_.empty() ? 0 : levels_[0].size(); }

    void append(step_hull h) {
        if (levels_.empty()) levels_.emplace_back();
        levels_[0].push_back(h);
        size_t steps = levels_[0].size();
        for (size_t l = 1; steps % (size_t(1) << l) == 0; ++l) {
            if (levels_.size() == l) levels_.emplace_back();
            const std::vector<step_hull>& below = levels_[l - 1];
            levels_[l].push_back(merge(below[below.size() - 2], below.back()));
        }
    }

    // The furthest lattice point, at most limit (and at most size()), that a
    // scan at point n reaches for kd by steps that all step on.
    size_t reach(size_t n, size_t limit, double kd) const {
        if (limit > size()) limit = size();
        const int top = (int)levels_.size() - 1;
        while (n < limit) {
            // The largest aligned block that starts at n; once one has
            // failed, only its sub-blocks are tried, so levels only fall.
            int l = n == 0 ? top : __builtin_ctzll(n);
            if (l > top) l = top;
            while (l >= 0 && !(n + (size_t(1) << l) <= limit && levels_[l][n >> l].steps_on(kd))) --l;
            if (l < 0) break;
            n += size_t(1) << l;
        }
        return n;
    }

private:
    std::vector<std::vector<step_hull>> levels_;  // level l: hulls of steps [i·2^l, (i + 1)·2^l)
};

}  // namespace msw::detail
