// The film's spin-wave modes with exchange: the linearised LLG equation in the standing-wave basis.
//
// With the static M along e3 and m = (m1, m2) on e1 (in the plane of M and
// the normal) and e2 (in the film plane), LLG with e^(−iωt) reads
//   K·m = Ω·B·m,  B = i·(J + α),  J·(m1, m2) = (−m2, m1),  Ω = ω/ω_M,
// K the (Hermitian) stiffness: internal field, exchange, anisotropy and
// the film's dipolar field. The phase i^(n mod 2) on the n-th standing wave
// makes K real and symmetric at real k, and the problem is then that of the
// real matrix (α − J)·K, whose eigenvalues are μ = i·(1 + α²)·Ω.
#include <Eigen/Dense>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numeric>
#include <string>

#include "constants.h"
#include "dipolar.h"
#include "msw/error.h"
#include "msw/modes.h"

namespace msw {

namespace {

using detail::matrix;
using cplx = std::complex<double>;
using detail::mu0;

// The stiffness K(x) and dK/dx of a film and state, x = kd.
struct stiffness {
    int N;
    double h, l, kappa_u, ct, st, cp, sp;
    pinning spins;

    template <class T>
    void at(T x, matrix<T>& K, matrix<T>& dK) const {
        const detail::dipolar_elements<T> el = detail::dipolar(spins, N, x);
        // Every element of the four blocks is set below.
        K.resize(2 * N, 2 * N);
        dK.resize(2 * N, 2 * N);
        for (int n = 0; n < N; ++n)
            for (int m = 0; m < N; ++m) {
                // The phase makes i·R real and symmetric: (−1)^(n + 1)·R_nm.
                const double s = n % 2 ? 1.0 : -1.0;
                const T Q = el.Q(n, m), R = s * el.R(n, m), dQ = el.dQ(n, m), dR = s * el.dR(n, m);
                K(n, m) = (ct * ct * sp * sp - st * st) * Q - 2 * st * ct * sp * R;
                K(n, N + m) = K(N + m, n) = ct * sp * cp * Q - st * cp * R;
                K(N + n, N + m) = cp * cp * Q;
                dK(n, m) = (ct * ct * sp * sp - st * st) * dQ - 2 * st * ct * sp * dR;
                dK(n, N + m) = dK(N + m, n) = ct * sp * cp * dQ - st * cp * dR;
                dK(N + n, N + m) = cp * cp * dQ;
            }
        for (int n = 0; n < N; ++n) {
            const double kn = (spins == pinning::free ? n : n + 1) * detail::pi;
            const T diag = h + l * (x * x + kn * kn);
            K(n, n) += diag + st * st * (1 - kappa_u);
            K(N + n, N + n) += diag;
            dK(n, n) += 2 * l * x;
            dK(N + n, N + n) += 2 * l * x;
        }
    }
};

// (α − J)·K: rows (α·K1 + K2, α·K2 − K1) of K's block rows K1, K2.
template <class T>
void llg(const matrix<T>& K, double alpha, matrix<T>& M) {
    const int N = K.rows() / 2;
    M.resize(2 * N, 2 * N);
    M.topRows(N) = alpha * K.topRows(N) + K.bottomRows(N);
    M.bottomRows(N) = alpha * K.bottomRows(N) - K.topRows(N);
}

// B = i·(J + α).
matrix<cplx> B_of(int N, double alpha) {
    matrix<cplx> B = matrix<cplx>::Zero(2 * N, 2 * N);
    for (int n = 0; n < N; ++n) {
        B(n, n) = B(N + n, N + n) = cplx(0, alpha);
        B(n, N + n) = cplx(0, -1);
        B(N + n, n) = cplx(0, 1);
    }
    return B;
}

// out = B·v (or Bᵀ·v): i·(α·v1 − v2, v1 + α·v2), the sign of J turned for Bᵀ.
void apply_B(const Eigen::VectorXcd& v, int N, double alpha, bool transposed, Eigen::VectorXcd& out) {
    const double s = transposed ? -1 : 1;
    const cplx i(0, 1);
    out.head(N) = i * (alpha * v.head(N) - s * v.tail(N));
    out.tail(N) = i * (s * v.head(N) + alpha * v.tail(N));
}

stiffness stiffness_of(const magnetic_film& f, const equilibrium& s, double phi, int N) {
    if (!(s.theta >= 0 && s.theta <= 180)) throw error("theta", "is not in [0, 180] degrees");
    if (!(s.H_int > 1e-9 * f.Ms) || !std::isfinite(s.H_int))
        throw error("H_int", "is not a positive finite field: the state is not stable");
    if (!std::isfinite(phi)) throw error("phi", "is not finite");
    const double t = detail::radians(s.theta), p = detail::radians(phi);
    stiffness k{N,
                s.H_int / f.Ms,
                f.lambda_ex() / (f.d * f.d),
                2 * f.Ku / (mu0 * f.Ms * f.Ms),
                std::cos(t),
                std::sin(t),
                std::cos(p),
                std::sin(p),
                f.spins};
    // The uniform mode tilted out of the plane needs h + (1 − κu)·sin²θ > 0.
    if (!(k.h + (1 - k.kappa_u) * k.st * k.st > 0))
        throw error("H_int", "is too weak to hold M against the anisotropy: the state is not stable");
    return k;
}

using clock_type = std::chrono::steady_clock;
double since(clock_type::time_point& t0) {
    const auto t1 = clock_type::now();
    const double s = std::chrono::duration<double>(t1 - t0).count();
    t0 = t1;
    return s;
}

}  // namespace

magnetic_film::magnetic_film(double Ms_, double d_, double A_, double gamma_, double alpha_, double Ku_,
                             pinning spins_)
    : Ms(Ms_), d(d_), A(A_), gamma(gamma_), alpha(alpha_), Ku(Ku_), spins(spins_) {
    if (!(Ms > 0) || !std::isfinite(Ms)) throw error("Ms", "is not a positive finite magnetisation");
    if (!(d > 0) || !std::isfinite(d)) throw error("d", "is not a positive finite thickness");
    if (!(A > 0) || !std::isfinite(A)) throw error("A", "is not a positive finite exchange stiffness");
    if (!(gamma > 0) || !std::isfinite(gamma)) throw error("gamma", "is not a positive finite gyromagnetic ratio");
    if (!(alpha >= 0 && alpha < 1)) throw error("alpha", "is not in [0, 1)");
    if (!std::isfinite(Ku)) throw error("Ku", "is not finite");
}

double magnetic_film::lambda_ex() const { return 2 * A / (mu0 * Ms * Ms); }
double magnetic_film::omega_M() const { return 2 * detail::pi * gamma * mu0 * Ms; }

int basis_size(const magnetic_film& film, int modes, double k) {
    if (modes < 1) throw error("modes", "is below 1");
    if (!(k >= 0) || !std::isfinite(k)) throw error("k", "is not a finite wave number >= 0");
    // The error falls as N^−5 for free spins and far more slowly for pinned
    // ones (the sine series of a profile whose curvature does not vanish at
    // the surfaces); the size needed grows as d/l_ex, times a function of
    // k·l_ex that saturates (free spins) once the wavelength nears l_ex.
    // Free spins: the least N with an error of 7e-7 or less over YIG and
    // permalloy films of 5–400 nm at k ≤ 50 rad/µm, in every direction of M
    // and k and at internal fields of 0.01–0.5 T (0.01 T, in the plane and
    // Damon–Eshbach, is the slowest), as the convergence test checks
    // (pinned spins: 2e-7 where 160 waves suffice).
    const double l = std::sqrt(film.lambda_ex()), r = film.d / l, x = k * film.d, kl = k * l;
    const double extra = std::max(0, modes - 5);
    double N;
    if (film.spins == pinning::free)
        N = std::ceil(1 + 2.94 * std::pow(r, 0.985) * std::pow(kl / (kl + 0.281), 0.419));
    else
        N = std::ceil(5 + 14 * r * std::min(1.0, std::pow(x, 0.3)));
    return (int)std::min(std::max(film.spins == pinning::free ? 6.0 : modes + 4.0, N) + extra, 160.0);
}

namespace {

// The matrices and solvers of rows of one basis size, obtained before the rows.
struct workspace {
    int N;
    matrix<double> K, dK, M, dM;
    matrix<cplx> V, Kc, dKc, C, Wl, B;  // Wl: the left eigenvectors of the modes, columns
    Eigen::EigenSolver<matrix<double>> es;
    Eigen::PartialPivLU<matrix<cplx>> lu, luV;
    Eigen::VectorXd vr, vi;
    Eigen::VectorXcd xv, yv, t1, Bx, Kx;
    std::vector<int> order;

    workspace(int N_, int modes, double alpha)
        : N(N_), K(2 * N, 2 * N), dK(2 * N, 2 * N), M(2 * N, 2 * N), dM(2 * N, 2 * N), V(2 * N, 2 * N),
          Kc(2 * N, 2 * N), dKc(2 * N, 2 * N), C(2 * N, 2 * N), Wl(2 * N, modes), B(B_of(N, alpha)), es(2 * N),
          lu(2 * N), luV(2 * N), vr(2 * N), vi(2 * N), xv(2 * N), yv(2 * N), t1(2 * N), Bx(2 * N), Kx(2 * N),
          order(2 * N) {}
};

}  // namespace

mode_columns spin_wave_modes(const magnetic_film& film, const equilibrium& state, double phi, int modes,
                             const std::vector<double>& k, int basis, mode_timing* timing) {
    if (modes < 1) throw error("modes", "is below 1");
    for (double kk : k)
        if (!(kk >= 0) || !std::isfinite(kk)) throw error("k", "is not a finite wave number >= 0");
    if (basis && basis < modes) throw error("basis", "is smaller than the number of modes");
    stiffness S = stiffness_of(film, state, phi, basis ? basis : modes);
    const double a = film.alpha, wM = film.omega_M(), d = film.d;

    mode_columns c;
    c.modes = modes, c.points = (int64_t)k.size();
    const size_t size = (size_t)modes * k.size();
    c.f.assign(size, 0), c.vg.assign(size, 0), c.lifetime.assign(size, 0), c.decay.assign(size, 0);
    std::vector<cplx> Omega(modes), dOmega(modes), dOmega_before(modes);
    int N_before = 0;
    // Each mode's complex roots of the last two rows: frequency, root and dx/dΩ there.
    struct root {
        bool ok = false;
        double O = 0;
        cplx z, dz;
    };
    std::vector<root> last_root(modes), root_before(modes);
    std::unique_ptr<workspace> ws;
    mode_timing tm;
    auto t0 = clock_type::now();

    for (size_t i = 0; i < k.size(); ++i) {
        const double x = k[i] * d;
        const int N = basis ? basis : basis_size(film, modes, k[i]);
        if (N < modes) throw error("modes", "is more than the expansion's " + std::to_string(N) + " standing waves");
        if (!ws || ws->N != N) ws = std::make_unique<workspace>(N, modes, a);
        c.basis = std::max(c.basis, N);
        S.N = N;
        auto& [N_, K, dK, M, dM, V, Kc, dKc, C, Wl, B, es, lu, luV, vr, vi, xv, yv, t1, Bx, Kx, order] = *ws;
        (void)N_;
        S.at(x, K, dK);
        llg(K, a, M);
        es.compute(M, true);
        if (es.info() != Eigen::Success) throw error("", "the eigenproblem did not converge");
        const Eigen::VectorXcd mu = es.eigenvalues();
        std::iota(order.begin(), order.end(), 0);
        // Ω = −iμ/(1 + α²): Re Ω = Im μ/(1 + α²).
        std::sort(order.begin(), order.end(), [&](int p, int q) {
            const bool pp = mu[p].imag() > 0, qp = mu[q].imag() > 0;
            if (pp != qp) return pp;
            return mu[p].imag() < mu[q].imag();
        });
        V = es.eigenvectors();
        tm.eigen += since(t0);

        // wᵀ = the row of V⁻¹: Vᵀ·w = e_p.
        luV.compute(V);
        for (int j = 0; j < modes; ++j) {
            t1.setZero();
            t1[order[j]] = 1;
            Wl.col(j) = luV.transpose().solve(t1);
        }
        llg(dK, a, dM);
        for (int j = 0; j < modes; ++j) {
            const int p = order[j];
            Omega[j] = cplx(0, -1) * mu[p] / (1 + a * a);
            // dμ/dx = wᵀ·M'·v with wᵀ the row of V⁻¹.
            vr.noalias() = dM * V.col(p).real();
            vi.noalias() = dM * V.col(p).imag();
            const cplx dmu = Wl.col(j).cwiseProduct(vr.cast<cplx>() + cplx(0, 1) * vi.cast<cplx>()).sum();
            dOmega[j] = cplx(0, -1) * dmu / (1 + a * a);
            c.vg[j * k.size() + i] = wM * d * dOmega[j].real();
        }
        tm.vg += since(t0);
        for (int j = 0; j < modes; ++j) {
            c.f[j * k.size() + i] = wM * Omega[j].real() / (2 * detail::pi);
            // Lossless, Im Ω is rounding.
            c.lifetime[j * k.size() + i] = a == 0 ? INFINITY : 1 / std::fabs(wM * Omega[j].imag());
        }
        tm.lifetime += since(t0);

        for (int j = 0; j < modes; ++j) {
            double& L = c.decay[j * k.size() + i];
            if (a == 0) {
                L = INFINITY;
                continue;
            }
            // Newton in complex x on Ω(x) = Ω0, Ω0 = Re Ω at the row's k; Ω and
            // its slope from a two-sided Rayleigh quotient iteration that
            // starts at the row's eigenvectors (K·v = Ω·B·v, yᵀ·K = Ω·yᵀ·B
            // with y = (α + J)·w).
            const int p = order[j];
            const double O0 = Omega[j].real();
            const cplx x1 = x - cplx(0, Omega[j].imag()) / dOmega[j];
            xv = V.col(p);
            const auto w = Wl.col(j);
            yv.head(N) = a * w.head(N) - w.tail(N);
            yv.tail(N) = a * w.tail(N) + w.head(N);
            // A second-order start, Ω'' from this row's slope and the last row's.
            cplx z = x1;
            // The error of the start, guessed from the size of its last term.
            double error = INFINITY;
            if (i > 0 && N == N_before && k[i] != k[i - 1]) {
                const cplx d2 = (dOmega[j] - dOmega_before[j]) / ((k[i] - k[i - 1]) * d), d1 = x1 - x;
                const cplx x2 = x1 - d2 / (2.0 * dOmega[j]) * d1 * d1;
                if (std::abs(x2 - x1) <= 0.3 * std::abs(d1)) z = x2, error = std::norm(x2 - x1) / std::abs(d1);
            }
            // Far from the real axis (slow, strongly damped waves) the roots of
            // the last two rows do better: the inverse function x(Ω) continued
            // from them, the cubic through their values and slopes; its error
            // is less than its difference from the second-order Taylor step.
            const root &r1 = last_root[j], &r0 = root_before[j];
            if (r1.ok && r0.ok && r0.O != r1.O) {
                const double h = r1.O - r0.O, t = (O0 - r0.O) / h, dO = O0 - r1.O;
                const cplx taylor = r1.z + r1.dz * dO + 0.5 * (r1.dz - r0.dz) / h * dO * dO;
                const cplx zp = (2 * t * t * t - 3 * t * t + 1) * r0.z + (t * t * t - 2 * t * t + t) * h * r0.dz +
                                (3 * t * t - 2 * t * t * t) * r1.z + (t * t * t - t * t) * h * r1.dz;
                if (std::abs(zp - taylor) < error && std::abs(zp - x1) <= std::abs(x1 - x)) z = zp;
            }
            cplx sigma = O0, z_before = x, slope_before = dOmega[j], slope_last = dOmega[j];
            bool done = false;
            double last = INFINITY;
            // Far from the real axis the first-order step is no guide (vg near zero).
            const double reach = std::abs(x1 - x);
            for (int it = 0; it < 8 && !done && reach <= 4 * std::max(x, 1.0); ++it) {
                S.at(z, Kc, dKc);
                C = Kc;
                C -= sigma * B;
                lu.compute(C);
                apply_B(xv, N, a, false, t1);
                xv = lu.solve(t1);
                apply_B(yv, N, a, true, t1);
                yv = lu.transpose().solve(t1);
                xv /= xv.norm(), yv /= yv.norm();
                apply_B(xv, N, a, false, Bx);
                Kx.noalias() = Kc * xv;
                const cplx yBx = yv.cwiseProduct(Bx).sum(), yKx = yv.cwiseProduct(Kx).sum();
                sigma = yKx / yBx;
                Kx.noalias() = dKc * xv;
                const cplx slope = yv.cwiseProduct(Kx).sum() / yBx;
                const cplx step = (sigma - O0) / slope;
                slope_last = slope;
                // Newton's error after this step is about |Ω''/(2Ω')|·step²,
                // Ω'' from the slopes here and at the point before.
                const double curvature = std::abs(slope - slope_before) / (std::abs(z - z_before) * 2 * std::abs(slope));
                z_before = z, slope_before = slope;
                z -= step;
                if (!(std::abs(step) <= 2 * reach) || !(z.real() >= 0)) break;
                const double s = std::abs(step), tol = 1e-12 * std::fabs(z.imag()) + 1e-15 * std::abs(z);
                if (it > 0 && !(s <= 0.5 * last)) break;
                done = s <= tol || 10 * curvature * s * s <= tol;
                last = s;
            }
            // On the mode: the correction to the first-order step is smaller than that step.
            root_before[j] = last_root[j];
            if (done && std::abs(z - x1) <= reach) {
                L = d / std::fabs(z.imag());
                last_root[j] = {true, O0, z, 1.0 / slope_last};
            } else {
                L = NAN;
                ++c.no_decay;
                last_root[j].ok = false;
            }
        }
        dOmega_before = dOmega, N_before = N;
        tm.decay += since(t0);
    }
    if (timing) {
        timing->eigen += tm.eigen, timing->vg += tm.vg, timing->lifetime += tm.lifetime;
        timing->decay += tm.decay;
    }
    return c;
}

std::vector<cplx> eigenfrequencies(const magnetic_film& film, const equilibrium& state, double phi, int modes,
                                   cplx k, int basis) {
    if (modes < 1) throw error("modes", "is below 1");
    if (basis < modes) throw error("basis", "is smaller than the number of modes");
    if (!(k.real() >= 0) || !std::isfinite(std::abs(k))) throw error("k", "has not Re k >= 0 or is not finite");
    const stiffness S = stiffness_of(film, state, phi, basis);
    matrix<cplx> K, dK, M;
    S.at(k * film.d, K, dK);
    llg(K, film.alpha, M);
    Eigen::ComplexEigenSolver<matrix<cplx>> es(M, false);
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
