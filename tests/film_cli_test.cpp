// msw-film as a user meets it: command lines, messages, tables against the closed forms, files.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "cli_case.h"
#include "film_physics.h"
#include "msw/error.h"
#include "msw_text/film.h"
#include "run.h"

namespace {

const std::string F = MSW_FILM;
const double pi = std::numbers::pi;
const double muB_h = 1.39962449361e6;  // Hz per Oe, CODATA

const args yig = {"--field", "437.5Oe", "--Ms", "1750G", "--thickness", "10um"};
const char* const columns = "f (GHz)\tk (rad/um)\twavelength (um)\tvg (km/s)\tdecay length (um)\tlifetime (ns)";

std::string g10(double v) {
    char buf[64];
    snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

std::string words(const args& a) {
    std::string s;
    for (const auto& w : a) s += " [" + w + "]";
    return s;
}

using row = std::array<double, 6>;

// The header, the column names and the rows of a table, each row checked
// to be six %.10g numbers split by tabs.
struct table {
    std::string header, names;
    std::vector<row> rows;
};

table parse(const std::string& out) {
    table t;
    std::vector<std::string> ls = lines(out);
    EXPECT_GE(ls.size(), 2u) << out;
    if (ls.size() < 2) return t;
    t.header = ls[0], t.names = ls[1];
    for (size_t i = 2; i < ls.size(); ++i) {
        row r;
        char buf[256] = "";
        int n = sscanf(ls[i].c_str(), "%lg\t%lg\t%lg\t%lg\t%lg\t%lg", &r[0], &r[1], &r[2], &r[3], &r[4], &r[5]);
        EXPECT_EQ(n, 6) << ls[i];
        snprintf(buf, sizeof buf, "%.10g\t%.10g\t%.10g\t%.10g\t%.10g\t%.10g", r[0], r[1], r[2], r[3], r[4], r[5]);
        EXPECT_EQ(ls[i], buf);
        t.rows.push_back(r);
    }
    return t;
}

double rel(double x, double ref) { return x == ref ? 0 : std::fabs(x - ref) / std::fabs(ref); }

// A run's physics in the base units of the closed forms: H in Oe, 4·pi·Ms
// in G, d in cm; the grid from lo to hi (k in rad/cm or f in Hz).
struct physics {
    bool volume;
    double H, M, d, g, a;
    int mode;
    bool fgrid;
    double lo, hi;
    int N;
};

// kappa and dkappa/dW of the closed forms: the surface wave's at phi = 0 and
// its own derivative; the volume wave's and its sixth-order differences.
struct closed {
    const physics& p;
    double h() const { return p.H / p.M; }
    cplx kappa(double W) const { return p.volume ? bvw_kappa(W, h(), p.a, p.mode) : damped_kd(W, h(), p.a); }
    cplx slope(double W) const {
        if (!p.volume) return damped_kd_slope(W, h(), p.a);
        return richardson([&](double x) { return kappa(x); }, W, 0.01 * (W - h()));
    }
};

// A run's curve as the checks of its rows need it: f_M (Hz), d (cm), the
// damping and the grid (k in rad/cm or f in Hz), and the wave's closed form,
// kappa and d Re kappa/dW at a normalised frequency W, with the tolerances
// of vg and of the lifetime that its slope allows.
struct curve_form {
    double fM, d, a;
    bool fgrid;
    double lo, hi;
    int N;
    std::function<cplx(double)> kappa;
    std::function<double(double)> slope;
    bool forward;  // vg > 0
    double vg_tol, life_tol;
    // |Im W| of the damped relation's root in ω at a real kd, from the row's real W.
    std::function<double(double kd, double W)> rate;
};

// Every row of a table against the closed form: f, k, wavelength, vg and
// its sign, decay length and lifetime.
void expect_on_curve(const table& t, const curve_form& c, const std::string& what) {
    const double wM = 2 * pi * c.fM, step = (c.hi - c.lo) / (c.N - 1);
    for (const row& r : t.rows) {
        const std::string at = what + " row " + g10(r[0]) + " GHz";
        double W = r[0] * 1e9 / c.fM, k;
        if (c.fgrid) {
            // The grid's frequency, exactly as the grid has it.
            double f = std::round((r[0] * 1e9 - c.lo) / step) * step + c.lo;
            EXPECT_LT(rel(r[0] * 1e9, f), 1e-10) << at;
            W = f / c.fM, k = c.kappa(W).real() / c.d;
        } else {
            // Where Re kappa passes kd, from the row's frequency.
            k = std::round((r[1] * 1e4 - c.lo) / step) * step + c.lo;
            for (int i = 0; i < 8; ++i) W -= (c.kappa(W).real() - k * c.d) / c.slope(W);
            EXPECT_LT(rel(r[0] * 1e9, W * c.fM), 1e-9) << at;
        }
        const cplx kappa = c.kappa(W);
        const double vg = wM * c.d / c.slope(W), L = c.d / std::fabs(kappa.imag());
        EXPECT_LT(rel(r[1] * 1e4, k), 1e-9) << at;
        EXPECT_LT(rel(r[2] * 1e-4, 2 * pi / k), 1e-9) << at;
        EXPECT_LT(rel(r[3] * 1e5, vg), c.vg_tol) << at;
        EXPECT_EQ(r[3] > 0, c.forward) << at;  // forward waves run forward, the others backward
        if (c.a == 0) {
            EXPECT_EQ(r[4], INFINITY) << at;
            EXPECT_EQ(r[5], INFINITY) << at;
        } else {
            EXPECT_LT(rel(r[4] * 1e-4, L), 1e-8) << at;
            // The lifetime 1/|Im ω| at the row's k; L/|vg| only to first order in a.
            EXPECT_LT(rel(r[5] * 1e-9, 1 / (wM * c.rate(k * c.d, W))), c.life_tol) << at;
        }
    }
}

// The surface wave at phi = 0 and the backward volume wave: their slopes
// (the one exact, the other of differences) allow 1e-8 and 1e-7.
curve_form form_of(const physics& p) {
    const closed c{p};
    const double tol = p.volume ? 1e-7 : 1e-8;
    const double h = c.h(), a = p.a;
    const bool volume = p.volume;
    const int mode = p.mode;
    return {p.g * muB_h * p.M, p.d, p.a, p.fgrid, p.lo, p.hi, p.N,
            [c](double W) { return c.kappa(W); }, [c](double W) { return c.slope(W).real(); }, !p.volume, tol, 1e-9,
            [=](double kd, double W) { return decay_rate(false, kd, W, h, a, volume ? 90 : 0, volume ? mode : 0); }};
}

// The rows the closed forms give: grid points on the curve, from the
// long-wave edge of the band, sqrt(h² + h), to the first peak of Re kappa
// (or the far edge, h for the volume wave and h + 1/2 for the surface wave).
size_t expected_rows(const physics& p) {
    const closed c{p};
    const double h = c.h(), fM = p.g * muB_h * p.M;
    const double s0 = std::sqrt(h * h + h), s1 = p.volume ? h : h + 0.5;
    auto rising = [&](double W) { return (s1 > s0 ? 1 : -1) * c.slope(W).real() > 0; };
    double lo = s0, hi = s1, peak = INFINITY;
    if (!rising(s1 + (s0 - s1) * 1e-12)) {
        for (int i = 0; i < 200; ++i) {
            double m = (lo + hi) / 2;
            (rising(m) ? lo : hi) = m;
        }
        peak = c.kappa(lo).real();
    }
    size_t n = 0;
    for (int i = 0; i < p.N; ++i) {
        double x = i * ((p.hi - p.lo) / (p.N - 1)) + p.lo;
        if (p.fgrid) {
            double W = x / fM;
            n += std::min(s0, s1) <= W && W <= std::max(s0, s1) && c.kappa(W).real() >= 0 && rising(W);
        } else {
            n += c.kappa(s0).real() - 1e-9 <= x * p.d && x * p.d <= peak;
        }
    }
    return n;
}

struct film_case {
    args a;
    physics p;
};

std::string fatal(const std::string& what) { return "msw-film: " + what + "\n"; }

}  // namespace

TEST(FilmOutput, RowsFollowTheClosedForms) {
    const double M_kAm = 139.2605752 * 4 * pi;  // 139.2605752 kA/m of Ms as 4·pi·Ms in G
    const film_case cases[] = {
        // The surface wave at phi = 0, over wave number.
        {args{"surface"} + yig + args{"--alpha", "1e-4"}, {false, 437.5, 1750, 1e-3, 2, 1e-4, 1, false, 0, 3000, 200}},
        {{"surface", "--field", "43.75mT", "--Ms", "175mT", "--thickness", "0.01mm", "--alpha", "0.01", "-N", "50"},
         {false, 437.5, 1750, 1e-3, 2, 0.01, 1, false, 0, 3000, 50}},
        {{"surface", "--field", "1000Oe", "--Ms", "0.175T", "--thickness", "5um", "-N", "40", "--kmax", "0.5rad/um"},
         {false, 1000, 1750, 5e-4, 2, 0, 1, false, 0, 5000, 40}},
        {{"surface", "--field", "50mT", "--Ms", "800kA/m", "--thickness", "50nm", "--g", "2.1", "--alpha", "0.01",
          "-N", "30", "--kmin", "1rad/um", "--kmax", "20rad/um"},
         {false, 500, 800 * 4 * pi, 5e-6, 2.1, 0.01, 1, false, 1e4, 2e5, 30}},
        // Over frequency, the band's edges inside the grid or not.
        {args{"surface"} + yig + args{"--alpha", "1e-4", "--fmin", "2.8GHz", "--fmax", "3.6GHz", "-N", "5"},
         {false, 437.5, 1750, 1e-3, 2, 1e-4, 1, true, 2.8e9, 3.6e9, 5}},
        {{"surface", "--field", "100mT", "--Ms", "139.2605752kA/m", "--thickness", "2um", "--g", "2.1", "--alpha",
          "1e-3", "--fmin", "4GHz", "--fmax", "6000MHz", "-N", "41"},
         {false, 1000, M_kAm, 2e-4, 2.1, 1e-3, 1, true, 4e9, 6e9, 41}},
        // The backward volume wave, modes 1 and 2.
        {args{"volume"} + yig + args{"--alpha", "1e-4"}, {true, 437.5, 1750, 1e-3, 2, 1e-4, 1, false, 0, 60000, 200}},
        {{"volume", "--field", "500Oe", "--Ms", "1750G", "--thickness", "20um", "--alpha", "0.01", "--mode", "2",
          "--kmax", "2rad/um", "-N", "30"},
         {true, 500, 1750, 2e-3, 2, 0.01, 2, false, 0, 2e4, 30}},
        {args{"volume"} + yig + args{"--alpha", "0.01", "--fmin", "1.3GHz", "--fmax", "2.7GHz", "-N", "15"},
         {true, 437.5, 1750, 1e-3, 2, 0.01, 1, true, 1.3e9, 2.7e9, 15}},
        {args{"volume"} + yig + args{"-N", "30", "--kmax", "3rad/um"},
         {true, 437.5, 1750, 1e-3, 2, 0, 1, false, 0, 3e4, 30}},
        // The two tables of the worked example's picture.
        {args{"surface"} + yig + args{"--alpha", "1e-4", "--fmin", "2.74GHz", "--fmax", "3.67GHz", "-N", "94"},
         {false, 437.5, 1750, 1e-3, 2, 1e-4, 1, true, 2.74e9, 3.67e9, 94}},
        {args{"volume"} + yig + args{"--alpha", "1e-4", "--kmax", "1rad/um"},
         {true, 437.5, 1750, 1e-3, 2, 1e-4, 1, false, 0, 1e4, 200}},
    };
    for (const film_case& c : cases) {
        const std::string what = words(c.a);
        Outcome r = run(F, c.a);
        EXPECT_EQ(r.status, 0) << what << "\n" << r.err;
        // Short waves bring the note on exchange (see modes_cli_test), nothing else.
        EXPECT_TRUE(r.err.empty() || r.err.rfind("msw-film: from k = ", 0) == 0) << what << "\n" << r.err;
        table t = parse(r.out);
        EXPECT_EQ(t.names, columns) << what;
        EXPECT_EQ(t.rows.size(), expected_rows(c.p)) << what;
        expect_on_curve(t, form_of(c.p), what);
    }
}

TEST(FilmOutput, LosslessGroupVelocity) {
    // vg = omega_M·d·dW/d(kd), with dW/d(kd) = e^(−2kd)/(4W) for the surface
    // wave at phi = 0, and of the volume wave's closed form at a = 0.
    const double fM = 2 * muB_h * 1750, d = 1e-3, h = 0.25;
    table s = parse(run(F, args{"surface"} + yig + args{"-N", "31"}).out);
    ASSERT_EQ(s.rows.size(), 31u);
    for (const row& r : s.rows) {
        double kd = r[1] * 1e4 * d, W = de_W(kd, h, -1);
        EXPECT_LT(rel(r[0] * 1e9, W * fM), 1e-9) << kd;
        EXPECT_LT(rel(r[3] * 1e5, 2 * pi * fM * d * std::exp(-2 * kd) / (4 * W)), 1e-8) << kd;
    }
    table v = parse(run(F, args{"volume"} + yig + args{"-N", "31", "--kmin", "0.1rad/um", "--kmax", "3.1rad/um"}).out);
    ASSERT_EQ(v.rows.size(), 31u);
    for (const row& r : v.rows) {
        double kd = r[1] * 1e4 * d, W = bvw_W(kd, h, 1);
        double dkd = richardson([&](double x) { return bvw_kappa(x, h, 0, 1).real(); }, W, 1e-3 * (W - h));
        EXPECT_LT(rel(r[0] * 1e9, W * fM), 1e-9) << kd;
        EXPECT_LT(rel(r[3] * 1e5, 2 * pi * fM * d / dkd), 1e-7) << kd;
        EXPECT_LT(r[3], 0) << kd;
    }
    // At k = 0, where mu = 0: dkappa/dW = +4W for the surface wave and
    // −4W/h for the volume wave, W = sqrt(h(h + 1)), so vg = ±omega_M·d·(1 or h)/(4W).
    const double top = std::sqrt(h * h + h);
    table s0 = parse(run(F, args{"surface"} + yig + args{"-N", "2"}).out);
    table v0 = parse(run(F, args{"volume"} + yig + args{"-N", "2"}).out);
    ASSERT_EQ(s0.rows.size(), 2u);
    ASSERT_EQ(v0.rows.size(), 2u);
    EXPECT_LT(rel(s0.rows[0][3] * 1e5, 2 * pi * fM * d / (4 * top)), 1e-8);
    EXPECT_LT(rel(v0.rows[0][3] * 1e5, -2 * pi * fM * d * h / (4 * top)), 1e-8);
}

TEST(FilmOutput, LifetimeIsTheFirstOrderEstimate) {
    // tau = 1/(a·omega·domega/domega_H) to first order in a: the surface wave
    // at phi = 0 has W·dW/dh = (2h + 1)/2 at every kd; for the volume wave
    // dW/dh is taken at fixed kd from the lossless closed form. The
    // difference is of second order in a (as large as 14·(a·e^(2kd))² for
    // the surface wave): it falls a hundredfold from a = 1e-4 to 1e-5.
    const double fM = 2 * muB_h * 1750, wM = 2 * pi * fM, d = 1e-3, h = 0.25;
    for (const char* a : {"1e-4", "1e-5"}) {
        const double alpha = atof(a);
        table s = parse(run(F, args{"surface"} + yig + args{"--alpha", a, "-N", "31"}).out);
        ASSERT_EQ(s.rows.size(), 31u);
        for (const row& r : s.rows) {
            double kd = r[1] * 1e4 * d, tau1 = 2 / (alpha * wM * (2 * h + 1));
            double second = alpha * std::exp(2 * kd);
            EXPECT_LT(rel(r[5] * 1e-9, tau1), 20 * second * second + 1e-8) << a << " kd " << kd;
        }
    }
    std::vector<double> delta[2];
    for (int k = 0; k < 2; ++k) {
        const double alpha = k == 0 ? 1e-4 : 1e-5;
        table v = parse(run(F, args{"volume"} + yig + args{"--alpha", k == 0 ? "1e-4" : "1e-5", "-N", "21", "--kmin",
                                                           "0.1rad/um", "--kmax", "3.1rad/um"})
                            .out);
        ASSERT_EQ(v.rows.size(), 21u);
        for (const row& r : v.rows) {
            double kd = r[1] * 1e4 * d, W = bvw_W(kd, h, 1);
            double dW_dh = (bvw_W(kd, h * (1 + 1e-6), 1) - bvw_W(kd, h * (1 - 1e-6), 1)) / (2e-6 * h);
            delta[k].push_back(r[5] * 1e-9 * (alpha * wM * W * dW_dh) - 1);
        }
    }
    for (size_t i = 0; i < delta[0].size(); ++i) {
        EXPECT_LT(std::fabs(delta[0][i]), 1e-4) << i;
        EXPECT_LT(std::fabs(delta[1][i]), std::fabs(delta[0][i]) / 30 + 1e-8) << i;
    }
}

TEST(FilmOutput, DamonEshbachLifetimeIsExactInAlpha) {
    // At phi = 0 the damped relation at a real kd is the quadratic
    // 4(1 + a²)W² − 4i·a·(1 + 2h)·W − ((1 + 2h)² − e^(−2kd)) = 0: Im ω is
    // the same at every k, tau = 2(1 + a²)/(a·(2ω_H + ω_M)), up to the cap of
    // Re kappa, where L/|vg| falls away from it.
    struct film {
        args a;
        double H, M, g;  // Oe, G of 4πMs
    } films[] = {
        {yig, 437.5, 1750, 2},
        {{"--field", "20mT", "--Ms", "800kA/m", "--thickness", "30nm", "--g", "2.1"}, 200, 4 * pi * 800, 2.1},
        {{"--field", "1T", "--Ms", "1.2T", "--thickness", "1um"}, 1e4, 12e3, 2},
    };
    const args grids[] = {{"-N", "40"}, {"--kmin", "1rad/um", "--kmax", "2rad/um", "-N", "7"},
                          {"--fmin", "1GHz", "--fmax", "80GHz", "-N", "400"}};
    for (const film& f : films)
        for (const char* a : {"1e-5", "1e-4", "1e-3", "0.007", "0.02", "0.05"})
            for (const args& grid : grids) {
                const std::string what = words(f.a + grid) + " alpha " + a;
                const Outcome o = run(F, args{"surface"} + f.a + args{"--alpha", a} + grid);
                if (o.status != 0 && &grid == &grids[1] && f.M != 4 * pi * 800) {
                    // The thick films' waves do not reach 1 rad/um.
                    EXPECT_NE(o.err.find("no row"), std::string::npos) << what << o.err;
                    continue;
                }
                ASSERT_EQ(o.status, 0) << what << o.err;
                const table t = parse(o.out);
                ASSERT_FALSE(t.rows.empty()) << what;
                const double alpha = atof(a), wM = 2 * pi * f.g * muB_h * f.M, wH = wM * f.H / f.M;
                const double tau = 2 * (1 + alpha * alpha) / (alpha * (2 * wH + wM));
                for (const row& r : t.rows) EXPECT_LT(rel(r[5] * 1e-9, tau), 1e-9) << what << " k " << r[1];
            }
    // A thin permalloy film near the cap: the first-order figure is 15 % off there.
    const table cap = parse(run(F, args{"surface"} + films[1].a + args{"--alpha", "0.007", "--kmin", "57rad/um", "--kmax",
                                                                        "57.1rad/um", "-N", "2"})
                                .out);
    ASSERT_EQ(cap.rows.size(), 2u);
    EXPECT_GT(rel(cap.rows[0][4] / cap.rows[0][3], cap.rows[0][5]), 0.14);
}

TEST(FilmOutput, LifetimeAgreesWithTheModesOnAThickFilm) {
    // 10 um of YIG at k <= 0.1 rad/um: lambda_ex·k² is 1e-5 of h, and the
    // lowest mode with exchange along M is the backward volume wave; their
    // lifetimes, each 1/|Im ω| of its own relation, agree to that correction.
    const args k = {"--kmin", "0.02rad/um", "--kmax", "0.1rad/um", "-N", "3"};
    for (const char* a : {"1e-4", "1e-3", "1e-2"}) {
        const Outcome v = run(F, args{"volume"} + yig + args{"--alpha", a} + k);
        const Outcome m = run(F, args{"modes", "--Ms", "1750G", "--thickness", "10um", "--exchange", "3.7pJ/m", "--field",
                                      "437.5Oe", "--phi", "90", "--modes", "1", "--alpha", a} + k);
        ASSERT_EQ(v.status, 0) << v.err;
        ASSERT_EQ(m.status, 0) << m.err;
        const table tv = parse(v.out);
        const std::vector<std::string> ml = lines(m.out);
        ASSERT_EQ(tv.rows.size(), 3u);
        ASSERT_EQ(ml.size(), 5u) << m.out;
        for (size_t i = 0; i < 3; ++i) {
            double mode, f, kk, wl, vg, L, tau;
            ASSERT_EQ(sscanf(ml[i + 2].c_str(), "%lg\t%lg\t%lg\t%lg\t%lg\t%lg\t%lg", &mode, &f, &kk, &wl, &vg, &L, &tau), 7)
                << ml[i + 2];
            EXPECT_EQ(kk, tv.rows[i][1]);
            EXPECT_LT(rel(tv.rows[i][5], tau), 1e-4) << a << " k " << kk;
        }
    }
}

TEST(FilmOutput, LifetimeAndDecayLengthGoAsOneOverAlphaDownToTheSmallestDamping) {
    // Im ω ∝ α as α → 0: lifetime·α and decay length·α are constants, to
    // second order in α (14·(α·e^(2kd))² for the surface wave: below 1e-6
    // from α = 1e-5 at these kd ≤ 1); the surface
    // wave's lifetime is 2/(α·ω_M·(2h + 1)) at every kd.
    const double wM = 2 * pi * 2 * muB_h * 1750, h = 0.25;
    for (const char* wave : {"surface", "volume", "forward"}) {
        std::vector<row> limit;
        for (const char* a : {"1e-300", "1e-200", "1e-100", "1e-30", "1e-18", "1e-15", "1e-12", "1e-9", "1e-6",
                              "1e-5"}) {
            const double alpha = atof(a);
            const Outcome o = run(F, args{wave} + yig + args{"--alpha", a, "-N", "5", "--kmin", "0.01rad/um",
                                                             "--kmax", "0.1rad/um"});
            ASSERT_EQ(o.status, 0) << wave << " " << a << ": " << o.err;
            const table t = parse(o.out);
            ASSERT_EQ(t.rows.size(), 5u) << wave << " " << a;
            if (limit.empty()) limit = t.rows;
            for (size_t i = 0; i < t.rows.size(); ++i) {
                const row &r = t.rows[i], &l = limit[i];
                EXPECT_LT(rel(r[5] * alpha, l[5] * 1e-300), 1e-6) << wave << " " << a << " row " << i;
                EXPECT_LT(rel(r[4] * alpha, l[4] * 1e-300), 1e-6) << wave << " " << a << " row " << i;
                if (std::string(wave) == "surface") {
                    EXPECT_LT(rel(r[5] * 1e-9 * alpha, 2 / (wM * (2 * h + 1))), 1e-6) << a << " row " << i;
                }
            }
        }
    }
}

TEST(FilmOutput, LosslessSurfaceWaveAtAnAngle) {
    // h = 4/7 at 30 degrees: W(kd = 0.1) = 0.961792, W(1) = 1.006081, W(3) = 1.010350.
    const double fM = 2 * muB_h * 1750;
    table t = parse(run(F, {"surface", "--field", "1000Oe", "--Ms", "1750G", "--thickness", "10um", "--phi", "30",
                            "--kmin", "0.01rad/um", "--kmax", "0.3rad/um", "-N", "30"})
                        .out);
    ASSERT_EQ(t.rows.size(), 30u);
    const std::pair<int, double> ref[] = {{0, 0.961792}, {9, 1.006081}, {29, 1.010350}};
    for (auto [i, W] : ref) {
        EXPECT_NEAR(t.rows[i][0] * 1e9 / fM, W, 6e-7) << i;
        EXPECT_EQ(t.rows[i][4], INFINITY);
    }
}

TEST(FilmOutput, HeaderAndColumns) {
    const double fM = 2 * muB_h * 1750;
    const std::string band = "band = " + g10(std::sqrt(0.3125) * fM / 1e9) + "GHz to " + g10(0.75 * fM / 1e9) + "GHz";
    const std::string tail = "; h = 0.25; f_M = " + g10(fM / 1e9) + "GHz; ";
    struct header {
        args a;
        std::string line;
    } cases[] = {
        {args{"surface"} + yig,
         "# surface wave; field = 437.5Oe; Ms = 1750G; thickness = 10um; g = 2; alpha = 0; phi = 0; kmin = 0rad/um; "
         "kmax = 0.3rad/um; N = 200" + tail + band},
        {{"surface", "--thickness", "0.01 mm", "--alpha", "1e-4", "-N", "7", "--Ms", "175mT", "--field", "43.75mT",
          "--fmax", "3.6GHz", "--fmin", "2800MHz", "--g", "2.0"},
         "# surface wave; field = 43.75mT; Ms = 175mT; thickness = 0.01 mm; g = 2.0; alpha = 1e-4; phi = 0; "
         "fmin = 2800MHz; fmax = 3.6GHz; N = 7" + tail + band},
        {args{"volume"} + yig + args{"--mode", "2", "--phi", "90.0", "--kmax", "30000rad/cm"},
         "# volume wave; mode = 2; field = 437.5Oe; Ms = 1750G; thickness = 10um; g = 2; alpha = 0; phi = 90.0; "
         "kmin = 0rad/um; kmax = 30000rad/cm; N = 200" + tail + "band = " + g10(0.25 * fM / 1e9) + "GHz to " +
             g10(std::sqrt(0.3125) * fM / 1e9) + "GHz"},
        {args{"volume"} + yig,
         "# volume wave; mode = 1; field = 437.5Oe; Ms = 1750G; thickness = 10um; g = 2; alpha = 0; phi = 90; "
         "kmin = 0rad/um; kmax = 6rad/um; N = 200" + tail + "band = " + g10(0.25 * fM / 1e9) + "GHz to " +
             g10(std::sqrt(0.3125) * fM / 1e9) + "GHz"},
        // A negative zero is 0.
        {args{"surface"} + yig + args{"--alpha", "-0", "--phi", "-0.0e3", "--kmin", "-0rad/um", "-N", "3"},
         "# surface wave; field = 437.5Oe; Ms = 1750G; thickness = 10um; g = 2; alpha = 0; phi = 0.0e3; "
         "kmin = 0rad/um; kmax = 0.3rad/um; N = 3" + tail + band},
    };
    for (const header& c : cases) {
        Outcome r = run(F, c.a);
        EXPECT_EQ(r.status, 0) << words(c.a) << r.err;
        std::vector<std::string> ls = lines(r.out);
        ASSERT_GE(ls.size(), 3u) << words(c.a);
        EXPECT_EQ(ls[0], c.line);
        EXPECT_EQ(ls[1], columns);
        EXPECT_STREQ(msw::film_columns, columns);
    }
}

TEST(FilmOutput, EquivalentSpellingsGiveTheSameTable) {
    // The same rows to the last digit, whatever the header says.
    const std::vector<args> groups[] = {
        {args{"surface"} + yig + args{"--alpha", "1e-4"},
         {"surface", "--field", "43.75mT", "--Ms", "175mT", "--thickness", "0.01mm", "--alpha", "1e-4"},
         {"surface", "--field", "0.04375T", "--Ms", "0.175T", "--thickness", "1e-3cm", "--alpha", "0.0001"},
         {"surface", "--field", "437.5 Oe", "--Ms", "1.75e3G", "--thickness", "10000nm", "--alpha", "1E-4"},
         {"surface", "--thickness", "1e-5m", "--alpha", "1e-4", "--Ms", "1750G", "--field", "437.5Oe", "--kmax",
          "3000rad/cm", "--kmin", "0rad/m", "-N", "+200"}},
        {args{"volume"} + yig + args{"--alpha", "1e-2", "--kmax", "0.5rad/um", "-N", "20"},
         args{"volume"} + yig + args{"--alpha", "1e-2", "--kmax", "500rad/mm", "-N", "20", "--phi", "90"},
         args{"volume"} + yig + args{"--alpha", "1e-2", "--kmax", "500000rad/m", "-N", "20", "--mode", "1"},
         args{"volume"} + yig + args{"--alpha", "1e-2", "--kmax", "5e-4rad/nm", "-N", "20"}},
        {args{"surface"} + yig + args{"--alpha", "1e-3", "--fmin", "2.8GHz", "--fmax", "3.6GHz", "-N", "9"},
         args{"surface"} + yig + args{"--alpha", "1e-3", "--fmin", "2800MHz", "--fmax", "3600000kHz", "-N", "9"},
         args{"surface"} + yig + args{"--alpha", "1e-3", "--fmin", "2.8e9Hz", "--fmax", "3.6e9Hz", "-N", "9"}},
        {{"surface", "--field", "34.81513kA/m", "--Ms", "139.2605752kA/m", "--thickness", "10um", "--alpha", "1e-3"},
         {"surface", "--field", "34815.13A/m", "--Ms", "139260.5752A/m", "--thickness", "10um", "--alpha", "1e-3"}},
        // The prefixed forms: kOe, uT, kG, MA/m.
        {args{"volume"} + yig + args{"--alpha", "1e-3", "--kmax", "1rad/um"},
         {"volume", "--field", "0.4375kOe", "--Ms", "1.75kG", "--thickness", "10um", "--alpha", "1e-3", "--kmax", "1rad/um"},
         {"volume", "--field", "43750uT", "--Ms", "1.75 kG", "--thickness", "10um", "--alpha", "1e-3", "--kmax", "1rad/um"}},
        {{"surface", "--field", "0.03481513MA/m", "--Ms", "0.1392605752MA/m", "--thickness", "10um", "--alpha", "1e-3"},
         {"surface", "--field", "34.81513kA/m", "--Ms", "139.2605752kA/m", "--thickness", "10um", "--alpha", "1e-3"}},
        // The micro sign and the Greek mu spell the u of um.
        {args{"surface"} + yig + args{"--alpha", "1e-3", "--kmax", "0.2rad/um"},
         {"surface", "--field", "437.5Oe", "--Ms", "1750G", "--thickness", "10\u00b5m", "--alpha", "1e-3", "--kmax",
          "0.2rad/\u00b5m"},
         {"surface", "--field", "437.5Oe", "--Ms", "1750G", "--thickness", "10 \u03bcm", "--alpha", "1e-3", "--kmax",
          "0.2rad/\u03bcm"}},
    };
    for (const auto& g : groups) {
        Outcome first = run(F, g[0]);
        ASSERT_EQ(first.status, 0) << words(g[0]) << first.err;
        std::string rows = first.out.substr(first.out.find('\n'));
        EXPECT_GT(lines(rows).size(), 5u);
        for (const args& a : g) {
            Outcome r = run(F, a);
            EXPECT_EQ(r.status, 0) << words(a) << r.err;
            EXPECT_EQ(r.out.substr(r.out.find('\n')), rows) << words(a);
        }
    }
    // kA/m against Oe and G: the SI spelling's 4·pi, written out to 17
    // digits in the CGS one, gives the same table.
    auto g17 = [](double v) {
        char buf[64];
        snprintf(buf, sizeof buf, "%.17g", v);
        return std::string(buf);
    };
    table si = parse(run(F, {"surface", "--field", "35kA/m", "--Ms", "139kA/m", "--thickness", "10um", "--alpha",
                             "1e-3"})
                         .out);
    table cgs = parse(run(F, {"surface", "--field", g17(35 * 4 * pi) + "Oe", "--Ms", g17(139 * 4 * pi) + "G",
                              "--thickness", "10um", "--alpha", "1e-3"})
                          .out);
    ASSERT_GT(si.rows.size(), 100u);
    ASSERT_EQ(si.rows.size(), cgs.rows.size());
    for (size_t i = 0; i < si.rows.size(); ++i)
        for (int j = 0; j < 6; ++j) EXPECT_LT(rel(si.rows[i][j], cgs.rows[i][j]), 1e-12) << i << " " << j;
}

TEST(FilmOutput, RowsWithoutARootAreLeftOut) {
    // With a = 0.01 the surface wave reaches kd = 1.5506 and no further: of
    // the default grid to kd = 3 the rows up to there stay, the others go.
    table t = parse(run(F, args{"surface"} + yig + args{"--alpha", "0.01", "-N", "31"}).out);
    ASSERT_EQ(t.rows.size(), 16u);
    EXPECT_DOUBLE_EQ(t.rows.back()[1], 0.15);
    // Damped, the volume waves of mode 2 and up start above k = 0 (at the
    // top of the band Re kappa is about (n − 1)·pi·Re s, and Re s > 0): no kd = 0 row.
    for (const char* mode : {"2", "3"}) {
        table v = parse(run(F, args{"volume"} + yig + args{"--alpha", "0.01", "--mode", mode, "-N", "11", "--kmax",
                                                           "1rad/um"})
                            .out);
        ASSERT_EQ(v.rows.size(), 10u) << mode;
        EXPECT_DOUBLE_EQ(v.rows.front()[1], 0.1) << mode;
        const double top = std::sqrt(0.3125);  // where mu = 0 undamped
        EXPECT_GT(bvw_kappa(top, 0.25, 0.01, atoi(mode)).real(), 0) << mode;
    }
    // Over frequency, only the band's part of the grid.
    table f = parse(run(F, args{"surface"} + yig + args{"--alpha", "1e-4", "--fmin", "2GHz", "--fmax", "4GHz", "-N",
                                                        "21"})
                        .out);
    ASSERT_EQ(f.rows.size(), 9u);
    EXPECT_DOUBLE_EQ(f.rows.front()[0], 2.8);
    EXPECT_DOUBLE_EQ(f.rows.back()[0], 3.6);
}

TEST(FilmCommandLine, Refusals) {
    const args s = args{"surface"} + yig, v = args{"volume"} + yig;
    const std::string field = "; accepted: Oe, kOe, uT, mT, T, A/m, kA/m, MA/m", magn = "; accepted: G, kG, mT, T, A/m, kA/m, MA/m";
    const std::string length = "; accepted: nm, um, mm, cm, m";
    const std::string wavenumber = "; accepted: rad/nm, rad/um, rad/mm, rad/cm, rad/m";
    const std::string frequency = "; accepted: Hz, kHz, MHz, GHz";
    const double fM = 2 * muB_h * 1750;
    struct refusal {
        args a;
        std::string err;
    } cases[] = {
        // The command line itself.
        {{}, "missing the wave, volume, surface or forward; see msw-film --help"},
        {yig, "missing the wave, volume, surface or forward; see msw-film --help"},
        {{"wave"}, "wave: not a wave; give volume, surface or forward"},
        {{"Surface"}, "Surface: not a wave; give volume, surface or forward"},
        {{"surface", "volume"}, "volume: a second wave; give one of volume, surface and forward"},
        {{"forward", "surface"}, "surface: a second wave; give one of volume, surface and forward"},
        {{"surface", "--bogus", "1"}, "--bogus: unknown option; see msw-film --help"},
        {{"surface", "-n", "5"}, "-n: unknown option; see msw-film --help"},
        {{"surface", "--field=437.5Oe"}, "--field=437.5Oe: unknown option; see msw-film --help"},
        {{"surface", "--field"}, "--field needs a value"},
        {{"surface", "-N"}, "-N needs a value"},
        {{"surface", "-o"}, "-o needs a value"},
        {s + args{"--field", "1Oe"}, "--field is given twice"},
        {s + args{"-N", "5", "--alpha", "0", "-N", "5"}, "-N is given twice"},
        {s + args{"-o", "a.txt", "-o", "b.txt"}, "-o is given twice"},
        {{"surface", "--field", ""}, "--field: empty value"},
        {{"surface", "-o", ""}, "-o: empty value"},
        // The values.
        {{"surface"}, "missing --field (the internal field, e.g. --field 437.5Oe)"},
        {{"volume", "--Ms", "1750G"}, "missing --field (the internal field, e.g. --field 437.5Oe)"},
        {{"surface", "--field", "437.5Oe"}, "missing --Ms (the magnetisation, e.g. --Ms 1750G)"},
        {{"surface", "--field", "437.5Oe", "--Ms", "1750G"},
         "missing --thickness (the film thickness, e.g. --thickness 10um)"},
        {{"surface", "--field", "437.5", "--Ms", "1750G", "--thickness", "10um"}, "--field: 437.5 has no unit" + field},
        {{"surface", "--field", "10um", "--Ms", "1750G", "--thickness", "10um"},
         "--field: 10um: um is not a unit of field" + field},
        {{"surface", "--field", "1750G", "--Ms", "1750G", "--thickness", "10um"},
         "--field: 1750G: G is not a unit of field" + field},
        {{"surface", "--field", "abc", "--Ms", "1750G", "--thickness", "10um"},
         "--field: abc is not a number with a unit" + field},
        // Not saturated along M: a zero (of either sign, or underflowing) or negative internal field.
        {{"surface", "--field", "-1Oe", "--Ms", "1750G", "--thickness", "10um"},
         "--field: -1Oe is not positive: the film is not saturated along M"},
        {{"surface", "--field", "0Oe", "--Ms", "1750G", "--thickness", "10um"},
         "--field: 0Oe is not positive: the film is not saturated along M"},
        {{"surface", "--field", "-0Oe", "--Ms", "1750G", "--thickness", "10um"},
         "--field: -0Oe is not positive: the film is not saturated along M"},
        {{"surface", "--field", "1e-400Oe", "--Ms", "1750G", "--thickness", "10um"},
         "--field: 1e-400Oe is not positive: the film is not saturated along M"},
        {{"volume", "--field", "0mT", "--Ms", "1750G", "--thickness", "10um"},
         "--field: 0mT is not positive: the film is not saturated along M"},
        {{"forward", "--field", "-5kA/m", "--Ms", "1750G", "--thickness", "10um"},
         "--field: -5kA/m is not positive: the film is not saturated along M"},
        {{"forward", "--applied", "1000Oe", "--Ms", "1750G", "--thickness", "10um"},
         "--applied: 1000Oe is not above 4piMs = 1750G: the film is not saturated along its normal"},
        {{"forward", "--applied", "175mT", "--Ms", "175mT", "--thickness", "10um"},
         "--applied: 175mT is not above 4piMs = 1750G: the film is not saturated along its normal"},
        {{"surface", "--applied", "3000Oe", "--Ms", "1750G", "--thickness", "10um"},
         "--applied: only the forward volume wave takes the applied field; give --field, the internal field"},
        {{"volume", "--applied", "3000Oe"},
         "--applied: only the forward volume wave takes the applied field; give --field, the internal field"},
        {args{"forward"} + yig + args{"--applied", "3000Oe"},
         "--applied cannot go with --field: give the applied or the internal field"},
        {{"forward", "--Ms", "1750G"},
         "missing --field or --applied (the internal or the applied normal field, e.g. --applied 2187.5Oe)"},
        {{"forward", "--applied", "2187.5"}, "missing --Ms (the magnetisation, e.g. --Ms 1750G)"},
        {{"forward", "--applied", "2187.5", "--Ms", "1750G", "--thickness", "10um"},
         "--applied: 2187.5 has no unit" + field},
        {{"surface", "--field", "1Oe", "--Ms", "1750", "--thickness", "10um"}, "--Ms: 1750 has no unit" + magn},
        {{"surface", "--field", "1Oe", "--Ms", "1750Oe", "--thickness", "10um"},
         "--Ms: 1750Oe: Oe is not a unit of magnetisation" + magn},
        {{"surface", "--field", "1Oe", "--Ms", "0G", "--thickness", "10um"}, "--Ms: 0G is not positive"},
        {{"surface", "--field", "1Oe", "--Ms", "-5mT", "--thickness", "10um"}, "--Ms: -5mT is not positive"},
        {{"surface", "--field", "1Oe", "--Ms", "1G", "--thickness", "10"}, "--thickness: 10 has no unit" + length},
        {{"surface", "--field", "1Oe", "--Ms", "1G", "--thickness", "10Oe"},
         "--thickness: 10Oe: Oe is not a unit of length" + length},
        {{"surface", "--field", "1Oe", "--Ms", "1G", "--thickness", "0um"}, "--thickness: 0um is not positive"},
        {{"surface", "--field", "1Oe", "--Ms", "1G", "--thickness", "1e999m"}, "--thickness: 1e999m is out of range"},
        {s + args{"--g", "0"}, "--g: 0 is not positive"},
        {s + args{"--g", "-2"}, "--g: -2 is not positive"},
        {s + args{"--g", "2x"}, "--g: 2x is not a number (no unit)"},
        {s + args{"--g", "inf"}, "--g: inf is not a number (no unit)"},
        {s + args{"--g", "1e999"}, "--g: 1e999 is out of range"},
        {s + args{"--alpha", "1"}, "--alpha: 1 is not in [0, 1)"},
        {s + args{"--alpha", "-0.1"}, "--alpha: -0.1 is not in [0, 1)"},
        {s + args{"--alpha", "1e-4 "}, "--alpha: 1e-4  is not a number (no unit)"},
        {s + args{"--alpha", "1%"}, "--alpha: 1% is not a number (no unit)"},
        {s + args{"--phi", "30deg"}, "--phi: 30deg is not a number (degrees, no unit)"},
        // The angle and the mode of each wave.
        {v + args{"--phi", "0"}, "--phi: 0 is across the magnetisation, where no volume wave runs: that is the surface wave"},
        {v + args{"--phi", "-0.0"},
         "--phi: -0.0 is across the magnetisation, where no volume wave runs: that is the surface wave"},
        {v + args{"--phi", "90.001"}, "--phi: 90.001 is not in (0, 90]"},
        {v + args{"--phi", "-30"}, "--phi: -30 is not in (0, 90]"},
        {args{"forward"} + yig + args{"--phi", "90"},
         "--phi: 90 is not taken: the forward volume wave is isotropic in the film plane"},
        {args{"forward"} + yig + args{"--phi", "0"},
         "--phi: 0 is not taken: the forward volume wave is isotropic in the film plane"},
        {args{"forward"} + yig + args{"--mode", "-1"}, "--mode: -1 is below 0"},
        {args{"forward"} + yig + args{"--mode", "0.5"}, "--mode: 0.5 is not a whole number"},
        {args{"forward"} + yig + args{"--kmin", "2rad/um"},
         "--kmin 2rad/um is not below the default kmax, 10/thickness = 1rad/um"},
        {s + args{"--mode", "1"}, "--mode: only the volume wave has mode numbers"},
        {v + args{"--mode", "0"}, "--mode: 0 is below 1"},
        {v + args{"--mode", "-1"}, "--mode: -1 is below 1"},
        {v + args{"--mode", "1.5"}, "--mode: 1.5 is not a whole number"},
        {v + args{"--mode", "99999999999999999999"}, "--mode: 99999999999999999999 is out of range"},
        {s + args{"-N", "1"}, "-N: 1 is below 2"},
        {s + args{"-N", "2e2"}, "-N: 2e2 is not a whole number"},
        {s + args{"-N", "x"}, "-N: x is not a whole number"},
        {s + args{"--kmin", "-1rad/um"}, "--kmin: -1rad/um is negative"},
        {s + args{"--kmax", "-1rad/um"}, "--kmax: -1rad/um is negative"},
        {s + args{"--kmin", "3rad/um", "--kmax", "2rad/um"}, "--kmin 3rad/um is not below --kmax 2rad/um"},
        {s + args{"--kmin", "2rad/um", "--kmax", "20000rad/cm"}, "--kmin 2rad/um is not below --kmax 20000rad/cm"},
        {s + args{"--kmin", "1rad/um"}, "--kmin 1rad/um is not below the default kmax, 3/thickness = 0.3rad/um"},
        {v + args{"--kmin", "7rad/um"}, "--kmin 7rad/um is not below the default kmax, 60/thickness = 6rad/um"},
        {{"volume", "--field", "20mT", "--Ms", "800kA/m", "--thickness", "30nm", "--exchange", "13pJ/m", "--kmin", "25rad/um"},
         "--kmin 25rad/um is not below the default kmax, where exchange lambda_ex*k^2 reaches h, 24.80694692rad/um"},
        {s + args{"--exchange", "-1pJ/m"}, "--exchange: -1pJ/m is not positive"},
        {s + args{"--kmax", "0.3"}, "--kmax: 0.3 has no unit" + wavenumber},
        {s + args{"--kmax", "0.3um"}, "--kmax: 0.3um: um is not a unit of wave number" + wavenumber},
        {s + args{"--fmin", "3GHz"}, "--fmin needs --fmax"},
        {s + args{"--fmax", "3GHz"}, "--fmax needs --fmin"},
        {s + args{"--fmin", "4GHz", "--fmax", "3GHz"}, "--fmin 4GHz is not below --fmax 3GHz"},
        {s + args{"--fmin", "3GHz", "--fmax", "3000MHz"}, "--fmin 3GHz is not below --fmax 3000MHz"},
        {s + args{"--fmin", "-1GHz", "--fmax", "3GHz"}, "--fmin: -1GHz is negative"},
        {s + args{"--fmin", "3", "--fmax", "4GHz"}, "--fmin: 3 has no unit" + frequency},
        {s + args{"--fmin", "3GHz", "--fmax", "4Ghz"}, "--fmax: 4Ghz: Ghz is not a unit of frequency" + frequency},
        {s + args{"--kmax", "1rad/um", "--fmin", "1GHz", "--fmax", "2GHz"},
         "--kmax cannot go with --fmin and --fmax: the grid is over k or over f"},
        {s + args{"--fmin", "1GHz", "--fmax", "2GHz", "--kmin", "0rad/um"},
         "--kmin cannot go with --fmin and --fmax: the grid is over k or over f"},
        // The physics.
        {{"surface", "--field", "1750Oe", "--Ms", "1750G", "--thickness", "10um", "--phi", "60"},
         "no surface wave at phi = 60: cos^2(phi) = 0.25 is not above h/(h + 1) = 0.5"},
        {s + args{"--phi", "90"}, "no surface wave at phi = 90: cos^2(phi) = " + g10(std::pow(std::cos(pi / 2), 2)) +
                                      " is not above h/(h + 1) = 0.2"},
        // Damped, a decay length or a lifetime beyond the largest double is no value.
        {s + args{"--alpha", "4.941e-324"},
         "the decay length or the lifetime is beyond the range of a double at this damping and g-factor; only a "
         "lossless film has them infinite"},
        {s + args{"--alpha", "1e-4", "--g", "1e-310"},
         "the decay length or the lifetime is beyond the range of a double at this damping and g-factor; only a "
         "lossless film has them infinite"},
        {v + args{"--alpha", "1e-320"},
         "the decay length or the lifetime is beyond the range of a double at this damping and g-factor; only a "
         "lossless film has them infinite"},
        {args{"forward"} + yig + args{"--alpha", "1e-310", "--fmin", "2GHz", "--fmax", "2.5GHz"},
         "the decay length or the lifetime is beyond the range of a double at this damping and g-factor; only a "
         "lossless film has them infinite"},
        // A field so large that the band's edges are one double.
        {{"forward", "--field", "1e20Oe", "--Ms", "1G", "--thickness", "1um"},
         "the band of the forward volume wave is empty (h = 1e+20)"},
        {{"volume", "--field", "1e20Oe", "--Ms", "1G", "--thickness", "1um", "--phi", "45"},
         "the band of the volume wave is empty (h = 1e+20)"},
        {args{"forward"} + yig + args{"--fmin", "3GHz", "--fmax", "4GHz"},
         "no row: no frequency of the grid is on the forward volume wave's curve; its band is " +
             g10(0.25 * fM / 1e9) + "GHz to " + g10(std::sqrt(0.3125) * fM / 1e9) + "GHz"},
        // k grids the table's rad/um and um cannot carry: no row of k printed 0 and wavelength inf.
        {s + args{"--kmax", "1e-320rad/m"},
         "--kmax: 1e-320rad/m: the k grid's steps are too small for the table's k in rad/um and wavelength in um "
         "to be doubles"},
        {v + args{"--kmin", "1e-305rad/m", "--kmax", "1rad/m"},
         "--kmin: 1e-305rad/m is too small for the table's k in rad/um and wavelength in um to be doubles"},
        {s + args{"--fmin", "1GHz", "--fmax", "2GHz"},
         "no row: no frequency of the grid is on the surface wave's curve; its band is " +
             g10(std::sqrt(0.3125) * fM / 1e9) + "GHz to " + g10(0.75 * fM / 1e9) + "GHz"},
        {v + args{"--fmin", "3GHz", "--fmax", "4GHz"},
         "no row: no frequency of the grid is on the volume wave's curve; its band is " + g10(0.25 * fM / 1e9) +
             "GHz to " + g10(std::sqrt(0.3125) * fM / 1e9) + "GHz"},
    };
    for (const refusal& c : cases) {
        bool names_file = false;
        for (const auto& w : c.a) names_file = names_file || w == "-o";
        // Nothing is written for a refused run: every case names a file too.
        expect_case(F, {names_file ? c.a : args{"-o", "t.txt"} + c.a, "", fatal(c.err), 1,
                           {{"t.txt", std::nullopt}, {"a.txt", std::nullopt}, {"b.txt", std::nullopt}}});
    }
}

TEST(FilmOutput, TheDefaultGridEndsWhereExchangeReachesTheField) {
    // kmax defaults to the smaller of the tracers' kd range over d (3/d,
    // 60/d) and k = sqrt(h/lambda_ex), lambda_ex = 2A/(mu0·Ms²), where
    // exchange, which these waves leave out, is as large as the field; the
    // forward wave keeps 10/d. A is --exchange's, the material's or YIG's.
    const double mu0 = 1.25663706212e-6;
    auto k_ex = [&](double H_T, double Ms, double A) {  // rad/um, from mu0·H, Ms in A/m, A in J/m
        return std::sqrt((H_T / mu0 / Ms) / (2 * A / (mu0 * Ms * Ms))) * 1e-6;
    };
    const args py = {"--field", "20mT", "--Ms", "800kA/m", "--thickness", "30nm", "--alpha", "0.007"};
    const struct {
        args a;
        double kmax;  // rad/um
    } cases[] = {
        {args{"volume"} + py + args{"--exchange", "13pJ/m"}, k_ex(0.02, 8e5, 13e-12)},  // 24.8, not 60/d = 2000
        {args{"surface"} + py + args{"--exchange", "13pJ/m"}, k_ex(0.02, 8e5, 13e-12)},  // not 3/d = 100
        {args{"surface"} + py, k_ex(0.02, 8e5, 3.7e-12)},                               // YIG's A
        {{"volume", "--material", "permalloy", "--field", "20mT", "--thickness", "30nm"}, k_ex(0.02, 8e5, 13e-12)},
        {args{"surface"} + yig, 0.3},  // 3/d: exchange is as large as the field only at 28.7 rad/um
        {args{"volume"} + yig, 6},     // 60/d
        {args{"volume"} + yig + args{"--exchange", "1e-9J/m"}, k_ex(0.04375, 1750e3 / (4 * pi), 1e-9)},
        {{"forward", "--applied", "1.1T", "--Ms", "800kA/m", "--thickness", "30nm", "--exchange", "13pJ/m"},
         10 / 0.03},
    };
    for (const auto& c : cases) {
        const Outcome o = run(F, c.a + args{"-N", "5"});
        ASSERT_EQ(o.status, 0) << words(c.a) << o.err;
        const table t = parse(o.out);
        const size_t at = t.header.find("kmax = ");
        ASSERT_NE(at, std::string::npos) << t.header;
        EXPECT_LT(rel(atof(t.header.c_str() + at + 7), c.kmax), 1e-9) << words(c.a) << t.header;
        ASSERT_FALSE(t.rows.empty()) << words(c.a);
        EXPECT_LE(t.rows.back()[1], c.kmax * (1 + 1e-9)) << words(c.a);
    }
}

TEST(FilmOutput, DecayLengthAtRestIsTheLimitOfLongWaves) {
    // Damped, the curve starts inside the band at k = 0, where kappa is
    // analytic in ω: the row's decay length is the limit k → 0⁺ of the rows
    // beside it (linear in k there), finite with vg; lossless, inf.
    const args pf = {"--Ms", "800kA/m", "--thickness", "30nm", "--alpha", "0.007"};
    const args films[] = {
        args{"surface", "--field", "20mT"} + pf,
        args{"surface", "--field", "20mT", "--phi", "30"} + pf,
        args{"surface"} + yig + args{"--alpha", "1e-4"},
        args{"forward", "--applied", "1.1T"} + pf,
        args{"forward", "--applied", "2187.5Oe", "--Ms", "1750G", "--thickness", "10um", "--alpha", "1e-3"},
    };
    for (const args& a : films) {
        const Outcome o = run(F, a + args{"--kmax", "2e-6rad/um", "-N", "3"});
        ASSERT_EQ(o.status, 0) << words(a) << o.err;
        const table t = parse(o.out);
        ASSERT_EQ(t.rows.size(), 3u) << words(a);
        const row &r0 = t.rows[0], &r1 = t.rows[1], &r2 = t.rows[2];
        ASSERT_EQ(r0[1], 0) << words(a);
        EXPECT_TRUE(std::isfinite(r0[4]) && r0[3] != 0) << words(a);
        // To the 10 digits printed: 5e-10 of each row, thrice in the extrapolation.
        EXPECT_LT(rel(r0[4], 2 * r1[4] - r2[4]), 2e-9) << words(a);
        // Lossless the same rows have no decay.
        args lossless = a;
        for (size_t i = 0; i + 1 < lossless.size(); ++i)
            if (lossless[i] == "--alpha") lossless[i + 1] = "0";
        const table l = parse(run(F, lossless + args{"--kmax", "2e-6rad/um", "-N", "3"}).out);
        ASSERT_FALSE(l.rows.empty()) << words(lossless);
        for (const row& r : l.rows) EXPECT_EQ(r[4], INFINITY) << words(lossless);
    }
}

TEST(FilmCommandLine, NoRowOutsideTheWavesReach) {
    // The message gives the k the damped curve runs through: from 0 to the
    // peak of Re kappa/d, here of the closed form at phi = 0.
    auto peak = [](double h, double a) {
        double lo = std::sqrt(h * h + h), hi = h + 0.5;
        for (int i = 0; i < 200; ++i) {
            double m = (lo + hi) / 2;
            (damped_kd_slope(m, h, a).real() > 0 ? lo : hi) = m;
        }
        return damped_kd(lo, h, a).real();
    };
    const std::string prefix = "msw-film: no row: the surface wave's k runs from 0rad/um to ";
    Outcome r = run(F, args{"surface"} + yig + args{"--alpha", "0.01", "--kmin", "0.2rad/um", "--kmax", "0.3rad/um"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(r.err.substr(0, prefix.size()), prefix);
    EXPECT_EQ(r.err.substr(r.err.size() - 25), "rad/um, outside the grid\n");
    EXPECT_LT(rel(atof(r.err.c_str() + prefix.size()), peak(0.25, 0.01) / 1e-3 / 1e4), 1e-9) << r.err;
    // h = 10 with a = 0.01: the damping (a·W = 0.1) outgrows the band
    // (0.012 wide), and Re kappa stays below 0 all across it.
    EXPECT_LT(peak(10, 0.01), 0);
    r = run(F, {"surface", "--field", "17500Oe", "--Ms", "1750G", "--thickness", "10um", "--alpha", "0.01"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, fatal("no row: the surface wave's k stays below 0 on the whole band"));
}

TEST(FilmCommandLine, Help) {
    const std::string opts[] = {"volume|surface|forward", "--field H", "--applied H", "--Ms M", "--thickness D", "--g G", "--alpha A",
                                "--phi DEG", "--mode N", "--kmin K", "--kmax K", "--fmin F", "--fmax F",
                                "-N POINTS", "-o FILE", "-h, --help", "Oe, kOe, uT, mT, T, A/m, kA/m, MA/m",
                                "G, kG, mT, T, A/m, kA/m, MA/m", "nm, um, mm, cm, m", "rad/nm, rad/um, rad/mm, rad/cm, rad/m",
                                "Hz, kHz, MHz, GHz"};
    const args asks[] = {{"-h"}, {"--help"}, args{"surface"} + yig + args{"-h"}, {"--help", "--bogus"}};
    Outcome first = run(F, {"-h"});
    for (const args& a : asks) {
        Outcome r = expect_case(F, {a, first.out});
        EXPECT_EQ(r.out.substr(0, 47), "Usage: msw-film volume|surface|forward --field ");
        for (const std::string& o : opts) EXPECT_NE(r.out.find(o), std::string::npos) << o;
    }
}

TEST(FilmOutput, FileDestination) {
    const args a = args{"surface"} + yig + args{"--alpha", "1e-4", "-N", "20"};
    // The old content replaced by the table standard output shows.
    expect_case(F, {a + args{"-o", "old.txt"}, "", "", 0, {{"old.txt", run(F, a).out}},
                       {{"old.txt", std::string(100000, 'x')}}});
}

TEST(FilmOutput, WriteFailuresAreReported) {
    const args a = args{"surface"} + yig + args{"-N", "20"};
    const cli_case cases[] = {
        {a + args{"-o", "/dev/full"}, "", fatal("/dev/full: No space left on device"), 1},
        {a, std::nullopt, fatal("standard output: No space left on device"), 1, {}, {}, "/dev/full"},
        {a + args{"-o", "/nonexistent-dir/t.txt"}, std::nullopt, fatal("/nonexistent-dir/t.txt: No such file or directory"),
         1},
    };
    for (const cli_case& c : cases) expect_case(F, c);
    // A table cut short by a file-size limit is removed, not left as a result.
    expect_case("/bin/sh", {{"-c", "trap '' XFSZ; ulimit -f 1 && exec \"$0\" \"$@\"", F, "surface", "--field",
                             "437.5Oe", "--Ms", "1750G", "--thickness", "10um", "-N", "5000", "-o", "t.txt"},
                            std::nullopt, fatal("t.txt: File too large"), 1, {{"t.txt", std::nullopt}}});
}

TEST(FilmOutput, TheCodataConstantAgainstDobranes) {
    // f_M = g·1.39962449361 MHz/Oe·4·pi·Ms here; dobrane keeps 1.4 MHz/Oe, so
    // its frequency of the same normalised W = 1 is 1.4/1.39962449361 times ours.
    std::string dir = temp_dir();
    Outcome d = expect_case_in(dir, DOBRANE, {{"t.txt", "c.txt", "-d", "1e-3", "-M", "1750", "-g", "2"}, std::nullopt,
                                              "", 0, {}, {{"t.txt", "#N = 1; a = 0; phi = 0; Oh = 0.25\n1 1 0 0\n"}}});
    ASSERT_EQ(d.status, 0) << d.err;
    double k, f, x, y;
    ASSERT_EQ(sscanf(read_file(dir + "/c.txt").c_str(), "%lg %lg %lg %lg", &k, &f, &x, &y), 4);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(f, 4.9e9);
    std::string header = lines(run(F, args{"surface"} + yig).out).at(0);
    size_t at = header.find("f_M = ");
    ASSERT_NE(at, std::string::npos) << header;
    double fM = atof(header.c_str() + at + 6) * 1e9;
    EXPECT_LT(rel(f / fM, 1.4 / 1.39962449361), 1e-9);
    EXPECT_NEAR(f / fM, 1.000268, 5e-7);
}

namespace {

// A run of a volume wave at an angle or of the forward volume wave, and its closed form.
struct closed_form_wave {
    args a;
    bool forward;
    double h, alpha, phi;
    int mode;
    bool fgrid;
    double lo, hi;  // rad/cm or Hz
    int N;
    size_t rows;  // as many rows as the closed form puts on the curve
};

cplx closed_form_kappa(const closed_form_wave& c, double W) {
    return c.forward ? fvw_kappa(W, c.h, c.alpha, c.mode) : oblique_kappa(W, c.h, c.alpha, c.phi, c.mode);
}

}  // namespace

TEST(FilmOutput, ObliqueAndForwardVolumeWavesFollowTheClosedForms) {
    // YIG, 10 um: f_M = 2·muB_h·1750 G; h = 0.25 from 437.5 Oe inside, or
    // from the applied normal 2187.5 Oe less 4piMs for the forward wave.
    const double fM = 2 * muB_h * 1750, d = 1e-3;
    const args fw = {"forward", "--applied", "2187.5Oe", "--Ms", "1750G", "--thickness", "10um"};
    const closed_form_wave cases[] = {
        // Lossless at 60 degrees kd grows as sqrt(top − W): vg = 0 at k = 0, no row there.
        {args{"volume"} + yig + args{"--phi", "60", "--kmax", "1rad/um", "-N", "21"}, false, 0.25, 0, 60, 1, false, 0,
         1e4, 21, 20},
        {args{"volume"} + yig + args{"--phi", "60", "--alpha", "1e-4", "--kmin", "0.05rad/um", "--kmax", "1rad/um",
                                     "-N", "20"},
         false, 0.25, 1e-4, 60, 1, false, 500, 1e4, 20, 20},
        {args{"volume"} + yig + args{"--phi", "30", "--alpha", "1e-2", "--mode", "2", "--kmin", "0.5rad/um", "--kmax",
                                     "2rad/um", "-N", "16"},
         false, 0.25, 1e-2, 30, 2, false, 5e3, 2e4, 16, 10},  // damped, Re kappa peaks below 1.5 rad/um
        {args{"volume"} + yig + args{"--phi", "80", "--alpha", "1e-2", "--fmin", "1.5GHz", "--fmax", "2.7GHz", "-N",
                                     "13"},
         false, 0.25, 1e-2, 80, 1, true, 1.5e9, 2.7e9, 13, 13},
        {fw + args{"--kmax", "1rad/um", "-N", "21"}, true, 0.25, 0, 0, 0, false, 0, 1e4, 21, 21},
        {fw + args{"--alpha", "1e-4", "-N", "30"}, true, 0.25, 1e-4, 0, 0, false, 0, 1e4, 30, 30},
        {fw + args{"--alpha", "1e-2", "--mode", "1", "--kmin", "0.1rad/um", "--kmax", "0.5rad/um", "-N", "9"}, true,
         0.25, 1e-2, 0, 1, false, 1e3, 5e3, 9, 9},
        {fw + args{"--alpha", "1e-4", "--fmin", "1.3GHz", "--fmax", "2.7GHz", "-N", "15"}, true, 0.25, 1e-4, 0, 0,
         true, 1.3e9, 2.7e9, 15, 15},
        {{"forward", "--field", "43.75mT", "--Ms", "175mT", "--thickness", "0.01mm", "--alpha", "1e-2", "--mode", "1",
          "--fmin", "2GHz", "--fmax", "2.7GHz", "-N", "8"},
         true, 0.25, 1e-2, 0, 1, true, 2e9, 2.7e9, 8, 8},
    };
    // Mode 2 at 30 degrees with a = 0.01: the peak of Re kappa/d lies between 1.4 and 1.5 rad/um.
    double peak = 0;
    for (int i = 1; i < 100000; ++i) {
        const double top = std::sqrt(0.3125), foot = std::sqrt(0.25 * (0.25 + 0.75));
        peak = std::max(peak, oblique_kappa(foot + (top - foot) * i / 100000, 0.25, 1e-2, 30, 2).real() / d);
    }
    EXPECT_GT(peak, 1.4e4);
    EXPECT_LT(peak, 1.5e4);
    for (const closed_form_wave& c : cases) {
        const std::string what = words(c.a);
        Outcome r = run(F, c.a);
        ASSERT_EQ(r.status, 0) << what << "\n" << r.err;
        table t = parse(r.out);
        EXPECT_EQ(t.rows.size(), c.rows) << what;
        // The slope of differences allows 1e-6 on vg and on the lifetime.
        auto kappa = [&c](double W) { return closed_form_kappa(c, W); };
        auto slope = [&c](double W) { return richardson([&](double y) { return closed_form_kappa(c, y).real(); }, W, 1e-6); };
        auto rate = [&c](double kd, double W) { return decay_rate(c.forward, kd, W, c.h, c.alpha, c.phi, c.mode); };
        expect_on_curve(t, {fM, d, c.alpha, c.fgrid, c.lo, c.hi, c.N, kappa, slope, c.forward, 1e-6, 1e-9, rate}, what);
    }
}

TEST(FilmOutput, SurfaceWaveLifetimeAtAnAngle) {
    // Off phi = 0 no closed form: the root in ω of the boundary determinant at
    // the row's real k, by Muller's method from the row's frequency.
    const struct {
        args a;
        double H, M, g;  // Oe, G
        const char *phi, *alpha;
    } cases[] = {
        {yig, 437.5, 1750, 2, "30", "1e-4"},
        {yig, 437.5, 1750, 2, "45", "0.01"},
        {{"--field", "20mT", "--Ms", "800kA/m", "--thickness", "30nm", "--g", "2.1"}, 200, 4 * pi * 800, 2.1, "20", "0.007"},
        {{"--field", "20mT", "--Ms", "800kA/m", "--thickness", "30nm", "--g", "2.1"}, 200, 4 * pi * 800, 2.1, "60", "0.05"},
    };
    for (const auto& c : cases)
        for (const args& grid : {args{"-N", "30"}, args{"--fmin", "1GHz", "--fmax", "20GHz", "-N", "300"}}) {
            const args a = args{"surface", "--phi", c.phi, "--alpha", c.alpha} + c.a + grid;
            const Outcome o = run(F, a);
            ASSERT_EQ(o.status, 0) << words(a) << o.err;
            const table t = parse(o.out);
            ASSERT_GE(t.rows.size(), 2u) << words(a);
            const double fM = c.g * muB_h * c.M, d = c.a == yig ? 1e-3 : 3e-6, alpha = atof(c.alpha);
            for (const row& r : t.rows) {
                const double rate = decay_rate(false, r[1] * 1e4 * d, r[0] * 1e9 / fM, c.H / c.M, alpha, atof(c.phi), 0);
                EXPECT_LT(rel(r[5] * 1e-9, 1 / (2 * pi * fM * rate)), 1e-9) << words(a) << " k " << r[1];
            }
        }
}

TEST(FilmOutput, LifetimeOfHeavilyDampedVolumeWaves) {
    // Where damping moves ω by much of a narrow band, the row's real frequency
    // is far from the root: the lifetime is still the mode's own root, as the
    // damping grows from the lossless one (the test follows it by Muller's
    // method on the boundary determinant, the library by Newton on kappa).
    struct heavy {
        args a;
        bool forward;
        double H, M, d, phi;  // Oe, G, cm, degrees
        int mode;
        double alpha;
    } cases[] = {
        {{"volume", "--phi", "9", "--mode", "2"}, false, 2299, 2629, 9990e-7, 9, 2, 0.00395},
        {{"volume", "--phi", "40", "--mode", "2"}, false, 703, 1129, 6389e-7, 40, 2, 0.147},
        {{"volume", "--phi", "16", "--mode", "3"}, false, 2479, 4996, 4058e-7, 16, 3, 0.014},
        {{"volume", "--phi", "46"}, false, 923, 15161, 5329e-7, 46, 1, 0.155},
        {{"volume", "--mode", "3"}, false, 200, 1750, 5e-4, 90, 3, 0.1},
        {{"forward", "--mode", "1"}, true, 300, 1750, 5e-4, 0, 1, 0.3},
    };
    for (const heavy& c : cases)
        for (const args& grid : {args{"-N", "300"}, args{"--fmin", "0.1GHz", "--fmax", "60GHz", "-N", "3000"}}) {
            const args a = c.a + args{"--field", g10(c.H) + "Oe", "--Ms", g10(c.M) + "G", "--thickness", g10(c.d * 1e7) + "nm",
                                      "--alpha", g10(c.alpha)} + grid;
            const Outcome o = run(F, a);
            ASSERT_EQ(o.status, 0) << words(a) << o.err;
            const table t = parse(o.out);
            ASSERT_GE(t.rows.size(), 2u) << words(a);
            const double wM = 2 * pi * 2 * muB_h * c.M, h = c.H / c.M;
            for (const row& r : t.rows) {
                const double kd = r[1] * 1e4 * c.d;
                if (kd == 0) continue;  // the uniform precession: the closed form of the other tests
                EXPECT_LT(rel(r[5] * 1e-9, 1 / (wM * continued_rate(c.forward, kd, h, c.phi, c.alpha, c.mode))), 1e-8)
                    << words(a) << " k " << r[1];
            }
        }
}

TEST(FilmOutput, TheVolumeWaveAlongMIsTheBackwardVolumeForm) {
    // phi = 90 given or not, the volume wave's table is the backward-volume
    // form's; the oblique one tends to it.
    const args v = args{"volume"} + yig + args{"--alpha", "1e-3", "--kmax", "1rad/um", "-N", "11"};
    Outcome a = run(F, v), b = run(F, v + args{"--phi", "90"}), c = run(F, v + args{"--phi", "89.9999"});
    ASSERT_EQ(a.status, 0);
    EXPECT_EQ(a.out.substr(a.out.find('\n')), b.out.substr(b.out.find('\n')));
    table ta = parse(a.out), tc = parse(c.out);
    ASSERT_EQ(ta.rows.size(), tc.rows.size());
    for (size_t i = 1; i < ta.rows.size(); ++i)
        for (int j : {0, 3, 4}) EXPECT_LT(rel(tc.rows[i][j], ta.rows[i][j]), 1e-5) << i << " " << j;
}

TEST(FilmOutput, AppliedFieldLessFourPiMs) {
    // --applied H gives the table of --field H − 4piMs, in any units.
    const args tail = {"--thickness", "10um", "--alpha", "1e-4", "-N", "20"};
    Outcome a = run(F, args{"forward", "--applied", "2187.5Oe", "--Ms", "1750G"} + tail);
    Outcome b = run(F, args{"forward", "--field", "437.5Oe", "--Ms", "1750G"} + tail);
    Outcome c = run(F, args{"forward", "--applied", "218.75mT", "--Ms", "175mT"} + tail);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out.substr(a.out.find('\n')), b.out.substr(b.out.find('\n')));
    EXPECT_EQ(a.out.substr(a.out.find('\n')), c.out.substr(c.out.find('\n')));
    EXPECT_EQ(lines(a.out)[0].substr(0, 76),
              "# forward volume wave; mode = 0; applied = 2187.5Oe; Ms = 1750G; thickness =");
}

TEST(FilmCommandLine, GridsBeyondMemoryAreRefusedAtOnce) {
    // 48 bytes a row: a trillion rows cannot be had, and nothing is traced first.
    for (const char* N : {"1000000000000", "9223372036854775807"}) {
        Outcome r = run(F, args{"surface"} + yig + args{"-N", N});
        EXPECT_EQ(r.status, 1) << N;
        EXPECT_EQ(r.out, "");
        const std::string head = fatal(std::string("-N: ") + N + " is more rows than memory holds: ");
        EXPECT_EQ(r.err.substr(0, head.size() - 1), head.substr(0, head.size() - 1)) << r.err;
    }
    Outcome r = run(F, args{"surface"} + yig + args{"-N", "99999999999999999999"});
    EXPECT_EQ(r.err, fatal("-N: 99999999999999999999 is out of range"));
}

TEST(FilmOutput, ForwardWaveAtLongWavelengths) {
    // W² ≈ h·(h + kd/2) at small kd: dW/d(kd) = 1/4 at W = h, so vg = omega_M·d/4
    // at k = 0, the page's 76.95 km/s for 10 um of YIG; and the lifetime
    // there is 1/(a·omega) with domega/domega_H = 1.
    const double fM = 2 * muB_h * 1750, d = 1e-3;
    table t = parse(run(F, {"forward", "--applied", "2187.5Oe", "--Ms", "1750G", "--thickness", "10um", "--alpha",
                            "1e-4", "--kmax", "1rad/um", "-N", "5"})
                        .out);
    ASSERT_EQ(t.rows.size(), 5u);
    EXPECT_LT(rel(t.rows[0][3] * 1e5, 2 * pi * fM * d / 4), 1e-6);
    EXPECT_EQ(g10(t.rows[0][3]).substr(0, 5), "76.94");
    EXPECT_LT(rel(t.rows[0][5] * 1e-9, 1 / (1e-4 * 2 * pi * 0.25 * fM)), 1e-6);
}

TEST(FilmOutput, TinyButFiniteValuesArePrinted) {
    // With g = 1e-300 the frequencies and velocities are tiny and the lifetime
    // huge, but all are doubles: printed as such, none inf.
    // The frequency and vg scale with g, the decay length not at all.
    table t = parse(run(F, args{"surface"} + yig + args{"--alpha", "1e-4", "--g", "1e-300", "-N", "5"}).out);
    table two = parse(run(F, args{"surface"} + yig + args{"--alpha", "1e-4", "-N", "5"}).out);
    ASSERT_EQ(t.rows.size(), 5u);
    ASSERT_EQ(two.rows.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const row &r = t.rows[i], &q = two.rows[i];
        EXPECT_LT(rel(r[0], q[0] * 5e-301), 1e-9) << i;
        EXPECT_LT(rel(r[3], q[3] * 5e-301), 1e-9) << i;
        EXPECT_LT(rel(r[4], q[4]), 1e-9) << i;
        EXPECT_TRUE(std::isfinite(r[5]) && r[5] > 1e300) << r[5];
    }
}
