// Compares a tracer's cached run with a literal one, bit for bit.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "types.h"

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
