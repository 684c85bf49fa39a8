// What the tests of both surface-wave solvers share: the band edge, a table
// of runs, and checks of the traced branches against the closed forms.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "differential.h"
#include "surface.h"
#include "traced.h"
#include "surface_physics.h"

// The angle-dependent band edge of the surface waves for field h and angle phi.
inline double edge(double h, double phi) {
    params p;
    p.Oh = h, p.phi = phi;
    return msw::surface::omax(p.Oh, p.phi);
}

struct surface_case {
    int64_t N;
    double alpha, Oh, phi, KDmin, KDmax;
};

inline std::string describe(const surface_case& c) {
    char buf[160];
    snprintf(buf, sizeof buf, "N=%ld a=%g Oh=%g phi=%g xmin=%g xmax=%g", (long)c.N, c.alpha, c.Oh, c.phi, c.KDmin,
             c.KDmax);
    return buf;
}

inline params to_params(const surface_case& c) {
    params p;
    p.N = c.N, p.alpha = c.alpha, p.Oh = c.Oh, p.phi = c.phi, p.KDmin = c.KDmin, p.KDmax = c.KDmax;
    return p;
}

// At phi = 0 and h = 0.25, both traced branches follow the exact damped
// relation: Re kd(W) = x on the real-part branch, −Im kd(W) = x on the other.
// Damping bounds the wave number: points past that bound have no root and
// end within a coarse step of the far edge of the band [Omin, Omax].
inline void expect_damped_relation(double a, double Omin, double Omax) {
    params p;
    p.N = 50, p.alpha = a, p.KDmin = 0.1;
    traced t(p);
    ASSERT_EQ(t.status, 0);
    auto re = [&](double W) { return damped_kd(W, 0.25, a).real(); };
    auto im = [&](double W) { return -damped_kd(W, 0.25, a).imag(); };
    double far = 2 * (Omax - Omin) / 1000;
    int rooted = 0;
    for (int64_t i = 0; i < p.N; ++i) {
        if (t.w_re[i] > Omin + far) {
            ++rooted;
            EXPECT_LT(frequency_error(re, t.w_re[i], t.kd_re[i]), 1e-9) << "a=" << a << " i=" << i;
        }
        if (t.w_im[i] < Omax - far) {
            ++rooted;
            EXPECT_LT(frequency_error(im, t.w_im[i], t.kd_im[i]), 1e-9) << "a=" << a << " i=" << i;
        }
    }
    EXPECT_GT(rooted, p.N);
}

// At p = 0 the residuals are Re kappa − kd and −Im kappa − kd of the exact
// damped relation, checked across the band [lo(h), hi(h)] of the solver.
using disp = int (*)(double kd, double o, double h, double a, double p, double* ans);
inline void expect_damped_residuals(disp DispRe, disp DispIm, double (*lo)(double h), double (*hi)(double h)) {
    for (double h : {0.25, 1.0})
        for (double f : {0.2, 0.5, 0.8}) {
            double a = 0.01, W = lo(h) + f * (hi(h) - lo(h)), re, im;
            ASSERT_EQ(DispRe(0, W, h, a, 0, &re), 0);
            ASSERT_EQ(DispIm(0, W, h, a, 0, &im), 0);
            std::complex<double> k = damped_kd(W, h, a);
            EXPECT_NEAR(re, k.real(), 1e-9 * (1 + std::fabs(re))) << W;
            EXPECT_NEAR(im, -k.imag(), 1e-9 * (1 + std::fabs(im))) << W;
        }
}

// At phi = 0, h = 0.25 and tiny damping the real-part branch is the lossless
// root of de_W with the given sign, inside the band (lo, hi).
inline void expect_lossless_branch(int sign, double lo, double hi) {
    params p;
    p.N = 60, p.alpha = 1e-9, p.KDmin = 0.05;
    traced t(p);
    EXPECT_EQ(t.status, 0);
    for (int64_t i = 0; i < p.N; ++i) {
        double kd = t.kd_re[i], W = t.w_re[i];
        EXPECT_NEAR(W, de_W(kd, 0.25, sign), 1e-6) << "kd=" << kd;
        EXPECT_GT(W, lo);
        EXPECT_LT(W, hi);
    }
}

// The default run on 200 points, damped and undamped, evaluates each
// distinct frequency of each residual about once.
inline void expect_each_pair_evaluated_about_once_damped_and_not() {
    for (double a : {0.01, 0.0}) {
        params p;
        p.N = 200, p.alpha = a;
        expect_each_pair_evaluated_about_once(p, "a=" + std::to_string(a));
    }
}
