// The modes' profiles and sweeps at a fixed k against closed forms: the
// standing waves at k = 0, the Damon–Eshbach wave's surface, the uniform
// mode's ellipse, Kittel's formulas, the equilibrium in a tilted field and
// the damped uniform mode's linewidth.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "msw/equilibrium.h"
#include "msw/error.h"
#include "msw/modes.h"
#include "msw/profiles.h"
#include "msw/sweep.h"

namespace {

using msw::pinning;
using cplx = std::complex<double>;
const double pi = std::numbers::pi;
const double mu0 = 1.25663706212e-6;

double rel(double x, double ref) { return std::fabs(x - ref) / std::fabs(ref); }

struct material {
    double Ms, A, gamma;
};
const material yig{139.26e3, 3.7e-12, 28e9}, py{800e3, 13e-12, 29.4e9};

msw::magnetic_film film_of(const material& m, double d, double alpha = 0, double Ku = 0,
                           pinning spins = pinning::free) {
    return msw::magnetic_film(m.Ms, d, m.A, m.gamma, alpha, Ku, spins);
}

// At k = 0 the dipolar field is local and the standing waves are the modes:
// cos(nπz/d) for free spins, sin((n + 1)πz/d) for pinned, in both components,
// the largest |m| on the grid 1 and m_y real and positive where |m| first
// reaches half of it.
TEST(Profiles, StandingWavesAtZeroWaveNumber) {
    struct row {
        pinning spins;
        double theta, d;
        material m;
    };
    const row rows[] = {{pinning::free, 90, 100e-9, yig},  {pinning::free, 0, 100e-9, yig},
                        {pinning::pinned, 90, 60e-9, py}, {pinning::pinned, 0, 30e-9, py},
                        {pinning::free, 90, 20e-9, py}};
    for (const row& r : rows) {
        const auto f = film_of(r.m, r.d, 0, 0, r.spins);
        const msw::equilibrium s{r.theta, 0.05 / mu0};
        const int modes = 4, P = 41;
        const auto p = msw::spin_wave_profiles(f, s, 0, modes, {0.0}, P);
        ASSERT_EQ(p.z.size(), (size_t)P);
        EXPECT_EQ(p.z.front(), 0);
        EXPECT_DOUBLE_EQ(p.z.back(), r.d);
        for (int n = 0; n < modes; ++n) {
            SCOPED_TRACE(testing::Message() << (r.spins == pinning::free ? "free" : "pinned") << " theta "
                                            << r.theta << " d " << r.d << " mode " << n);
            auto shape = [&](double z) {
                return r.spins == pinning::free ? std::cos(n * pi * z / r.d) : std::sin((n + 1) * pi * z / r.d);
            };
            // The amplitudes of the closed form fitted, then every point against it.
            cplx cy = 0, cz = 0;
            double ss = 0, largest = 0;
            int first = -1;
            for (int q = 0; q < P; ++q) {
                const double u = shape(p.z[q]);
                cy += p.my[n * P + q] * u, cz += p.mz[n * P + q] * u, ss += u * u;
                largest = std::max(largest, std::abs(u));
            }
            cy /= ss, cz /= ss;
            for (int q = 0; q < P; ++q) {
                const double u = shape(p.z[q]);
                EXPECT_LT(std::abs(p.my[n * P + q] - cy * u), 1e-6) << "z = " << p.z[q];
                EXPECT_LT(std::abs(p.mz[n * P + q] - cz * u), 1e-6) << "z = " << p.z[q];
                if (first < 0 && std::abs(u) >= 0.5 * largest) first = q;
            }
            EXPECT_NEAR(std::sqrt(std::norm(cy) + std::norm(cz)) * largest, 1, 1e-9);
            EXPECT_GT(p.my[n * P + first].real(), 0);
            EXPECT_LT(std::fabs(p.my[n * P + first].imag()), 1e-12);
            const msw::mode_character& c = p.character[n];
            EXPECT_EQ(c.order, n);
            EXPECT_EQ(c.parity, n % 2 ? -1 : 1);
            EXPECT_NEAR(c.top_bottom, 0, 1e-9);
        }
    }
}

// The Damon–Eshbach wave of a 100 nm YIG film at kd = 2. Magnetostatic
// theory, with M along +y: inside the potential is A·e^(kz) + B·e^(−kz), the
// lower face's boundary condition gives B/A, and a wave along +x lives on the
// top face, along −x (phi = 180) on the bottom. With weak exchange the mode at
// the theory's frequency has the theory's share of |m|² on the top half; as
// the exchange grows to YIG's the wave goes on in mode 1, on its face, while
// mode 0 moves to the other.
TEST(Profiles, DamonEshbachWaveOnTheSurfaceTheTheorySays) {
    const double d = 100e-9, k = 2 / d, H = 0.05 / mu0;
    const msw::equilibrium s{90, H};
    const double wM = film_of(yig, d).omega_M(), wH = 2 * pi * yig.gamma * mu0 * H;
    const double W = std::sqrt(wH * (wH + wM) + wM * wM * (1 - std::exp(-2 * k * d)) / 4);
    const double den = wH * wH - W * W, kap = wH * wM / den, nu = W * wM / den, mu = 1 + kap;
    const double BA = (mu + nu - 1) / (mu + 1 - nu);
    auto m2 = [&](double z) {
        const cplx fz = std::exp(k * z) + BA * std::exp(-k * z), dfz = k * (std::exp(k * z) - BA * std::exp(-k * z));
        const cplx hx = cplx(0, -k) * fz, hz = -dfz;
        return std::norm(kap * hx + cplx(0, nu) * hz) + std::norm(cplx(0, -nu) * hx + kap * hz);
    };
    // (∫top − ∫bottom)/∫ of |m|², Simpson's rule over each half.
    auto half = [&](double from) {
        const int cells = 1000;
        double sum = 0;
        for (int q = 0; q <= cells; ++q)
            sum += (q == 0 || q == cells ? 1 : q % 2 ? 4 : 2) * m2(from + d / 2 * q / cells);
        return sum;
    };
    const double halves[2] = {half(0), half(d / 2)};
    const double theory = (halves[1] - halves[0]) / (halves[1] + halves[0]);
    ASSERT_GT(theory, 0.7);

    for (double phi : {0.0, 180.0}) {
        const double side = phi == 0 ? 1 : -1;
        SCOPED_TRACE(testing::Message() << "phi " << phi);
        // Weak exchange: the mode at the theory's frequency.
        const auto weak = film_of({yig.Ms, 1e-14, yig.gamma}, d);
        const int many = 16;
        const auto p = msw::spin_wave_profiles(weak, s, phi, many, {k}, 11);
        const auto f = msw::spin_wave_modes(weak, s, phi, many, {k});
        int de = 0;
        for (int j = 0; j < many; ++j)
            if (std::fabs(f.f[j] - W / (2 * pi)) < std::fabs(f.f[de] - W / (2 * pi))) de = j;
        EXPECT_LT(rel(f.f[de], W / (2 * pi)), 2e-3);
        EXPECT_NEAR(p.character[de].top_bottom, side * theory, 0.01);
        // Stronger exchange, up to YIG's: mode 1 on the theory's face, mode 0 on the other.
        for (double A : {1e-12, yig.A}) {
            SCOPED_TRACE(testing::Message() << "A " << A);
            const auto q = msw::spin_wave_profiles(film_of({yig.Ms, A, yig.gamma}, d), s, phi, 2, {k}, 11);
            EXPECT_GT(side * q.character[1].top_bottom, 0.25);
            EXPECT_LT(side * q.character[0].top_bottom, -0.25);
            EXPECT_EQ(q.character[1].parity, 0);
        }
    }
}

// The uniform mode at k = 0: m_z/m_y = −i·ω_H/ω, so the ellipse's minor axis
// (along the normal) over its major axis (in the plane) is
// √(ω_H/(ω_H + ω_M)) with M in the plane; circular with M along the normal.
TEST(Profiles, EllipticityOfTheUniformMode) {
    struct row {
        material m;
        double d, mu0H, theta;
    };
    const row rows[] = {{yig, 100e-9, 0.05, 90}, {yig, 100e-9, 0.005, 90}, {py, 20e-9, 0.02, 90},
                        {py, 20e-9, 0.3, 90},    {py, 20e-9, 0.1, 0}};
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << "Ms " << r.m.Ms << " mu0H " << r.mu0H << " theta " << r.theta);
        const auto f = film_of(r.m, r.d, 0);
        const double wH = 2 * pi * r.m.gamma * r.mu0H, wM = f.omega_M();
        const auto p = msw::spin_wave_profiles(f, {r.theta, r.mu0H / mu0}, 0, 1, {0.0}, 11);
        const double expected = r.theta == 90 ? std::sqrt(wH / (wH + wM)) : 1.0;
        EXPECT_NEAR(p.character[0].ellipticity, expected, 1e-9);
        // The phase: m_z lags m_y by a quarter period, m_z = −i·(ω_H/ω)·m_y.
        if (r.theta == 90) {
            const cplx ratio = p.mz[5] / p.my[5];
            EXPECT_NEAR(ratio.real(), 0, 1e-9);
            EXPECT_NEAR(ratio.imag(), -expected, 1e-9);
        }
    }
}

// Kittel's formulas at k = 0 over the applied field: in the plane
// f = γ·μ0·√(H·(H + Ms_eff)), along the normal f = γ·μ0·(H − Ms_eff),
// Ms_eff = Ms − 2Ku/(μ0·Ms); and the internal field swept alike.
TEST(Sweeps, KittelAtZeroWaveNumber) {
    struct row {
        material m;
        double d, Ku, angle;
        bool applied;
        double from, to;  // μ0·H, T
    };
    const row rows[] = {{py, 20e-9, 0, 90, true, 0.01, 1.0},        {py, 20e-9, 3e5, 90, true, 0.01, 0.5},
                        {yig, 100e-9, 0, 90, true, 0.001, 0.3},     {py, 20e-9, 0, 0, true, 1.1, 2.0},
                        {py, 20e-9, 2e5, 0, true, 0.8, 2.0},        {py, 20e-9, 0, 90, false, 0.01, 1.0},
                        {yig, 100e-9, -1e3, 0, true, 0.3, 0.5}};
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << "Ms " << r.m.Ms << " Ku " << r.Ku << " angle " << r.angle
                                        << (r.applied ? " applied" : " internal"));
        const auto f = film_of(r.m, r.d, 0, r.Ku);
        msw::sweep_plan plan;
        plan.what = r.applied ? msw::swept::applied : msw::swept::field;
        plan.applied = r.applied;
        plan.angle = r.angle;
        for (int i = 0; i < 9; ++i) plan.values.push_back((r.from + (r.to - r.from) * i / 8) / mu0);
        const auto out = msw::sweep_modes(f, plan, 0, 2, 0.0);
        const double Ms_eff = r.m.Ms - 2 * r.Ku / (mu0 * r.m.Ms);
        for (int i = 0; i < 9; ++i) {
            const double H = plan.values[i];
            const double kittel = !r.applied ? r.m.gamma * mu0 * std::sqrt(H * (H + Ms_eff))
                                  : r.angle == 90 ? r.m.gamma * mu0 * std::sqrt(H * (H + Ms_eff))
                                                  : r.m.gamma * mu0 * (H - Ms_eff);
            EXPECT_LT(rel(out.columns.f[i], kittel), 1e-9) << "mu0H = " << H * mu0;
            EXPECT_EQ(out.linewidth.size(), out.columns.f.size());
        }
    }
}

// In a tilted field each row takes the equilibrium of the energy
// e(θ) = −μ0·Ms·H·cos(θ − θ_H) + (μ0·Ms²/2 − Ku)·cos²θ, found here by its own
// bisection on e'(θ) between the normal and the field; the uniform mode is
// then ω = γμ0·√(H_int·(H_int + Ms_eff·sin²θ)). The worked value: Ms = 800 kA/m,
// μ0H = 1.5 T at 45°, θ = 61.3712°, μ0·H_int = 1.2084 T.
TEST(Sweeps, TiltedFieldFollowsTheEquilibrium) {
    struct row {
        double Ku, mu0H;
    };
    for (const row r : {row{0, 1.5}, row{0, 0.4}, row{2e5, 0.9}}) {
        const auto f = film_of(py, 20e-9, 0, r.Ku);
        msw::sweep_plan plan;
        plan.what = msw::swept::field_angle;
        plan.H = r.mu0H / mu0;
        for (double a : {5.0, 20.0, 45.0, 70.0, 85.0}) plan.values.push_back(a);
        const auto out = msw::sweep_modes(f, plan, 0, 1, 0.0);
        EXPECT_TRUE(out.linewidth.empty());
        const double Ms = py.Ms, Keff = mu0 * Ms * Ms / 2 - r.Ku, Ms_eff = 2 * Keff / (mu0 * Ms);
        for (size_t i = 0; i < plan.values.size(); ++i) {
            const double tH = plan.values[i] * pi / 180;
            auto de = [&](double t) { return mu0 * Ms * plan.H * std::sin(t - tH) - Keff * std::sin(2 * t); };
            double lo = tH, hi = pi / 2;  // M between the field and the plane (Keff > 0)
            for (int it = 0; it < 200; ++it) {
                const double mid = (lo + hi) / 2;
                (de(mid) < 0 ? lo : hi) = mid;
            }
            const double t = (lo + hi) / 2;
            const double Hint = plan.H * std::cos(t - tH) - Ms_eff * std::cos(t) * std::cos(t);
            SCOPED_TRACE(testing::Message() << "Ku " << r.Ku << " mu0H " << r.mu0H << " theta_H " << plan.values[i]);
            EXPECT_NEAR(out.states[i].theta, t * 180 / pi, 1e-9);
            EXPECT_LT(rel(out.states[i].H_int, Hint), 1e-9);
            const double st = std::sin(t);
            EXPECT_LT(rel(out.columns.f[i], py.gamma * mu0 * std::sqrt(Hint * (Hint + Ms_eff * st * st))), 1e-9);
            if (r.Ku == 0 && r.mu0H == 1.5 && plan.values[i] == 45) {
                EXPECT_NEAR(out.states[i].theta, 61.3712, 5e-5);
                EXPECT_NEAR(out.states[i].H_int * mu0, 1.2084, 5e-5);
            }
        }
    }
}

// Along the normal below Ms_eff the film is not saturated: a uniform state
// there has no restoring field, and the sweep is refused at the first such
// row, naming its field, not continued with rows of no meaning.
TEST(Sweeps, UnsaturatedRowsAreRefused) {
    const auto f = film_of(py, 20e-9, 0, 1e5);
    const double Ms_eff = py.Ms - 2 * 1e5 / (mu0 * py.Ms);
    msw::sweep_plan plan;
    plan.what = msw::swept::applied;
    plan.angle = 0;
    for (int i = 0; i <= 20; ++i) plan.values.push_back(Ms_eff * (1.5 - 0.05 * i));
    try {
        msw::sweep_modes(f, plan, 0, 1, 0.0);
        FAIL() << "a sweep through the saturation field passed";
    } catch (const msw::error& e) {
        EXPECT_EQ(e.why(), msw::reason::unstable);
        EXPECT_EQ(e.parameter(), "values");
        EXPECT_LE(e.value(), Ms_eff);
        EXPECT_GT(e.value(), 0.94 * Ms_eff);
    }
}

// The field-swept linewidth of the damped uniform mode in the plane. The
// library's width is 2|Im ω|/(∂Re ω/∂(μ0H)); Gilbert damping gives the
// uniform mode's ω in closed form, (1 + α²)ω² − iα(2ω_H + ω_M)ω −
// ω_H(ω_H + ω_M) = 0: Im ω = −α(2ω_H + ω_M)/(2(1 + α²)) =: −q and
// Re ω = √(ω_H(ω_H + ω_M)/(1 + α²) − q²), so that the width is exactly
// 2q/(γ'·∂Re ω/∂ω_H), γ' = 2πγ, ∂Re ω/∂ω_H = ((2ω_H + ω_M) − 2αq)/(2(1 + α²)·Re ω);
// to first order in α, 2αω/γ'.
TEST(Sweeps, LinewidthOfTheUniformMode) {
    for (const material& m : {py, yig})
        for (bool applied : {true, false})
            for (double alpha : {1e-3, 1e-2}) {
                SCOPED_TRACE(testing::Message() << "Ms " << m.Ms << " alpha " << alpha
                                                << (applied ? " applied" : " internal"));
                const auto f = film_of(m, 50e-9, alpha);
                msw::sweep_plan plan;
                plan.what = applied ? msw::swept::applied : msw::swept::field;
                plan.applied = applied;
                for (double b : {0.005, 0.05, 0.2, 0.8}) plan.values.push_back(b / mu0);
                const auto out = msw::sweep_modes(f, plan, 0, 1, 0.0);
                const double gp = 2 * pi * m.gamma, wM = f.omega_M(), a2 = 1 + alpha * alpha;
                for (size_t i = 0; i < plan.values.size(); ++i) {
                    const double wH = gp * mu0 * plan.values[i];
                    const double q = alpha * (2 * wH + wM) / (2 * a2), w = std::sqrt(wH * (wH + wM) / a2 - q * q);
                    const double slope = ((2 * wH + wM) - 2 * alpha * q) / (2 * a2 * w);
                    const double exact = 2 * q / (gp * slope);
                    EXPECT_LT(rel(out.linewidth[i], exact), 1e-8) << "mu0H = " << plan.values[i] * mu0;
                    if (alpha == 1e-3) {
                        EXPECT_LT(rel(out.linewidth[i], 2 * alpha * w / gp), 1e-3);
                    }
                    EXPECT_LT(rel(2 * pi * out.columns.f[i], w), 1e-9);
                }
            }
}

// The width of one pole written once: 2|Im ω| over the slope's size.
TEST(Sweeps, FieldLinewidthOfAPole) {
    EXPECT_DOUBLE_EQ(msw::field_linewidth({1e10, -3e7}, 2e11), 3e-4);
    EXPECT_DOUBLE_EQ(msw::field_linewidth({1e10, -3e7}, -2e11), 3e-4);
    EXPECT_TRUE(std::isnan(msw::field_linewidth({1e10, -3e7}, 0)));
}

}  // namespace
