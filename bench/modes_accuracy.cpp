// How far each column of the modes moves when the expansion is doubled, over
// random free-spin films: YIG or permalloy of 5–400 nm, k up to 50 rad/µm,
// M and k in any direction, internal fields of 1 mT to 1 T, 1–8 modes,
// α from 1e-4 to 1e-2. vg is measured against |vg| or 1 % of ω_M·d,
// whichever is larger; the decay length where |vg| is above that.
// With "thick": the same for YIG and permalloy films of 0.4–5 µm, past the
// range the expansion's size was fitted to (M in the plane and at 45°, k
// along and across, 10 mT, 5 modes). With "pinned" after the seed: the same
// random films with pinned surface spins.
// Usage: modes_accuracy [films] [seed] [pinned] | modes_accuracy thick
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "msw/modes.h"

namespace {

int thick() {
    const double pi = std::acos(-1.0), mu0 = 4e-7 * pi;
    struct material {
        const char* name;
        double Ms, A, g;
    };
    const material materials[] = {{"YIG", 1750 / (4 * pi) * 1e3, 3.7e-12, 2.0}, {"permalloy", 8e5, 13e-12, 2.1}};
    printf("film, k: functions, the largest change of f on doubling the expansion\n");
    for (const material& m : materials)
        for (double d : {0.4e-6, 1e-6, 2e-6, 5e-6})
            for (double k : {1e6, 1e7, 5e7}) {
                const msw::magnetic_film f(m.Ms, d, m.A, m.g * 13.9962449361e9, 1e-3);
                double worst = 0;
                int N = 0;
                for (double theta : {90.0, 45.0})
                    for (double phi : {0.0, 60.0}) {
                        const msw::equilibrium state{theta, 0.01 / mu0};
                        const int n = msw::basis_size(f, state, 5, k);
                        N = std::max(N, n);
                        const auto a = msw::spin_wave_modes(f, state, phi, 5, {k}, n);
                        const auto b = msw::spin_wave_modes(f, state, phi, 5, {k}, std::min(2 * n, 320));
                        for (int j = 0; j < 5; ++j) worst = std::max(worst, std::fabs(a.f[j] / b.f[j] - 1));
                    }
                printf("  %s %g um, %g rad/um: %d, %.2g\n", m.name, d * 1e6, k * 1e-6, N, worst);
            }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "thick") return thick();
    const int films = argc > 1 ? atoi(argv[1]) : 1800;
    std::mt19937_64 gen(argc > 2 ? atoi(argv[2]) : 1);
    const msw::pinning spins = argc > 3 && std::string(argv[3]) == "pinned" ? msw::pinning::pinned : msw::pinning::free;
    std::uniform_real_distribution<double> u(0, 1);
    const double pi = std::acos(-1.0), mu0 = 4e-7 * pi;
    double f_worst = 0, vg_worst = 0, life_worst = 0, decay_worst = 0;
    for (int s = 0; s < films; ++s) {
        const bool py = u(gen) < 0.5;
        const double Ms = py ? 8e5 : 1750 / (4 * pi) * 1e3, A = py ? 13e-12 : 3.7e-12, g = py ? 2.1 : 2.0;
        const double d = 5e-9 * std::pow(80.0, u(gen)), k = 5e7 * u(gen);
        const double theta = u(gen) < 0.3 ? 90 : (u(gen) < 0.2 ? 0 : 90 * u(gen));
        const double phi = u(gen) < 0.3 ? 0 : 90 * u(gen), mu0H = 1e-3 * std::pow(1000.0, u(gen));
        const int modes = 1 + (int)(u(gen) * 8);
        const double alpha = std::pow(10.0, -4 + 2 * u(gen));
        const msw::magnetic_film f(Ms, d, A, g * 13.9962449361e9, alpha, 0, spins);
        const msw::equilibrium state{theta, mu0H / mu0};
        const int N = msw::basis_size(f, state, modes, k);
        const auto a = msw::spin_wave_modes(f, state, phi, modes, {k}, N);
        const auto b = msw::spin_wave_modes(f, state, phi, modes, {k}, std::min(2 * N, 320));
        const double v0 = 0.01 * f.omega_M() * d;
        for (int j = 0; j < modes; ++j) {
            f_worst = std::max(f_worst, std::fabs(a.f[j] / b.f[j] - 1));
            life_worst = std::max(life_worst, std::fabs(a.lifetime[j] / b.lifetime[j] - 1));
            vg_worst = std::max(vg_worst, std::fabs(a.vg[j] - b.vg[j]) / std::max(std::fabs(b.vg[j]), v0));
            if (std::fabs(b.vg[j]) > v0 && std::isfinite(a.decay[j]) && std::isfinite(b.decay[j]))
                decay_worst = std::max(decay_worst, std::fabs(a.decay[j] / b.decay[j] - 1));
        }
    }
    printf("%d films: the largest change on doubling the expansion\n", films);
    printf("  f %.2g, lifetime %.2g, vg %.2g (of |vg| or 1 %% of wM*d), decay length %.2g (|vg| above that)\n",
           f_worst, life_worst, vg_worst, decay_worst);
    return 0;
}
