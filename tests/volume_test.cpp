// Numerics of the backward volume wave against the closed forms of the
// theory: permeability, residuals, band edges and the tracer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "film_physics.h"
#include "permeability.h"
#include "traced.h"
#include "volume.h"
#include "volume_physics.h"

using namespace msw::volume;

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
                EXPECT_EQ(disp_re(kd, W, n, h, 0, pi / 2, &v), 0);
                double want = bvw_kd(W, h, n) - kd;
                EXPECT_NEAR(v, want, 1e-9 * (1 + std::fabs(want))) << "h=" << h << " n=" << n << " W=" << W;
            }
}

TEST(VolumeResidual, ContinuousWhereMuPassesMinusOne) {
    // z1 passes through infinity at o = sqrt(h² + h/2); the branch correction keeps the value at pi/2.
    double o = std::sqrt(1.5), below, above;
    disp_re(0, o * (1 - 1e-9), 1, 1, 0, pi / 2, &below);
    disp_re(0, o * (1 + 1e-9), 1, 1, 0, pi / 2, &above);
    EXPECT_NEAR(below, pi / 2, 1e-6);
    EXPECT_NEAR(above, pi / 2, 1e-6);
}

TEST(VolumeResidual, DampedRealPartAgainstTheComplexForm) {
    // With small damping the real part follows the complex closed form with
    // the damped mu to six digits; at a = 0.01 the residual is another
    // construction, 6.14e-1 against the form's 6.04e-1 at W = 0.5.
    for (double W : {0.3, 0.4, 0.5, 0.55}) {
        double want = bvw_kappa(W, 0.25, 1e-5, 1).real(), kd = 0.5, v;
        ASSERT_EQ(disp_re(kd, W, 1, 0.25, 1e-5, pi / 2, &v), 0);
        EXPECT_NEAR(v + kd, want, 1e-6 * want) << W;
    }
    EXPECT_NEAR(kd_re(0.5, 1, 0.25, 0.01, pi / 2), 0.614, 5e-4);
    EXPECT_NEAR(bvw_kappa(0.5, 0.25, 0.01, 1).real(), 0.604111518, 1e-9);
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
        params p(msw::solver::backward_volume);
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

TEST(VolumeTracer, TwoPointsCollapseOntoTheFirstKd) {
    params p(msw::solver::backward_volume);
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
        params p(msw::solver::backward_volume);
        p.N = 3, p.Oh = h, p.alpha = 0.01, p.KDmax = 5;
        traced t(p);
        EXPECT_EQ(t.status, 0);
        for (int64_t i = 0; i < p.N; ++i) EXPECT_GE(t.w_re[i], h * (1 - 1e-9));
    }
}
