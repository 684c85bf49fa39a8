// The film's spin-wave modes with exchange: the linearised LLG equation in a
// Ritz basis of standing waves (and, for free spins, two surface
// polynomials), row by row along k.
#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <mutex>

#include "constants.h"
#include "lossless_modes.h"
#include "mode_rows.h"
#include "msw/error.h"
#include "msw/modes.h"
#include "row_threads.h"
#include "stability.h"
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
        c.no_decay += r.no_decay, c.no_decay_symmetric += r.no_decay_symmetric, c.no_decay_cut += r.no_decay_cut;
        c.overdamped += r.overdamped, c.basis = std::max(c.basis, r.basis);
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

// The window's modes are counted on the lossless problem (its Sturm sequence
// counts exactly) at nine of the table's k (at every k for a damped film):
// on 100 functions for the size, the one the modes below fmax need at the
// largest k and 20 functions more than there are modes, so that the highest
// in the window is not the basis's last; then on that size. Every row then
// has its top mode above the window, or the table is made again with more:
// no mode in the window is left out at any k.
mode_columns spin_wave_modes_in_window(const magnetic_film& film, const equilibrium& state, double phi, double fmin,
                                       double fmax, const std::vector<double>& k,
                                       const std::function<void()>& before_row) {
    return spin_wave_modes_in_window(film, state, phi, fmin, fmax, k, modes_control{1, nullptr, before_row, {}});
}

mode_columns spin_wave_modes_in_window(const magnetic_film& film, const equilibrium& state, double phi, double fmin,
                                       double fmax, const std::vector<double>& k, const modes_control& control) {
    if (!(fmin >= 0) || !std::isfinite(fmin)) throw error("fmin", "is not a finite frequency >= 0");
    if (!(fmax > fmin) || !std::isfinite(fmax)) throw error(reason::not_below, "fmin", fmin, "is not below fmax");
    if (k.empty()) throw error("k", "has no wave number");
    for (double kk : k)
        if (!(kk >= 0) || !std::isfinite(kk) || !(kk * film.d <= max_kd))
            throw error("k", "is not a finite wave number >= 0 with k*d up to 1e12");
    const double kmax = *std::max_element(k.begin(), k.end());
    const int largest = 160;
    detail::stiffness S = detail::stiffness_of(film, state, phi, largest);
    detail::taylor<double, 0> K;
    detail::dipolar_elements<double, 0> el;
    detail::lossless_modes count;
    // Damping moves Re ω by O(α²): the count reaches a little above the window.
    const double top = 2 * detail::pi * fmax * (1 + 1e-6 + 10 * film.alpha * film.alpha) / film.omega_M();
    // The counts come before the rows: the stop and the poll are looked at
    // before each, as between a row's stages.
    auto check = [&] {
        if (control.poll) control.poll();
        if (control.stop && control.stop->load(std::memory_order_relaxed))
            throw error(reason::interrupted, "", NAN, "interrupted");
    };
    // The stiffness on B functions at k, ten fewer where it falls below its floor (as the rows do).
    auto at = [&](int B, double kk) {
        for (S.N = B;; S.N -= 10) {
            S.at<0>(kk * film.d, K, el);
            if (detail::above_floor(K[0], detail::stiffness_floor(S))) break;
            if (S.N <= 10) throw error(reason::out_of_range, "d", film.d, "is too thick: the expansion's elements lose their digits");
        }
    };
    // The count on B functions at k. An unstable state is refused as the
    // rows refuse it, at the first k of the table where it is unstable.
    auto below = [&](int B, double kk) {
        check();
        at(B, kk);
        if (!count.reduce(K[0])) {
            for (double first : k) {
                check();
                at(B, first);
                detail::require_minimum(S, K[0], first);
            }
            throw error("", "the stiffness is not positive definite: the state is not stable");
        }
        return count.count_below(top);
    };
    auto most = [&](int B, bool every) {
        int n = 0;
        const size_t stride = every ? 1 : std::max<size_t>(1, k.size() / 8);
        for (size_t i = 0; i < k.size(); i += stride) n = std::max(n, below(B, k[i]));
        return std::max({n, below(B, kmax), 1});
    };
    auto too_many = [&](int n) {
        return error(reason::too_large, "fmax", fmax,
                     "holds " + std::to_string(n) + " modes, more than the expansion's " + std::to_string(largest) +
                         " functions keep converged: a narrower window or a thinner film");
    };
    const int wide = most(100, false);
    if (wide + 20 > largest) throw too_many(wide);
    // The size: from 20 functions more than the modes, a quarter more a step
    // until the window's frequencies at the largest k and half-way move by
    // 3e-7 or less to the next: converging as N^-4 or faster, a step takes
    // off more than half the error, and f is then within 1e-6.
    Eigen::VectorXd a, b;
    detail::matrix<detail::cplx> v;
    auto lowest = [&](int B, double kk, int n, Eigen::VectorXd& Omega) {
        below(B, kk);
        count.lowest(n, Omega, v);
    };
    int N = wide + 20;
    for (int next; (next = std::min(largest, N + N / 4)) > N; N = next) {
        double change = 0;
        for (double kk : {kmax, 0.5 * kmax}) {
            const int n = std::min(wide, below(N, kk) + 1);
            lowest(N, kk, n, a);
            lowest(next, kk, n, b);
            change = std::max(change, ((a - b).array().abs() / b.array()).maxCoeff());
        }
        if (change <= 3e-7) break;
    }
    // A damped row costs far more than a count: then the count at every k.
    for (int n = most(N, film.alpha > 0) + 1;; n += std::max(2, n / 4)) {
        if (n > N) throw too_many(n);
        mode_columns c = detail::solve_modes(film, state, phi, n, k, N, control, {});
        const double* highest = c.f.data() + (size_t)(n - 1) * k.size();
        if (std::all_of(highest, highest + k.size(), [&](double f) { return f > fmax; })) {
            c.fmin = fmin, c.fmax = fmax;
            return c;
        }
    }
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
