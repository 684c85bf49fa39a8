// Numerics of the volume-wave solver against the closed forms of the theory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "differential.h"
#include "permeability.h"
#include "traced.h"
#include "volume.h"

using namespace msw::volume;

namespace {

// Lossless backward volume wave at phi = 90: kd = s·((n − 1)·pi + 2·atan s), s = sqrt(−mu).
double bvw_kd(double W, double h, int n) {
    double mu = 1 + h / (h * h - W * W);
    double s = std::sqrt(-mu);
    return s * ((n - 1) * pi + 2 * std::atan(s));
}

// The frequency of the lossless relation at kd, by bisection on (h, sqrt(h² + h)).
double bvw_W(double kd, double h, int n) {
    double lo = h, hi = std::sqrt(h * h + h);
    for (int k = 0; k < 200; ++k) {
        double mid = (lo + hi) / 2;
        (bvw_kd(mid, h, n) > kd ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

}  // namespace

TEST(Permeability, ResonanceOfTheDampedTensorInBothGroupings) {
    // At o = h: m1 = 1 + 1/(h(a² + 4)), m2 = −(a² + 2)/(a·h·(a² + 4)).
    for (double h : {0.25, 1.0, 3.0})
        for (double a : {0.1, 0.01}) {
            double m1 = 1 + 1 / (h * (a * a + 4)), m2 = -(a * a + 2) / (a * h * (a * a + 4));
            permeability r = residual_permeability(h, a, h);
            EXPECT_NEAR(r.m1, m1, 1e-12 * std::fabs(m1));
            EXPECT_NEAR(r.m2, m2, 1e-12 * std::fabs(m2));
            EXPECT_NEAR(band_M1(h, a, h), m1, 1e-12 * std::fabs(m1));
            EXPECT_NEAR(band_M2(h, a, h), m2, 1e-12 * std::fabs(m2));
        }
}

TEST(Permeability, LosslessAndStaticLimits) {
    for (double h : {0.25, 1.0})
        for (double o : {0.1, 0.4, 0.9, 1.3}) {
            permeability r = residual_permeability(o, 0, h);
            EXPECT_EQ(r.m2, 0);
            EXPECT_EQ(r.n2, 0);
            EXPECT_EQ(band_M2(o, 0, h), 0);
            EXPECT_NEAR(r.m1, 1 + h / (h * h - o * o), 1e-12 * std::fabs(r.m1));
            EXPECT_NEAR(r.n1, o / (h * h - o * o), 1e-12 * std::fabs(r.n1));
            EXPECT_NEAR(band_M1(o, 0, h), r.m1, 1e-12 * std::fabs(r.m1));
        }
    permeability s = residual_permeability(0, 0.1, 0.5);
    EXPECT_EQ(s.m1, 3);
    EXPECT_EQ(s.m2, 0);
    EXPECT_EQ(s.n1, 0);
    // mu vanishes at the top of the lossless volume band.
    EXPECT_NEAR(residual_permeability(std::sqrt(1.25 * 1.25 + 1.25), 0, 1.25).m1, 0, 1e-12);
}

TEST(Permeability, LosslessResonanceIsNotANumber) {
    permeability r = residual_permeability(0.5, 0, 0.5);
    EXPECT_TRUE(std::isnan(r.m1) && std::isnan(r.m2) && std::isnan(r.n1) && std::isnan(r.n2));
    EXPECT_TRUE(std::isnan(band_M1(0.5, 0, 0.5)) && std::isnan(band_M2(0.5, 0, 0.5)));
}

TEST(VolumeResidual, FollowsTheLosslessRelationAtNinetyDegrees) {
    for (double h : {0.25, 4.0 / 7, 1.0})
        for (int n : {1, 2, 3})
            for (double f : {0.05, 0.3, 0.5, 0.7, 0.95}) {
                double W = h + f * (std::sqrt(h * h + h) - h);
                double kd = 0.75, v;
                EXPECT_EQ(DispRe(kd, W, n, h, 0, pi / 2, &v), 0);
                double want = bvw_kd(W, h, n) - kd;
                EXPECT_NEAR(v, want, 1e-9 * (1 + std::fabs(want))) << "h=" << h << " n=" << n << " W=" << W;
            }
}

TEST(VolumeResidual, ContinuousWhereMuPassesMinusOne) {
    // z1 passes through infinity at o = sqrt(h² + h/2); the branch correction keeps the value at pi/2.
    double o = std::sqrt(1.5), below, above;
    DispRe(0, o * (1 - 1e-9), 1, 1, 0, pi / 2, &below);
    DispRe(0, o * (1 + 1e-9), 1, 1, 0, pi / 2, &above);
    EXPECT_NEAR(below, pi / 2, 1e-6);
    EXPECT_NEAR(above, pi / 2, 1e-6);
}

TEST(VolumeResidual, IsLinearInKd) {
    for (double o : {0.3, 0.45, 0.55})
        for (double kd : {0.0, 1.0, 17.5}) {
            double v, w;
            DispRe(kd, o, 1, 0.25, 0.01, 1.2, &v);
            DispIm(kd, o, 2, 0.25, 0.01, 1.2, &w);
            EXPECT_EQ(v, kdRe(o, 1, 0.25, 0.01, 1.2) - kd);
            EXPECT_EQ(w, kdIm(o, 2, 0.25, 0.01, 1.2) - kd);
        }
}

TEST(VolumeBand, EdgesOfTheLosslessBand) {
    auto band = [](double h, double a, double phi) {
        return spectr(h, a, phi);
    };
    spectrum s0 = band(0, 0.01, 90);
    EXPECT_EQ(s0.omin, 0);
    EXPECT_EQ(s0.omax, 0);

    // At 90 degrees the band runs from h (within one first step below it) to
    // one final step below sqrt(h² + h).
    for (double h : {0.25, 1.0, 3.0}) {
        spectrum s = band(h, 0, 90);
        double top = std::sqrt(h * h + h), first = (top - h) / 1000;
        EXPECT_LE(s.omin, h);
        EXPECT_GT(s.omin, h - first);
        EXPECT_LT(s.omax, top);
        EXPECT_GE(s.omax, top - 1.01e-12);
    }

    // Below 90 degrees F vanishes where mu = −tan²p: o = sqrt(h² + h·cos²p).
    for (double phi : {30.0, 45.0, 60.0}) {
        double h = 1, c = std::cos(pi * phi / 180);
        spectrum s = band(h, 0, phi);
        EXPECT_NEAR(s.omin, std::sqrt(h * h + h * c * c), (std::sqrt(2.0) - 1) / 1000) << phi;
    }

    // Damping moves the lower edge down.
    EXPECT_LT(band(1, 0.1, 45).omin, band(1, 0, 45).omin - 1e-3);
}

TEST(VolumeBand, LargeFieldsFinish) {
    // The final steps no longer move the frequency there.
    for (double h : {5000.0, 1e7}) {
        spectrum s = spectr(h, 0, 90);
        EXPECT_LE(s.omin, s.omax);
        EXPECT_LE(s.omax, std::sqrt(h * h + h));
    }
}

TEST(VolumeReferences, LosslessRelationAtFourSevenths) {
    // The closed form used below reproduces the theory's reference values.
    EXPECT_NEAR(bvw_W(1, 4.0 / 7, 1), 0.8287764, 1e-7);
    EXPECT_NEAR(bvw_W(3, 4.0 / 7, 1), 0.7067448, 1e-7);
}

TEST(VolumeTracer, RealBranchFollowsTheLosslessRelation) {
    struct row {
        double h;
        int64_t mode;
        double KDmin, KDmax;
    } rows[] = {{4.0 / 7, 1, 0.5, 5}, {0.25, 1, 0, 60}, {1, 2, 0.1, 10}, {1, 3, 1, 20}};
    for (const row& c : rows) {
        params p;
        p.N = 40, p.mode = c.mode, p.alpha = 1e-9, p.Oh = c.h, p.KDmin = c.KDmin, p.KDmax = c.KDmax;
        traced t(p);
        EXPECT_EQ(t.status, 0);
        for (int64_t i = 0; i < p.N; ++i) {
            double kd = t.kd_re[i], W = t.w_re[i];
            EXPECT_NEAR(W, bvw_W(kd, c.h, (int)c.mode), 1e-6 * W) << "h=" << c.h << " i=" << i << " kd=" << kd;
        }
        // The narrowed range is the record's range less its last grid step
        // (kd = 0 has its root at the very top, outside the band).
        if (c.KDmin > 0) {
            EXPECT_EQ(t.kd_re[0], c.KDmin);
        }
        EXPECT_NEAR(t.kd_re[p.N - 1], c.KDmax - (c.KDmax - c.KDmin) / (p.N - 1), 1e-12 * c.KDmax);
    }
}

TEST(VolumeTracer, ZeroFillAndStatus) {
    params p;
    p.N = 7, p.Oh = 0, p.alpha = 0.1;
    {
        traced t(p);  // empty band
        EXPECT_EQ(t.status, 2);
        for (int64_t i = 0; i < p.N; ++i)
            EXPECT_TRUE(t.kd_re[i] == 0 && t.w_re[i] == 0 && t.kd_im[i] == 0 && t.w_im[i] == 0);
    }
    p.Oh = 0.25, p.alpha = 0;
    {
        traced t(p);  // no damping: no imaginary-part branch
        EXPECT_EQ(t.status, 2);
        for (int64_t i = 0; i < p.N; ++i) {
            EXPECT_GT(t.w_re[i], 0.25);
            EXPECT_TRUE(t.kd_im[i] == 0 && t.w_im[i] == 0);
        }
    }
}

TEST(VolumeTracer, TwoPointsCollapseOntoTheFirstKd) {
    params p;
    p.N = 2, p.alpha = 0.01, p.KDmin = 3, p.KDmax = 9;
    traced t(p);
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.kd_re[0], 3);
    EXPECT_EQ(t.kd_re[1], 3);
    EXPECT_EQ(t.w_re[0], t.w_re[1]);
    EXPECT_EQ(t.kd_im[0], 3);
    EXPECT_EQ(t.kd_im[1], 3);
}

TEST(VolumeTracer, LargeFieldsFinish) {
    // Refined steps stop moving the frequency near 10 and beyond; every scan must still end.
    for (double h : {10.0, 5000.0}) {
        params p;
        p.N = 3, p.Oh = h, p.alpha = 0.01, p.KDmax = 5;
        traced t(p);
        EXPECT_EQ(t.status, 0);
        for (int64_t i = 0; i < p.N; ++i) EXPECT_GE(t.w_re[i], h * (1 - 1e-9));
    }
}

TEST(VolumeTracer, CachedRunsAgreeWithLiteralOnesToTheBit) {
    struct row {
        int64_t N, mode;
        double alpha, Oh, phi, KDmin, KDmax;
    } rows[] = {
        {300, 1, 0.01, 0.25, 90, 0, 60},   {300, 1, 0, 0.25, 90, 0, 60},  {200, 2, 0.05, 1, 60, 0.5, 20},
        {200, 3, 0.3, 0.25, 45, 0, 10},    {2, 1, 0.01, 0.25, 90, 3, 9},  {50, 1, 0.01, 0, 90, 0, 60},
        {40, 1, 0.01, 10, 90, 0, 60},      {20, 1, 0.01, 5000, 90, 0, 5}, {60, 1, 0.5, 0.25, 0, 0, 60},
        {30, 1, NAN, 0.25, 90, 0, 60},     {30, 1, 0.01, 0.25, -INFINITY, 0, 60},
    };
    for (const row& c : rows) {
        params p;
        p.N = c.N, p.mode = c.mode, p.alpha = c.alpha, p.Oh = c.Oh, p.phi = c.phi, p.KDmin = c.KDmin,
        p.KDmax = c.KDmax;
        eval_stats cs, ls;
        traced cached(p, evaluation::cached, &cs), literal(p, evaluation::literal, &ls);
        std::string what = "N=" + std::to_string(c.N) + " mode=" + std::to_string(c.mode) + " a=" +
                           std::to_string(c.alpha) + " Oh=" + std::to_string(c.Oh) + " phi=" + std::to_string(c.phi);
        expect_same_tables(cached, literal, what);
        EXPECT_LE(cs.evaluations, ls.evaluations) << what;
    }
}

TEST(VolumeTracer, CacheEvaluatesEachFrequencyAboutOnce) {
    for (double a : {0.01, 0.0}) {
        params p;
        p.N = 200, p.alpha = a;
        expect_each_pair_evaluated_about_once(p, "a=" + std::to_string(a));
    }
}

TEST(Table, HeaderAndRowFormat) {
    // The programs' header and row, for values the format prints in full.
    params p;
    p.N = 2, p.alpha = 0.01;
    char row[2][128];
    snprintf(row[0], sizeof row[0], msw::table_row_format, 0.06, 0.25, 0.0, 1e-7);
    snprintf(row[1], sizeof row[1], msw::table_row_format, 2e6, 1e-4, -INFINITY, NAN);
    EXPECT_EQ(msw::table_header(p) + row[0] + row[1],
              "#N = 2; mode = 1; a = 0.01; phi = 90; Oh = 0.25\n"
              "        0.06\t        0.25\t           0\t       1e-07\n"
              "       2e+06\t      0.0001\t        -inf\t         nan\n");
    msw::run_params s(msw::solver::quessel);
    s.N = 20, s.alpha = 0.01;
    EXPECT_EQ(msw::table_header(s), "#N = 20; a = 0.01; phi = 0; Oh = 0.25\n");
}
