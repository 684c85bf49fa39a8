// The stages of a row of the modes' table.
#include "mode_rows.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>

#include "constants.h"
#include "msw/error.h"
#include "row_threads.h"
#include "stability.h"

namespace msw::detail {

mode_rows::mode_rows(const magnetic_film& film_, const equilibrium& state_, double phi, int modes_,
                     const std::vector<double>& k_, int basis_)
    : film(film_), state(state_), k(k_), modes(modes_), basis(basis_),
      S(stiffness_of(film, state, phi, basis ? basis : modes)),
      wM(film.omega_M()), Omega(modes), dOmega(modes), dOmega_before(modes), series(modes), memory(modes) {
    c.modes = modes, c.points = (int64_t)k.size();
    const size_t size = (size_t)modes * k.size();
    c.f.assign(size, 0), c.vg.assign(size, 0), c.lifetime.assign(size, 0), c.decay.assign(size, 0);
}

void mode_rows::eigen(size_t i) {
    int N = basis ? basis : basis_size(film, state, modes, k[i]);
    if (N < modes) throw error("modes", "is more than the expansion's " + std::to_string(N) + " functions");
    // Below its floor the stiffness of a large basis lost its elements'
    // digits (those of the surface polynomials, at some k of thick films): ten
    // functions fewer at this row, until it holds.
    const double floor = stiffness_floor(S);
    for (;; N -= 10) {
        if (!ws || ws->N != N) ws = std::make_unique<modes_workspace>(N, modes, film.spins);
        S.N = N;
        S.at<series_order>(k[i] * film.d, ws->K, ws->el);
        if (above_floor(ws->K[0], floor)) break;
        if (N - 10 < modes + 2) {
            char at[32];
            snprintf(at, sizeof at, "%.6g", k[i]);
            throw error(reason::out_of_range, "d", film.d,
                        "is too thick for the lowest " + std::to_string(modes) + " modes at k = " + at +
                            " rad/m: the expansion's elements lose their digits there");
        }
    }
    c.basis = std::max(c.basis, N);
    modes_workspace& W = *ws;
    // The stiffness held above its floor: a state still not positive definite
    // is unstable here, refused at this k.
    require_minimum(S, W.K[0], k[i]);
    llg(W.K[0], film.alpha, W.M[0]);
    // Lossless, the problem is Hermitian: only the modes asked for, where the
    // basis is large enough that its reduction costs less than carrying every
    // eigenvector on from the last rows (from about 32 functions).
    if (film.alpha == 0 && N >= 32)
        W.es.find_lossless(W.K[0], modes, W.V);
    else
        W.es.find(W.M[0], k[i] * film.d, W.V);
    const Eigen::VectorXcd& mu = W.es.mu;
    std::iota(W.order.begin(), W.order.end(), 0);
    // Ω = −iμ/(1 + α²): Re Ω = Im μ/(1 + α²). A real μ (real eigenvalues of
    // the real matrix are exactly so) is half of an overdamped mode, which
    // relaxes at the rate Re μ/(1 + α²) without oscillating; such μ come in
    // pairs, one mode each, of f = 0: the lowest, the slower relaxation first.
    // Lossless, a stable state has none: a real μ there is the rounding of an
    // ill-conditioned basis, and falls behind the modes.
    const bool damped = film.alpha > 0;
    auto rank = [&](int p) { return damped && mu[p].imag() == 0 ? 0 : mu[p].imag() > 0 ? 1 : 2; };
    std::sort(W.order.begin(), W.order.end(), [&](int p, int q) {
        if (rank(p) != rank(q)) return rank(p) < rank(q);
        return rank(p) == 0 ? mu[p].real() < mu[q].real() : mu[p].imag() < mu[q].imag();
    });
    const int real = (int)std::count_if(W.order.begin(), W.order.end(), [&](int p) { return rank(p) == 0; });
    overdamped = std::min(real / 2, modes);
    // The faster relaxations after the oscillating modes.
    std::rotate(W.order.begin() + overdamped, W.order.begin() + real, W.order.begin() + real + (2 * W.N - real) / 2);
}

namespace {
// At k = 0 the dynamic dipolar field is local and, with free spins, each
// standing wave cos(nπz/d) is a mode by itself. For n >= 1 the slope's
// first-order terms vanish: (1/2)(∫u_n)² of Q, as ∫u_n = 0, and R_nn of the
// antisymmetric R; its vg is 0 by symmetry, while the eigenvector's parts on
// the other functions (rounding) would leave some 1e-17 km/s. The wave is the
// one function that carries the vector's weight.
bool standing_wave_at_rest(pinning spins, const Eigen::VectorXcd& v, int N) {
    if (spins != pinning::free) return false;
    int n = 0;
    double top = -1;
    for (int m = 0; m < N; ++m) {
        const double w = std::norm(v[m]) + std::norm(v[N + m]);
        if (w > top) top = w, n = m;
    }
    return n >= 1 && n < standing_waves(spins, N);
}
}  // namespace

// wᵀ, the row of V⁻¹; dμ/dx = wᵀ·M'·v.
void mode_rows::velocities(size_t i) {
    modes_workspace& W = *ws;
    const double a = film.alpha;
    const int N = W.N;
    for (int j = 0; j < modes; ++j) W.es.left(W.order[j], W.Wl.col(j));
    look_for_stop();
    llg(W.K[1], a, W.M[1]);
    for (int j = 0; j < modes; ++j) {
        const int p = W.order[j];
        cplx mu = W.es.mu[p];
        // Re μ ∝ α drowns in the rounding of μ at small α; the Rayleigh
        // quotient of the eigenvector gives it with α as a factor:
        // Ω = v·K·v/(v·B·v), v·B·v = −s + iα·n, s = −i·v·J·v, n = |v|².
        if (std::fabs(mu.real()) < 1e-3 * std::abs(mu)) {
            const auto v = W.V.col(p);
            W.Kx.noalias() = W.K[0] * v;
            const double kv = v.dot(W.Kx).real(), n = v.squaredNorm();
            const double s = (v.head(N).dot(v.tail(N)) - v.tail(N).dot(v.head(N))).imag();
            mu.real((1 + a * a) * a * (kv * n / (s * s + a * a * n * n)));
        }
        Omega[j] = cplx(0, -1) * mu / (1 + a * a);
        W.s1[j].noalias() = W.M[1] * W.V.col(p);
        series[j][0] = mu, series[j][1] = W.Wl.col(j).cwiseProduct(W.s1[j]).sum();
        dOmega[j] = cplx(0, -1) * series[j][1] / (1 + a * a);
        // Overdamped, Re ω is 0 about this k: so is vg.
        c.vg[j * k.size() + i] = j < overdamped ? 0 : wM * film.d * dOmega[j].real();
        if (k[i] == 0 && standing_wave_at_rest(film.spins, W.V.col(p), N)) c.vg[j * k.size() + i] = 0;
    }
}


void mode_rows::frequencies(size_t i) {
    c.overdamped += overdamped;
    for (int j = 0; j < modes; ++j) {
        c.f[j * k.size() + i] = j < overdamped ? 0 : wM * Omega[j].real() / (2 * pi);
        // Lossless, Im Ω is rounding.
        c.lifetime[j * k.size() + i] = film.alpha == 0 ? INFINITY : 1 / std::fabs(wM * Omega[j].imag());
    }
}

void mode_rows::decay_lengths(size_t i) {
    modes_workspace& W = *ws;
    const double d = film.d;
    W.made = 1;
    // Ω'' from this row's slope and the last row's, where there is one.
    const bool neighbour = i > 0 && W.N == N_before && k[i] != k[i - 1];
    for (int j = 0; j < modes && film.alpha == 0; ++j) c.decay[j * k.size() + i] = INFINITY;
    for (int j = 0; j < modes && film.alpha != 0; ++j) {
        if (between_modes) between_modes();
        if (j < overdamped) {  // no real frequency to continue at
            c.decay[j * k.size() + i] = NAN, memory[j].before = memory[j].last, memory[j].last.ok = false;
            continue;
        }
        const cplx d2 = neighbour ? (dOmega[j] - dOmega_before[j]) / ((k[i] - k[i - 1]) * d) : cplx(0);
        const decay_row row{S, W, film.alpha, k[i] * d, d, W.order[j], j, Omega[j], dOmega[j], neighbour, d2};
        double& L = c.decay[j * k.size() + i];
        // A slope at the level of its rounding (a standing mode at k = 0) is no guide to the
        // root; at tiny damping it would put one there all the same.
        const double rounding = 1e-13 * W.M[1].norm() * W.V.col(W.order[j]).norm() * W.Wl.col(j).norm();
        if (!(std::abs(series[j][1]) > rounding)) {
            L = NAN, ++c.no_decay, ++c.no_decay_symmetric, memory[j].before = memory[j].last, memory[j].last.ok = false;
            continue;
        }
        decay_root root(row, series[j], memory[j]);
        L = root.length();
        if (std::isnan(L)) ++c.no_decay, c.no_decay_cut += root.why() == no_root::cut;
    }
    dOmega_before = dOmega, N_before = W.N;
}

}  // namespace msw::detail
