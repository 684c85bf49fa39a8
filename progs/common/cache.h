// Every residual is a function of the trial frequency alone, less the grid's
// kd: its kd-independent value is computed once per distinct frequency.
//
// The coarse frequencies of a branch (its start edge moved by the coarse step
// again and again) are the same for every grid point and both passes; they
// are kept in a lattice. Refined frequencies are shared by neighbouring grid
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

#include "tracer.h"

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
    // When set: every frequency a literal run asks of each residual, by its bits.
    std::unordered_map<const void*, std::unordered_set<uint64_t>>* distinct = nullptr;
};

// Residual: int literal(double kd, double o, double* ans) calls the residual
// function itself; int value(double o, double* k) gives its kd-independent
// value. Both return 0 when they stored a value and non-zero on a refusal.
template <class Residual>
class residual_cache {
public:
    residual_cache(Residual r, double start, double step, bool down, evaluation mode, eval_stats* stats)
        : r_(r), start_(start), step_(step), down_(down), literal_(mode == evaluation::literal), stats_(stats),
          coarse_(coarse_steps), lattice_(coarse_steps + 1), table_(size_t(1) << table_bits) {
        // A literal run keeps no frequency, so that every call goes to the residual.
        if (literal_) return;
        double o = start;
        for (uint64_t& c : coarse_) {
            c = bits(o);
            o = down ? o - step : o + step;
        }
    }

    residual_cache(const residual_cache&) = delete;
    residual_cache& operator=(const residual_cache&) = delete;

    // A point scan asks again for the lower end of its last step, or moves on
    // to the next coarse frequency: both are answered without a search.
    residual_at operator()(double kd, double o) {
        uint64_t b = bits(o);
        if (last_.o != b) {
            const entry& next = lattice_[hint_ + 1];
            if (next.o != b) return search(kd, o, b);
            ++hint_;
            last_ = next;
        }
        return {last_.z, last_.k - kd};
    }

private:
    static constexpr size_t coarse_steps = 1100;  // the band's 1000 and the few a scan takes beyond it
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

    // Frequencies are told apart by their bits, so that -0 and +0 stay apart.
    static uint64_t bits(double o) {
        uint64_t b;
        __builtin_memcpy(&b, &o, sizeof b);
        return b;
    }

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
        entry* e = slot(o, b);
        if (e->z == unknown) {
            e->o = b;
            e->z = r_.value(o, &e->k);
            if (stats_) ++stats_->evaluations;
        }
        last_ = *e;
        return {e->z, e->k - kd};
    }

    // The entry for o: its coarse frequency when it is one, else its slot in
    // the table (taken over from whatever frequency held it before).
    entry* slot(double o, uint64_t b) {
        double k = (down_ ? start_ - o : o - start_) / step_;
        if (k > -1.5 && k < coarse_steps + 0.5) {
            long n = (long)(k + 0.5);  // the nearest index, or one off: both neighbours are tried
            for (long j = n - 1; j <= n + 1; ++j)
                if (j >= 0 && j < (long)coarse_steps && coarse_[j] == b) {
                    hint_ = j;
                    return &lattice_[j];
                }
        }
        entry* e = &table_[(b * 0x9E3779B97F4A7C15u) >> (64 - table_bits)];
        if (e->o != b) e->z = unknown;
        return e;
    }

    Residual r_;
    double start_, step_;
    bool down_, literal_;
    eval_stats* stats_;
    std::vector<uint64_t> coarse_;  // the coarse frequencies of the branch
    std::vector<entry> lattice_;    // their values, and one past them that matches none
    size_t hint_ = 0;             // the last coarse frequency asked for
    std::vector<entry> table_;
    entry last_;  // a copy of the last entry asked for
};
