// Every residual is a function of the trial frequency alone, less the grid's
// kd: its kd-independent value is computed once per distinct frequency.
//
// The coarse frequencies of a branch (its start edge moved by the coarse step
// again and again) are the same for every grid point and both passes; they
// are kept in a lattice (lattice.h), where a scan's frequency is looked for
// at the point the scan stands at, as the skip (skip.h) tells it, and at the
// two before it. Refined frequencies are shared by neighbouring grid
// points whose roots fall into the same coarse step, and a scan asks again for
// the frequency it has just evaluated; these go into a small direct-mapped
// table. Residual = value − kd, the same final subtraction as the residual
// functions, so results agree to the bit.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lattice.h"
#include "tracer.h"

namespace msw::detail {

enum class evaluation { cached, literal };

// The programs' own evaluation; a build with MSW_LITERAL_EVALUATION reads the
// algorithm literally, as the benchmark's yardstick.
#if MSW_LITERAL_EVALUATION
inline constexpr evaluation program_evaluation = evaluation::literal;
#else
inline constexpr evaluation program_evaluation = evaluation::cached;
#endif

// Counters for the benchmark and the differential test.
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

// Residual: int literal(double kd, double o, double* ans) calls the residual
// function itself; int value(double o, double* k) gives its kd-independent
// value. Both return 0 when they stored a value and non-zero on a refusal.
template <class Residual>
class residual_cache {
public:
    static constexpr size_t coarse_steps = 1100;  // the band's 1000 and the few a scan takes beyond it

    residual_cache(Residual r, double start, double step, bool down, evaluation mode, eval_stats* stats,
                   size_t capacity = coarse_steps)
        : r_(r), start_(start), step_(step), down_(down), literal_(mode == evaluation::literal), stats_(stats),
          table_(size_t(1) << table_bits) {
        // A literal run keeps no frequency, so that every call goes to the residual.
        if (!literal_)
            coarse_ = down ? coarse_frequencies<true>(start, step, capacity)
                           : coarse_frequencies<false>(start, step, capacity);
        lattice_.resize(coarse_.size() + 1);
    }

    residual_cache(const residual_cache&) = delete;
    residual_cache& operator=(const residual_cache&) = delete;

    // A point scan asks again for the lower end of its last step, or moves on
    // to the next coarse frequency: both are answered without a search.
    residual_at operator()(double kd, double o) {
        if (stats_) ++stats_->lookups;
        uint64_t b = bits(o);
        if (last_.o != b) {
            const entry& next = lattice_[next_];
            if (next.o != b) return search(kd, o, b);
            ++next_;
            last_ = next;
        }
        return {last_.z, last_.k - kd};
    }

    // The lattice of coarse frequencies, when it was made for scans from
    // start by step in this direction; a literal cache has none.
    bool has_lattice(double start, double step, bool down) const {
        return !literal_ && bits(start) == bits(start_) && bits(step) == bits(step_) && down == down_;
    }
    const std::vector<double>& lattice() const { return coarse_; }
    bool known(size_t n) const { return lattice_[n].z != unknown; }
    lattice_value value(size_t n) const { return {lattice_[n].z, lattice_[n].k}; }
    // A scan stands at lattice point n: it asks for that point, unless it
    // has just asked for it, and then for the one after it.
    void expect(size_t n) {
        if (n >= coarse_.size()) n = coarse_.size();
        next_ = known(n) && lattice_[n].o == last_.o ? n + 1 : n;
    }

private:
    static constexpr int table_bits = 10;
    static constexpr int unknown = -1;

    // The bits of a signalling NaN. Every trial frequency is the result of an
    // arithmetic operation, and operations deliver only quiet NaNs, so no
    // scan asks for this one: it marks an entry that holds no frequency.
    static constexpr uint64_t none = 0x7FF0000000000001u;

    // A lattice entry takes its frequency once its value is known; a table
    // entry whose value is unknown has just been taken over.
    struct entry {
        uint64_t o = none;  // frequency bits
        int z = unknown;    // the residual's return value
        double k = 0;
    };

    [[gnu::noinline, gnu::cold]] residual_at search(double kd, double o, uint64_t b) {
        if (literal_) {
            if (stats_) {
                ++stats_->calls, ++stats_->evaluations;
                if (stats_->distinct) (*stats_->distinct)[this].insert(b);
            }
            residual_at r{0, 0};
            r.z = r_.literal(kd, o, &r.v);
            return r;
        }
        entry* e = slot(b);
        if (e->z == unknown) {
            // Filled from registers: a copy read back over the value just
            // stored through a pointer would wait for the store.
            double k = 0;
            int z = r_.value(o, &k);
            if (stats_) {
                ++stats_->evaluations;
                if (stats_->evaluate_twice) z = r_.value(o, &k);
            }
            *e = last_ = entry{b, z, k};
            return {z, k - kd};
        }
        last_ = *e;
        return {e->z, e->k - kd};
    }

    // The entry for o: the lattice point the scan is expected at, or one of
    // the two before it, which a refinement meets again; else its slot in the
    // table (taken over from whatever frequency held it before).
    entry* slot(uint64_t b) {
        if (next_ < coarse_.size() && bits(coarse_[next_]) == b) return &lattice_[next_++];
        for (size_t back = 1; back <= 2 && back <= next_; ++back)
            if (bits(coarse_[next_ - back]) == b) return &lattice_[next_ - back];
        entry* e = &table_[(b * 0x9E3779B97F4A7C15u) >> (64 - table_bits)];
        if (e->o != b) e->z = unknown;
        return e;
    }

    Residual r_;
    double start_, step_;
    bool down_, literal_;
    eval_stats* stats_;
    std::vector<double> coarse_;  // the coarse frequencies of the branch
    std::vector<entry> lattice_;  // their values, and one past them that matches none
    size_t next_ = 0;             // the coarse frequency expected next
    std::vector<entry> table_;
    entry last_;  // a copy of the last entry asked for
};

}  // namespace msw::detail
