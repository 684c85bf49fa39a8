// How a run of msw-film modes behaves: unstable static states refused where
// the energy is no minimum, overdamped modes kept in their place, the same
// bytes on any number of threads, a stop that ends the call inside a row,
// and tables beyond the machine's memory refused before the work.
#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "constants.h"
#include "msw/equilibrium.h"
#include "msw/error.h"
#include "msw/modes.h"
#include "run.h"
#include "stiffness.h"

namespace {

const std::string F = MSW_FILM;
const double pi = std::numbers::pi, mu0 = msw::detail::mu0;
const double gamma_e = 2 * msw::detail::muB_h_per_T;  // g = 2

std::string num(double v, const char* unit) {
    char b[64];
    snprintf(b, sizeof b, "%.17g%s", v, unit);
    return b;
}

// A film and its static state, in SI, as the command line and the library take it.
struct film_case {
    const char* name;
    double Ms, d, A, alpha, Ku;
    double mu0H;   // T: the internal field along M, or the applied field
    double angle;  // θ of M with the internal field (90 or 0), θ_H with the applied one, degrees
    bool applied;
    double phi, kmax;
    int modes, N;

    args words() const {
        args a = {"modes", "--Ms", num(Ms, "A/m"), "--thickness", num(d, "m"), "--exchange", num(A, "J/m"),
                  "--alpha", num(alpha, ""), "--Ku", num(Ku, "J/m^3"), "--phi", num(phi, ""),
                  "--kmax", num(kmax, "rad/m"), "--modes", std::to_string(modes), "-N", std::to_string(N)};
        return a + (applied ? args{"--applied", num(mu0H, "T"), "--field-angle", num(angle, "")}
                            : args{"--field", num(mu0H, "T"), "--theta", num(angle, "")});
    }
    msw::magnetic_film film() const { return {Ms, d, A, gamma_e, alpha, Ku}; }
    msw::equilibrium state() const {
        return applied ? msw::static_state(Ms, Ku, mu0H / mu0, angle) : msw::equilibrium{angle, mu0H / mu0};
    }
    double k(int i) const { return kmax * i / (N - 1); }
};

// The fastest growth rate, Im ω/ω_M, of the damped operator (α − J)·K at k,
// by the full non-symmetric eigensolver in a basis twice the run's: > 0
// where a mode grows out of the static state.
double growth(const film_case& c, double k) {
    const msw::magnetic_film f = c.film();
    const msw::equilibrium s = c.state();
    const int N = 2 * msw::basis_size(f, s, c.modes, c.kmax);
    const msw::detail::stiffness S = msw::detail::stiffness_of(f, s, c.phi, N);
    msw::detail::taylor<double, 0> K;
    msw::detail::dipolar_elements<double, 0> el;
    S.at<0>(k * c.d, K, el);
    msw::detail::matrix<double> M;
    msw::detail::llg(K[0], c.alpha, M);
    const Eigen::EigenSolver<msw::detail::matrix<double>> es(M, false);
    double most = -INFINITY;
    for (int j = 0; j < M.rows(); ++j)
        most = std::max(most, (std::complex<double>(0, -1) * es.eigenvalues()[j]).imag() / (1 + c.alpha * c.alpha));
    return most;
}

TEST(ModesRun, UnstableStatesRefusedAtTheirFirstWaveNumber) {
    // Permalloy of Q = Ku/(μ0Ms²/2) = 0.1 at 1 mT: weak stripe domains
    // nucleate above d_c = 2π·sqrt(A/Ku) (the limit Q, h → 0), 113 nm.
    const double Ms = 800e3, A = 13e-12, Kd = mu0 * Ms * Ms / 2, Ku = 0.1 * Kd, dc = 2 * pi * std::sqrt(A / Ku);
    const film_case cases[] = {
        {"in the plane, no anisotropy", Ms, 300e-9, A, 0.01, 0, 1e-3, 90, false, 0, 5e7, 3, 12},
        {"in the plane, Q = 0.1, half the stripe thickness", Ms, dc / 2, A, 0.01, Ku, 1e-3, 90, false, 0, 5e7, 3, 26},
        {"in the plane, Q = 0.1, twice the stripe thickness", Ms, 2 * dc, A, 0.01, Ku, 1e-3, 90, false, 0, 5e7, 3, 26},
        {"in the plane, Q = 0.8, 20 nm", Ms, 20e-9, A, 0.01, 0.8 * Kd, 10e-3, 90, false, 30, 5e7, 3, 12},
        {"along the normal, Q = 0.8", Ms, 400e-9, A, 0.01, 0.8 * Kd, 50e-3, 0, false, 0, 5e7, 3, 12},
        {"tilted, Q = 0.75, 20 nm", Ms, 20e-9, A, 0.01, 300e3, 0.3, 60, true, 45, 5e7, 3, 12},
        {"tilted, Q = 0.75, 300 nm", Ms, 300e-9, A, 0.01, 300e3, 0.3, 60, true, 45, 1e7, 3, 12},
        // Found unstable by a solver of its own: a mode grows at 5.5 rad/um.
        {"in the plane, Q = 0.78, 260 nm", 1128400, 260.3e-9, 10.98e-12, 0.00238, 626800, 0.1438, 90, false, 17.2,
         11e6, 3, 5},
    };
    for (const film_case& c : cases) {
        const Outcome r = run(F, c.words());
        int first = -1;
        for (int i = 0; i < c.N && first < 0; ++i)
            if (growth(c, c.k(i)) > 0) first = i;
        if (first < 0) {
            EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
            EXPECT_EQ(lines(r.out).size(), 2u + c.modes * c.N) << c.name;
            continue;
        }
        char k[64];
        snprintf(k, sizeof k, "%.10g", c.k(first) / 1e6);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(r.err, "msw-film: --Ku " + num(c.Ku, "J/m^3") + " with " + (c.applied ? "--applied " : "--field ") +
                             num(c.mu0H, "T") + ": the static state is no energy minimum at k = " + k +
                             " rad/um, where the perpendicular anisotropy outweighs the internal, exchange and "
                             "dipolar fields (towards stripe domains): it is not stable, and has no spin waves "
                             "about it\n")
            << c.name;
        // A window in f in place of --modes: refused alike, at the same first k.
        args window = c.words();
        const auto at = std::find(window.begin(), window.end(), "--modes");
        window.erase(at, at + 2);
        const Outcome w = run(F, window + args{"--fmin", "1GHz", "--fmax", "20GHz"});
        EXPECT_EQ(w.status, 1) << c.name;
        EXPECT_EQ(w.out, "") << c.name;
        EXPECT_EQ(w.err, r.err) << c.name << " in a window";
    }
    // The stripe threshold brackets: stable below it, unstable above.
    EXPECT_EQ(run(F, cases[1].words()).status, 0);
    EXPECT_EQ(run(F, cases[2].words()).status, 1);
    // The film the fuzz found is refused, also as the issue's command line gives it.
    const Outcome issue = run(F, {"modes", "--Ms", "1128400A/m", "--thickness", "260.3nm", "--exchange", "10.98pJ/m",
                                  "--gamma", "28.9GHz/T", "--alpha", "0.00238", "--Ku", "626800J/m^3", "--field",
                                  "0.1438T", "--theta", "90", "--phi", "17.2", "--modes", "3", "--kmin", "2.75rad/um",
                                  "--kmax", "11rad/um", "-N", "4"});
    EXPECT_EQ(issue.status, 1);
    EXPECT_NE(issue.err.find("no energy minimum at k = 2.75 rad/um"), std::string::npos) << issue.err;
}

// The uniform mode of an in-plane film at k = 0 is the macrospin's: with
// stiffnesses a = h (in the plane) and b = h + 1 (along the normal), in ω_M,
// (1 + α²)Ω² + iα(a + b)Ω − ab = 0. Past α²(a + b)² = 4(1 + α²)ab its
// roots are imaginary: it relaxes without oscillating.
TEST(ModesRun, OverdampedModesKeptAsTheLowest) {
    struct damped {
        double mu0H, alpha;
        bool overdamped;
    };
    const double Ms = 800e3;
    const damped cases[] = {{1e-3, 0.1, true}, {1e-3, 0.05, false}, {1e-4, 0.03, true}, {20e-3, 0.4, true},
                            {20e-3, 0.2, false}};
    // The damped roots of stiffnesses a and a + 1 (ω_M): Re Ω (0 where
    // overdamped) and the slower rate, −Im Ω.
    auto roots = [](double a, double alpha) {
        const double b = a + 1, q = 1 + alpha * alpha, D = alpha * alpha * (a + b) * (a + b) - 4 * q * a * b;
        return D > 0 ? std::array<double, 2>{0, (alpha * (a + b) - std::sqrt(D)) / (2 * q)}
                     : std::array<double, 2>{std::sqrt(-D) / (2 * q), alpha * (a + b) / (2 * q)};
    };
    const double wM = 2 * pi * gamma_e * mu0 * Ms, d = 20e-9, l = 2 * 13e-12 / (mu0 * Ms * Ms) / (d * d);
    for (const damped& c : cases) {
        const std::string at = "mu0H = " + num(c.mu0H, " T") + ", alpha = " + num(c.alpha, "");
        const Outcome r = run(F, {"modes", "--Ms", "800kA/m", "--exchange", "13pJ/m", "--thickness", "20nm", "--field",
                                  num(c.mu0H, "T"), "--alpha", num(c.alpha, ""), "--modes", "2", "-N", "3", "--kmax",
                                  "1rad/um"});
        ASSERT_EQ(r.status, 0) << at << r.err;
        const auto rows = lines(r.out);
        ASSERT_EQ(rows.size(), 8u) << at;
        std::array<double, 7> row[2];
        for (int j = 0; j < 2; ++j) {
            auto& v = row[j];
            ASSERT_EQ(sscanf(rows[2 + 3 * j].c_str(), "%lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4],
                             &v[5], &v[6]),
                      7)
                << at;
            EXPECT_EQ(v[0], j) << at;
            EXPECT_EQ(v[2], 0) << at;
        }
        // Mode 0 at k = 0 the uniform precession, mode 1 the first standing wave, cos(πz/d): a = h + l·π².
        const double h = c.mu0H / (mu0 * Ms);
        const auto uniform = roots(h, c.alpha), standing = roots(h + l * pi * pi, c.alpha);
        ASSERT_EQ(uniform[0] == 0, c.overdamped) << at;
        ASSERT_GT(standing[0], 0) << at;
        EXPECT_NEAR(row[0][1] * 1e9, uniform[0] * wM / (2 * pi), 1e-8 * wM) << at;
        EXPECT_NEAR(row[0][6] * 1e-9 * uniform[1] * wM, 1, 1e-8) << at;
        EXPECT_NEAR(row[1][1] * 1e9, standing[0] * wM / (2 * pi), 1e-8 * wM) << at;
        EXPECT_NEAR(row[1][6] * 1e-9 * standing[1] * wM, 1, 1e-8) << at;
        if (c.overdamped) {
            EXPECT_EQ(row[0][1], 0) << at;
            EXPECT_EQ(row[0][4], 0) << at;
            EXPECT_TRUE(std::isnan(row[0][5])) << at;
            EXPECT_NE(r.err.find(" overdamped (no real frequency: the mode relaxes without oscillating, printed with "
                                 "f = 0, vg = 0 and the lifetime of its slower relaxation)"),
                      std::string::npos)
                << at << r.err;
        } else {
            EXPECT_GT(row[0][1], 0) << at;
            EXPECT_EQ(r.err.find("overdamped"), std::string::npos) << at << r.err;
        }
        EXPECT_EQ(lines(r.err).size(), 1u) << at;
        // At every k the modes in the order of frequency, counted from the lowest, none below 0.
        for (int i = 0; i < 3; ++i) {
            double f0, f1;
            ASSERT_EQ(sscanf(rows[2 + i].c_str(), "%*f %lf", &f0), 1);
            ASSERT_EQ(sscanf(rows[5 + i].c_str(), "%*f %lf", &f1), 1);
            EXPECT_GE(f0, 0) << at;
            EXPECT_GT(f1, f0) << at;
        }
    }
}

// Fixed chunks of k, each started afresh: the same bytes for any threads.
TEST(ModesRun, ThreadsGiveTheSameBytes) {
    const args films[] = {
        {"modes", "--Ms", "800kA/m", "--thickness", "20nm", "--exchange", "13pJ/m", "--g", "2.1", "--field", "50mT",
         "--alpha", "0.007", "--modes", "5", "-N", "700"},
        {"modes", "--Ms", "1750G", "--thickness", "1um", "--exchange", "3.7pJ/m", "--field", "50mT", "--alpha",
         "1e-4", "--modes", "4", "-N", "150"},
        {"modes", "--Ms", "1750G", "--thickness", "100nm", "--exchange", "3.7pJ/m", "--applied", "80mT",
         "--field-angle", "40", "--phi", "30", "--pinning", "pinned", "--modes", "3", "-N", "90"},
        // Overdamped rows at small k.
        {"modes", "--Ms", "800kA/m", "--exchange", "13pJ/m", "--thickness", "20nm", "--field", "1mT", "--alpha",
         "0.1", "--modes", "2", "-N", "600", "--kmax", "0.05rad/um"},
        // Stable below 5 rad/um, refused at the first unstable row, past the first chunks.
        {"modes", "--Ms", "800kA/m", "--thickness", "226nm", "--exchange", "13pJ/m", "--Ku", "40.2kJ/m^3", "--field",
         "1mT", "--alpha", "0.01", "--kmax", "20rad/um", "-N", "400"},
        // Windows in f, their rows in the same chunks: damped on 25 functions (chunks of 32 rows), lossless
        // on 58, pinned on 24 (chunks of 256).
        {"modes", "--Ms", "1750G", "--thickness", "1um", "--exchange", "3.7pJ/m", "--field", "437.5Oe", "--alpha",
         "1e-4", "--kmax", "1rad/um", "-N", "70", "--fmin", "2.75GHz", "--fmax", "3.2GHz"},
        {"modes", "--Ms", "1750G", "--thickness", "5um", "--exchange", "3.7pJ/m", "--field", "437.5Oe", "--kmax",
         "1rad/um", "-N", "100", "--fmin", "2.7GHz", "--fmax", "3.8GHz"},
        {"modes", "--Ms", "1750G", "--thickness", "100nm", "--exchange", "3.7pJ/m", "--field", "50mT", "--alpha",
         "1e-3", "--pinning", "pinned", "--kmax", "30rad/um", "-N", "300", "--fmin", "3GHz", "--fmax", "40GHz"},
    };
    for (const args& a : films) {
        const Outcome one = run(F, a);
        EXPECT_FALSE(one.out.empty() && one.err.empty());
        for (const char* T : {"2", "3", "8"}) {
            const Outcome many = run(F, a + args{"--threads", T});
            EXPECT_EQ(many.status, one.status) << T << " threads:" << a[2] << " " << a[4];
            EXPECT_TRUE(many.out == one.out) << T << " threads:" << a[2] << " " << a[4];
            EXPECT_EQ(many.err, one.err) << T << " threads";
        }
    }
    struct refusal {
        args a;
        std::string message;
    };
    const args film = {"modes", "--Ms", "800kA/m", "--thickness", "20nm", "--exchange", "13pJ/m", "--field", "5mT"};
    const refusal refusals[] = {
        {film + args{"--threads", "0"}, "msw-film: --threads: 0 is not in [1, 1024]\n"},
        {film + args{"--threads", "1025"}, "msw-film: --threads: 1025 is not in [1, 1024]\n"},
        {film + args{"--threads", "two"}, "msw-film: --threads: two is not a whole number\n"},
        {film + args{"--threads"}, "msw-film: --threads needs a value\n"},
        {film + args{"--threads", "2", "--threads", "2"}, "msw-film: --threads is given twice\n"},
        {film + args{"--threads", ""}, "msw-film: --threads: empty value\n"},
    };
    for (const refusal& c : refusals) {
        const Outcome r = run(F, c.a);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.message);
    }
}

// Each chunk's first row is computed as its wave number alone is, to the bit.
TEST(ModesRun, EachChunkStartsAsItsFirstRowAlone) {
    struct table {
        msw::magnetic_film f;
        double mu0H, phi;
        int modes, N;
        size_t chunk;
    };
    const table tables[] = {
        {{140e3, 1e-6, 3.7e-12, gamma_e, 1e-4}, 0.05, 0, 5, 100, 32},
        {{800e3, 20e-9, 13e-12, 2.1 * msw::detail::muB_h_per_T, 7e-3}, 0.05, 30, 4, 600, 256},
    };
    for (const table& t : tables) {
        std::vector<double> k(t.N);
        for (int i = 0; i < t.N; ++i) k[i] = 5e7 * i / (t.N - 1);
        const msw::equilibrium state{90, t.mu0H / mu0};
        const msw::mode_columns c = msw::spin_wave_modes(t.f, state, t.phi, t.modes, k);
        auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
        for (size_t i = 0; i < k.size(); i += t.chunk) {
            const msw::mode_columns alone = msw::spin_wave_modes(t.f, state, t.phi, t.modes, {k[i]});
            for (int j = 0; j < t.modes; ++j) {
                const size_t q = j * k.size() + i;
                EXPECT_TRUE(same(c.f[q], alone.f[j]) && same(c.vg[q], alone.vg[j]) &&
                            same(c.lifetime[q], alone.lifetime[j]) && same(c.decay[q], alone.decay[j]))
                    << "d = " << t.f.d << " m, row " << i << ", mode " << j;
            }
        }
    }
}

// A stop that the first row sets ends the call (reason interrupted) before the next row begins: each
// thread ends in the row it is in, on one thread or on four.
void expect_stopped_inside_first_rows(const std::function<void(const msw::modes_control&)>& call) {
    for (int threads : {1, 4}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        std::atomic<bool> stop{false};
        std::atomic<int> rows{0};
        msw::modes_control control;
        control.threads = threads, control.stop = &stop;
        control.before_row = [&] {
            ++rows;
            stop = true;
        };
        try {
            call(control);
            ADD_FAILURE() << "not stopped";
        } catch (const msw::error& e) {
            EXPECT_EQ(e.why(), msw::reason::interrupted);
        }
        EXPECT_GE(rows, 1);
        EXPECT_LE(rows, threads);
    }
}

// A stop set before the call ends it (reason interrupted) before any row.
void expect_stopped_before_any_row(const std::function<void(const msw::modes_control&)>& call) {
    std::atomic<bool> stop{true};
    int rows = 0;
    msw::modes_control control;
    control.stop = &stop, control.before_row = [&] { ++rows; };
    try {
        call(control);
        ADD_FAILURE() << "not stopped";
    } catch (const msw::error& e) {
        EXPECT_EQ(e.why(), msw::reason::interrupted);
    }
    EXPECT_EQ(rows, 0);
}

// The stop flag is looked at inside each row: set in a row's first step, it
// ends the call before the next row begins, on one thread or on several.
TEST(ModesRun, StopEndsTheCallInsideTheRow) {
    const msw::magnetic_film f(140e3, 5e-6, 3.7e-12, gamma_e, 1e-4);
    std::vector<double> k(64 * 8);
    for (size_t i = 0; i < k.size(); ++i) k[i] = 1e5 * (double)i;
    const auto call = [&](const msw::modes_control& control) {
        msw::spin_wave_modes(f, {90, 0.05 / mu0}, 0, 10, k, 0, control);
    };
    expect_stopped_inside_first_rows(call);
    expect_stopped_before_any_row(call);
}

// A window's counts, before its rows, look at the stop and the poll too; its
// rows stop as the others do.
TEST(ModesRun, StopEndsAWindow) {
    // 25 functions: chunks of 32 rows.
    const msw::magnetic_film f(140e3, 1e-6, 3.7e-12, gamma_e, 1e-4);
    const msw::equilibrium state{90, 0.04375 / mu0};
    std::vector<double> k(100);
    for (size_t i = 0; i < k.size(); ++i) k[i] = 1e4 * (double)i;
    const auto call = [&](const msw::modes_control& control) {
        msw::spin_wave_modes_in_window(f, state, 0, 2.75e9, 3.2e9, k, control);
    };
    // Set before the call: no count, no row.
    expect_stopped_before_any_row(call);
    // A poll that throws at its first call ends the call before any row.
    {
        int rows = 0, polls = 0;
        msw::modes_control control;
        control.before_row = [&] { ++rows; };
        control.poll = [&] {
            ++polls;
            throw std::runtime_error("poll");
        };
        EXPECT_THROW(msw::spin_wave_modes_in_window(f, state, 0, 2.75e9, 3.2e9, k, control), std::runtime_error);
        EXPECT_EQ(polls, 1);
        EXPECT_EQ(rows, 0);
    }
    // Set in the first row: each thread ends in the row it is in.
    expect_stopped_inside_first_rows(call);
    // Run through, the same columns on one thread or four, and as without control.
    msw::modes_control four;
    four.threads = 4;
    const msw::mode_columns one = msw::spin_wave_modes_in_window(f, state, 0, 2.75e9, 3.2e9, k);
    const msw::mode_columns many = msw::spin_wave_modes_in_window(f, state, 0, 2.75e9, 3.2e9, k, four);
    EXPECT_EQ(one.modes, many.modes);
    EXPECT_EQ(one.basis, many.basis);
    EXPECT_TRUE(one.f == many.f && one.vg == many.vg && one.lifetime == many.lifetime);
    EXPECT_EQ(one.basis, 25);
    EXPECT_EQ(one.fmin, many.fmin);
    EXPECT_EQ(one.fmax, many.fmax);
}

// A table the machine cannot hold is refused before any row, with what it needs.
TEST(ModesRun, TablesBeyondTheMemoryRefusedFirst) {
    const Outcome r = run(F, {"modes", "--Ms", "800kA/m", "--thickness", "20nm", "--exchange", "13pJ/m", "--field",
                              "5mT", "--modes", "64", "-N", "100000000"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("msw-film: -N 100000000 with --modes 64: the table needs 820 GB, more than the ", 0), 0u)
        << r.err;
    EXPECT_EQ(lines(r.err).size(), 1u);
}

}  // namespace
