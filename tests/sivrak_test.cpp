// Numerics of the first surface-wave solver: residuals, band edge and tracer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "differential.h"
#include "surface_traced.h"
#include "surface.h"

using namespace msw::sivrak;
using msw::surface::omax;

TEST(SurfaceEdge, FallsWithTheAngleUpToTheCriticalOne) {
    const double h = 0.25, lower = std::sqrt(h * h + h);
    // Starting from the top of the band, 0.75, makes the first angle obey the same strict fall as
    // the later ones. 63 degrees is still inside: cos² ≈ 0.206 against h/(h + 1) = 0.2, while 64
    // degrees gives 0.192.
    double last = 0.5 + h;
    for (double phi : {30.0, 45.0, 60.0, 63.0}) {
        double o = edge(h, phi);
        EXPECT_GT(o, lower) << phi;
        EXPECT_LT(o, last) << phi;
        last = o;
    }
    // Past the critical angle (cos²p <= h/(h + 1)) there is no zero: the lower limit exactly.
    EXPECT_EQ(edge(h, 64), lower);
    EXPECT_EQ(edge(h, 90), lower);
    // The boundary case itself: for h = 1 both cos²(45°) and h/(h + 1) are 1/2, and the result is
    // still the lower limit.
    EXPECT_EQ(edge(1, 45), std::sqrt(2.0));
    // Only cos²p matters.
    EXPECT_EQ(edge(h, -45), edge(h, 45));
    EXPECT_EQ(edge(h, 135), edge(h, 45));
}

TEST(SurfaceEdge, NoFieldGivesHalfTheCosine) {
    for (double phi : {0.0, 30.0, 60.0, 80.0})
        EXPECT_NEAR(edge(0, phi), std::fabs(std::cos(pi * phi / 180)) / 2, 2e-12) << phi;
    // The cosine of pi/2 in doubles is about 6e-17, not 0, yet the edge must be exactly 0, which
    // is also the lower limit √(h² + h) without a field.
    EXPECT_EQ(edge(0, 90), 0);
}

TEST(SurfaceEdge, AtZeroDegreesJustBelowTheTop) {
    // The edge must stay strictly below h + 1/2, but only by a sliver, so that nearly the whole
    // band is kept.
    EXPECT_LT(edge(0.25, 0), 0.75);
    EXPECT_GT(edge(0.25, 0), 0.75 - 2e-13);
    EXPECT_LT(edge(1, 0), 1.5);
    EXPECT_GT(edge(1, 0), 1.5 - 1e-12);
}

TEST(SurfaceEdge, AtZeroDegreesTheTopForEveryField) {
    // Regression: F rounds just below zero at the top for many fields, and the
    // band collapsed to its lower limit.
    for (double h : {1e-3, 0.01, 0.5, 0.57, 4.0 / 7, 0.6, 1.64, 1.97, 10.0, 1024.0, 2000.0}) {
        double o = edge(h, 0);
        EXPECT_LT(o, h + 0.5) << h;
        // The slack is 1e-12 plus a few roundings of the top itself. For h = 2000 the second part
        // is about 1.8e-12 and outweighs the first; for h = 1e-3 it hardly counts.
        EXPECT_GE(o, h + 0.5 - 1e-12 - 4 * (h + 0.5) * 2.2e-16) << h;
    }
}

TEST(SurfaceEdge, LargeFieldsFinish) {
    // At h = 1e9 neighbouring doubles lie about 1.2e-7 apart, far more than the band's width of
    // 1/(8h) ≈ 1.3e-10. Both limits may then round to one number, so the bounds below admit
    // equality, and a search that waits for a tiny absolute width could not end.
    for (double h : {2000.0, 5000.0, 1e6, 1e9}) {
        double o = edge(h, 20);
        EXPECT_GE(o, std::sqrt(h * h + h));
        EXPECT_LE(o, h + 0.5);
    }
}

TEST(SurfaceResidual, WorkedPointAndLinearity) {
    const double p = pi * 30 / 180;
    for (double o : {0.65, 0.7}) {
        double re1, im1, re2, im2;
        EXPECT_EQ(DispRe(1, o, 0.25, 0.01, p, &re1), 0);
        EXPECT_EQ(DispIm(1, o, 0.25, 0.01, p, &im1), 0);
        EXPECT_TRUE(std::isfinite(re1) && std::isfinite(im1));
        DispRe(2, o, 0.25, 0.01, p, &re2);
        DispIm(2, o, 0.25, 0.01, p, &im2);
        // kd enters both parts as a plain -kd, so going from 1 to 2 lowers each by 1. The
        // tolerance grows with the residual because the subtraction rounds relative to its size.
        EXPECT_NEAR(re2, re1 - 1, 1e-15 * (1 + std::fabs(re1)));
        EXPECT_NEAR(im2, im1 - 1, 1e-15 * (1 + std::fabs(im1)));
    }
}

TEST(SurfaceResidual, RefusalLeavesTheResultAlone) {
    // The 42 shows whether a refused call writes to its result: both must return 1 and leave it as
    // it was.
    double v = 42;
    EXPECT_EQ(DispRe(0.5, std::sqrt(1.5), 1, 0, pi * 45 / 180, &v), 1);
    EXPECT_EQ(DispIm(0.5, std::sqrt(1.5), 1, 0, pi * 45 / 180, &v), 1);
    EXPECT_EQ(v, 42);
}

TEST(SurfaceResidual, DampedRelationAtZeroDegrees) {
    expect_damped_residuals(DispRe, DispIm, [](double h) { return h + 0.5; }, [](double h) { return std::sqrt(h * h + h + 0.5); });
}

TEST(SurfaceTracer, LosslessCompanionRootAtZeroDegrees) {
    // This branch lies above h + 1/2 = 0.75 and ends at √(h² + h + 1/2) = √0.8125 ≈ 0.901 for h =
    // 0.25.
    expect_lossless_branch(+1, 0.75, std::sqrt(0.8125));
}

TEST(SurfaceTracer, BothBranchesFollowTheDampedRelation) {
    for (double a : {0.001, 0.01, 0.05}) expect_damped_relation(a, edge(0.25, 0), std::sqrt(0.8125));
}

TEST(SurfaceTracer, WorkedValue) {
    // h = 0.25, a = 0.001: the real-part branch passes kd = 0.3 at W ≈ 0.836479.
    params p;
    p.N = 2, p.alpha = 0.001, p.KDmin = 0.3, p.KDmax = 1;
    traced t(p);
    EXPECT_NEAR(t.w_re[0], 0.836479, 1e-6);
    // The first row must carry KDmin itself, with no rounding from the grid's arithmetic.
    EXPECT_EQ(t.kd_re[0], 0.3);
}

TEST(SurfaceTracer, RefusedPointsAreReportedInThePassesThatReport) {
    // No field along the magnetisation: every call is refused, about one
    // "?" per coarse step of each point of pass 2; no damping, no passes 3 and 4.
    params p;
    p.N = 2, p.Oh = 0, p.phi = 90, p.alpha = 0;
    traced t(p);
    // Each report is the two characters "?" and newline, so half the length is their number. An
    // odd length would leave a lone character, which the comparison below rejects.
    size_t n = t.questions.size() / 2;
    for (size_t k = 0; k < t.questions.size(); k += 2) ASSERT_EQ(t.questions.substr(k, 2), "?\n");
    // Two points of about 1000 coarse steps each should give about 2000 reports; 10% either way is
    // allowed.
    EXPECT_GT(n, 2 * 900u);
    EXPECT_LT(n, 2 * 1100u);
}

TEST(SurfaceTracer, CachedRunsAgreeWithLiteralOnesToTheBit) {
    const surface_case rows[] = {
        {300, 0.01, 0.25, 0, 0, 3}, {300, 0, 0.25, 0, 0, 3},     {200, 0.05, 0.25, 30, 0.1, 2},
        {2, 0.01, 0.25, 0, 0.3, 1}, {20, 0, 0, 90, 0, 3},        {20, 0.1, 0, 90, 0, 3},
        {40, 0.01, 2000, 20, 0, 3}, {40, 0, 0.25, 20, 0, 3},     {40, 0.01, 1, 44.9, 0, 3},
        {30, 0.2, 0.25, 70, 0, 3},  {30, 0.01, 1e7, 0, 0, 3},    {30, NAN, 0.25, 0, 0, 3},
    };
    for (const surface_case& c : rows) {
        // The literal run is the reference. Among the rows are fields where every call is refused,
        // an angle just inside the critical one (44.9 degrees for h = 1, critical at 45) and one
        // past it (70 degrees for h = 0.25).
        traced cached(to_params(c)), literal(to_params(c), evaluation::literal);
        expect_same_tables(cached, literal, describe(c));
    }
}

TEST(SurfaceTracer, CacheEvaluatesEachFrequencyAboutOnce) {
    expect_each_pair_evaluated_about_once_damped_and_not();
}
