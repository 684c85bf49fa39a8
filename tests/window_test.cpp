// Thick films and a frequency window: every mode in it, converged, the surface wave among them, no mode
// below the physical floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "msw/equilibrium.h"
#include "msw/modes.h"
#include "run.h"

namespace {

const double pi = std::numbers::pi, mu0 = 1.25663706212e-6;
// YIG: 4πMs = 1750 G, g = 2 (γ/2π = 2·μB/h), A = 3.7 pJ/m, 437.5 Oe internal.
const double muB_h = 13.99624493e9, gamma_yig = 2 * muB_h, Ms_yig = 1750e-4 / mu0, H_yig = 437.5e-4 / mu0;

std::vector<double> grid(double kmax, int n) {
    std::vector<double> k(n);
    for (int i = 0; i < n; ++i) k[i] = kmax * i / (n - 1);
    return k;
}

// A 5 µm YIG film, 200 k up to 1 rad/µm, the window 2.7–3.8 GHz: the Damon–Eshbach band with the thickness
// modes it crosses.
TEST(Window, EveryModeInTheWindowConvergedAndTheSurfaceWaveAmongThem) {
    const msw::magnetic_film film(Ms_yig, 5e-6, 3.7e-12, gamma_yig);
    const msw::equilibrium state{90, H_yig};
    const double f1 = 2.7e9, f2 = 3.8e9;
    const std::vector<double> k = grid(1e6, 200);
    const msw::mode_columns c = msw::spin_wave_modes_in_window(film, state, 0, f1, f2, k);
    ASSERT_GT(c.modes, 30);
    EXPECT_EQ(c.fmin, f1);
    EXPECT_EQ(c.fmax, f2);
    auto f = [&](int64_t j, size_t i) { return c.f[j * k.size() + i]; };
    auto in = [&](double v) { return v >= f1 && v <= f2; };
    // The modes from the lowest: in order at each k, the top one above the window (none left out).
    for (size_t i = 0; i < k.size(); ++i)
        for (int64_t j = 1; j < c.modes; ++j) ASSERT_LE(f(j - 1, i), f(j, i)) << "k " << k[i] << " mode " << j;

    // Every mode in the window: an independent solve of the whole damped-form eigenproblem on the same basis
    // finds the same frequencies in it, no more.
    for (size_t i : {0, 37, 99, 150, 199}) {
        const auto w = msw::eigenfrequencies(film, state, 0, c.modes + 5, k[i], c.basis);
        std::vector<double> ref, got;
        for (auto z : w)
            if (in(z.real() / (2 * pi))) ref.push_back(z.real() / (2 * pi));
        for (int64_t j = 0; j < c.modes; ++j)
            if (in(f(j, i))) got.push_back(f(j, i));
        ASSERT_EQ(got.size(), ref.size()) << "k " << k[i];
        for (size_t q = 0; q < got.size(); ++q) EXPECT_NEAR(got[q], ref[q], 1e-9 * ref[q]) << "k " << k[i];
    }

    // f to 1e-6 against twice the functions (standing waves alone, the surface polynomials' elements kept
    // exact).
    const msw::mode_columns d = msw::spin_wave_modes(film, state, 0, (int)c.modes, k, 2 * c.basis);
    double worst = 0;
    for (int64_t j = 0; j < c.modes; ++j)
        for (size_t i = 0; i < k.size(); ++i)
            if (in(f(j, i))) worst = std::max(worst, std::fabs(f(j, i) - d.f[j * k.size() + i]) / f(j, i));
    EXPECT_LT(worst, 1e-6);

    // The surface wave: ω² = ω_H·(ω_H + ω_M) + ω_M²/4·(1 − e^(−2kd)) without exchange; exchange adds the
    // energy λ_ex·|∇m|² = 2λ_ex·k² of its profile e^(ikx − kz), δf = 2·f_M·λ_ex·k²·∂f/∂f_H. Away from the
    // gaps where it crosses a thickness mode a mode lies within 15 % of that shift of it; at the gaps
    // within the shift.
    const double fM = gamma_yig * mu0 * Ms_yig, fH = gamma_yig * mu0 * H_yig, lambda = film.lambda_ex();
    int far = 0, rows = 0;
    for (size_t i = 1; i < k.size(); ++i) {
        const double f0 = std::sqrt(fH * (fH + fM) + fM * fM / 4 * (1 - std::exp(-2 * k[i] * film.d)));
        const double shift = 2 * fM * lambda * k[i] * k[i] * (2 * fH + fM) / (2 * f0);
        double nearest = INFINITY;
        for (int64_t j = 0; j < c.modes; ++j) nearest = std::min(nearest, std::fabs(f(j, i) - f0 - shift));
        EXPECT_LT(nearest, shift) << "k " << k[i];
        far += nearest > 0.15 * shift, ++rows;
    }
    EXPECT_LE(far, rows / 20) << "rows off the exchange-shifted surface wave";
}

// Without damping the lowest modes are the Hermitian problem's; with it, the damped ones, and their
// frequencies part by O(α²) only: the two solvers agree on a thick film.
TEST(Window, LosslessSolverAgreesWithTheDampedOneAtVanishingDamping) {
    const std::vector<double> k = grid(1e6, 21);
    const msw::equilibrium state{90, H_yig};
    const msw::mode_columns a =
        msw::spin_wave_modes(msw::magnetic_film(Ms_yig, 1e-6, 3.7e-12, gamma_yig, 0), state, 0, 8, k, 40);
    const msw::mode_columns b =
        msw::spin_wave_modes(msw::magnetic_film(Ms_yig, 1e-6, 3.7e-12, gamma_yig, 1e-6), state, 0, 8, k, 40);
    for (size_t q = 0; q < a.f.size(); ++q) {
        EXPECT_NEAR(a.f[q], b.f[q], 1e-10 * a.f[q]) << q;
        EXPECT_NEAR(a.vg[q], b.vg[q], 1e-6 * std::fabs(a.vg[q]) + 1e-3) << q;
    }
}

const std::string F = MSW_FILM;

std::vector<std::vector<double>> table(const std::string& out) {
    std::vector<std::vector<double>> t;
    const std::vector<std::string> ls = lines(out);
    for (size_t i = 2; i < ls.size(); ++i) {
        std::vector<double> r(7);
        EXPECT_EQ(sscanf(ls[i].c_str(), "%lg\t%lg\t%lg\t%lg\t%lg\t%lg\t%lg", &r[0], &r[1], &r[2], &r[3], &r[4], &r[5],
                         &r[6]),
                  7)
            << ls[i];
        t.push_back(r);
    }
    return t;
}

// A 10 µm film of permalloy along the normal, its lowest mode to 1 rad/µm: no row below the floor
// f_H = γ·μ0·H_int, no spike (the expansion's elements losing their digits in too large a basis gave
// 0.732 GHz at 0.22 rad/µm between rows at 1.447 and 1.451).
TEST(WindowCli, ThickFilmsLowestModeStaysAboveTheFloorWithoutSpikes) {
    const Outcome r = run(F, {"modes", "--Ms", "800kA/m", "--exchange", "13pJ/m", "--thickness", "10um", "--field",
                              "50mT", "--theta", "0", "--modes", "1", "-N", "101", "--kmax", "1rad/um"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto t = table(r.out);
    ASSERT_EQ(t.size(), 101u);
    const double fH = 2 * muB_h * 0.05 / 1e9;
    for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_GE(t[i][1], fH * (1 - 1e-12)) << "k " << t[i][2];
        // The forward volume wave rises smoothly: each row between its neighbours' mean and a step off it.
        if (i > 0 && i + 1 < t.size()) {
            EXPECT_LT(std::fabs(t[i][1] - 0.5 * (t[i - 1][1] + t[i + 1][1])), 0.5 * (t[i + 1][1] - t[i - 1][1]))
                << "k " << t[i][2];
        }
    }
}

TEST(WindowCli, EveryRowInTheWindowNumberedFromTheLowest) {
    const args yig = {"modes", "--Ms", "1750G", "--thickness", "1um", "--exchange", "3.7pJ/m", "--field", "437.5Oe",
                      "-N", "11", "--kmax", "1rad/um"};
    // k = 0: the standing waves ω_n² = (ω_H + ω_M·λ_ex·k_n²)·(ω_H + ω_M·λ_ex·k_n² + ω_M), k_n = nπ/d; the
    // window from just above mode 0 to just above mode 3 holds modes 1, 2, 3, numbered so.
    const double fM = 2 * muB_h * 0.175, fH = 2 * muB_h * 0.04375, lambda = 2 * 3.7e-12 / (mu0 * Ms_yig * Ms_yig);
    auto fn = [&](int n) {
        const double x = fH + fM * lambda * std::pow(n * pi / 1e-6, 2);
        return std::sqrt(x * (x + fM));
    };
    char lo[32], hi[32];
    snprintf(lo, sizeof lo, "%.9gGHz", 0.5 * (fn(0) + fn(1)) / 1e9);
    snprintf(hi, sizeof hi, "%.9gGHz", 0.5 * (fn(3) + fn(4)) / 1e9);
    const Outcome r = run(F, yig + args{"--fmin", lo, "--fmax", hi});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(lines(r.out)[0].find(std::string("; fmin = ") + lo + "; fmax = " + hi), std::string::npos)
        << lines(r.out)[0];
    const auto t = table(r.out);
    std::vector<int> at_zero;
    for (const auto& row : t) {
        EXPECT_GE(row[1], std::stod(lo) * (1 - 1e-12));
        EXPECT_LE(row[1], std::stod(hi) * (1 + 1e-12));
        if (row[2] == 0) {
            at_zero.push_back((int)row[0]);
            EXPECT_NEAR(row[1] * 1e9, fn((int)row[0]), 1e-7 * row[1] * 1e9);
        }
    }
    EXPECT_EQ(at_zero, (std::vector<int>{1, 2, 3}));

    struct refusal {
        args a;
        std::string message;
    };
    const refusal cases[] = {
        {yig + args{"--fmin", "3GHz"}, "msw-film: --fmin needs --fmax\n"},
        {yig + args{"--fmax", "3GHz"}, "msw-film: --fmax needs --fmin\n"},
        {yig + args{"--fmin", "3GHz", "--fmax", "2GHz"}, "msw-film: --fmin 3GHz is not below --fmax 2GHz\n"},
        {yig + args{"--fmin", "3GHz", "--fmax", "4GHz", "--modes", "5"},
         "msw-film: --modes does not go with --fmin and --fmax: the window gives the modes\n"},
        {yig + args{"--fmin", "3", "--fmax", "4GHz"}, "msw-film: --fmin"},
        // Below the uniform mode, 2.738 GHz at k = 0: an empty window is said, not printed as a table.
        {yig + args{"--fmin", "1GHz", "--fmax", "2GHz"},
         "msw-film: --fmin 1GHz and --fmax 2GHz: no mode lies in the window at any k (the lowest is at 2.738"},
    };
    for (const refusal& c : cases) {
        const Outcome o = run(F, c.a);
        EXPECT_NE(o.status, 0);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err.rfind(c.message, 0), 0u) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    }
}

}  // namespace
