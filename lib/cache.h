// Every residual is a function of the trial frequency alone, less the grid's
// kd: its kd-independent value is computed once per distinct frequency.
//
// The coarse frequencies of a branch (its start edge moved by the coarse step
// again and again) are the same for every grid point and both passes; they
// are kept in a lattice (lattice.h), where a scan's frequency is looked for
// at the point the scan's cursor stands at, as the skip (skip.h) sets it,
// and at the two before it. Refined frequencies are shared by neighbouring
// grid points whose roots fall into the same coarse step, and a scan asks
// again for the frequency it has just evaluated; these go into a small
// direct-mapped table. Residual = value − kd, the same final subtraction as
// the residual functions, so results agree to the bit.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "constants.h"
#include "lattice.h"
#include "scan.h"

namespace msw::detail {

// Residual: int value(double o, double* k) gives its kd-independent value and
// returns 0 when it stored one, non-zero on a refusal. A Residual that has
// lookup() is told of every value asked (the counting wrapper's tally).
template <class Residual>
class residual_cache {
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

public:
    static constexpr size_t coarse_steps = 1100;  // the band's cells and the few a scan takes beyond them

    // Where the scans of a branch stand: the coarse frequency expected next,
    // and a copy of the last entry asked for. The branch's scanner owns it.
    struct cursor {
        size_t next = 0;
        entry last;
    };

    residual_cache(Residual r, double start, double step, bool down, size_t capacity = coarse_steps)
        : r_(r), start_(start), step_(step), down_(down),
          coarse_(down ? coarse_frequencies<true>(start, step, capacity)
                       : coarse_frequencies<false>(start, step, capacity)),
          lattice_(coarse_.size() + 1), table_(size_t(1) << table_bits) {}

    residual_cache(const residual_cache&) = delete;
    residual_cache& operator=(const residual_cache&) = delete;

    // A point scan asks again for the lower end of its last step, or moves on
    // to the next coarse frequency: both are answered without a search.
    residual_at operator()(cursor& c, double kd, double o) {
        if constexpr (requires { r_.lookup(); }) r_.lookup();
        uint64_t b = bits(o);
        if (c.last.o != b) {
            const entry& next = lattice_[c.next];
            if (next.o != b) return search(c, kd, o, b);
            ++c.next;
            c.last = next;
        }
        return {c.last.z, c.last.k - kd};
    }

    // Whether the lattice of coarse frequencies was made for scans from
    // start by step in this direction.
    bool has_lattice(double start, double step, bool down) const {
        return bits(start) == bits(start_) && bits(step) == bits(step_) && down == down_;
    }
    const std::vector<double>& lattice() const { return coarse_; }
    bool known(size_t n) const { return lattice_[n].z != unknown; }
    lattice_value value(size_t n) const { return {lattice_[n].z, lattice_[n].k}; }
    // A scan stands at lattice point n: it asks for that point, unless it
    // has just asked for it, and then for the one after it.
    void expect(cursor& c, size_t n) const {
        if (n >= coarse_.size()) n = coarse_.size();
        c.next = known(n) && lattice_[n].o == c.last.o ? n + 1 : n;
    }

private:
    static constexpr int table_bits = 10;

    [[gnu::noinline, gnu::cold]] residual_at search(cursor& c, double kd, double o, uint64_t b) {
        entry* e = slot(c, b);
        if (e->z == unknown) {
            // Filled from registers: a copy read back over the value just
            // stored through a pointer would wait for the store.
            double k = 0;
            int z = r_.value(o, &k);
            *e = c.last = entry{b, z, k};
            return {z, k - kd};
        }
        c.last = *e;
        return {e->z, e->k - kd};
    }

    // The entry for o: the lattice point the scan is expected at, or one of
    // the two before it, which a refinement meets again; else its slot in the
    // table (taken over from whatever frequency held it before).
    entry* slot(cursor& c, uint64_t b) {
        if (c.next < coarse_.size() && bits(coarse_[c.next]) == b) return &lattice_[c.next++];
        for (size_t back = 1; back <= 2 && back <= c.next; ++back)
            if (bits(coarse_[c.next - back]) == b) return &lattice_[c.next - back];
        entry* e = &table_[(b * 0x9E3779B97F4A7C15u) >> (64 - table_bits)];
        if (e->o != b) e->z = unknown;
        return e;
    }

    Residual r_;
    double start_, step_;
    bool down_;
    std::vector<double> coarse_;  // the coarse frequencies of the branch
    std::vector<entry> lattice_;  // their values, and one past them that matches none
    std::vector<entry> table_;
};

}  // namespace msw::detail
