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
            if (std::isfinite(ref.decay[q])) {
                EXPECT_LT(rel(s.decay[q], ref.decay[q]), 1e-6) << q;
            }
        }
    }
}

}  // namespace
