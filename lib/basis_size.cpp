// The expansion's size rule: how many functions a film's modes need at a wave number.
#include <algorithm>
#include <cmath>

#include "msw/error.h"
#include "msw/modes.h"
#include "stiffness.h"

namespace msw {

int basis_size(const magnetic_film& film, const equilibrium& state, int modes, double k) {
    if (modes < 1) throw error("modes", "is below 1");
    if (!(k >= 0) || !std::isfinite(k)) throw error("k", "is not a finite wave number >= 0");
    if (!(k * film.d <= max_kd)) throw error("k", "has k*d beyond 1e12, the largest the expansion covers");
    detail::require_positive_field(film, state);
    // Free spins: standing waves and two surface polynomials, the fewest with
    // errors of f and the lifetime of 5e-7 or less (against 100 functions)
    // over 6000 random YIG and permalloy films of 5–400 nm at k ≤ 50 rad/µm,
    // M and k in any direction, internal fields of 1 mT to 1 T, α of 1e-4 to
    // 1e-2 and 1–8 modes. Each mode keeps its own standing wave and one more;
    // one further for a single mode, for films thicker than 4·l_ex and for
    // k·l_ex ≥ 0.5. The size grows as (d/l_ex)^0.85, slowly with k·l_ex.
    // Pinned spins: sines and their two surface polynomials, fitted alike
    // over 6000 random films of the same ranges (against 150 functions).
    // Their profiles' curvature at the surfaces is the dipolar field's, so
    // that the size grows with kd rather than k·l_ex; at k = 0 the sines are
    // the modes. One more for films thicker than 3·l_ex; the size hardly
    // depends on the modes asked for, the lowest being as hard as any. Up
    // to 1.93 times the free spins' size.
    const double l = std::sqrt(film.lambda_ex()), r = film.d / l, x = k * film.d, kl = k * l;
    double N;
    if (film.spins == pinning::free)
        N = std::max(modes + 2.0 + (modes == 1 || r >= 4 || kl >= 0.5),
                     std::ceil(4 + 1.45 * std::pow(r, 0.85) * std::pow(kl / (kl + 1), 0.2)));
    else
        N = std::max(modes + 2.0 + (r >= 3), std::ceil(1 + 3.3 * std::pow(r, 0.7) * std::pow(x / (x + 1), 0.35)));
    // At most 160. Past about 110 the surface polynomials' elements,
    // differences over ν² ∝ Nc^−7, can lose their digits in thick films (a
    // 10 µm film at kd = 0.1 with 110 functions, at kd = 2.2 with 140): the
    // rows check the stiffness against its floor and take fewer there.
    return (int)std::min(N, 160.0);
}

}  // namespace msw
