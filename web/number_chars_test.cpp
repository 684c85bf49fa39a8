// The web build's numbers as text, compiled for the host: each function
// against the host's C library and std::from_chars/to_chars, which define it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "number_chars.h"

namespace {

using msw::detail::read_double, msw::detail::write_general, msw::detail::write_shortest;

std::string general(double v, int precision) {
    char buf[64];
    const auto r = write_general(buf, buf + sizeof buf, v, precision);
    EXPECT_EQ(r.ec, std::errc{});
    return std::string(buf, r.ptr);
}

std::string printf_g(double v, int precision) {
    char buf[400];
    snprintf(buf, sizeof buf, "%.*g", precision, v);
    return buf;
}

// Where digits round, carry, change form or lose precision: halves of the
// tenth digit (exact in binary and not), ten-digit nines, the %e/%f border
// at 1e-4 and 1e10, the ends of the normal range, subnormals, zeros of both
// signs, infinities and NaNs.
const double edges[] = {0.0, -0.0, 1.0, -1.0, 0.1, 1.0 / 3, 2.0 / 3, 12345678905.0, 12345678915.0, 1.00000000005,
                        9999999999.5, 9999999999.4, 99999999995.0, 0.99999999995, 1e-4, 9.9999999995e-5, 0.0001000000000,
                        1e10, 9999999999.0, 1e15, 1e16, 1e17, 1e22, 1e23, 123456.0, 5e-324, 1e-320, 2.2250738585072014e-308,
                        2.2250738585072009e-308, 1.7976931348623157e308, 4.9406564584124654e-324,
                        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
                        2.8, 3.6, 0.007, 437.5, 1750.0, 6.02214076e23, 1.602176634e-19};

// Random doubles: every bit pattern, values over sixty decades, and the
// short decimals a grid of frequencies or thicknesses gives.
std::vector<double> randoms(int count) {
    std::mt19937_64 rng(20270103);
    std::uniform_real_distribution<double> decade(-30, 30);
    std::vector<double> v;
    for (int i = 0; i < count; ++i) {
        double x = 0;
        if (i % 3 == 0) {
            const uint64_t bits = rng();
            std::memcpy(&x, &bits, sizeof x);
        } else if (i % 3 == 1) {
            x = std::pow(10.0, decade(rng)) * ((rng() & 1) ? 1 : -1);
        } else {
            x = std::round(std::pow(10.0, decade(rng) / 3) * 1e6) / 1e6;
        }
        v.push_back(x);
    }
    return v;
}

TEST(WebNumberText, GeneralFormIsPrintfsAtEveryPrecision) {
    for (double v : edges)
        for (int p = 1; p <= 17; ++p) EXPECT_EQ(general(v, p), printf_g(v, p)) << "%." << p << "g of " << printf_g(v, 17);
    for (double v : randoms(300000)) {
        ASSERT_EQ(general(v, 10), printf_g(v, 10)) << "%.10g of " << printf_g(v, 17);
        ASSERT_EQ(general(v, 6), printf_g(v, 6)) << "%.6g of " << printf_g(v, 17);
    }
}

TEST(WebNumberText, ShortestIsToCharsOwn) {
    std::vector<double> values(std::begin(edges), std::end(edges));
    for (double v : randoms(30000)) values.push_back(v);
    for (double v : values) {
        char a[400], b[400];
        const auto ra = write_shortest(a, a + sizeof a, v);
        const auto rb = std::to_chars(b, b + sizeof b, v);
        ASSERT_EQ(std::string(a, ra.ptr), std::string(b, rb.ptr));
    }
}

TEST(WebNumberText, ReadingIsFromCharsOwn) {
    const char* texts[] = {"0",     "-0",         "1.5",      "1e5",    "1e",      "1e+",      "2.5E-3", ".5",
                           "5.",    ".",          "-",        "+1",     " 1",      "inf",      "-INF",   "infinity",
                           "nan",   "NaN",        "1e400",    "-1e400", "1e-400",  "0e-400",   "4.9e-324", "2e-324",
                           "1x",    "12.5um",     "0x10",     "1e-320", "00012",   "1.7976931348623158e308"};
    for (const char* t : texts) {
        double a = -7, b = -7;
        const auto ra = read_double(t, t + std::strlen(t), a);
        const auto rb = std::from_chars(t, t + std::strlen(t), b);
        EXPECT_EQ(ra.ec, rb.ec) << t;
        EXPECT_EQ(ra.ptr - t, rb.ptr - t) << t;
        EXPECT_TRUE(std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b))) << t;
    }
}

}  // namespace
