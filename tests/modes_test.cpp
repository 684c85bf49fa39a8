// The film's modes with exchange against closed forms, limits and second methods.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "dipolar.h"
#include "surface_basis.h"
#include "film_physics.h"
#include "msw/equilibrium.h"
#include "msw/error.h"
#include "msw/modes.h"

namespace {

using msw::pinning;
const double pi = std::numbers::pi;
const double mu0 = 1.25663706212e-6;

double rel(double x, double ref) { return std::fabs(x - ref) / std::fabs(ref); }

// Gauss–Legendre nodes and weights of n points on [−1, 1].
struct rule {
    std::vector<double> x, w;
};
rule gauss(int n) {
    rule r;
    for (int i = 0; i < n; ++i) {
        double t = std::cos(pi * (i + 0.75) / (n + 0.5)), dp = 0;
        for (int it = 0; it < 100; ++it) {
            double p0 = 1, p1 = t;
            for (int k = 2; k <= n; ++k) {
                double p2 = ((2 * k - 1) * t * p1 - (k - 1) * p0) / k;
                p0 = p1, p1 = p2;
            }
            dp = n * (t * p1 - p0) / (t * t - 1);
            const double dt = p1 / dp;
            t -= dt;
            if (std::fabs(dt) < 1e-16) break;
        }
        r.x.push_back(t);
        r.w.push_back(2 / ((1 - t * t) * dp * dp));
    }
    return r;
}

// ∫ f over [a, b] with the rule g.
template <class F>
cplx integral(const rule& g, double a, double b, F f) {
    cplx s = 0;
    for (size_t i = 0; i < g.x.size(); ++i) s += g.w[i] * f(a + (b - a) * (g.x[i] + 1) / 2);
    return s * ((b - a) / 2);
}

// (x/2)∫∫ u_n(ζ) u_m(ζ') K(ζ − ζ') e^(−x|ζ − ζ'|) dζ' dζ by quadrature, the
// inner integral split at the kink ζ' = ζ; K = 1 (Q) or sign (R).
cplx quadrature(pinning spins, int n, int m, cplx x, bool sign) {
    // The last two of the six functions are the surface polynomials.
    const int Nc = msw::detail::standing_waves(spins, 6);
    auto u = [&](int j, double z) {
        if (j >= Nc) return msw::detail::surface_basis_of(spins, Nc).value(j - Nc, z);
        if (spins == pinning::pinned) return std::sqrt(2.0) * std::sin((j + 1) * pi * z);
        return j ? std::sqrt(2.0) * std::cos(j * pi * z) : 1.0;
    };
    static const rule g24 = gauss(24), g40 = gauss(40);
    cplx total = 0;
    for (int panel = 0; panel < 8; ++panel)
        total += integral(g24, panel / 8.0, (panel + 1) / 8.0, [&](double z) {
            auto kernel = [&](double zp) {
                const double s = z - zp;
                return u(m, zp) * std::exp(-x * std::fabs(s)) * (sign ? (s > 0 ? 1.0 : -1.0) : 1.0);
            };
            return u(n, z) * (integral(g40, 0, z, kernel) + integral(g40, z, 1, kernel));
        });
    return x / 2.0 * total;
}

TEST(Dipolar, ClosedFormsAgreeWithQuadratureOfTheKernel) {
    const cplx xs[] = {0.03, 0.7, 3.0, 12.0, cplx(1.5, 0.4), cplx(0.2, -0.15)};
    for (pinning spins : {pinning::free, pinning::pinned})
        for (cplx x : xs) {
            const auto el = msw::detail::dipolar<3>(spins, 6, x);
            // The Taylor terms against Cauchy's integral of the closed forms on
            // a circle about x: c_j = mean of f(x + ρe^(iθ))·e^(−ijθ)/ρ^j.
            const int points = 32;
            const double rho = 0.05;
            std::vector<msw::detail::dipolar_elements<cplx, 0>> ring;
            for (int q = 0; q < points; ++q)
                ring.push_back(msw::detail::dipolar<0>(spins, 6, x + rho * std::polar(1.0, 2 * pi * q / points)));
            // A surface function's elements are differences of the polynomial's
            // own, over ν: their rounding grows by |p|/ν (about 20–30 here).
            const int Nc = msw::detail::standing_waves(spins, 6);
            auto gain = [&](int n) {
                if (n < Nc) return 1.0;
                const auto& b = msw::detail::surface_basis_of(spins, Nc);
                double p2 = b.nu[n - Nc] * b.nu[n - Nc];
                for (double c : b.C[n - Nc]) p2 += c * c;
                return std::sqrt(p2) / b.nu[n - Nc];
            };
            for (int n = 0; n < 6; ++n)
                for (int m = 0; m < 6; ++m) {
                    const std::string at = "pinned=" + std::to_string(spins == pinning::pinned) + " x=" +
                                           std::to_string(x.real()) + "+" + std::to_string(x.imag()) + "i n=" +
                                           std::to_string(n) + " m=" + std::to_string(m);
                    const double g = gain(n) * gain(m);
                    EXPECT_LT(std::abs(el.Q[0](n, m) - quadrature(spins, n, m, x, false)), 1e-12 * g) << at;
                    EXPECT_LT(std::abs(el.R[0](n, m) - quadrature(spins, n, m, x, true)), 1e-12 * g) << at;
                    for (int j = 1; j <= 3; ++j) {
                        cplx q = 0, r = 0;
                        for (int p = 0; p < points; ++p) {
                            const cplx turn = std::polar(1.0, -2 * pi * j * p / points) / (points * std::pow(rho, j));
                            q += ring[p].Q[0](n, m) * turn, r += ring[p].R[0](n, m) * turn;
                        }
                        EXPECT_LT(std::abs(el.Q[j](n, m) - q), 1e-9 * g) << at << " term " << j;
                        EXPECT_LT(std::abs(el.R[j](n, m) - r), 1e-9 * g) << at << " term " << j;
                    }
                }
        }
}

TEST(SurfaceBasis, OrthonormalWithItsExchangeByQuadrature) {
    // The surface functions are orthonormal to each other and to the standing
    // waves, and their exchange ∫e'² is diagonal with them, for free and
    // pinned spins; quadrature of the library's own functions, with ∫e'²
    // from differences.
    const rule g = gauss(60);
    for (pinning spins : {pinning::free, pinning::pinned})
        for (int Nc : {1, 4, 9, 30}) {
            const auto& b = msw::detail::surface_basis_of(spins, Nc);
            auto f = [&](int j, double z) { return j < Nc ? b.value(-1 - j, z) : b.value(j - Nc, z); };
            auto df = [&](int j, double z) {
                const double h = 1e-5;
                return (f(j, z - 2 * h) - 8 * f(j, z - h) + 8 * f(j, z + h) - f(j, z + 2 * h)) / (12 * h);
            };
            for (int i = Nc; i < Nc + 2; ++i) {
                for (int j = 0; j <= i; ++j) {
                    double m = 0, e = 0;
                    for (int panel = 0; panel < 4; ++panel) {
                        m += integral(g, panel / 4.0, (panel + 1) / 4.0, [&](double z) { return f(i, z) * f(j, z); }).real();
                        e += integral(g, panel / 4.0, (panel + 1) / 4.0, [&](double z) { return df(i, z) * df(j, z); }).real();
                    }
                    const std::string at = "pinned=" + std::to_string(spins == pinning::pinned) + " Nc=" +
                                           std::to_string(Nc) + " i=" + std::to_string(i) + " j=" + std::to_string(j);
                    // The differences lose digits as the standing waves take more of p.
                    EXPECT_NEAR(m, i == j ? 1.0 : 0.0, 1e-11 * std::pow(Nc, 3.5)) << at;
                    EXPECT_NEAR(e, i == j ? b.kappa[i - Nc] : 0.0, 1e-6 * b.kappa[i - Nc]) << at;
                }
                EXPECT_GT(b.kappa[i - Nc], std::pow(Nc * pi, 2)) << "past the standing waves' exchange";
            }
        }
}

TEST(SurfaceBasis, HurwitzZetaAndLaplaceMoments) {
    EXPECT_NEAR(msw::detail::hurwitz_zeta(2, 1), pi * pi / 6, 1e-15);
    EXPECT_NEAR(msw::detail::hurwitz_zeta(6, 1), std::pow(pi, 6) / 945, 1e-15);
    // Σ over odd n of n^−8 = (1 − 2^−8)·ζ(8) = 2^−8·ζ(8, ½).
    EXPECT_NEAR(msw::detail::hurwitz_zeta(8, 0.5) / 256, (1 - 1.0 / 256) * std::pow(pi, 8) / 9450, 1e-15);
    EXPECT_NEAR(msw::detail::hurwitz_zeta(10, 40.5), 1.0 / 9 * std::pow(40, -9.0), 1e-2 * std::pow(40, -9.0));
    // ∫ζ^j·e^(−xζ) over [0, 1] by quadrature, on both sides of |x| = j and off the real axis.
    const rule g = gauss(80);
    for (cplx x : {cplx(0), cplx(1e-6), cplx(0.7), cplx(5.5), cplx(14.0), cplx(60.0), cplx(3, -9), cplx(0.2, 25)}) {
        cplx L[16];
        msw::detail::laplace_moments(x, 15, L);
        for (int j = 0; j <= 15; ++j) {
            const cplx q = integral(g, 0, 1, [&](double z) { return std::pow(z, j) * std::exp(-x * z); });
            // Against the quadrature's own rounding, of the size of ∫|integrand|.
            const double size = integral(g, 0, 1, [&](double z) { return std::abs(std::pow(z, j) * std::exp(-x * z)); }).real();
            EXPECT_LT(std::abs(L[j] - q), 1e-14 * size)
                << "x=" << x.real() << "+" << x.imag() << "i j=" << j;
        }
    }
}

TEST(SurfaceBasis, LaplaceMomentsOfHugeArguments) {
    // Where e^(−x) is nothing, L_j = j!/x^(j+1); past 2^31 too, where a
    // count of upward steps no longer fits an int.
    for (double x : {1e3, 2.2e9, 4.3e9, 1e12, 1e30}) {
        double L[13];
        msw::detail::laplace_moments(x, 12, L);
        double want = 1 / x;
        for (int j = 0; j <= 12; ++j, want *= j / x) EXPECT_NEAR(L[j], want, 1e-14 * want) << "x=" << x << " j=" << j;
    }
}

// YIG and permalloy as the tests use them.
struct material {
    double Ms, A, gamma;
};
const material yig{139.26e3, 3.7e-12, 28e9}, py{800e3, 13e-12, 29.4e9};

TEST(SurfaceBasis, AgreesWithStandingWavesAlone) {
    // A second basis: past 160 functions the expansion is the standing waves
    // alone. Ten functions with the polynomials give a 100 nm YIG film's five
    // lowest modes at 50 rad/µm, in and out of the plane, as 200 waves do.
    const msw::magnetic_film f(yig.Ms, 100e-9, yig.A, yig.gamma, 1e-3);
    for (double theta : {90.0, 45.0}) {
        const msw::equilibrium state{theta, 0.05 / mu0};
        const auto w10 = msw::eigenfrequencies(f, state, 0, 5, 5e7, 10);
        const auto w200 = msw::eigenfrequencies(f, state, 0, 5, 5e7, 200);
        for (int n = 0; n < 5; ++n) {
            EXPECT_LT(rel(w10[n].real(), w200[n].real()), 1e-6) << "theta=" << theta << " mode " << n;
            EXPECT_LT(rel(w10[n].imag(), w200[n].imag()), 1e-6) << "theta=" << theta << " mode " << n;
        }
    }
}

TEST(SurfaceBasis, NoSpuriousModeInLargeBases) {
    // The polynomials' elements lose digits as the standing waves take more
    // of them: in a 5 µm permalloy film at kd = 250, 240 functions with them
    // gave a mode at 0 Hz. The lowest mode stays where 160 functions put it,
    // with free and with pinned spins.
    for (pinning spins : {pinning::free, pinning::pinned}) {
        const msw::magnetic_film f(py.Ms, 5e-6, py.A, py.gamma, 0, 0, spins);
        const msw::equilibrium state{90, 0.01 / mu0};
        const auto w160 = msw::eigenfrequencies(f, state, 0, 2, 5e7, 160);
        const auto w240 = msw::eigenfrequencies(f, state, 0, 2, 5e7, 240);
        EXPECT_GT(w160[0].real(), 2 * pi * 9e9) << "pinned=" << (spins == pinning::pinned);
        EXPECT_LT(rel(w240[0].real(), w160[0].real()), 1e-5) << "pinned=" << (spins == pinning::pinned);
    }
}

TEST(Modes, StandingWavesAtZeroWaveNumber) {
    // At k = 0 the dipolar field is local and the standing waves are the modes:
    // ω_n² = (ω_H + ω_M·λ·k_n²)(ω_H + ω_M·λ·k_n² + ω_M) in the plane, ω_n = ω_H + ω_M·λ·k_n² along the normal.
    struct film_case {
        material m;
        double d, mu0H;
    };
    const film_case cases[] = {{yig, 100e-9, 0.05}, {yig, 37e-9, 0.2}, {py, 20e-9, 0.03}, {py, 5e-9, 1.2}};
    for (const film_case& c : cases)
        for (pinning spins : {pinning::free, pinning::pinned})
            for (double theta : {90.0, 0.0}) {
                const msw::magnetic_film f(c.m.Ms, c.d, c.m.A, c.m.gamma, 0, 0, spins);
                const double H = c.mu0H / mu0;
                const auto w = msw::eigenfrequencies(f, {theta, H}, 0, 6, 0.0, 12);
                const double wM = f.omega_M(), wH = 2 * pi * c.m.gamma * mu0 * H;
                for (int n = 0; n < 6; ++n) {
                    const double kn = (spins == pinning::free ? n : n + 1) * pi / c.d;
                    const double a = wH + wM * f.lambda_ex() * kn * kn;
                    const double expected = theta == 90 ? std::sqrt(a * (a + wM)) : a;
                    EXPECT_LT(rel(w[n].real(), expected), 1e-14) << "d=" << c.d << " theta=" << theta << " n=" << n;
                }
            }
}

TEST(Modes, ThicknessModesHaveNoGroupVelocityAtZeroWaveNumber) {
    // At k = 0 the modes are standing waves, on which dK/dk has no diagonal
    // element but for the uniform one: the thickness modes' vg is zero there
    // to rounding, in the plane and tilted, while the lowest mode's is not.
    const msw::magnetic_film f(468.9e3, 15.9e-9, 7.58e-12, 28e9, 0.0053);
    for (const msw::equilibrium& state : {msw::equilibrium{90, 0.05 / mu0}, msw::static_state(f.Ms, 0, 0.4253 / mu0, 63.1)}) {
        const auto c = msw::spin_wave_modes(f, state, 38.8, 3, {0.0});
        const double v0 = f.omega_M() * f.d;
        EXPECT_GT(std::fabs(c.vg[0]), 0.01 * v0) << "theta=" << state.theta;
        for (int n = 1; n < 3; ++n) EXPECT_LT(std::fabs(c.vg[n]), 1e-12 * v0) << "theta=" << state.theta << " mode " << n;
    }
}

TEST(Modes, SymmetricGeometriesSplitByParity) {
    // Backward volume waves (M in the plane, k along it) and M along the normal
    // couple only profiles of one parity; their table is that of the full
    // problem a hair off the symmetric direction (which moves f by the square
    // of the tilt, far below rounding), every column, and a thickness mode's
    // vg at k = 0 is exactly zero.
    const msw::magnetic_film f(yig.Ms, 100e-9, yig.A, yig.gamma, 3e-3);
    const double H = 0.03 / mu0, tilt = 1e-6;
    const std::vector<double> k = {0, 2e6, 1e7, 3e7, 5e7};
    struct geometry {
        double theta, phi, theta_off, phi_off;
    };
    for (const geometry& g : {geometry{90, 90, 90, 90 + tilt}, geometry{0, 30, tilt, 30}}) {
        const auto a = msw::spin_wave_modes(f, {g.theta, H}, g.phi, 5, k);
        const auto b = msw::spin_wave_modes(f, {g.theta_off, H}, g.phi_off, 5, k);
        ASSERT_EQ(a.basis, b.basis);
        const double v0 = f.omega_M() * f.d;
        for (size_t r = 0; r < a.f.size(); ++r) {
            const std::string where = "theta=" + std::to_string(g.theta) + " row " + std::to_string(r);
            EXPECT_LT(rel(a.f[r], b.f[r]), 1e-12) << where;
            EXPECT_LT(rel(a.lifetime[r], b.lifetime[r]), 1e-11) << where;
            EXPECT_LT(std::fabs(a.vg[r] - b.vg[r]), 1e-10 * std::max(std::fabs(b.vg[r]), 0.01 * v0)) << where;
            if (std::isfinite(b.decay[r])) {
                EXPECT_LT(rel(a.decay[r], b.decay[r]), 1e-9) << where;
            }
        }
        for (int n = 1; n < 5; ++n) EXPECT_EQ(a.vg[n * k.size()], 0.0) << "theta=" << g.theta << " mode " << n;
    }
}

TEST(Modes, EachRowAsIfAlone) {
    // Along a table each row's eigenvectors are carried on from the rows
    // before it, and the decay length's roots from the last rows' roots;
    // every row is the wave number computed alone, by the direct solver and
    // the continuation from its own k, to rounding: through the modes'
    // avoided crossings and their true ones (modes 0 and 1 of two parities,
    // 400 nm YIG along the normal, come within 2e-5 GHz near 38 rad/µm),
    // where the basis grows, and across steps in k too far to carry the
    // vectors. Past the avoided crossings of the 213 nm and 348 nm permalloy
    // films a root carried from row to row ends on another mode's branch.
    struct film_case {
        material m;
        double d, mu0H, theta, phi, alpha;
        int modes;
    };
    const film_case cases[] = {
        {py, 20e-9, 0.05, 90, 0, 7e-3, 5},    {yig, 100e-9, 0.03, 90, 90, 1e-4, 5},
        {py, 213e-9, 0.45, 90, 2, 5.5e-3, 6}, {yig, 400e-9, 0.02, 60, 30, 3e-4, 8},
        {yig, 400e-9, 0.05, 0, 0, 1e-4, 5},   {py, 348e-9, 0.936, 0, 23.7, 4.7e-3, 5},
    };
    std::vector<double> even;
    for (int i = 0; i < 120; ++i) even.push_back(5e7 * i / 119);
    const std::vector<double> uneven = {0, 1e5, 3e7, 3.01e7, 3.02e7, 2e6, 2e6, 5e7};
    for (const film_case& c : cases)
        for (const std::vector<double>& k : {even, uneven}) {
            const msw::magnetic_film f(c.m.Ms, c.d, c.m.A, c.m.gamma, c.alpha);
            const msw::equilibrium state{c.theta, c.mu0H / mu0};
            const auto t = msw::spin_wave_modes(f, state, c.phi, c.modes, k);
            const double v0 = 0.01 * f.omega_M() * f.d;
            for (size_t i = 0; i < k.size(); ++i) {
                const auto alone = msw::spin_wave_modes(f, state, c.phi, c.modes, {k[i]});
                for (int j = 0; j < c.modes; ++j) {
                    const std::string at = "d=" + std::to_string(c.d * 1e9) + " nm phi=" + std::to_string(c.phi) +
                                           " k=" + std::to_string(k[i]) + " mode " + std::to_string(j);
                    const size_t q = j * k.size() + i;
                    EXPECT_LT(rel(t.f[q], alone.f[j]), 1e-11) << at;
                    EXPECT_LT(rel(t.lifetime[q], alone.lifetime[j]), 1e-9) << at;
                    EXPECT_LT(std::fabs(t.vg[q] - alone.vg[j]), 1e-8 * std::max(std::fabs(alone.vg[j]), v0)) << at;
                    EXPECT_EQ(std::isnan(t.decay[q]), std::isnan(alone.decay[j])) << at;
                    if (std::isfinite(alone.decay[j])) {
                        EXPECT_LT(rel(t.decay[q], alone.decay[j]), 1e-8) << at;
                    }
                }
            }
        }
}

TEST(Modes, DecayRootIsTheModeContinuedFromItsOwnWaveNumber) {
    // A second method for the root: the full complex eigenproblem at complex
    // k, followed in 400 small steps of the target from the mode's complex ω
    // at its real k straight down to Re ω, each by secant iteration on the
    // eigenvalue nearest the step before. Rows where the damping carries the
    // root far from its real k: past an avoided crossing (213 nm permalloy,
    // mode 3, where a root carried along a table once took another mode's
    // branch), round the critical point at k = 0 of a slow thickness mode,
    // beside a minimum of f (75 nm permalloy, vg = 22 m/s, where a carried
    // root once passed a branch point guessed too roughly), and rows whose
    // root the table keeps from the rows before.
    struct row_case {
        material m;
        double d, mu0H, theta, phi, alpha;
        int row, mode, modes;
    };
    const row_case cases[] = {
        {py, 213e-9, 0.45, 90, 2, 5.5e-3, 32, 3, 6},   {py, 20e-9, 0.05, 90, 0, 7e-3, 20, 1, 5},
        {py, 348e-9, 0.936, 0, 23.7, 4.7e-3, 10, 1, 5}, {py, 74.8e-9, 0.793, 87.1, 0, 2.1e-3, 44, 0, 3},
        {py, 213e-9, 0.45, 90, 2, 5.5e-3, 20, 1, 6},   {py, 20e-9, 0.05, 90, 0, 7e-3, 32, 3, 5},
    };
    // The rows of a table of 200 wave numbers to 50 rad/µm.
    std::vector<double> ks;
    for (int i = 0; i < 200; ++i) ks.push_back(5e7 * i / 199);
    for (const row_case& c : cases) {
        const msw::magnetic_film f(c.m.Ms, c.d, c.m.A, c.m.gamma, c.alpha);
        const msw::equilibrium state{c.theta, c.mu0H / mu0};
        const std::string at = "d=" + std::to_string(c.d * 1e9) + " nm row " + std::to_string(c.row) + " mode " +
                               std::to_string(c.mode);
        const double k = ks[c.row], L = msw::spin_wave_modes(f, state, c.phi, c.modes, ks).decay[c.mode * 200 + c.row];
        ASSERT_TRUE(std::isfinite(L)) << at;
        const int N = msw::basis_size(f, state, c.modes, k);
        const cplx w0 = msw::eigenfrequencies(f, state, c.phi, c.modes, k, N)[c.mode];
        auto nearest_to = [&](cplx kk, cplx w) {
            cplx best = NAN;
            for (cplx o : msw::eigenfrequencies(f, state, c.phi, N, kk, N))
                if (!(std::abs(o - w) >= std::abs(best - w))) best = o;
            return best;
        };
        cplx k0 = k, k_before = k, w = w0;
        const int steps = 400;
        for (int n = 1; n <= steps; ++n) {
            const cplx goal(w0.real(), (1 - double(n) / steps) * w0.imag());
            cplx a = k0, b = n > 1 ? 2.0 * k0 - k_before : k0 + cplx(0, 1e3);
            cplx fa = nearest_to(a, w) - goal, fb = nearest_to(b, w) - goal;
            for (int it = 0; it < 30 && std::abs(fb) > 1e-13 * std::abs(w0); ++it) {
                const cplx next = b - fb * (b - a) / (fb - fa);
                a = b, fa = fb, b = next, fb = nearest_to(b, w) - goal;
            }
            ASSERT_LE(std::abs(fb), 1e-12 * std::abs(w0)) << at << " step " << n;
            k_before = k0, k0 = b, w = fb + goal;
        }
        EXPECT_LT(rel(L, 1 / std::fabs(k0.imag())), 1e-7) << at << " k " << k0;
    }
}

TEST(Modes, PerpendicularAnisotropyAtZeroWaveNumber) {
    // In the plane, Ku lowers the shape anisotropy: ω² = ω_H·(ω_H + ω_M − 2γ'Ku/Ms), γ' = 2π·γ;
    // along the normal the uniform mode is at ω_H, of the internal field the equilibrium gives.
    const double Ku = 3e5, H = 0.2 / mu0;
    const msw::magnetic_film f(py.Ms, 10e-9, py.A, py.gamma, 0, Ku);
    const double wM = f.omega_M(), wK = 2 * pi * py.gamma * 2 * Ku / py.Ms, wH = 2 * pi * py.gamma * mu0 * H;
    EXPECT_LT(rel(msw::eigenfrequencies(f, {90, H}, 30, 1, 0.0, 8)[0].real(), std::sqrt(wH * (wH + wM - wK))), 1e-14);
    const msw::equilibrium normal = msw::static_state(py.Ms, Ku, 1.5 / mu0, 0);
    EXPECT_NEAR(normal.H_int, 1.5 / mu0 - py.Ms + 2 * Ku / (mu0 * py.Ms), 1e-6);
    EXPECT_LT(rel(msw::eigenfrequencies(f, normal, 0, 1, 0.0, 8)[0].real(), 2 * pi * py.gamma * mu0 * normal.H_int),
              1e-14);
}

TEST(Modes, ThinFilmFollowsTheLowestModeForm) {
    // ω² = (ω_H + ω_M·λ·k²)(ω_H + ω_M·λ·k² + ω_M·F00) for a 2 nm film; at
    // phi = 0 or 90 and θ = 0 or 90 the form drops nothing but the higher waves.
    const msw::magnetic_film f(py.Ms, 2e-9, py.A, py.gamma);
    const double H = 0.03 / mu0, wM = f.omega_M(), wH = 2 * pi * py.gamma * mu0 * H;
    for (double theta : {90.0, 0.0})
        for (double phi : {0.0, 90.0})
            for (double k : {1e6, 1e7, 5e7, 1e8}) {
                const double x = k * f.d, P = 1 - (1 - std::exp(-x)) / x, a = wH + wM * f.lambda_ex() * k * k;
                const double s2 = theta == 90 ? 1 : 0, sp2 = std::pow(std::sin(phi * pi / 180), 2), cp2 = 1 - sp2;
                const double F = P + s2 * (1 - P * (1 + sp2) + wM * P * (1 - P) * cp2 / a);
                const double expected = std::sqrt(a * (a + wM * F));
                const auto w = msw::eigenfrequencies(f, {theta, H}, phi, 1, k, 16);
                EXPECT_LT(rel(w[0].real(), expected), 1e-4) << theta << " " << phi << " " << k;
            }
}

// The mode nearest a magnetostatic frequency W (over ω_M) at kd = x.
double nearest(const std::vector<cplx>& w, double wM, double W) {
    double best = INFINITY;
    for (cplx o : w)
        if (std::fabs(o.real() / wM - W) < std::fabs(best)) best = o.real() / wM - W;
    return best;
}

TEST(Modes, WithoutExchangeTheMagnetostaticWaves) {
    // h = 0.25 in a 1 µm YIG film: as A falls, the mode nearest the
    // magnetostatic closed form departs from it in proportion to A.
    const double d = 1e-6, h = 0.25, H = h * yig.Ms;
    struct geometry {
        const char* name;
        double theta, phi, x, W;
    };
    const double s = [] {
        // Forward volume, n = 0, at kd = 1: kd = 2·atan(1/s)/s, s = sqrt(−mu).
        double lo = 0.25, hi = std::sqrt(0.25 * 1.25);
        for (int i = 0; i < 200; ++i) {
            double W = (lo + hi) / 2, mu = 1 + 0.25 / (0.0625 - W * W), s = std::sqrt(-mu);
            (2 * std::atan(1 / s) / s < 1 ? lo : hi) = W;
        }
        return (lo + hi) / 2;
    }();
    const geometry cases[] = {
        {"surface", 90, 0, 1.0, de_W(1.0, h, -1)},
        {"backward volume", 90, 90, 1.0, bvw_W(1.0, h, 1)},
        {"forward volume", 0, 0, 1.0, s},
    };
    for (const geometry& g : cases) {
        double previous = 0;
        for (double scale : {1e-2, 1e-3, 1e-4}) {
            const msw::magnetic_film f(yig.Ms, d, scale * yig.A, yig.gamma);
            const double dev = nearest(msw::eigenfrequencies(f, {g.theta, H}, g.phi, 96, g.x / d, 96), f.omega_M(), g.W);
            if (previous != 0) {
                EXPECT_NEAR(dev / previous, 0.1, 0.03) << g.name << " A scale " << scale;
            }
            previous = dev;
        }
        EXPECT_LT(std::fabs(previous), 1e-4) << g.name;
    }
}

TEST(Modes, LifetimeGroupVelocityAndDecayLength) {
    // |Im ω| = α·ω·∂ω/∂ω_H/(1 + α²) at small α; vg the slope of f; the decay
    // length the complex k of a second method (secant on the full complex
    // eigenproblem) and, to first order in α, vg times the lifetime.
    struct film_case {
        material m;
        double d, mu0H, theta, phi, alpha;
    };
    const film_case cases[] = {
        {yig, 100e-9, 0.05, 90, 0, 1e-4}, {yig, 100e-9, 0.05, 90, 90, 1e-4}, {py, 20e-9, 0.03, 90, 0, 1e-3},
        {py, 20e-9, 0.03, 0, 0, 1e-3},    {py, 30e-9, 0.5, 45, 30, 1e-3},
    };
    for (const film_case& c : cases) {
        const msw::magnetic_film f(c.m.Ms, c.d, c.m.A, c.m.gamma, c.alpha);
        const msw::magnetic_film lossless(c.m.Ms, c.d, c.m.A, c.m.gamma, 0);
        const double H = c.mu0H / mu0;
        const std::vector<double> ks = {2e6, 1e7, 3e7};
        const int N = 24;
        const msw::mode_columns t = msw::spin_wave_modes(f, {c.theta, H}, c.phi, 2, ks, N);
        for (int j = 0; j < 2; ++j)
            for (size_t i = 0; i < ks.size(); ++i) {
                const std::string at = "d=" + std::to_string(c.d) + " theta=" + std::to_string(c.theta) +
                                       " phi=" + std::to_string(c.phi) + " mode " + std::to_string(j) + " k=" +
                                       std::to_string(ks[i]);
                const size_t q = j * ks.size() + i;
                const double k = ks[i], w = 2 * pi * t.f[q];
                // ∂ω/∂ω_H of the lossless modes, ω_H = 2π·γ·μ0·H.
                const double dH = 1e-5 * H;
                auto w0 = [&](double HH) { return msw::eigenfrequencies(lossless, {c.theta, HH}, c.phi, 2, k, N)[j].real(); };
                const double dw_dwH = (w0(H + dH) - w0(H - dH)) / (2 * pi * c.m.gamma * mu0 * 2 * dH);
                const double rate = c.alpha * w * dw_dwH / (1 + c.alpha * c.alpha);
                EXPECT_LT(rel(1 / t.lifetime[q], rate), 2e-5) << at;
                // vg against the sixth-order differences of f.
                auto fk = [&](double kk) {
                    return 2 * pi * msw::spin_wave_modes(f, {c.theta, H}, c.phi, 2, {kk}, N).f[j];
                };
                EXPECT_LT(rel(t.vg[q], richardson(fk, k, 1e-3 * k)), 1e-6) << at;
                // The complex k at the real frequency, by secant iteration.
                auto miss = [&](cplx kk) {
                    const auto ws = msw::eigenfrequencies(f, {c.theta, H}, c.phi, 2, kk, N);
                    return ws[j] - w;
                };
                cplx k0 = k, k1 = k + cplx(0, 1) * (1 / (t.vg[q] * t.lifetime[q]));
                cplx m0 = miss(k0), m1 = miss(k1);
                for (int it = 0; it < 30 && std::abs(m1) > 1e-13 * w; ++it) {
                    const cplx k2 = k1 - m1 * (k1 - k0) / (m1 - m0);
                    k0 = k1, m0 = m1, k1 = k2, m1 = miss(k1);
                }
                EXPECT_LT(rel(t.decay[q], 1 / std::fabs(k1.imag())), 1e-8) << at;
                // Where vg is small the curvature of the relation spoils the first order.
                if (std::fabs(t.vg[q]) > 100) {
                    EXPECT_LT(rel(t.decay[q], std::fabs(t.vg[q]) * t.lifetime[q]), 30 * c.alpha) << at;
                }
            }
    }
}

TEST(Modes, ConvergesWhenTheBasisIsDoubled) {
    // Films up to 400 nm at k up to 50 rad/µm, in the geometries of the
    // slowest convergence and at weak fields, from the chosen basis to twice
    // it: f and the lifetime change by less than 1e-6, vg by less than 5e-4
    // of |vg| or of 1 % of ω_M·d, whichever is larger, and the decay length
    // by less than 1e-4 where |vg| is above that; free and pinned spins.
    struct film_case {
        material m;
        double d, mu0H;
        pinning spins;
    };
    const film_case cases[] = {
        {py, 5e-9, 0.05, pinning::free},    {py, 20e-9, 0.05, pinning::free},    {py, 50e-9, 0.05, pinning::free},
        {yig, 20e-9, 0.05, pinning::free},  {yig, 100e-9, 0.05, pinning::free},  {yig, 200e-9, 0.01, pinning::free},
        {yig, 400e-9, 0.01, pinning::free},  {py, 20e-9, 0.05, pinning::pinned}, {yig, 100e-9, 0.05, pinning::pinned},
        {py, 300e-9, 0.002, pinning::free},  {yig, 100e-9, 0.002, pinning::free},
        {py, 5e-9, 0.05, pinning::pinned},   {py, 50e-9, 0.05, pinning::pinned},  {yig, 20e-9, 0.05, pinning::pinned},
        {yig, 400e-9, 0.01, pinning::pinned}, {py, 300e-9, 0.002, pinning::pinned}, {py, 400e-9, 0.01, pinning::pinned},
    };
    for (const film_case& c : cases)
        for (double theta : {90.0, 45.0}) {
            const msw::magnetic_film f(c.m.Ms, c.d, c.m.A, c.m.gamma, 1e-3, 0, c.spins);
            const double v0 = 0.01 * f.omega_M() * c.d;
            const std::vector<double> ks = {0, 1e6, 1e7, 5e7};
            // Each k takes its own basis size.
            const auto a = msw::spin_wave_modes(f, {theta, c.mu0H / mu0}, 0, 5, ks);
            for (size_t i = 0; i < ks.size(); ++i) {
                const int N = msw::basis_size(f, {theta, c.mu0H / mu0}, 5, ks[i]);
                const auto b = msw::spin_wave_modes(f, {theta, c.mu0H / mu0}, 0, 5, {ks[i]}, 2 * N);
                for (int j = 0; j < 5; ++j) {
                    const std::string at = "d=" + std::to_string(c.d) + " pinned=" +
                                           std::to_string(c.spins == pinning::pinned) + " theta=" +
                                           std::to_string(theta) + " N=" + std::to_string(N) + " k=" +
                                           std::to_string(ks[i]) + " mode " + std::to_string(j);
                    const size_t q = j * ks.size() + i;
                    EXPECT_LT(rel(a.f[q], b.f[j]), 1e-6) << at;
                    EXPECT_LT(rel(a.lifetime[q], b.lifetime[j]), 1e-6) << at;
                    EXPECT_LT(std::fabs(a.vg[q] - b.vg[j]), 5e-4 * std::max(std::fabs(b.vg[j]), v0)) << at;
                    if (std::fabs(b.vg[j]) > v0 && std::isfinite(b.decay[j])) {
                        EXPECT_LT(rel(a.decay[q], b.decay[j]), 1e-4) << at;
                    }
                }
            }
        }
}

TEST(Equilibrium, AngleAndInternalField) {
    // The worked value, and the closed forms along the normal and in the plane.
    const double Ms = 800e3;
    const msw::equilibrium worked = msw::static_state(Ms, 0, 1.5 / mu0, 45);
    EXPECT_NEAR(worked.theta, 61.3712, 5e-5);
    EXPECT_NEAR(mu0 * worked.H_int, 1.2084, 5e-5);
    // A normal field above Ms: M along it, H_int = H − Ms.
    const msw::equilibrium normal = msw::static_state(Ms, 0, 1.5 * Ms, 0);
    EXPECT_NEAR(normal.theta, 0, 1e-6);
    EXPECT_NEAR(normal.H_int, 0.5 * Ms, 1e-9 * Ms);
    // Below Ms, M tilts to cos θ = H/Ms.
    const msw::equilibrium tilted = msw::static_state(Ms, 0, 0.6 * Ms, 0);
    EXPECT_NEAR(std::cos(tilted.theta * pi / 180), 0.6, 1e-9);
    // In the plane: θ = 90, H_int = H.
    const msw::equilibrium in_plane = msw::static_state(Ms, 0, 0.01 * Ms, 90);
    EXPECT_NEAR(in_plane.theta, 90, 1e-9);
    EXPECT_NEAR(in_plane.H_int, 0.01 * Ms, 1e-9 * Ms);
    // An easy axis, H_k = 2Ku/(μ0·Ms) − Ms, and an in-plane field below it:
    // sin θ = H/H_k, H_int = H_k.
    const double Ku = 0.8 * mu0 * Ms * Ms, Hk = 2 * Ku / (mu0 * Ms) - Ms;
    const msw::equilibrium easy = msw::static_state(Ms, Ku, 0.3 * Hk, 90);
    EXPECT_NEAR(std::sin(easy.theta * pi / 180), 0.3, 1e-9);
    EXPECT_NEAR(easy.H_int, Hk, 1e-8 * Hk);
}

TEST(Equilibrium, RefusesValuesOutOfRange) {
    struct refusal {
        double Ms, Ku, H, theta_H;
        const char* parameter;
    };
    const refusal cases[] = {{0, 0, 1e5, 45, "Ms"},     {-1, 0, 1e5, 45, "Ms"},      {8e5, NAN, 1e5, 45, "Ku"},
                             {8e5, 0, 0, 45, "H"},      {8e5, 0, -1e5, 45, "H"},     {8e5, 0, 1e5, -1, "theta_H"},
                             {8e5, 0, 1e5, 181, "theta_H"}, {8e5, 0, INFINITY, 45, "H"}};
    for (const refusal& r : cases) {
        try {
            msw::static_state(r.Ms, r.Ku, r.H, r.theta_H);
            ADD_FAILURE() << r.parameter << " accepted";
        } catch (const msw::error& e) {
            EXPECT_EQ(e.parameter(), r.parameter);
        }
    }
}

TEST(MagneticFilm, RefusesValuesOutOfRange) {
    struct refusal {
        double Ms, d, A, gamma, alpha;
        const char* parameter;
    };
    const refusal cases[] = {{0, 1e-8, 1e-11, 28e9, 0, "Ms"},    {8e5, 0, 1e-11, 28e9, 0, "d"},
                             {8e5, -1e-8, 1e-11, 28e9, 0, "d"},  {8e5, 1e-8, 0, 28e9, 0, "A"},
                             {8e5, 1e-8, -1e-11, 28e9, 0, "A"},  {8e5, 1e-8, 1e-11, 0, 0, "gamma"},
                             {8e5, 1e-8, 1e-11, 28e9, 1, "alpha"}, {8e5, 1e-8, 1e-11, 28e9, -0.1, "alpha"}};
    for (const refusal& r : cases) {
        try {
            msw::magnetic_film(r.Ms, r.d, r.A, r.gamma, r.alpha);
            ADD_FAILURE() << r.parameter << " accepted";
        } catch (const msw::error& e) {
            EXPECT_EQ(e.parameter(), r.parameter);
        }
    }
    // An internal field that cannot hold M, and modes beyond the basis.
    const msw::magnetic_film f(8e5, 1e-8, 1e-11, 28e9);
    EXPECT_THROW(msw::spin_wave_modes(f, {90, 0}, 0, 3, {1e6}), msw::error);
    EXPECT_THROW(msw::spin_wave_modes(f, {90, 1e4}, 0, 0, {1e6}), msw::error);
    EXPECT_THROW(msw::spin_wave_modes(f, {90, 1e4}, 0, 5, {1e6}, 4), msw::error);
    EXPECT_THROW(msw::spin_wave_modes(f, {90, 1e4}, 0, 3, {-1.0}), msw::error);
    // k·d past the range the expansion covers.
    for (double k : {1.000001e20, (double)INFINITY}) {
        EXPECT_THROW(msw::spin_wave_modes(f, {90, 1e4}, 0, 3, {0, k}), msw::error) << k;
        EXPECT_THROW(msw::basis_size(f, {90, 1e4}, 3, k), msw::error) << k;
        EXPECT_THROW(msw::eigenfrequencies(f, {90, 1e4}, 0, 3, k, 8), msw::error) << k;
    }
}

}  // namespace
