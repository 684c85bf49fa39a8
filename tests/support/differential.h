// Compares a tracer's cached run with a literal one, bit for bit.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "traced.h"

inline bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

inline void expect_same_tables(const traced& cached, const traced& literal, const std::string& what) {
    EXPECT_EQ(cached.status, literal.status) << what;
    EXPECT_TRUE(same_bits(cached.kd_re, literal.kd_re)) << what;
    EXPECT_TRUE(same_bits(cached.w_re, literal.w_re)) << what;
    EXPECT_TRUE(same_bits(cached.kd_im, literal.kd_im)) << what;
    EXPECT_TRUE(same_bits(cached.w_im, literal.w_im)) << what;
    EXPECT_EQ(cached.questions, literal.questions) << what;
}

// Every distinct (residual, frequency) pair that the literal run of p asks
// for is evaluated about once by the cached run, and the scans ask the cache
// for far fewer values than the literal run calls the residuals.
inline void expect_each_pair_evaluated_about_once(const msw::run_params& p, const std::string& what) {
    std::unordered_map<const void*, std::unordered_set<uint64_t>> seen;
    eval_stats cs, ls;
    ls.distinct = &seen;
    traced cached(p, evaluation::cached, &cs), literal(p, evaluation::literal, &ls);
    expect_same_tables(cached, literal, what);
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
