// The static magnetisation of a film in an oblique applied field.
#include "msw/equilibrium.h"

#include <cmath>

#include "constants.h"
#include "msw/error.h"

namespace msw {

namespace {
using detail::mu0;
}

equilibrium static_state(double Ms, double Ku, double H, double theta_H) {
    if (!(Ms > 0) || !std::isfinite(Ms)) throw error(reason::not_positive, "Ms", Ms, "is not a positive finite magnetisation");
    if (!std::isfinite(Ku)) throw error(reason::not_finite, "Ku", Ku, "is not finite");
    if (!(H > 0) || !std::isfinite(H)) throw error(reason::not_positive, "H", H, "is not a positive finite field");
    if (!(theta_H >= 0 && theta_H <= 180)) throw error(reason::out_of_range, "theta_H", theta_H, "is not in [0, 180] degrees");

    // In units of μ0·Ms²: e = −hA·cos(θ − θ_H) + K·cos²θ.
    const double hA = H / Ms, K = 0.5 - Ku / (mu0 * Ms * Ms), tH = detail::radians(theta_H);
    auto e = [&](double t) { return -hA * std::cos(t - tH) + K * std::cos(t) * std::cos(t); };
    auto de = [&](double t) { return hA * std::sin(t - tH) - K * std::sin(2 * t); };

    // The global minimum on a grid over the whole circle, then the root of
    // e' beside it: e has at most two minima, a grid of 0.25° cannot miss
    // the deeper one's basin unless both are equally deep to that grain.
    const int cells = 1440;
    const double step = 2 * detail::pi / cells;
    int best = 0;
    double ebest = INFINITY;
    for (int j = 0; j < cells; ++j) {
        const double ej = e(j * step);
        // Ties go to the sample nearer the field.
        if (ej < ebest || (ej == ebest && std::fabs(std::remainder(j * step - tH, 2 * detail::pi)) <
                                              std::fabs(std::remainder(best * step - tH, 2 * detail::pi)))) {
            ebest = ej, best = j;
        }
    }
    double lo = (best - 1) * step, hi = (best + 1) * step, t = best * step;
    if (de(lo) < 0 && de(hi) > 0) {
        // A bracket that meets e' = 0 exactly stops there: along the normal
        // (θ_H = 0) the minimum is θ = 0 itself, not the last of 200 halvings
        // of the bracket about it (1.6e-61 degrees).
        t = NAN;
        for (int i = 0; i < 200; ++i) {
            const double mid = lo + (hi - lo) / 2, slope = de(mid);
            if (mid == lo || mid == hi) break;
            if (slope == 0) {
                t = mid;
                break;
            }
            (slope < 0 ? lo : hi) = mid;
        }
        if (std::isnan(t)) t = lo + (hi - lo) / 2;
    }
    const double c = std::cos(t);
    const double H_int = H * std::cos(t - tH) - (Ms - 2 * Ku / (mu0 * Ms)) * c * c;
    // θ in [0, π]: past π, M leans the other way from the normal, which only
    // a field along the normal leaves equally low.
    return {std::fabs(std::remainder(t, 2 * detail::pi)) * 180 / detail::pi, H_int};
}

}  // namespace msw
