// The complex wave number at a real frequency against the closed forms, and its slope.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "film_physics.h"
#include "msw/error.h"
#include "msw/kappa.h"
#include "msw/trace.h"
#include "surface.h"
#include "wave_kappa.h"

namespace {

using msw::wave;
const double pi = std::numbers::pi;

// Frequencies across the band of a solver: 39 inner points, and points ever
// closer to the far edge (kd grows there, and the surface wave's |z| passes 1).
std::vector<double> across(msw::solver s, double h, double a, double phi = 0) {
    msw::run_params p = msw::defaults(s);
    p.Oh = h, p.alpha = a, p.phi = phi;
    msw::band b = msw::band_edges(s, p);
    std::vector<double> W;
    for (int i = 1; i < 40; ++i) W.push_back(b.Omin + (b.Omax - b.Omin) * i / 40);
    for (int e = 3; e <= 9; ++e) {
        double edge = s == msw::solver::backward_volume ? b.Omin : b.Omax;
        W.push_back(edge + (s == msw::solver::backward_volume ? 1 : -1) * (b.Omax - b.Omin) * std::pow(10.0, -e));
    }
    return W;
}

double rel(double x, double ref) { return std::fabs(x - ref) / std::fabs(ref); }

}  // namespace

TEST(Kappa, SurfaceWaveAtZeroDegreesIsTheClosedForm) {
    // kappa = −(1/2)·Log[(1 + 2h + 2i·a·W)² − 4W²], both parts, over the band.
    for (double h : {0.25, 4.0 / 7, 2.0})
        for (double a : {1e-4, 1e-2})
            for (double W : across(msw::solver::surface, h, a)) {
                cplx k = msw::kappa(wave::surface, W, h, a), c = damped_kd(W, h, a);
                EXPECT_LT(rel(k.real(), c.real()), 1e-9) << "h " << h << " a " << a << " W " << W;
                EXPECT_LT(rel(k.imag(), c.imag()), 1e-9) << "h " << h << " a " << a << " W " << W;
            }
}

TEST(Kappa, VolumeWaveIsTheClosedForm) {
    // kappa = s·((n − 1)·pi + 2·atan s) in complex arithmetic, and the
    // relation in its tangent form, tan((kappa/s − (n − 1)·pi)/2) = s.
    for (double h : {0.25, 4.0 / 7})
        for (double a : {1e-4, 1e-2})
            for (int n : {1, 2})
                for (double W : across(msw::solver::backward_volume, h, a)) {
                    cplx k = msw::kappa(wave::volume, W, h, a, 90, n), c = bvw_kappa(W, h, a, n);
                    std::string what = "h " + std::to_string(h) + " a " + std::to_string(a) + " mode " +
                                       std::to_string(n) + " W " + std::to_string(W);
                    EXPECT_LT(rel(k.real(), c.real()), 1e-9) << what;
                    EXPECT_LT(rel(k.imag(), c.imag()), 1e-9) << what;
                    cplx s = std::sqrt(-bvw_mu(W, h, a));
                    EXPECT_GT(s.real(), 0) << what;
                    EXPECT_LT(std::abs(std::tan((k / s - (n - 1) * pi) / 2.0) / s - 1.0), 1e-9) << what;
                }
}

TEST(Kappa, WorkedValues) {
    // h = 0.25, a = 0.01, as quoted to nine digits.
    struct worked {
        wave w;
        double W, re, im;
    } cases[] = {
        {wave::surface, 0.65, 0.288849834, -0.0347757567},
        {wave::surface, 0.74, 1.30086735, -0.321018366},
        {wave::volume, 0.45, 1.28491782, 0.0838309492},
        {wave::volume, 0.5, 0.604111518, 0.0736249736},
    };
    for (const worked& c : cases) {
        cplx k = msw::kappa(c.w, c.W, 0.25, 0.01, c.w == wave::volume ? 90 : 0);
        EXPECT_LT(rel(k.real(), c.re), 5e-9) << c.W;
        EXPECT_LT(rel(k.imag(), c.im), 5e-9) << c.W;
    }
}

TEST(Kappa, LosslessItIsRealAndTheLosslessCurve) {
    for (double h : {0.25, 1.0}) {
        for (double W : across(msw::solver::surface, h, 0)) {
            cplx k = msw::kappa(wave::surface, W, h, 0);
            EXPECT_EQ(k.imag(), 0) << W;
            // Beyond kd = 8 the pole is within 1e-7 of W, and W has too few digits.
            if (de_kd(W, h) < 8) {
                EXPECT_LT(rel(k.real(), de_kd(W, h)), 1e-9) << W;
            }
        }
        for (int n : {1, 2})
            for (double kd : {0.5, 3.0, 30.0}) {
                cplx k = msw::kappa(wave::volume, bvw_W(kd, h, n), h, 0, 90, n);
                EXPECT_EQ(k.imag(), 0) << kd;
                EXPECT_LT(rel(k.real(), kd), 1e-9) << kd;
            }
    }
}

TEST(Kappa, LosslessSurfaceWaveAtAnAngle) {
    // h = 4/7 at 30 degrees: W(0.1) = 0.961792, W(1) = 1.006081, W(3) = 1.010350, to six decimals.
    const double ref[][2] = {{0.1, 0.961792}, {1, 1.006081}, {3, 1.010350}};
    for (const auto& r : ref) {
        msw::kappa_slope ks = msw::kappa_and_slope(wave::surface, r[1], 4.0 / 7, 0, 30);
        EXPECT_EQ(ks.kappa.imag(), 0);
        EXPECT_LT(std::fabs(ks.kappa.real() - r[0]), 5e-7 * std::fabs(ks.dkappa_dW.real())) << r[0];
    }
}

TEST(Kappa, AnalyticInTheDamping) {
    // kappa depends on h and a through H = h + i·a·W only (and on W), so
    // dkappa/da = i·W·dkappa/dh: the damping continues the lossless relation
    // analytically, across |z| = 1 near the top of the surface band too
    // (and beyond the lossless band, where the public kappa gives NaN).
    struct point {
        wave w;
        double W, h, a, phi;
        int n;
    } cases[] = {
        {wave::surface, 0.65, 0.25, 0.01, 0, 1},      {wave::surface, 0.74999, 0.25, 0.01, 0, 1},
        {wave::surface, 0.7499999, 0.25, 0.01, 0, 1}, {wave::surface, 0.99, 4.0 / 7, 0.01, 30, 1},
        {wave::surface, 1.0103, 4.0 / 7, 1e-3, 30, 1}, {wave::surface, 0.955, 4.0 / 7, 1e-3, 45, 1},
        {wave::volume, 0.3, 0.25, 0.01, 90, 1},       {wave::volume, 0.5, 0.25, 0.01, 90, 2},
        {wave::volume, 0.7, 4.0 / 7, 1e-3, 90, 1},
    };
    for (const point& c : cases) {
        auto K = [&](double h, double a) { return msw::detail::wave_kappa(c.w, c.W, h, a, c.phi, c.n, false).kappa; };
        const double e = 1e-6;
        cplx da = richardson([&](double a) { return K(c.h, a); }, c.a, c.a * 0.05);
        cplx dh = richardson([&](double h) { return K(h, c.a); }, c.h, e);
        EXPECT_LT(std::abs(da - cplx(0, c.W) * dh), 1e-6 * std::abs(da)) << c.W;
    }
}

TEST(Kappa, TheSlopeIsTheDerivative) {
    // Against the closed form's own derivative at phi = 0 ...
    for (double h : {0.25, 2.0})
        for (double a : {0.0, 1e-4, 1e-2})
            for (double W : across(msw::solver::surface, h, a)) {
                cplx d = damped_kd_slope(W, h, a);
                if (std::abs(d) > 1e6) continue;  // W within 1e-7 of the lossless pole: too few digits
                msw::kappa_slope ks = msw::kappa_and_slope(wave::surface, W, h, a);
                EXPECT_LT(std::abs(ks.dkappa_dW - d), 1e-9 * std::abs(d)) << "h " << h << " a " << a << " W " << W;
                EXPECT_EQ(ks.kappa, msw::kappa(wave::surface, W, h, a));
            }
    // ... and against differences of kappa itself at an angle and for the volume wave.
    struct family {
        wave w;
        msw::solver s;
        double h, phi;
        int n;
    } families[] = {{wave::surface, msw::solver::surface, 4.0 / 7, 30, 1},
                    {wave::surface, msw::solver::surface, 0.25, 45, 1},
                    {wave::volume, msw::solver::backward_volume, 0.25, 90, 1},
                    {wave::volume, msw::solver::backward_volume, 4.0 / 7, 90, 2}};
    for (const family& f : families)
        for (double a : {0.0, 1e-4, 1e-2}) {
            msw::run_params p = msw::defaults(f.s);
            p.Oh = f.h, p.alpha = a, p.phi = f.phi;
            msw::band b = msw::band_edges(f.s, p);
            for (int i = 1; i < 20; ++i) {
                double W = b.Omin + (b.Omax - b.Omin) * i / 20;
                double step = 0.01 * std::min(W - b.Omin, b.Omax - W);
                cplx d = richardson([&](double x) { return msw::kappa(f.w, x, f.h, a, f.phi, f.n); }, W, step);
                cplx ks = msw::kappa_and_slope(f.w, W, f.h, a, f.phi, f.n).dkappa_dW;
                EXPECT_LT(std::abs(ks - d), 1e-8 * std::abs(d)) << "phi " << f.phi << " a " << a << " W " << W;
            }
        }
}

TEST(Kappa, QuesselsTermsWhereItsPhaseIsPrincipal) {
    // Below |z| = 1 kappa is quessel's Re kappa and −Im kappa to the bit;
    // past it quessel's phase is pi/2 off (at phi = 0, t = 1: so is its Im kappa).
    const double h = 0.25, a = 0.01;
    for (double W : {0.6, 0.7, 0.745}) {
        double re, im;
        ASSERT_EQ(msw::surface_wave::kd_re(W, h, a, 0, &re), 0);
        ASSERT_EQ(msw::surface_wave::kd_im(W, h, a, 0, &im), 0);
        EXPECT_EQ(msw::kappa(wave::surface, W, h, a), cplx(re, -im)) << W;
    }
    for (double W : {0.74999, 0.7499999}) {
        double im;
        ASSERT_EQ(msw::surface_wave::kd_im(W, h, a, 0, &im), 0);
        EXPECT_NEAR(msw::kappa(wave::surface, W, h, a).imag(), -im - pi / 2, 1e-12) << W;
    }
}

TEST(Kappa, TheForwardWaveIgnoresTheAngle) {
    for (double phi : {0.0, 45.0, 90.0})
        EXPECT_EQ(msw::kappa(wave::forward, 0.4, 0.25, 0.01, phi, 1), msw::kappa(wave::forward, 0.4, 0.25, 0.01, 0, 1));
}

TEST(Kappa, ARefusedPointIsNotANumber) {
    // At a = 0, h = 1, phi = 45, W = sqrt(1.5) the residuals' R rounds below zero.
    msw::kappa_slope ks = msw::kappa_and_slope(wave::surface, std::sqrt(1.5), 1, 0, 45);
    EXPECT_TRUE(std::isnan(ks.kappa.real()) && std::isnan(ks.kappa.imag()));
    EXPECT_TRUE(std::isnan(ks.dkappa_dW.real()) && std::isnan(ks.dkappa_dW.imag()));
    EXPECT_TRUE(std::isnan(msw::kappa(wave::surface, std::sqrt(1.5), 1, 0, 45).real()));
}

namespace {

// Frequencies across a band [lo, hi]: inner points and points ever closer to both edges.
std::vector<double> inside(double lo, double hi) {
    std::vector<double> W;
    for (int i = 1; i < 30; ++i) W.push_back(lo + (hi - lo) * i / 30);
    for (int e = 3; e <= 8; ++e) {
        W.push_back(lo + (hi - lo) * std::pow(10.0, -e));
        W.push_back(hi - (hi - lo) * std::pow(10.0, -e));
    }
    return W;
}

}  // namespace

TEST(Kappa, ObliqueVolumeWaveIsTheClosedForm) {
    // At any in-plane angle: the closed form, the film's boundary determinant
    // (an independent form of the same relation), and the slope.
    for (double h : {0.25, 4.0 / 7})
        for (double phi : {10.0, 30.0, 60.0, 80.0, 89.0})
            for (double a : {0.0, 1e-4, 1e-2})
                for (int n : {1, 2}) {
                    const msw::wave_band b = msw::band_of(wave::volume, h, phi);
                    for (double W : inside(b.Wmin, b.Wmax)) {
                        std::string what = "h " + std::to_string(h) + " phi " + std::to_string(phi) + " a " +
                                           std::to_string(a) + " mode " + std::to_string(n) + " W " + std::to_string(W);
                        msw::kappa_slope ks = msw::kappa_and_slope(wave::volume, W, h, a, phi, n);
                        cplx c = oblique_kappa(W, h, a, phi, n);
                        EXPECT_LT(std::abs(ks.kappa - c), 1e-9 * std::abs(c)) << what;
                        EXPECT_EQ(ks.kappa, msw::kappa(wave::volume, W, h, a, phi, n)) << what;
                        if (a == 0) {
                            EXPECT_EQ(ks.kappa.imag(), 0) << what;
                        }
                        EXPECT_LT(boundary_residual(ks.kappa, W, h, a, phi), 1e-9) << what;
                        // The slope against differences, away from the edges where kappa has too few digits.
                        double step = 0.01 * std::min(W - b.Wmin, b.Wmax - W);
                        if (step < 1e-6 * (b.Wmax - b.Wmin)) continue;
                        cplx d = richardson([&](double x) { return oblique_kappa(x, h, a, phi, n); }, W, step);
                        EXPECT_LT(std::abs(ks.dkappa_dW - d), 1e-7 * std::abs(d)) << what;
                        if (a == 0) {
                            EXPECT_LT(ks.dkappa_dW.real(), 0) << what;  // a backward wave
                        }
                    }
                }
}

TEST(Kappa, ObliqueVolumeWaveAlongMIsTheBackwardVolumeWave) {
    // At phi = 90 the backward-volume form, to the bit as before; the oblique
    // form tends to it as phi nears 90.
    for (double a : {0.0, 1e-4, 1e-2})
        for (int n : {1, 2})
            for (double W : inside(0.25, std::sqrt(0.3125))) {
                EXPECT_EQ(msw::kappa(wave::volume, W, 0.25, a, 90, n), bvw_kappa(W, 0.25, a, n)) << W;
                cplx near = msw::kappa(wave::volume, W, 0.25, a, 90 - 1e-6, n), at = bvw_kappa(W, 0.25, a, n);
                if (W - 0.25 > 1e-6) {
                    EXPECT_LT(std::abs(near - at), 1e-8 * std::abs(at)) << W;
                }
            }
}

TEST(Kappa, ForwardVolumeWaveIsTheClosedForm) {
    // kd = (2·atan(1/s) + n·pi)/s, and tan((s·kd − n·pi)/2) = 1/s; it runs forward.
    for (double h : {0.25, 4.0 / 7, 2.0})
        for (double a : {0.0, 1e-4, 1e-2})
            for (int n : {0, 1}) {
                const msw::wave_band b = msw::band_of(wave::forward, h);
                for (double W : inside(b.Wmin, b.Wmax)) {
                    std::string what = "h " + std::to_string(h) + " a " + std::to_string(a) + " mode " +
                                       std::to_string(n) + " W " + std::to_string(W);
                    msw::kappa_slope ks = msw::kappa_and_slope(wave::forward, W, h, a, 0, n);
                    cplx c = fvw_kappa(W, h, a, n), s = std::sqrt(-bvw_mu(W, h, a));
                    EXPECT_LT(std::abs(ks.kappa - c), 1e-9 * std::abs(c)) << what;
                    EXPECT_LT(std::abs(std::tan((s * ks.kappa - n * pi) / 2.0) * s - 1.0), 1e-8) << what;
                    double step = 0.01 * std::min(W - b.Wmin, b.Wmax - W);
                    if (step < 1e-6 * (b.Wmax - b.Wmin)) continue;
                    cplx d = richardson([&](double x) { return fvw_kappa(x, h, a, n); }, W, step);
                    EXPECT_LT(std::abs(ks.dkappa_dW - d), 1e-7 * std::abs(d)) << what;
                    if (a == 0) {
                        EXPECT_GT(ks.dkappa_dW.real(), 0) << what;
                    }
                }
            }
    // Small kd: W² ≈ h·(h + 1 − (1 − e^(−kd))/kd), to second order in kd.
    for (double kd : {1e-3, 1e-2}) {
        double W = fvw_W(kd, 0.25, 0), approx = std::sqrt(0.25 * (1.25 - (1 - std::exp(-kd)) / kd));
        EXPECT_LT(std::fabs(W - approx), 0.05 * kd * kd) << kd;
    }
}

TEST(Kappa, ObliqueAndForwardVolumeWavesAtWorkedValues) {
    // h = 0.25, as quoted to nine digits: lossless and at a = 0.01.
    struct worked {
        wave w;
        double W, a, phi;
        int n;
        cplx k;
    } cases[] = {
        {wave::volume, 0.45, 0, 80, 1, {1.46045921, 0}},
        {wave::volume, 0.45, 0.01, 80, 1, {1.4595755, 0.0917521143}},
        {wave::volume, 0.45, 0, 60, 1, {3.05304611, 0}},
        {wave::volume, 0.45, 0.01, 60, 1, {3.04838776, 0.17462116}},
        {wave::volume, 0.55, 0, 60, 1, {0.556750585, 0}},
        {wave::volume, 0.55, 0.01, 60, 1, {0.586661906, 0.192442458}},
        {wave::volume, 0.45, 0, 60, 2, {6.79583528, 0}},
        {wave::forward, 0.3, 0, 0, 0, {0.237701473, 0}},
        {wave::forward, 0.3, 0.01, 0, 0, {0.237485806, -0.0171077929}},
        {wave::forward, 0.4, 0, 0, 0, {1.07863248, 0}},
        {wave::forward, 0.4, 0.01, 0, 0, {1.07710167, -0.0555785629}},
        {wave::forward, 0.4, 0, 0, 1, {3.59061874, 0}},
    };
    for (const worked& c : cases) {
        cplx k = msw::kappa(c.w, c.W, 0.25, c.a, c.phi, c.n);
        EXPECT_LT(rel(k.real(), c.k.real()), 5e-9) << c.W << " " << c.phi;
        if (c.a == 0)
            EXPECT_EQ(k.imag(), 0);
        else
            EXPECT_LT(rel(k.imag(), c.k.imag()), 5e-9) << c.W << " " << c.phi;
    }
}

TEST(Kappa, BandsAndNaNOutsideThem) {
    // The closed-form bands; outside, and where the wave does not exist, NaN.
    const double h = 0.25, top = std::sqrt(0.3125);
    struct edges {
        wave w;
        double phi, Wmin, Wmax;
    } cases[] = {
        {wave::volume, 90, std::sqrt(h * (h + 0.0)), top},
        {wave::volume, 60, std::sqrt(h * (h + 0.25)), top},
        {wave::surface, 0, top, 0.75},
        {wave::forward, 0, 0.25, top},
    };
    for (const edges& c : cases) {
        msw::wave_band b = msw::band_of(c.w, h, c.phi);
        EXPECT_NEAR(b.Wmin, c.Wmin, 1e-15) << c.phi;
        EXPECT_NEAR(b.Wmax, c.Wmax, 1e-15) << c.phi;
        const int n = c.w == wave::forward ? 0 : 1;
        for (double W : {0.0, b.Wmin * (1 - 1e-9), b.Wmax * (1 + 1e-9), 2.0}) {
            cplx k = msw::kappa(c.w, W, h, 0.01, c.phi, n);
            EXPECT_TRUE(std::isnan(k.real()) && std::isnan(k.imag())) << c.phi << " W " << W;
        }
        EXPECT_FALSE(std::isnan(msw::kappa(c.w, (b.Wmin + b.Wmax) / 2, h, 0.01, c.phi, n).real())) << c.phi;
    }
    // Empty: the volume wave across M, the surface wave where cos²phi <= h/(h + 1).
    for (auto [w, phi] : {std::pair{wave::volume, 0.0}, {wave::surface, 70.0}, {wave::surface, 90.0}}) {
        EXPECT_TRUE(std::isnan(msw::band_of(w, h, phi).Wmin)) << phi;
        EXPECT_TRUE(std::isnan(msw::kappa(w, 0.6, h, 0.01, phi).real())) << phi;
    }
    // The surface band's closed-form edge is quessel's, to the edge finder's 1e-12.
    msw::run_params p = msw::defaults(msw::solver::surface);
    p.Oh = 4.0 / 7, p.phi = 30;
    EXPECT_NEAR(msw::band_of(wave::surface, 4.0 / 7, 30).Wmax, msw::band_edges(msw::solver::surface, p).Omax, 1e-12);
}

TEST(Kappa, Refusals) {
    struct refusal {
        wave w;
        double W, h, a;
        int64_t n;
        const char* what;
    } cases[] = {
        {wave::surface, -0.1, 0.25, 0, 1, "W is not a frequency >= 0"},
        {wave::volume, NAN, 0.25, 0, 1, "W is not a frequency >= 0"},
        {wave::volume, INFINITY, 0.25, 0, 1, "W is not a frequency >= 0"},
        {wave::surface, 0.6, 0, 0, 1, "Oh is not positive: the film is not saturated along M"},
        {wave::forward, 0.3, -0.25, 0, 0, "Oh is not positive: the film is not saturated along M"},
        {wave::volume, 0.4, 0.25, 1, 1, "alpha is not in [0, 1)"},
        {wave::volume, 0.4, 0.25, -1e-9, 1, "alpha is not in [0, 1)"},
        {wave::volume, 0.4, 0.25, 0, 0, "mode is below 1"},
        {wave::forward, 0.4, 0.25, 0, -1, "mode is below 0"},
        {wave::surface, 0.6, 0.25, 0, 2, "mode is not 1: only the volume waves have mode numbers"},
    };
    for (const refusal& c : cases) {
        try {
            msw::kappa(c.w, c.W, c.h, c.a, 45, c.n);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const msw::error& e) {
            EXPECT_STREQ(e.what(), c.what);
        }
        EXPECT_THROW(msw::kappa_and_slope(c.w, c.W, c.h, c.a, 45, c.n), msw::error) << c.what;
    }
}
