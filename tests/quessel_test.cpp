// Numerics of the second surface-wave solver: its phase term and tracer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "differential.h"
#include "surface_traced.h"
#include "surface.h"

using namespace msw::quessel;
using msw::surface::omax;

TEST(QuesselResidual, PhaseTermAgainstTheComplexArtanh) {
    // Where |z| < 1 and z2 < 0 both solvers agree; below h + 1/2 that is quessel's own branch.
    expect_damped_residuals(DispRe, DispIm, [](double h) { return std::sqrt(h * h + h); }, [](double h) { return h + 0.5; });
}

// With no damping the phase term must add nothing to the imaginary part, so it is compared with
// -kd exactly, without a tolerance.
TEST(QuesselResidual, LosslessImaginaryPartIsMinusKd) {
    for (double o : {0.6, 0.7})
        for (double kd : {1.0, 2.5}) {
            double v;
            ASSERT_EQ(DispIm(kd, o, 0.25, 0, pi / 6, &v), 0);
            EXPECT_EQ(v, -kd);
        }
    // The 7 is a marker: a refused call returns 1 and must not write its result. Here o² = 1.5,
    // which for h = 1 at 45 degrees is h² + h·cos²p.
    double v = 7;
    EXPECT_EQ(DispRe(1, std::sqrt(1.5), 1, 0, pi * 45 / 180, &v), 1);
    EXPECT_EQ(DispIm(1, std::sqrt(1.5), 1, 0, pi * 45 / 180, &v), 1);
    EXPECT_EQ(v, 7);
}

TEST(QuesselTracer, LosslessDamonEshbachAtZeroDegrees) {
    // The band for h = 0.25: its lower limit is √(h² + h) = √(0.0625 + 0.25) = √0.3125, its top h
    // + 1/2 = 0.75.
    expect_lossless_branch(-1, std::sqrt(0.3125), 0.75);
}

TEST(QuesselTracer, BothBranchesFollowTheDampedRelation) {
    for (double a : {0.001, 0.01, 0.05}) expect_damped_relation(a, std::sqrt(0.3125), edge(0.25, 0));
}

TEST(QuesselTracer, WorkedValues) {
    // h = 0.25, a = 0.001: kd = 0.27 at W ≈ 0.645613 and kd = 1.08 at W ≈ 0.73054.
    params p;
    p.N = 2, p.alpha = 0.001, p.KDmin = 0.27, p.KDmax = 0.28;
    traced t(p);
    // Row 0 is the point at KDmin, so KDmax only closes the two-point grid and its value is not
    // checked.
    EXPECT_NEAR(t.w_re[0], 0.645613, 1e-6);
    p.KDmin = 1.08, p.KDmax = 1.09;
    traced u(p);
    EXPECT_NEAR(u.w_re[0], 0.73054, 1e-5);
}

TEST(QuesselTracer, LosslessAtAnAngle) {
    // h = 4/7 at 30 degrees: W(0.1) = 0.961792, W(1) = 1.006081, W(3) = 1.010350.
    const double ref[][2] = {{0.1, 0.961792}, {1, 1.006081}, {3, 1.010350}};
    for (const auto& r : ref) {
        params p;
        // The damping is 1e-9 rather than 0, and the lossless references must still be met within
        // 2e-6.
        p.N = 2, p.alpha = 1e-9, p.Oh = 4.0 / 7, p.phi = 30, p.KDmin = r[0], p.KDmax = r[0] + 1;
        traced t(p);
        EXPECT_NEAR(t.w_re[0], r[1], 2e-6) << r[0];
    }
}

TEST(QuesselTracer, EmptyBandPastTheCriticalAngle) {
    params p;
    // cos²(70°) ≈ 0.117 lies below h/(h + 1) = 0.2 for h = 0.25, so no frequency band is left to
    // scan.
    p.N = 5, p.alpha = 0.1, p.phi = 70;
    traced t(p);
    EXPECT_EQ(t.status, 2);
    EXPECT_EQ(t.questions, "");
    for (int64_t i = 0; i < p.N; ++i)
        EXPECT_TRUE(t.kd_re[i] == 0 && t.w_re[i] == 0 && t.kd_im[i] == 0 && t.w_im[i] == 0);
}

TEST(QuesselTracer, CachedRunsAgreeWithLiteralOnesToTheBit) {
    const surface_case rows[] = {
        {300, 0.01, 0.25, 0, 0, 3},  {300, 0, 0.25, 0, 0, 3},    {200, 0.05, 4.0 / 7, 30, 0.1, 2},
        {2, 0.01, 0.25, 0, 0.3, 1},  {20, 0.1, 0.25, 64, 0, 3},  {20, 0, 0, 60, 0, 3},
        {40, 0.01, 2000, 20, 0, 3},  {40, 0, 0.25, 20, 0, 3},    {30, 0.01, 0.5, 0, 0, 3},
        {30, 0.01, 1e7, 0, 0, 3},    {30, NAN, 0.25, 0, 0, 3},   {30, 0.3, 0, 45, 0, 3},
    };
    for (const surface_case& c : rows) {
        // Both runs take the same parameters and differ only in the evaluation, so the literal run
        // is the reference for the cached one. The rows include a NaN damping, no field, very
        // large fields and an angle of 64 degrees, just past the critical one for h = 0.25.
        traced cached(to_params(c)), literal(to_params(c), evaluation::literal);
        expect_same_tables(cached, literal, describe(c));
    }
}

TEST(QuesselTracer, CacheEvaluatesEachFrequencyAboutOnce) {
    expect_each_pair_evaluated_about_once_damped_and_not();
}
