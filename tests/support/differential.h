// Compares a tracer's cached run with a literal one, bit for bit.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "cache.h"
#include "types.h"

using namespace msw::detail;

inline bool same_bits(const double* a, const double* b, int64_t N) {
    return std::memcmp(a, b, N * sizeof(double)) == 0;
}

inline void expect_same_tables(const data_struct& cached, const data_struct& literal, const std::string& what) {
    EXPECT_EQ(cached.status, literal.status) << what;
    EXPECT_TRUE(same_bits(cached.x1, literal.x1, cached.N)) << what;
    EXPECT_TRUE(same_bits(cached.y1, literal.y1, cached.N)) << what;
    EXPECT_TRUE(same_bits(cached.x2, literal.x2, cached.N)) << what;
    EXPECT_TRUE(same_bits(cached.y2, literal.y2, cached.N)) << what;
}

// trace(how, stats) runs the tracer on one record. Every distinct (residual,
// frequency) pair that the literal run asks for is evaluated about once by
// the cached run, and the scans ask the cache for far fewer values than the
// literal run calls the residuals.
template <class Trace>
void expect_each_pair_evaluated_about_once(Trace&& trace, const std::string& what) {
    std::unordered_map<const void*, std::unordered_set<uint64_t>> seen;
    eval_stats cs, ls;
    ls.distinct = &seen;
    trace(evaluation::cached, &cs);
    trace(evaluation::literal, &ls);
    size_t distinct = 0;
    for (const auto& [cache, frequencies] : seen) distinct += frequencies.size();
    EXPECT_EQ(ls.evaluations, ls.calls) << what;
    EXPECT_GE(cs.evaluations, (int64_t)distinct) << what;
    EXPECT_LE(cs.evaluations, (int64_t)(1.05 * distinct)) << what;
    // A refined frequency is asked for twice, as the lower end of one step
    // and the upper end of the next; coarse steps are jumped over.
    EXPECT_LE(cs.lookups, 3 * cs.evaluations) << what;
    EXPECT_LT(cs.lookups, ls.calls / 5) << what;
}
