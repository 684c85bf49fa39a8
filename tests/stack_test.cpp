// Stacks of films against closed forms and limits: one layer against the
// single film's engine, the DMI shift, pinning energies between free and
// pinned, far layers as separate films, rigidly coupled layers as one film,
// and the acoustic and optic frequencies of two coupled macrospins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "msw/equilibrium.h"
#include "msw/error.h"
#include "msw/modes.h"
#include "msw/stack.h"

namespace {

using namespace msw;
const double pi = std::numbers::pi;
const double mu0 = 1.25663706212e-6;
const double mT = 1e-3 / mu0;  // A/m

double rel(double x, double ref) { return std::fabs(x - ref) / std::fabs(ref); }

stack_layer layer(double d, double Ms, double A, double gamma, double alpha, double Ku = 0) {
    stack_layer l;
    l.d = d, l.Ms = Ms, l.A = A, l.gamma = gamma, l.alpha = alpha, l.Ku = Ku;
    return l;
}

film_stack one(const stack_layer& l) { return {{l}, {}}; }

stack_columns modes_of(const film_stack& s, double H, double phi, int modes, const std::vector<double>& k,
                       int basis = 0) {
    return stack_modes(s, stack_equilibrium(s, H), H, phi, modes, k, basis);
}

// A layer's decay lengths are the film's to 1e-6 where the film has a root, nan where it has none, and the
// rows without a root counted for the film's reasons.
void expect_decay_as_film(const stack_columns& s, const mode_columns& ref) {
    for (size_t q = 0; q < ref.decay.size(); ++q) {
        if (std::isfinite(ref.decay[q])) {
            EXPECT_LT(rel(s.decay[q], ref.decay[q]), 1e-6) << q;
        } else {
            EXPECT_TRUE(std::isnan(s.decay[q])) << q;
        }
    }
    EXPECT_EQ(s.no_decay, ref.no_decay);
    EXPECT_EQ(s.no_decay_symmetric, ref.no_decay_symmetric);
    EXPECT_EQ(s.no_decay_cut, ref.no_decay_cut);
}

// One layer through the stack's expansion against the single film's standing waves (a basis of 60, converged),
// for M along the field in the plane at any angle of k, free or pinned, with perpendicular anisotropy. The
// film's pinned standing waves reach 1e-6 at 160 (its basis_size), which bounds the pinned case.
TEST(Stack, OneLayerIsTheFilm) {
    struct film_case {
        double d, Ms, A, alpha, Ku, H, phi;
        bool pinned;
    };
    const film_case cases[] = {
        {10e-9, 1.1e6, 15e-12, 0.01, 0, 50 * mT, 0, false},      // Damon–Eshbach
        {10e-9, 1.1e6, 15e-12, 0.01, 0, 50 * mT, 30, false},     // oblique
        {10e-9, 1.1e6, 15e-12, 0.01, 0, 50 * mT, 90, false},     // backward volume
        {100e-9, 1.4e5, 3.6e-12, 1e-4, 0, 20 * mT, 0, false},    // YIG: the thickness modes cross the surface wave
        {30e-9, 8e5, 13e-12, 0.008, 2e5, 30 * mT, 45, false},    // permalloy with perpendicular anisotropy
        {30e-9, 8e5, 13e-12, 0.008, 0, 30 * mT, 20, true},       // pinned
    };
    const std::vector<double> k = {0, 1e6, 5e6, 2e7, 5e7};
    for (const film_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "d " << c.d << " phi " << c.phi << (c.pinned ? " pinned" : ""));
        stack_layer l = layer(c.d, c.Ms, c.A, 28e9, c.alpha, c.Ku);
        l.bottom.pinned = l.top.pinned = c.pinned;
        const magnetic_film f(c.Ms, c.d, c.A, 28e9, c.alpha, c.Ku, c.pinned ? pinning::pinned : pinning::free);
        const mode_columns ref = spin_wave_modes(f, static_state(c.Ms, c.Ku, c.H, 90), c.phi, 4, k, c.pinned ? 160 : 60);
        const stack_columns s = modes_of(one(l), c.H, c.phi, 4, k, c.pinned ? 40 : 30);
        for (size_t q = 0; q < ref.f.size(); ++q) {
            EXPECT_LT(rel(s.f[q], ref.f[q]), c.pinned ? 1e-6 : 1e-9) << q;
            EXPECT_LT(std::fabs(s.vg[q] - ref.vg[q]), (c.pinned ? 1e-5 : 1e-7) * std::max(1.0, std::fabs(ref.vg[q]))) << q;
            EXPECT_LT(rel(s.lifetime[q], ref.lifetime[q]), c.pinned ? 1e-6 : 1e-9) << q;
        }
        expect_decay_as_film(s, ref);
    }
}

// Near k = 0 one layer's decay lengths are the film's as well: at k = 0 the limit from above, finite for
// the uniform mode; nan for the thickness modes there (vg zero by symmetry); and nan where the root
// continued from a row just above k = 0 reaches the cut Re k = 0 (the backward volume wave), each
// counted for its reason as the film counts it.
TEST(Stack, OneLayerDecayNearZeroIsTheFilm) {
    struct film_case {
        double d, Ms, A, gamma, alpha, H, phi;
    };
    const film_case cases[] = {
        {30e-9, 800e3, 13e-12, 29.4e9, 1e-3, 20 * mT, 0},
        {30e-9, 800e3, 13e-12, 29.4e9, 1e-3, 20 * mT, 90},
        {100e-9, 139.26e3, 3.7e-12, 28e9, 1e-4, 50 * mT, 0},
    };
    const std::vector<double> k = {0, 1e3, 1e4};
    for (const film_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "d " << c.d << " phi " << c.phi);
        const magnetic_film f(c.Ms, c.d, c.A, c.gamma, c.alpha);
        const mode_columns ref = spin_wave_modes(f, static_state(c.Ms, 0, c.H, 90), c.phi, 3, k, 60);
        const stack_columns s = modes_of(one(layer(c.d, c.Ms, c.A, c.gamma, c.alpha)), c.H, c.phi, 3, k, 30);
        expect_decay_as_film(s, ref);
    }
}

// Interfacial DMI shifts a thin film's wave at k against −k by −2γDk/(πMs)·cos φ (γ in rad/(s·T)), φ the angle
// of k from the normal to M: D > 0 with M along +y (φ = 0) lowers the wave with k > 0; M along −y (φ = 180)
// turns the shift over, and k along M (φ = 90) has none.
TEST(Stack, DmiShift) {
    struct dmi_case {
        double d, D, phi, k;
    };
    const dmi_case cases[] = {
        {1e-9, 1e-3, 0, 1e7}, {2e-9, 1e-3, 0, 2e7}, {2e-9, -1.5e-3, 0, 5e6}, {1e-9, 1e-3, 180, 1e7},
        {1e-9, 1e-3, 60, 2e7}, {1e-9, 1e-3, 90, 2e7},
    };
    for (const dmi_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "d " << c.d << " D " << c.D << " phi " << c.phi << " k " << c.k);
        stack_layer l = layer(c.d, 1.1e6, 15e-12, 29e9, 0);
        l.D = c.D;
        const stack_columns s = modes_of(one(l), 50 * mT, c.phi, 1, {c.k, -c.k});
        const double shift = -2 * (2 * pi * 29e9) * c.D * c.k / (pi * 1.1e6) * std::cos(c.phi * pi / 180);
        const double f0 = s.f[0] - s.f[1];
        if (c.phi == 90) {
            EXPECT_LT(std::fabs(f0), 1e-9 * s.f[0]);
        } else {
            EXPECT_LT(rel(f0, shift), 1e-6);
        }
        // Without D the film is reciprocal.
        l.D = 0;
        const stack_columns r = modes_of(one(l), 50 * mT, c.phi, 1, {c.k, -c.k});
        EXPECT_LT(rel(r.f[0], r.f[1]), 1e-10);
    }
}

// The surface wave of a thick film without exchange to speak of (A = 1e-16 J/m, 1 µm, k·d = 5) is
// Damon and Eshbach's, f = γμ0·√((H + Ms/2)² − (Ms/2)²·e^(−2kd)), above the volume modes; with M along +y
// it lives at the top face for k > 0 and at the bottom for k < 0: a small pinning energy on the top face
// shifts the wave at k > 0 a thousand times more than that at −k, on the bottom face the other way.
TEST(Stack, SurfaceWave) {
    const double d = 1e-6, Ms = 8e5, H = 20 * mT, k = 5e6;
    const int N = 32;
    stack_layer l = layer(d, Ms, 1e-16, 28e9, 0);
    const stack_columns c = modes_of(one(l), H, 0, N, {k, -k}, N);
    const double de = 28e9 * mu0 * std::sqrt(std::pow(H + Ms / 2, 2) - std::pow(Ms / 2, 2) * std::exp(-2 * k * d));
    const size_t top_mode = 2 * (N - 1);
    EXPECT_LT(rel(c.f[top_mode], de), 1e-6);
    EXPECT_LT(rel(c.f[top_mode + 1], de), 1e-6);
    for (const bool top : {true, false}) {
        SCOPED_TRACE(top ? "top face" : "bottom face");
        stack_layer p = l;
        (top ? p.top : p.bottom).Ks = 1e-9;
        const stack_columns s = modes_of(one(p), H, 0, N, {k, -k}, N);
        const double up = s.f[top_mode] - c.f[top_mode], down = s.f[top_mode + 1] - c.f[top_mode + 1];
        EXPECT_GT(up, 0);
        EXPECT_GT(down, 0);
        EXPECT_GT(top ? up / down : down / up, 1e3) << up << " " << down;
    }
}

// A pinning energy Ks|m|² per area on both faces goes from free spins (Ks → 0, where the thin film's modes shift
// as a field 2Ks/(μ0·Ms·d) per face would shift them) to pinned (Ks → ∞).
TEST(Stack, PinningEnergyBetweenFreeAndPinned) {
    const double d = 30e-9, Ms = 8e5, H = 30 * mT;
    stack_layer free = layer(d, Ms, 13e-12, 28e9, 0.008), pinned = free;
    pinned.bottom.pinned = pinned.top.pinned = true;
    const std::vector<double> k = {0, 1e7, 4e7};
    const stack_columns p = modes_of(one(pinned), H, 30, 3, k, 40);
    for (const double Ks : {1e1, 1e2, 1e3, 1e4}) {
        stack_layer l = free;
        l.bottom.Ks = l.top.Ks = Ks;
        const stack_columns s = modes_of(one(l), H, 30, 3, k, 40);
        // The condition A·m′ = −Ks·m moves the profile's node outside the face by A/Ks: the frequencies
        // approach the pinned ones as A/(Ks·d).
        for (size_t q = 0; q < p.f.size(); ++q)
            EXPECT_LT(rel(s.f[q], p.f[q]), 20 * 13e-12 / (Ks * d)) << "Ks " << Ks << " q " << q;
        if (Ks == 1e4) {
            for (size_t q = 0; q < p.f.size(); ++q) EXPECT_LT(rel(s.f[q], p.f[q]), 1e-6) << q;
        }
    }
    // Small Ks: the uniform mode of a thin, stiff film at k = 0 in the field H + 2·2Ks/(μ0·Ms·d).
    stack_layer thin = layer(1e-9, Ms, 1e-6, 28e9, 0);
    for (const double Ks : {1e-6, 1e-5}) {
        thin.bottom.Ks = thin.top.Ks = Ks;
        const stack_columns s = modes_of(one(thin), H, 0, 1, {0.0}, 8);
        const double Hs = H + 2 * 2 * Ks / (mu0 * Ms * 1e-9);
        EXPECT_LT(rel(s.f[0], 28e9 * mu0 * std::sqrt(Hs * (Hs + Ms))), 1e-6) << Ks;
    }
}

// Two films far apart without coupling are the two films: their modes merged in the order of frequency.
TEST(Stack, FarLayersAreSeparateFilms) {
    const stack_layer a = layer(20e-9, 8e5, 13e-12, 28e9, 0.008), b = layer(10e-9, 1.1e6, 15e-12, 29e9, 0.004);
    const double H = 40 * mT;
    const std::vector<double> k = {1e7, -1e7, 3e7, -5e7};
    const film_stack s{{a, b}, {{20e-6, 0, 0}}};
    for (const double phi : {0.0, 45.0}) {
        const stack_columns c = modes_of(s, H, phi, 4, k, 30), ca = modes_of(one(a), H, phi, 4, k, 30),
                            cb = modes_of(one(b), H, phi, 4, k, 30);
        for (size_t i = 0; i < k.size(); ++i) {
            std::vector<std::pair<double, double>> both;
            for (int m = 0; m < 4; ++m)
                both.push_back({ca.f[m * k.size() + i], ca.lifetime[m * k.size() + i]}),
                    both.push_back({cb.f[m * k.size() + i], cb.lifetime[m * k.size() + i]});
            std::sort(both.begin(), both.end());
            for (int m = 0; m < 4; ++m) {
                EXPECT_LT(rel(c.f[m * k.size() + i], both[m].first), 1e-9) << phi << " " << i << " " << m;
                EXPECT_LT(rel(c.lifetime[m * k.size() + i], both[m].second), 1e-9) << phi << " " << i << " " << m;
            }
        }
    }
}

// Two identical layers touching, held together by a strong ferromagnetic J1, are one film of the summed
// thickness: the coupling's condition m = m′ is met to A/(J1·d).
TEST(Stack, RigidlyCoupledLayersAreOneFilm) {
    const stack_layer half = layer(10e-9, 8e5, 13e-12, 28e9, 0.008), whole = layer(20e-9, 8e5, 13e-12, 28e9, 0.008);
    const double H = 30 * mT;
    const std::vector<double> k = {0, 1e7, -2e7, 5e7};
    for (const double phi : {0.0, 60.0}) {
        const stack_columns c = modes_of({{half, half}, {{0, 1e4, 0}}}, H, phi, 3, k, 24),
                            w = modes_of(one(whole), H, phi, 3, k, 40);
        for (size_t q = 0; q < w.f.size(); ++q) {
            EXPECT_LT(rel(c.f[q], w.f[q]), 1e-6) << phi << " " << q;
            EXPECT_LT(rel(c.lifetime[q], w.lifetime[q]), 1e-6) << phi << " " << q;
            EXPECT_LT(std::fabs(c.vg[q] - w.vg[q]), 1e-4 * std::max(1.0, std::fabs(w.vg[q]))) << phi << " " << q;
        }
    }
}

// At k = 0 two identical stiff thin layers coupled by J1, J2 are two macrospins: with H_J = 2(J1 + 2J2·cos)/(μ0·Ms·d),
//   parallel (H along both):    f_a = γμ0·√(H(H + Ms)),  f_o = γμ0·√((H + H_J)(H + H_J + Ms));
//   antiparallel (H = 0, J1 − 2J2 < 0): f_a = 0 (the free rotation), f_o = γ·√(2μ0·|J1 − 2J2|/d).
TEST(Stack, MacrospinAcousticAndOptic) {
    struct pair_case {
        double J1, J2, H;
        bool parallel;
    };
    const pair_case cases[] = {
        {1e-4, 0, 50 * mT, true}, {-1e-4, 0, 300 * mT, true}, {2e-4, 5e-5, 20 * mT, true},
        {-1e-4, 0, 0, false}, {-1e-4, -2e-5, 0, false},
    };
    const double d = 1e-9, Ms = 1.1e6, g = 29e9;
    const stack_layer l = layer(d, Ms, 1e-7, g, 0);  // stiff: uniform to J·d/A
    for (const pair_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "J1 " << c.J1 << " J2 " << c.J2 << " H " << c.H);
        const film_stack s{{l, l}, {{0.5e-9, c.J1, c.J2}}};
        const stack_state st = stack_equilibrium(s, c.H);
        const stack_columns m = stack_modes(s, st, c.H, 0, 2, {0.0}, 4);
        if (c.parallel) {
            EXPECT_EQ(st.angle[0], 0);
            EXPECT_EQ(st.angle[1], 0);
            const double HJ = 2 * (c.J1 + 2 * c.J2) / (mu0 * Ms * d);
            const double fa = g * mu0 * std::sqrt(c.H * (c.H + Ms)), fo = g * mu0 * std::sqrt((c.H + HJ) * (c.H + HJ + Ms));
            EXPECT_LT(rel(m.f[0], std::min(fa, fo)), 1e-6);
            EXPECT_LT(rel(m.f[1], std::max(fa, fo)), 1e-6);
        } else {
            EXPECT_EQ(st.angle[0], 0);
            EXPECT_EQ(st.angle[1], 180);
            EXPECT_EQ(m.kind[0], mode_kind::zero);
            EXPECT_EQ(m.f[0], 0);
            EXPECT_LT(rel(m.f[1], g * std::sqrt(2 * mu0 * std::fabs(c.J1 - 2 * c.J2) / d)), 1e-6);
        }
    }
}

// The macrospin state: a synthetic antiferromagnet of identical layers cants symmetrically about the field,
// cos a = μ0·Ms·H·d/(2|J1|), saturates above H_s = 2|J1|/(μ0·Ms·d), lies antiparallel without a field (the
// bottom layer along the field's direction) and at 90° under a biquadratic J2 < 0 alone; of the canted twins
// the bottom layer counter-clockwise of the field, the other on asking.
TEST(Stack, MacrospinState) {
    const stack_layer l = layer(5e-9, 1.1e6, 15e-12, 29e9, 0.01);
    const double Hs = 2 * 0.5e-3 / (mu0 * 1.1e6 * 5e-9);
    struct state_case {
        double J1, J2, H;
        bool mirror;
        double a0, a1;
    };
    const double canted = std::acos(0.4) * 180 / pi;
    const state_case cases[] = {
        {-0.5e-3, 0, 0.4 * Hs, false, canted, -canted}, {-0.5e-3, 0, 0.4 * Hs, true, -canted, canted},
        {-0.5e-3, 0, 1.2 * Hs, false, 0, 0},            {-0.5e-3, 0, 0, false, 0, 180},
        {0, -0.2e-3, 0, false, 0, 90},                  {0, -0.2e-3, 0, true, 0, -90},
        {0.5e-3, 0, 0, false, 0, 0},
    };
    for (const state_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "J1 " << c.J1 << " J2 " << c.J2 << " H " << c.H << " mirror " << c.mirror);
        const stack_state st = stack_equilibrium({{l, l}, {{0.8e-9, c.J1, c.J2}}}, c.H, c.mirror);
        EXPECT_NEAR(st.angle[0], c.a0, 1e-9);
        EXPECT_NEAR(st.angle[1], c.a1, 1e-9);
    }
    // A state that is not its mirror's energy has no twin to take: a field off an in-plane easy axis.
    stack_layer tilted = l;
    tilted.Ku_in = 1e4, tilted.Ku_in_angle = 30;
    EXPECT_THROW(stack_equilibrium({{tilted}, {}}, 10 * mT, true), error);
    // There the state is the Stoner–Wohlfarth minimum: no torque, and below every angle of a fine scan.
    const stack_state st = stack_equilibrium({{tilted}, {}}, 10 * mT);
    const double a = st.angle[0] * pi / 180, b = 30 * pi / 180, z = mu0 * 1.1e6 * 10 * mT;
    EXPECT_LT(std::fabs(z * std::sin(a) + 1e4 * std::sin(2 * (a - b))), 1e-9 * z);
    auto e = [&](double t) { return -z * std::cos(t) - 1e4 * std::cos(t - b) * std::cos(t - b); };
    for (int i = 0; i < 36000; ++i) EXPECT_LE(e(a), e(2 * pi * i / 36000) + 1e-12 * z);
}

// Marked rows: the free rotation of an antiparallel state at k = 0 is a zero-frequency mode, the soft mode at
// small k a relaxation (overdamped), and a wave again further out.
TEST(Stack, ZeroAndOverdampedModes) {
    const stack_layer l = layer(5e-9, 1.1e6, 15e-12, 29e9, 0.01);
    const film_stack s{{l, l}, {{0.8e-9, -0.5e-3, 0}}};
    const stack_columns c = modes_of(s, 0, 0, 2, {0.0, 1e3, 1e6});
    EXPECT_EQ(c.kind[0], mode_kind::zero);
    EXPECT_EQ(c.f[0], 0);
    EXPECT_EQ(c.kind[1], mode_kind::overdamped);
    EXPECT_EQ(c.f[1], 0);
    EXPECT_GT(c.lifetime[1], 0);
    EXPECT_EQ(c.kind[2], mode_kind::wave);
    EXPECT_GT(c.f[2], 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.kind[3 + i], mode_kind::wave);
}

}  // namespace
