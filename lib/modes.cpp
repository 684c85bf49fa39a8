// The film's spin-wave modes with exchange: the linearised LLG equation in a
// Ritz basis of standing waves (and, for free spins, two surface
// polynomials), row by row along k.
#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <mutex>

#include "mode_rows.h"
#include "msw/error.h"
#include "msw/modes.h"
#include "row_threads.h"
#include "stiffness.h"

namespace msw {

namespace detail {

mode_columns solve_modes(const magnetic_film& film, const equilibrium& state, double phi, int modes,
                         const std::vector<double>& k, int basis, const modes_control& control,
                         const std::function<void(mode_stage)>& after_stage) {
    if (modes < 1) throw error("modes", "is below 1");
    for (double kk : k) {
        if (!(kk >= 0) || !std::isfinite(kk)) throw error("k", "is not a finite wave number >= 0");
        if (!(kk * film.d <= max_kd)) throw error("k", "has k*d beyond 1e12, the largest the expansion covers");
    }
    if (basis && basis < modes) throw error("basis", "is smaller than the number of modes");
    const size_t n = k.size();
    mode_columns c;
    c.modes = modes, c.points = (int64_t)n;
    c.f.assign((size_t)modes * n, 0), c.vg.assign((size_t)modes * n, 0);
    c.lifetime.assign((size_t)modes * n, 0), c.decay.assign((size_t)modes * n, 0);
    std::mutex hooks, merge;
    // Each chunk's rows carried on from the chunk's first, which starts afresh.
    const size_t L = chunk_rows(basis ? basis : n ? basis_size(film, state, modes, *std::max_element(k.begin(), k.end())) : 0);
    run_chunks((n + L - 1) / L, control.threads, control.stop, control.poll, [&](size_t q, const stop_check& check) {
        const size_t first = q * L, m = std::min(n - first, L);
        const std::vector<double> kq(k.begin() + (std::ptrdiff_t)first, k.begin() + (std::ptrdiff_t)(first + m));
        mode_rows rows(film, state, phi, modes, kq, basis);
        rows.between_modes = check;
        auto done = [&](mode_stage s) {
            if (after_stage) after_stage(s);
            check();
        };
        for (size_t i = 0; i < m; ++i) {
            if (control.before_row) {
                const std::lock_guard<std::mutex> one(hooks);
                control.before_row();
            }
            rows.eigen(i);
            done(mode_stage::eigen);
            rows.velocities(i);
            done(mode_stage::vg);
            rows.frequencies(i);
            done(mode_stage::lifetime);
            rows.decay_lengths(i);
            done(mode_stage::decay);
        }
        const mode_columns& r = rows.columns();
        for (int j = 0; j < modes; ++j)
            for (size_t i = 0; i < m; ++i) {
                const size_t to = j * n + first + i, from = j * m + i;
                c.f[to] = r.f[from], c.vg[to] = r.vg[from], c.lifetime[to] = r.lifetime[from], c.decay[to] = r.decay[from];
            }
        const std::lock_guard<std::mutex> one(merge);
        c.no_decay += r.no_decay, c.overdamped += r.overdamped, c.basis = std::max(c.basis, r.basis);
    });
    return c;
}

}  // namespace detail

mode_columns spin_wave_modes(const magnetic_film& film, const equilibrium& state, double phi, int modes,
                             const std::vector<double>& k, int basis, const std::function<void()>& before_row) {
    return detail::solve_modes(film, state, phi, modes, k, basis, {1, nullptr, before_row, {}}, {});
}

mode_columns spin_wave_modes(const magnetic_film& film, const equilibrium& state, double phi, int modes,
                             const std::vector<double>& k, int basis, const modes_control& control) {
    return detail::solve_modes(film, state, phi, modes, k, basis, control, {});
}

std::vector<detail::cplx> eigenfrequencies(const magnetic_film& film, const equilibrium& state, double phi,
                                           int modes, detail::cplx k, int basis) {
    using detail::cplx;
    if (modes < 1) throw error("modes", "is below 1");
    if (basis < modes) throw error("basis", "is smaller than the number of modes");
    if (!(k.real() >= 0) || !std::isfinite(std::abs(k))) throw error("k", "has not Re k >= 0 or is not finite");
    if (!(std::abs(k) * film.d <= max_kd)) throw error("k", "has |k|*d beyond 1e12, the largest the expansion covers");
    const detail::stiffness S = detail::stiffness_of(film, state, phi, basis);
    detail::taylor<cplx, 1> K;
    detail::dipolar_elements<cplx, 1> el;
    detail::matrix<cplx> M;
    S.at<1>(k * film.d, K, el);
    detail::llg(K[0], film.alpha, M);
    Eigen::ComplexEigenSolver<detail::matrix<cplx>> es(M, false);
    if (es.info() != Eigen::Success) throw error("", "the eigenproblem did not converge");
    std::vector<cplx> w;
    for (int i = 0; i < M.rows(); ++i) {
        const cplx O = cplx(0, -1) * es.eigenvalues()[i] / (1 + film.alpha * film.alpha);
        if (O.real() > 0) w.push_back(film.omega_M() * O);
    }
    std::sort(w.begin(), w.end(), [](cplx p, cplx q) { return p.real() < q.real(); });
    if ((int)w.size() > modes) w.resize(modes);
    return w;
}

}  // namespace msw
