// Numerics of both surface-wave solvers against the closed forms of the
// theory: band edge, residuals and traced branches, in tables keyed by solver.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "surface.h"
#include "surface_physics.h"
#include "traced.h"

using msw::solver;

namespace {

// The angle-dependent band edge of the surface waves for field h and angle phi.
double edge(double h, double phi) { return msw::surface::omax(h, phi); }

using disp = int (*)(double kd, double o, double h, double a, double p, double* ans);

// Each solver's residual pair, its branch of the lossless relation at
// phi = 0 (de_W's sign) and its band at phi = 0 as functions of h.
struct surface_solver {
    solver s;
    const char* name;
    disp disp_re, disp_im;
    int sign;
    double (*lo)(double h);
    double (*hi)(double h);
};

const surface_solver solvers[] = {
    {solver::surface_companion, "sivrak", msw::surface_companion::disp_re, msw::surface_companion::disp_im, +1, [](double h) { return h + 0.5; },
     [](double h) { return std::sqrt(h * h + h + 0.5); }},
    {solver::surface, "quessel", msw::surface_wave::disp_re, msw::surface_wave::disp_im, -1,
     [](double h) { return std::sqrt(h * h + h); }, [](double h) { return h + 0.5; }},
};

}  // namespace

TEST(SurfaceEdge, FallsWithTheAngleUpToTheCriticalOne) {
    const double h = 0.25, lower = std::sqrt(h * h + h);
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
    EXPECT_EQ(edge(1, 45), std::sqrt(2.0));
    // Only cos²p matters.
    EXPECT_EQ(edge(h, -45), edge(h, 45));
    EXPECT_EQ(edge(h, 135), edge(h, 45));
}

TEST(SurfaceEdge, NoFieldGivesHalfTheCosine) {
    for (double phi : {0.0, 30.0, 60.0, 80.0})
        EXPECT_NEAR(edge(0, phi), std::fabs(std::cos(pi * phi / 180)) / 2, 2e-12) << phi;
    EXPECT_EQ(edge(0, 90), 0);
}

TEST(SurfaceEdge, AtZeroDegreesJustBelowTheTop) {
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
        EXPECT_GE(o, h + 0.5 - 1e-12 - 4 * (h + 0.5) * 2.2e-16) << h;
    }
}

TEST(SurfaceEdge, LargeFieldsFinish) {
    for (double h : {2000.0, 5000.0, 1e6, 1e9}) {
        double o = edge(h, 20);
        EXPECT_GE(o, std::sqrt(h * h + h));
        EXPECT_LE(o, h + 0.5);
    }
}

TEST(SurfaceResidual, DampedRelationAtZeroDegrees) {
    // At p = 0 the residuals are Re kappa − kd and −Im kappa − kd of the
    // exact damped relation, across each solver's band; for quessel, where
    // |z| < 1 and z2 < 0, that is its own branch.
    for (const surface_solver& c : solvers)
        for (double h : {0.25, 1.0})
            for (double f : {0.2, 0.5, 0.8}) {
                double a = 0.01, W = c.lo(h) + f * (c.hi(h) - c.lo(h)), re, im;
                ASSERT_EQ(c.disp_re(0, W, h, a, 0, &re), 0) << c.name;
                ASSERT_EQ(c.disp_im(0, W, h, a, 0, &im), 0) << c.name;
                std::complex<double> k = damped_kd(W, h, a);
                EXPECT_NEAR(re, k.real(), 1e-9 * (1 + std::fabs(re))) << c.name << " W=" << W;
                EXPECT_NEAR(im, -k.imag(), 1e-9 * (1 + std::fabs(im))) << c.name << " W=" << W;
            }
}

TEST(SurfaceResidual, LosslessReferenceAtAnAngle) {
    // The shared core at 30 degrees: quessel's real part vanishes at the
    // reference frequencies of the film's boundary conditions (h = 4/7).
    const double ref[][2] = {{0.1, 0.961792}, {1, 1.006081}, {3, 1.010350}};
    auto kd_at = [](double W) {
        double v;
        EXPECT_EQ(msw::surface_wave::disp_re(0, W, 4.0 / 7, 0, pi / 6, &v), 0);
        return v;
    };
    for (const auto& r : ref) EXPECT_LT(frequency_error(kd_at, r[1], r[0]), 1e-6) << r[0];
}

TEST(SurfaceResidual, RefusalLeavesTheResultAlone) {
    for (const surface_solver& c : solvers) {
        double v = 42;
        EXPECT_EQ(c.disp_re(0.5, std::sqrt(1.5), 1, 0, pi * 45 / 180, &v), 1) << c.name;
        EXPECT_EQ(c.disp_im(0.5, std::sqrt(1.5), 1, 0, pi * 45 / 180, &v), 1) << c.name;
        EXPECT_EQ(v, 42) << c.name;
    }
}

TEST(SurfaceResidual, QuesselLosslessImaginaryPartIsMinusKd) {
    for (double o : {0.6, 0.7})
        for (double kd : {1.0, 2.5}) {
            double v;
            ASSERT_EQ(msw::surface_wave::disp_im(kd, o, 0.25, 0, pi / 6, &v), 0);
            EXPECT_EQ(v, -kd);
        }
}

TEST(SurfaceTracer, LosslessBranchAtZeroDegrees) {
    // At h = 0.25 and tiny damping the real-part branch is the lossless root
    // of the solver's sign, inside its band.
    for (const surface_solver& c : solvers) {
        params p(c.s);
        p.N = 60, p.alpha = 1e-9, p.KDmin = 0.05;
        traced t(p);
        EXPECT_EQ(t.status, 0) << c.name;
        for (int64_t i = 0; i < p.N; ++i) {
            double kd = t.kd_re[i], W = t.w_re[i];
            EXPECT_NEAR(W, de_W(kd, 0.25, c.sign), 1e-6) << c.name << " kd=" << kd;
            EXPECT_GT(W, c.lo(0.25)) << c.name;
            EXPECT_LT(W, c.hi(0.25)) << c.name;
        }
    }
}

TEST(SurfaceTracer, BothBranchesFollowTheDampedRelation) {
    // At phi = 0 and h = 0.25: Re kd(W) = x on the real-part branch, −Im kd(W)
    // = x on the other. Damping bounds the wave number: points past that bound
    // have no root and end within a coarse step of the far edge of the band.
    for (const surface_solver& c : solvers)
        for (double a : {0.001, 0.01, 0.05}) {
            params p(c.s);
            p.N = 50, p.alpha = a, p.KDmin = 0.1;
            const msw::band b = msw::band_edges(p);
            traced t(p);
            ASSERT_EQ(t.status, 0) << c.name;
            auto re = [&](double W) { return damped_kd(W, 0.25, a).real(); };
            auto im = [&](double W) { return -damped_kd(W, 0.25, a).imag(); };
            double far = 2 * (b.Omax - b.Omin) / 1000;
            int rooted = 0;
            for (int64_t i = 0; i < p.N; ++i) {
                if (t.w_re[i] > b.Omin + far) {
                    ++rooted;
                    EXPECT_LT(frequency_error(re, t.w_re[i], t.kd_re[i]), 1e-9) << c.name << " a=" << a << " i=" << i;
                }
                if (t.w_im[i] < b.Omax - far) {
                    ++rooted;
                    EXPECT_LT(frequency_error(im, t.w_im[i], t.kd_im[i]), 1e-9) << c.name << " a=" << a << " i=" << i;
                }
            }
            EXPECT_GT(rooted, p.N) << c.name;
        }
}

TEST(SurfaceTracer, WorkedValues) {
    // h = 0.25, a = 0.001, from the damped relation.
    struct row {
        solver s;
        double kd, KDmax, W, tolerance;
    } rows[] = {{solver::surface_companion, 0.3, 1, 0.836479, 1e-6}, {solver::surface, 0.27, 0.28, 0.645613, 1e-6},
                {solver::surface, 1.08, 1.09, 0.73054, 1e-5}};
    for (const row& r : rows) {
        params p(r.s);
        p.N = 2, p.alpha = 0.001, p.KDmin = r.kd, p.KDmax = r.KDmax;
        traced t(p);
        EXPECT_EQ(t.kd_re[0], r.kd);
        EXPECT_NEAR(t.w_re[0], r.W, r.tolerance) << r.kd;
    }
}

TEST(SurfaceTracer, QuesselLosslessAtAnAngle) {
    // h = 4/7 at 30 degrees: W(0.1) = 0.961792, W(1) = 1.006081, W(3) = 1.010350.
    const double ref[][2] = {{0.1, 0.961792}, {1, 1.006081}, {3, 1.010350}};
    for (const auto& r : ref) {
        params p(solver::surface);
        p.N = 2, p.alpha = 1e-9, p.Oh = 4.0 / 7, p.phi = 30, p.KDmin = r[0], p.KDmax = r[0] + 1;
        traced t(p);
        EXPECT_NEAR(t.w_re[0], r[1], 2e-6) << r[0];
    }
}

TEST(SurfaceTracer, RefusedPointsAreReportedInThePassesThatReport) {
    // No field along the magnetisation: every call of sivrak is refused, about
    // one "?" per coarse step of each point of pass 2; no damping, no passes 3 and 4.
    params p(solver::surface_companion);
    p.N = 2, p.Oh = 0, p.phi = 90, p.alpha = 0;
    traced t(p);
    size_t n = t.questions.size() / 2;
    for (size_t k = 0; k < t.questions.size(); k += 2) ASSERT_EQ(t.questions.substr(k, 2), "?\n");
    EXPECT_GT(n, 2 * 900u);
    EXPECT_LT(n, 2 * 1100u);
}
