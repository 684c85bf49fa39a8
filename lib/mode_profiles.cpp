// The modes' profiles m(z): each mode's eigenvector summed over the basis
// functions it is the coefficients of, on a grid through the thickness.
#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "constants.h"
#include "mode_profile_basis.h"
#include "mode_rows.h"
#include "msw/error.h"
#include "msw/profiles.h"

namespace msw {

namespace detail {

profile_basis::profile_basis(pinning spins_, int N_, const std::vector<double>& zeta) : spins(spins_), N(N_) {
    const int Nc = standing_waves(spins, N);
    const surface_basis* surface = Nc < N ? &surface_basis_of(spins, Nc) : nullptr;
    U.resize((Eigen::Index)zeta.size(), N);
    for (size_t q = 0; q < zeta.size(); ++q)
        for (int n = 0; n < N; ++n) {
            // The expansion's coordinate runs down from the top face: with
            // M along +y and k along +x its dipolar coupling of the parities
            // is that of ζ = 1 − z/d (z up), as the Damon–Eshbach wave's side says.
            const double s = 1 - zeta[q];
            double u;
            if (n >= Nc)
                u = surface->value(n - Nc, s);
            else if (spins == pinning::pinned)
                u = std::sqrt(2.0) * std::sin((n + 1) * pi * s);
            else
                u = n ? std::sqrt(2.0) * std::cos(n * pi * s) : 1.0;
            // The functions of odd parity carry the phase i that makes the stiffness real.
            U((Eigen::Index)q, n) = parity(spins, N, n) ? cplx(0, u) : cplx(u);
        }
}

void profile_basis::sum(const Eigen::Ref<const Eigen::VectorXcd>& v, Eigen::VectorXcd& m1,
                        Eigen::VectorXcd& m2) const {
    m1.noalias() = U * v.head(N);
    m2.noalias() = U * v.tail(N);
}

bool parities_apart(const stiffness& S, double x) {
    // R, the dipolar field's coupling of the parities, enters K as
    // −2·sinθ·cosθ·sin phi and −sinθ·cos phi, and vanishes at k = 0.
    return x == 0 || (S.st * S.ct * S.sp == 0 && S.st * S.cp == 0);
}

mode_character character_of(const profile_basis& fine, const Eigen::Ref<const Eigen::VectorXcd>& v, bool apart) {
    const int N = fine.N, Nc = standing_waves(fine.spins, N);
    mode_character c;
    // The projections of m on the standing waves are the coefficients of
    // them: the surface functions are orthogonal to the first Nc.
    double best = -1, weight[2] = {0, 0};
    for (int n = 0; n < N; ++n) {
        const double w = std::norm(v[n]) + std::norm(v[N + n]);
        weight[parity(fine.spins, N, n)] += w;
        if (n < Nc && w > best) best = w, c.order = n;
    }
    // Where the operator does not couple the parities each mode has one; a
    // degenerate pair may come out of the solver mixed, and then none.
    // The rounding of the elements leaves the other parity a weight of 1e-20.
    c.parity = !apart ? 0 : weight[1] <= 1e-12 * weight[0] ? 1 : weight[0] <= 1e-12 * weight[1] ? -1 : 0;
    Eigen::VectorXcd m1, m2;
    fine.sum(v, m1, m2);
    const Eigen::Index P = m1.size(), mid = P / 2;
    // Simpson's rule over each half (P = 4j + 1 points).
    auto half = [&](Eigen::Index from) {
        double s = 0;
        for (Eigen::Index q = 0; q <= mid; ++q) {
            const double w = q == 0 || q == mid ? 1 : q % 2 ? 4 : 2;
            s += w * (std::norm(m1[from + q]) + std::norm(m2[from + q]));
        }
        return s;
    };
    const double bottom = half(0), top = half(mid);
    c.top_bottom = (top - bottom) / (top + bottom);
    Eigen::Index at = 0;
    (m1.cwiseAbs2() + m2.cwiseAbs2()).maxCoeff(&at);
    // The semi-axes of Re(a·e^(−iωt)) are the singular values σ1 ≥ σ2 of
    // (Re a, Im a): σ1² + σ2² = |a|², σ1·σ2 = |Im(conj(a_y)·a_z)|.
    const cplx ay = m2[at], az = m1[at];
    const double n2 = std::norm(ay) + std::norm(az), det = std::fabs((std::conj(ay) * az).imag());
    const double root = std::sqrt(std::max(0.0, (n2 - 2 * det) * (n2 + 2 * det)));
    const double s1 = std::sqrt((n2 + root) / 2);
    c.ellipticity = s1 > 0 ? det / (s1 * s1) : 0;
    return c;
}

}  // namespace detail

namespace {

using detail::cplx;

// The stated normalisation and phase on the grid.
void normalise(cplx* my, cplx* mz, size_t P) {
    double largest = 0;
    for (size_t q = 0; q < P; ++q) largest = std::max(largest, std::norm(my[q]) + std::norm(mz[q]));
    if (!(largest > 0)) return;
    size_t at = 0;
    while (std::norm(my[at]) + std::norm(mz[at]) < 0.25 * largest) ++at;
    const double size = std::sqrt(std::norm(my[at]) + std::norm(mz[at]));
    const cplx ref = std::abs(my[at]) >= 1e-6 * size ? my[at] : mz[at];
    const cplx scale = std::conj(ref) / (std::abs(ref) * std::sqrt(largest));
    for (size_t q = 0; q < P; ++q) my[q] *= scale, mz[q] *= scale;
}

// The fine grid the character is read on: 4·64 + 1 points for Simpson's rule over each half.
constexpr int fine_points = 257;

}  // namespace

namespace detail {

profile_rows::profile_rows(mode_profiles& p_, pinning spins_, int modes, int64_t points, int z_points, double d)
    : p(p_), spins(spins_), zeta(z_points), fine(fine_points) {
    if (!(z_points >= 2 && z_points <= 100000)) throw error("z_points", "is not from 2 to 100000");
    for (int q = 0; q < z_points; ++q) zeta[q] = (double)q / (z_points - 1);
    for (int q = 0; q < fine_points; ++q) fine[q] = (double)q / (fine_points - 1);
    p.modes = modes, p.points = points;
    p.z.resize(z_points);
    for (int q = 0; q < z_points; ++q) p.z[q] = d * zeta[q];
    p.my.assign((size_t)modes * points * z_points, cplx(0)), p.mz.assign(p.my.size(), cplx(0));
    p.character.assign((size_t)modes * points, {});
}

void profile_rows::row(const modes_workspace& W, const stiffness& S, double x, size_t i) {
    if (!grid || grid->N != W.N) {
        grid = std::make_unique<profile_basis>(spins, W.N, zeta);
        character_grid = std::make_unique<profile_basis>(spins, W.N, fine);
    }
    const size_t P = zeta.size(), points = (size_t)p.points;
    const bool apart = parities_apart(S, x);
    for (int j = 0; j < p.modes; ++j) {
        const auto v = W.V.col(W.order[j]);
        grid->sum(v, m1, m2);
        const size_t at = ((size_t)j * points + i) * P;
        for (size_t q = 0; q < P; ++q) p.my[at + q] = m2[(Eigen::Index)q], p.mz[at + q] = m1[(Eigen::Index)q];
        normalise(&p.my[at], &p.mz[at], P);
        p.character[(size_t)j * points + i] = character_of(*character_grid, v, apart);
    }
}

}  // namespace detail

mode_profiles spin_wave_profiles(const magnetic_film& film, const equilibrium& state, double phi, int modes,
                                 const std::vector<double>& k, int z_points, int basis,
                                 const std::function<void()>& before_row) {
    if (modes < 1) throw error("modes", "is below 1");
    for (double kk : k) {
        if (!(kk >= 0) || !std::isfinite(kk)) throw error("k", "is not a finite wave number >= 0");
        if (!(kk * film.d <= max_kd)) throw error("k", "has k*d beyond 1e12, the largest the expansion covers");
    }
    if (basis && basis < modes) throw error("basis", "is smaller than the number of modes");
    mode_profiles p;
    detail::profile_rows out(p, film.spins, modes, (int64_t)k.size(), z_points, film.d);
    detail::mode_rows rows(film, state, phi, modes, k, basis);
    for (size_t i = 0; i < k.size(); ++i) {
        if (before_row) before_row();
        rows.eigen(i);
        out.row(rows.workspace(), rows.operator_of(), k[i] * film.d, i);
    }
    return p;
}

std::vector<int> order_by_character(const mode_profiles& p) {
    std::vector<int> rank((size_t)(p.modes * p.points));
    for (int64_t i = 0; i < p.points; ++i) {
        int* r = &rank[(size_t)(i * p.modes)];
        std::iota(r, r + p.modes, 0);
        std::stable_sort(r, r + p.modes, [&](int a, int b) {
            return p.character[(size_t)(a * p.points + i)].order < p.character[(size_t)(b * p.points + i)].order;
        });
    }
    return rank;
}

}  // namespace msw
