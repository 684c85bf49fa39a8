// How far a table's rows of the modes are from their wave numbers computed
// alone, over random films: YIG or permalloy of 5–400 nm, 200 wave numbers to
// 50 rad/µm (every seventh row compared), M and k in any direction (and often
// along the symmetric ones), internal fields of 1 mT to 1 T, α from 1e-4 to
// 1e-2, 1–8 modes. Along a table each row's eigenvectors are refined from the
// rows before and the decay length's Newton iteration may start from the last
// rows' roots; alone, neither. Reports each film whose decay length differs by
// more than 1e-6, and the largest difference of each column: f, the lifetime
// and the decay length relative, vg against ω_M·d.
// Also counts the rows whose decay length is nan in one and not the other.
// Usage: modes_rows [films] [seed] [stride]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "msw/modes.h"

int main(int argc, char** argv) {
    const int films = argc > 1 ? std::atoi(argv[1]) : 40;
    std::mt19937_64 g(argc > 2 ? std::atoi(argv[2]) : 1);
    const size_t stride = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
    std::uniform_real_distribution<double> u(0, 1);
    const double mu0 = 1.25663706212e-6;
    double worst[4] = {0, 0, 0, 0};
    int differing = 0, refused = 0;
    long one_nan = 0, compared = 0;
    for (int c = 0; c < films; ++c) {
        const bool yig = u(g) < 0.5;
        const double Ms = yig ? 139.26e3 : 800e3, A = yig ? 3.7e-12 : 13e-12, gamma = yig ? 28e9 : 29.4e9;
        const double d = 5e-9 * std::pow(80, u(g)), alpha = std::pow(10, -4 + 2 * u(g));
        const double theta = u(g) < 0.3 ? 90 : u(g) < 0.3 ? 0 : 180 * u(g);
        const double phi = u(g) < 0.3 ? 0 : u(g) < 0.3 ? 90 : 90 * u(g);
        const double H = std::pow(10, -3 + 3 * u(g)) / mu0;
        const int modes = 1 + (int)(8 * u(g));
        const msw::magnetic_film f(Ms, d, A, gamma, alpha);
        const msw::equilibrium state{theta, H};
        std::vector<double> k;
        for (int i = 0; i < 200; ++i) k.push_back(5e7 * i / 199.0);
        msw::mode_columns t;
        try {
            t = msw::spin_wave_modes(f, state, phi, modes, k);
        } catch (const std::exception&) {
            ++refused;
            continue;
        }
        auto rel = [](double a, double b) { return a == b ? 0 : std::fabs(a - b) / std::fabs(b); };
        double w[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < k.size(); i += stride) {
            const auto alone = msw::spin_wave_modes(f, state, phi, modes, {k[i]});
            for (int j = 0; j < modes; ++j) {
                const size_t q = j * k.size() + i;
                w[0] = std::max(w[0], rel(t.f[q], alone.f[j]));
                w[1] = std::max(w[1], std::fabs(t.vg[q] - alone.vg[j]) / (f.omega_M() * d));
                w[2] = std::max(w[2], rel(t.lifetime[q], alone.lifetime[j]));
                ++compared;
                if (std::isfinite(t.decay[q]) && std::isfinite(alone.decay[j]))
                    w[3] = std::max(w[3], rel(t.decay[q], alone.decay[j]));
                else if (std::isnan(t.decay[q]) != std::isnan(alone.decay[j])) {
                    ++one_nan;
                    printf("%s d = %.1f nm, alpha = %.2g, theta = %.1f, phi = %.1f, %.3g mT, %d modes: mode %d at "
                           "%.4g rad/um nan %s only\n", yig ? "YIG" : "permalloy", d * 1e9, alpha, theta, phi,
                           H * mu0 * 1e3, modes, j, k[i] * 1e-6, std::isnan(t.decay[q]) ? "in the table" : "alone");
                }
            }
        }
        if (w[3] > 1e-6) {
            ++differing;
            printf("%s d = %.1f nm, alpha = %.2g, theta = %.1f, phi = %.1f, %.3g mT, %d modes: decay length %.2g\n",
                   yig ? "YIG" : "permalloy", d * 1e9, alpha, theta, phi, H * mu0 * 1e3, modes, w[3]);
        }
        for (int m = 0; m < 4; ++m) worst[m] = std::max(worst[m], w[m]);
    }
    printf("%d films (%d refused), %d with a decay length off by more than 1e-6; largest differences: f %.1e, "
           "vg %.1e of omega_M*d, lifetime %.1e, decay length %.1e; nan in one of the two in %ld of %ld rows\n",
           films, refused, differing, worst[0], worst[1], worst[2], worst[3], one_nan, compared);
}
