// The film's spin-wave modes with exchange: the linearised LLG equation in a
// Ritz basis of standing waves (and, for free spins, two surface polynomials).
//
// With the static M along e3 and m = (m1, m2) on e1 (in the plane of M and
// the normal) and e2 (in the film plane), LLG with e^(−iωt) reads
//   K·m = Ω·B·m,  B = i·(J + α),  J·(m1, m2) = (−m2, m1),  Ω = ω/ω_M,
// K the (Hermitian) stiffness: internal field, exchange, anisotropy and
// the film's dipolar field. The phase i^parity on each function (0 even, 1
// odd about the mid-plane) makes K real and symmetric at real k, and the
// problem is then that of the real matrix (α − J)·K, whose eigenvalues are
// μ = i·(1 + α²)·Ω.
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

// The complex LUs choose their pivots by |Re z| + |Im z|, as LAPACK does,
// rather than by |z|: a hypot per element was a fifth of their work.
namespace Eigen::internal {
template <>
struct scalar_score_coeff_op<std::complex<double>> {
    using result_type = double;
    EIGEN_STRONG_INLINE double operator()(const std::complex<double>& z) const {
        return std::fabs(z.real()) + std::fabs(z.imag());
    }
};
template <>
struct functor_traits<scalar_score_coeff_op<std::complex<double>>> {
    enum { Cost = 2 * NumTraits<double>::AddCost, PacketAccess = false };
};
}  // namespace Eigen::internal

namespace msw {

namespace {

using detail::matrix;

// Eigen's LU with partial pivoting, less the L1 norm it keeps for a
// condition estimate that nothing here asks for: a modulus per element,
// about a third of the LU's work at these sizes.
template <class T>
struct plain_lu : Eigen::PartialPivLU<matrix<T>> {
    using base = Eigen::PartialPivLU<matrix<T>>;
    explicit plain_lu(Eigen::Index n = 0) : base(n) {}
    void factor(const matrix<T>& A) {
        this->m_lu = A;
        factor();
    }
    // K − σ·B, B = i·(J + α), in place of the matrix the LU is made from.
    void factor_shifted(const matrix<T>& K, T sigma, double alpha) {
        auto& m_lu = this->m_lu;
        m_lu = K;
        const Eigen::Index N = K.rows() / 2;
        const T is = T(0, 1) * sigma;
        for (Eigen::Index n = 0; n < N; ++n) {
            m_lu(n, n) -= alpha * is, m_lu(N + n, N + n) -= alpha * is;
            m_lu(n, N + n) += is, m_lu(N + n, n) -= is;
        }
        factor();
    }
    // Aᵀ·y = b. Eigen's transpose() of a decomposition holds a copy of it.
    template <class Rhs, class Dst>
    void solve_transposed(const Rhs& b, Dst&& y) const {
        this->template _solve_impl_transposed<false>(b, y);
    }

  private:
    void factor() {
        this->m_rowsTranspositions.resize(this->m_lu.rows());
        typename base::TranspositionType::StorageIndex swaps;
        Eigen::internal::partial_lu_inplace(this->m_lu, this->m_rowsTranspositions, swaps);
        this->m_det_p = swaps % 2 ? -1 : 1;
        this->m_p = this->m_rowsTranspositions;
        this->m_isInitialized = true;
    }
};
using complex_lu = plain_lu<std::complex<double>>;
using cplx = std::complex<double>;
using detail::mu0;

// The stiffness K(x) of a film and state, x = kd, and its Taylor
// coefficients in x to order O: K[0] = K, K[1] = dK/dx, K[2] = K''/2, ...
template <class T, int O>
using taylor = std::array<matrix<T>, O + 1>;

struct stiffness {
    int N;
    double h, l, kappa_u, ct, st, cp, sp;
    pinning spins;

    // el: room for the dipolar elements, kept from call to call.
    template <int O, class T>
    void at(T x, taylor<T, O>& K, detail::dipolar_elements<T, O>& el) const {
        detail::dipolar<O>(spins, N, x, el);
        const double a11 = ct * ct * sp * sp - st * st, b11 = -2 * st * ct * sp, a12 = ct * sp * cp,
                     b12 = -st * cp, a22 = cp * cp;
        for (int j = 0; j <= O; ++j) {
            matrix<T>& Kj = K[j];
            const matrix<T>& Q = el.Q[j];
            // The phase makes i·R real and symmetric: (−1)^(parity + 1)·R_nm, put on
            // el's R in place (the elements are this call's). Block expressions load
            // each complex element whole, where a loop over them went through the stack.
            matrix<T>& R = el.R[j];
            for (int n = 0; n < N; ++n)
                if (!detail::parity(spins, N, n)) R.row(n) = -R.row(n);
            // Every element of the four blocks is set below.
            Kj.resize(2 * N, 2 * N);
            Kj.topLeftCorner(N, N) = a11 * Q + b11 * R;
            Kj.topRightCorner(N, N) = a12 * Q + b12 * R;
            Kj.bottomLeftCorner(N, N) = Kj.topRightCorner(N, N).transpose();
            Kj.bottomRightCorner(N, N) = a22 * Q;
        }
        const int Nc = detail::standing_waves(spins, N);
        const detail::surface_basis* surface = Nc < N ? &detail::surface_basis_of(Nc) : nullptr;
        for (int n = 0; n < N; ++n) {
            const double kn = (spins == pinning::free ? n : n + 1) * detail::pi;
            // h + l·(x² + kn²) and its terms 2l·x and l; ∫e'² in place of kn² for the surface polynomials.
            const double k2 = n < Nc ? kn * kn : surface->kappa[n - Nc];
            const T diag = h + l * (x * x + k2);
            K[0](n, n) += diag + st * st * (1 - kappa_u);
            K[0](N + n, N + n) += diag;
            if (O >= 1) K[1](n, n) += 2 * l * x, K[1](N + n, N + n) += 2 * l * x;
            if (O >= 2) K[2](n, n) += l, K[2](N + n, N + n) += l;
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

// out = B·v (or Bᵀ·v): i·(α·v1 − v2, v1 + α·v2), the sign of J turned for Bᵀ.
void apply_B(const Eigen::VectorXcd& v, int N, double alpha, bool transposed, Eigen::VectorXcd& out) {
    const double s = transposed ? -1 : 1;
    const cplx i(0, 1);
    out.head(N) = i * (alpha * v.head(N) - s * v.tail(N));
    out.tail(N) = i * (s * v.head(N) + alpha * v.tail(N));
}

void require_positive_field(const magnetic_film& f, const equilibrium& s) {
    if (!(s.H_int > 1e-9 * f.Ms) || !std::isfinite(s.H_int))
        throw error("H_int", "is not a positive finite field: the state is not stable");
}

// The cosine and sine of an angle in degrees, exact at multiples of 90°: M
// in the plane or along the normal, and k along M or across it, are then
// exactly so, and couple exactly nothing that the symmetry forbids.
std::array<double, 2> cos_sin_degrees(double deg) {
    const double q = deg / 90;
    if (q == std::round(q) && std::fabs(q) < 1e15) {
        const long long r = ((long long)q % 4 + 4) % 4;
        return {r == 0 ? 1.0 : r == 2 ? -1.0 : 0.0, r == 1 ? 1.0 : r == 3 ? -1.0 : 0.0};
    }
    const double p = detail::radians(deg);
    return {std::cos(p), std::sin(p)};
}

stiffness stiffness_of(const magnetic_film& f, const equilibrium& s, double phi, int N) {
    if (!(s.theta >= 0 && s.theta <= 180)) throw error("theta", "is not in [0, 180] degrees");
    require_positive_field(f, s);
    if (!std::isfinite(phi)) throw error("phi", "is not finite");
    const auto [ct, st] = cos_sin_degrees(s.theta);
    const auto [cp, sp] = cos_sin_degrees(phi);
    stiffness k{N, s.H_int / f.Ms, f.lambda_ex() / (f.d * f.d), 2 * f.Ku / (mu0 * f.Ms * f.Ms), ct, st, cp, sp,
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

int basis_size(const magnetic_film& film, const equilibrium& state, int modes, double k) {
    if (modes < 1) throw error("modes", "is below 1");
    if (!(k >= 0) || !std::isfinite(k)) throw error("k", "is not a finite wave number >= 0");
    if (!(k * film.d <= max_kd)) throw error("k", "has k*d beyond 1e12, the largest the expansion covers");
    require_positive_field(film, state);
    // Free spins: standing waves and two surface polynomials, the fewest with
    // errors of f and the lifetime of 5e-7 or less (against 100 functions)
    // over 6000 random YIG and permalloy films of 5–400 nm at k ≤ 50 rad/µm,
    // M and k in any direction, internal fields of 1 mT to 1 T, α of 1e-4 to
    // 1e-2 and 1–8 modes. Each mode keeps its own standing wave and one more;
    // one further for a single mode, for films thicker than 4·l_ex and for
    // k·l_ex ≥ 0.5. The size grows as (d/l_ex)^0.85, slowly with k·l_ex.
    // Pinned spins converge far more slowly (the sine series of a profile
    // whose curvature does not vanish at the surfaces): 2e-7 where 160 waves
    // suffice.
    const double l = std::sqrt(film.lambda_ex()), r = film.d / l, x = k * film.d, kl = k * l;
    double N;
    if (film.spins == pinning::free)
        N = std::max(modes + 2.0 + (modes == 1 || r >= 4 || kl >= 0.5),
                     std::ceil(4 + 1.45 * std::pow(r, 0.85) * std::pow(kl / (kl + 1), 0.2)));
    else
        N = std::max(modes + 4.0, std::ceil(5 + 14 * r * std::min(1.0, std::pow(x, 0.3)))) + std::max(0, modes - 5);
    return (int)std::min(N, 160.0);
}

namespace {

// The order of the series in x of each mode's eigenvalue about the row's
// real x, from which the decay length's complex root is taken when the
// terms fall fast enough (slow damping); Newton's method otherwise.
constexpr int series_order = 4;

// The eigenvalues and right eigenvectors of M = (α − J)·K. Where K couples
// only functions of one parity about the mid-plane (M along the normal, or in
// the plane with k along it), M is two problems of half the size, an eighth
// of the work each, and the modes of the two parities keep their own
// profiles where their frequencies cross.
struct eigen_split {
    std::array<std::vector<int>, 2> part;  // the unknowns of each parity
    std::vector<Eigen::EigenSolver<matrix<double>>> half;
    Eigen::EigenSolver<matrix<double>> whole;
    matrix<double> Mh;
    Eigen::VectorXcd mu;

    eigen_split(int N, pinning spins) : whole(2 * N), mu(2 * N) {
        for (int r = 0; r < 2 * N; ++r) part[detail::parity(spins, N, r % N)].push_back(r);
        // Made in place: a solver not yet run has no defined state to copy.
        half.reserve(2);
        for (const auto& p : part) half.emplace_back((Eigen::Index)p.size());
        // The rows' vectors and inverses kept, and the refinement's matrices,
        // obtained before the rows. R itself stays empty until a row makes it.
        for (int q = 0; q < carry; ++q) past[q].resize(2 * N, 2 * N), past_inverse[q].resize(2 * N, 2 * N);
        for (matrix<double>* m : {&Ri, &work, &A, &E, &D}) m->resize(2 * N, 2 * N);
        u.resize(2 * N);
    }
    bool splits(const matrix<double>& M) const {
        for (int r : part[0])
            for (int s : part[1])
                if (M(r, s) != 0 || M(s, r) != 0) return false;
        return true;
    }
    // From the last rows' eigenvectors, those of this row's M by the
    // iteration X ← X·(I + F), F_ij = (X⁻¹·M·X)_ij/(μ_j − μ_i) (i ≠ j), which
    // converges quadratically: one or two steps from the last rows' vectors
    // carried on in x by the polynomial through them (up to the quartic
    // through five rows), against the direct solver's two Francis steps per
    // eigenvalue. In real arithmetic: with Y the modes of Im μ > 0
    // and X = (Y, Ȳ), R = (Re Y, Im Y) spans the same space. R⁻¹ is carried
    // on with R and made good by products alone (invert), in place of an LU
    // and its solves. false where it does not converge (the first row, a new
    // basis, a step too far).
    bool refine(const matrix<double>& M, double x, matrix<cplx>& V) {
        const int n = (int)M.rows(), h = n / 2;
        if (R.rows() != n) return false;
        // past[0..kept): the vectors of the last rows and their inverses, the latest first.
        if (!carried) kept = 0;
        for (int q = std::min(kept, carry - 1); q > 0; --q)
            past[q].swap(past[q - 1]), past_inverse[q].swap(past_inverse[q - 1]), xs[q] = xs[q - 1];
        past[0].swap(R), past_inverse[0].swap(Ri), xs[0] = x_last;
        kept = std::min(kept + 1, carry);
        // Lagrange's weights at x; points of one x (a repeated k) carry on as one.
        int P = 1;
        while (P < kept && std::find(xs.begin(), xs.begin() + P, xs[P]) == xs.begin() + P) ++P;
        R.setZero(n, n), Ri.setZero(n, n);
        for (int q = 0; q < P; ++q) {
            double w = 1;
            for (int r = 0; r < P; ++r)
                if (r != q) w *= (x - xs[r]) / (xs[q] - xs[r]);
            R += w * past[q], Ri += w * past_inverse[q];
        }
        x_last = x;
        carried = false;
        double last = INFINITY;  // the largest |F_ij|² of the last step
        for (int it = 0; it < 5; ++it) {
            invert();
            work.noalias() = M * R;
            A.noalias() = Ri * work;
            // X⁻¹·M·X from A = R⁻¹·M·R: its columns of Y are ½(P + U + i·(Q − S))
            // against Y and ½(P − U + i·(Q + S)) against Ȳ, (P Q; S U) the blocks of A.
            for (int j = 0; j < h; ++j) mu[j] = 0.5 * cplx(A(j, j) + A(h + j, h + j), A(j, h + j) - A(h + j, j));
            double size = 0;
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < h; ++i) {
                    const cplx c1 = 0.5 * cplx(A(i, j) + A(h + i, h + j), A(i, h + j) - A(h + i, j)),
                               c2 = 0.5 * cplx(A(i, j) - A(h + i, h + j), A(i, h + j) + A(h + i, j));
                    // Exact zeros stay so: the parities of a symmetric film stay apart where they cross.
                    const cplx f1 = i == j || c1 == cplx(0) ? cplx(0) : c1 * reciprocal(mu[j] - mu[i]),
                               f2 = c2 == cplx(0) ? cplx(0) : c2 * reciprocal(mu[j] - std::conj(mu[i]));
                    size = std::max({size, std::norm(f1), std::norm(f2)});
                    // ΔY = Y·F1 + Ȳ·F2, so ΔR = R·(Re G, Im G; −Im H, Re H), G = F1 + F2, H = F1 − F2.
                    const cplx G = f1 + f2, H = f1 - f2;
                    E(i, j) = G.real(), E(i, h + j) = G.imag(), E(h + i, j) = -H.imag(), E(h + i, h + j) = H.real();
                }
            work.noalias() = R * E;
            R += work;
            // |F| above 0.1, or not falling tenfold a step: the start was too far.
            if (!(size < 1e-2) || !(size < 1e-2 * last)) return false;
            // |F| below 1e-8: the step left an error of order |F|², below rounding.
            if (size < 1e-16) {
                // (R·(I + E))⁻¹ = (I − E)·R⁻¹ to O(|E|²), below rounding too.
                work.noalias() = E * Ri;
                Ri -= work;
                for (int j = 0; j < h; ++j) {
                    mu[h + j] = std::conj(mu[j]);
                    V.col(j).real() = R.col(j), V.col(j).imag() = R.col(h + j);
                    V.col(h + j) = V.col(j).conjugate();
                }
                carried = true;
                return true;
            }
            last = size;
        }
        return false;
    }
    static cplx reciprocal(cplx z) { return std::conj(z) / std::norm(z); }
    // Ri ← Ri·(1 + D + D²), D = 1 − R·Ri, takes the residual to D³; Ri·(1 + D),
    // one product less, to D², where that is below rounding. From the LU
    // where D is not small.
    void invert() {
        for (int step = 0; step < 3; ++step) {
            D.noalias() = -R * Ri;
            D.diagonal().array() += 1;
            const double g = D.cwiseAbs().maxCoeff();
            if (g <= 1e-15) return;
            if (!(g <= 1e-3)) break;
            if (g > 1e-8) {
                work.noalias() = D * D;
                D += work;
            }
            work.noalias() = Ri * D;
            Ri += work;
            if (g <= 4e-6) return;
        }
        invert_by_lu();
    }
    void invert_by_lu() {
        rlu.factor(R);
        Ri = rlu.solve(matrix<double>::Identity(R.rows(), R.rows()));
    }
    // The p-th row of V⁻¹ = T⁻¹·R⁻¹ (V = R·T, T = (1 1; i −i) in blocks of h,
    // T⁻¹ = ½(1 −i; 1 i)): ½(row q of R⁻¹ ∓ i·row h + q), − for the modes of Y.
    // From V's own LU where there is no R.
    template <class Dst>
    void left(int p, Dst&& w) {
        const int n = (int)w.size(), h = n / 2;
        if (R.rows() != n) {
            e.setZero(n);
            e[p] = 1;
            vectors_lu.solve_transposed(e, w);
            return;
        }
        const int q = p % h;
        const double sign = p < h ? -0.5 : 0.5;
        for (int r = 0; r < n; ++r) w[r] = cplx(0.5 * Ri(q, r), sign * Ri(h + q, r));
    }
    // t = V⁻¹·b.
    void solve(const Eigen::VectorXcd& b, Eigen::VectorXcd& t) {
        const int n = (int)b.size(), h = n / 2;
        if (R.rows() != n) {
            t = vectors_lu.solve(b);
            return;
        }
        u.noalias() = Ri * b;
        const cplx i(0, 1);
        t.head(h) = 0.5 * (u.head(h) - i * u.tail(h));
        t.tail(h) = 0.5 * (u.head(h) + i * u.tail(h));
    }
    // past, past_inverse, xs: the vectors of the last rows before R's, their
    // inverses and their x, kept of them; carried: R is of their
    // normalisation (made from them) and can be carried on.
    static constexpr int carry = 5;
    std::array<matrix<double>, carry> past, past_inverse;
    std::array<double, carry> xs{};
    int kept = 0;
    matrix<double> R, Ri, work, A, E, D;
    plain_lu<double> rlu;
    complex_lu vectors_lu;
    Eigen::VectorXcd e, u;
    double x_last = 0;
    bool carried = false;
    void compute(const matrix<double>& M, double x, matrix<cplx>& V) {
        x_last = x;
        auto check = [](const Eigen::EigenSolver<matrix<double>>& e) {
            if (e.info() != Eigen::Success) throw error("", "the eigenproblem did not converge");
        };
        if (part[1].empty() || !splits(M)) {
            whole.compute(M, true);
            check(whole);
            mu = whole.eigenvalues();
            V = whole.eigenvectors();
            arrange(V);
            return;
        }
        V.setZero();
        int col = 0;
        for (int b = 0; b < 2; ++b) {
            const std::vector<int>& p = part[b];
            Mh = M(p, p);
            half[b].compute(Mh, true);
            check(half[b]);
            const matrix<cplx> Vh = half[b].eigenvectors();
            for (int j = 0; j < (int)p.size(); ++j, ++col) {
                mu[col] = half[b].eigenvalues()[j];
                for (int r = 0; r < (int)p.size(); ++r) V(p[r], col) = Vh(r, j);
            }
        }
        arrange(V);
    }
    // The modes of Im μ > 0 first, then their conjugates in the same order.
    void arrange(matrix<cplx>& V) {
        const int n = (int)V.rows(), h = n / 2;
        std::vector<int> pos;
        for (int j = 0; j < n; ++j)
            if (mu[j].imag() > 0) pos.push_back(j);
        carried = false;
        if ((int)pos.size() != h) {
            R.resize(0, 0);
            vectors_lu.factor(V);
            return;
        }
        const matrix<cplx> W = V;
        const Eigen::VectorXcd m = mu;
        R.resize(n, n), E.resize(n, n);
        for (int j = 0; j < h; ++j) {
            V.col(j) = W.col(pos[j]), V.col(h + j) = W.col(pos[j]).conjugate();
            mu[j] = m[pos[j]], mu[h + j] = std::conj(m[pos[j]]);
            R.col(j) = W.col(pos[j]).real(), R.col(h + j) = W.col(pos[j]).imag();
        }
        invert_by_lu();
    }
};

// The matrices and solvers of rows of one basis size, obtained before the rows.
struct workspace {
    int N;
    taylor<double, series_order> K;               // the row's stiffness and its terms in x
    std::array<matrix<double>, series_order + 1> M;  // (α − J)·K[j]
    taylor<cplx, 1> Kc;                           // at complex x, for Newton
    detail::dipolar_elements<double, series_order> el;
    detail::dipolar_elements<cplx, 1> elc;
    matrix<cplx> V, Wl;                           // Wl: the left eigenvectors of the modes, columns
    eigen_split es;
    complex_lu lu;
    std::array<Eigen::VectorXcd, series_order> v;  // the eigenvector's terms in x
    std::vector<Eigen::VectorXcd> s1;                // M[1]·v_0 of each mode, for vg and the series
    Eigen::VectorXcd s, xv, yv, t1, Bx, Kx, xv_kept, yv_kept;
    std::vector<int> order;

    workspace(int N_, int modes, pinning spins)
        : N(N_), V(2 * N, 2 * N), Wl(2 * N, modes), es(N, spins), lu(2 * N),
          s1(modes, Eigen::VectorXcd(2 * N)), s(2 * N), xv(2 * N), yv(2 * N), t1(2 * N), Bx(2 * N), Kx(2 * N),
          xv_kept(2 * N), yv_kept(2 * N), order(2 * N) {
        for (auto& m : K) m.resize(2 * N, 2 * N);
        for (auto& m : M) m.resize(2 * N, 2 * N);
        for (auto& m : Kc) m.resize(2 * N, 2 * N);
        for (auto& u : v) u.resize(2 * N);
    }
};

}  // namespace

mode_columns spin_wave_modes(const magnetic_film& film, const equilibrium& state, double phi, int modes,
                             const std::vector<double>& k, int basis, mode_timing* timing,
                             const std::function<void()>& before_row) {
    if (modes < 1) throw error("modes", "is below 1");
    for (double kk : k) {
        if (!(kk >= 0) || !std::isfinite(kk)) throw error("k", "is not a finite wave number >= 0");
        if (!(kk * film.d <= max_kd)) throw error("k", "has k*d beyond 1e12, the largest the expansion covers");
    }
    if (basis && basis < modes) throw error("basis", "is smaller than the number of modes");
    stiffness S = stiffness_of(film, state, phi, basis ? basis : modes);
    const double a = film.alpha, wM = film.omega_M(), d = film.d;
    constexpr int J = series_order;

    mode_columns c;
    c.modes = modes, c.points = (int64_t)k.size();
    const size_t size = (size_t)modes * k.size();
    c.f.assign(size, 0), c.vg.assign(size, 0), c.lifetime.assign(size, 0), c.decay.assign(size, 0);
    std::vector<cplx> Omega(modes), dOmega(modes), dOmega_before(modes);
    // Each mode's terms μ_0..μ_J of its eigenvalue's series in x.
    std::vector<std::array<cplx, J + 1>> series(modes);
    int N_before = 0;
    // Each mode's complex roots of the last two rows: frequency, root and dx/dΩ there.
    struct root {
        bool ok = false;
        double O = 0;
        cplx z, dz;
        double im = 0;  // Im Ω at the row's real x
    };
    std::vector<root> last_root(modes), root_before(modes);
    // Each mode's strips of frequencies swept by the roots continued from
    // row to row since the last root found from the row's own x: Re Ω
    // between two rows' frequencies, Im Ω between 0 and the rows' Im Ω; and
    // the branch points of x(Ω) guessed along the way, each a disc.
    struct strip {
        double lo, hi, im;
    };
    struct branch {
        cplx O;
        double r;
    };
    constexpr size_t most_strips = 64;  // past them the continuation is followed anew
    std::vector<std::vector<strip>> swept(modes);
    std::vector<cplx> critical(modes, cplx(NAN));  // each mode's last guess of a branch point
    std::vector<cplx> last_d2(modes, cplx(NAN));  // each mode's Ω'' of the last rows' slopes
    std::vector<std::vector<branch>> guessed(modes);
    for (int j = 0; j < modes; ++j) swept[j].reserve(most_strips), guessed[j].reserve(most_strips);
    auto inside = [](const branch& b, const strip& s) {
        return b.O.real() >= s.lo - b.r && b.O.real() <= s.hi + b.r && b.O.imag() >= s.im - b.r && b.O.imag() <= b.r;
    };
    std::unique_ptr<workspace> ws;
    mode_timing tm;
    auto t0 = clock_type::now();

    for (size_t i = 0; i < k.size(); ++i) {
        if (before_row) before_row();
        const double x = k[i] * d;
        const int N = basis ? basis : basis_size(film, state, modes, k[i]);
        if (N < modes) throw error("modes", "is more than the expansion's " + std::to_string(N) + " functions");
        if (!ws || ws->N != N) ws = std::make_unique<workspace>(N, modes, film.spins);
        c.basis = std::max(c.basis, N);
        S.N = N;
        workspace& W = *ws;
        auto& K = W.K;
        auto& M = W.M;
        auto& Kc = W.Kc;
        auto& el = W.el;
        auto& elc = W.elc;
        auto &V = W.V, &Wl = W.Wl;
        auto& es = W.es;
        auto& lu = W.lu;
        auto& v = W.v;
        auto& s1 = W.s1;
        auto &s = W.s, &xv = W.xv, &yv = W.yv, &t1 = W.t1, &Bx = W.Bx, &Kx = W.Kx;
        auto &xv_kept = W.xv_kept, &yv_kept = W.yv_kept;
        auto& order = W.order;
        S.at<J>(x, K, el);
        llg(K[0], a, M[0]);
        if (!es.refine(M[0], x, V)) es.compute(M[0], x, V);
        const Eigen::VectorXcd& mu = es.mu;
        std::iota(order.begin(), order.end(), 0);
        // Ω = −iμ/(1 + α²): Re Ω = Im μ/(1 + α²).
        std::sort(order.begin(), order.end(), [&](int p, int q) {
            const bool pp = mu[p].imag() > 0, qp = mu[q].imag() > 0;
            if (pp != qp) return pp;
            return mu[p].imag() < mu[q].imag();
        });
        tm.eigen += since(t0);

        // wᵀ = the row of V⁻¹.
        for (int j = 0; j < modes; ++j) es.left(order[j], Wl.col(j));
        llg(K[1], a, M[1]);
        for (int j = 0; j < modes; ++j) {
            const int p = order[j];
            Omega[j] = cplx(0, -1) * mu[p] / (1 + a * a);
            // dμ/dx = wᵀ·M'·v with wᵀ the row of V⁻¹.
            s1[j].noalias() = M[1] * V.col(p);
            series[j][0] = mu[p], series[j][1] = Wl.col(j).cwiseProduct(s1[j]).sum();
            dOmega[j] = cplx(0, -1) * series[j][1] / (1 + a * a);
            c.vg[j * k.size() + i] = wM * d * dOmega[j].real();
        }
        tm.vg += since(t0);
        for (int j = 0; j < modes; ++j) {
            c.f[j * k.size() + i] = wM * Omega[j].real() / (2 * detail::pi);
            // Lossless, Im Ω is rounding.
            c.lifetime[j * k.size() + i] = a == 0 ? INFINITY : 1 / std::fabs(wM * Omega[j].imag());
        }
        tm.lifetime += since(t0);

        // M[q], q ≥ 2, made when the series first asks for it.
        int made = 1;
        for (int j = 0; j < modes; ++j) {
            double& L = c.decay[j * k.size() + i];
            if (a == 0) {
                L = INFINITY;
                continue;
            }
            const int p = order[j];
            const auto w = Wl.col(j);
            // The eigenvalue's series μ(x + t) = Σ μ_q·t^q, order by order:
            // with s_q = Σ M_i·v_(q−i) (i = 1..q), μ_q = wᵀ·s_q and
            // v_q = V·diag(1/(μ_p − μ_r))·V⁻¹·(s_q − Σ μ_i·v_(q−i)) (i = 1..q − 1,
            // the r = p term left out, so that wᵀ·v_q = 0).
            std::array<cplx, J + 1>& m = series[j];
            const double O0 = Omega[j].real();
            const cplx target = cplx(0, 1 + a * a) * O0;
            const cplx x1 = x - cplx(0, Omega[j].imag()) / dOmega[j];
            const double reach = std::abs(x1 - x);
            // Ω'' from this row's slope and the last row's, where there is one.
            const bool neighbour = i > 0 && N == N_before && k[i] != k[i - 1];
            const cplx d2 = neighbour ? (dOmega[j] - dOmega_before[j]) / ((k[i] - k[i - 1]) * d) : cplx(0);
            // The branch point Ω − Ω'²/(2Ω'') of the local quadratic at real x.
            const cplx critical_before = critical[j];
            critical[j] = neighbour ? Omega[j] - dOmega[j] * dOmega[j] / (2.0 * d2) : cplx(NAN);
            const cplx d2_before = last_d2[j];
            last_d2[j] = neighbour ? d2 : cplx(NAN);
            v[0] = V.col(p);
            // Terms that fall too slowly to meet the tolerance by order J leave
            // the root to Newton's method: the ratio of the second term to the
            // first, |μ_2/μ_1|·|t|, guessed from the slopes of this row and the
            // last (μ_2 = μ''/2; halved, lest a rough guess turn away a series
            // that would do), then from μ_2 itself.
            auto too_slow = [&](double ratio) { return !(std::pow(ratio, J) <= 1e-9); };
            int n_terms = too_slow(0.5 * std::abs(d2) / (2 * std::abs(dOmega[j])) * reach) ? 1 : J;
            // s holds s_(q−1); v_(q−1) from it, then s_q and μ_q.
            s = s1[j];
            int terms = 1;
            auto next_term = [&] {
                const int q = ++terms;
                for (int r = 1; r < q - 1; ++r) s -= m[r] * v[q - 1 - r];
                es.solve(s, t1);
                for (int r = 0; r < 2 * N; ++r) t1[r] = r == p ? cplx(0) : t1[r] / (mu[p] - mu[r]);
                v[q - 1].noalias() = V * t1;
                s.noalias() = M[1] * v[q - 1];
                for (; made < q; ++made) llg(K[made + 1], a, M[made + 1]);
                for (int r = 2; r <= q; ++r) s.noalias() += M[r] * v[q - r];
                m[q] = w.cwiseProduct(s).sum();
            };
            while (terms < n_terms) {
                next_term();
                if (terms == 2 && too_slow(std::abs(m[2]) / std::abs(m[1]) * reach)) n_terms = 2;
            }

            // The complex x at which Ω is the row's real frequency Ω0 = Re Ω:
            // μ = i·(1 + α²)·Ω0, the root of the series by Newton's method from
            // its first-order step.
            cplx t = (target - m[0]) / m[1], slope;
            for (int it = 0; it < 30; ++it) {
                cplx value = m[n_terms];
                slope = 0;
                for (int q = n_terms - 1; q >= 0; --q) slope = slope * t + value, value = value * t + m[q];
                const cplx step = (value - target) / slope;
                t -= step;
                if (!(std::norm(step) > 1e-32 * std::norm(t))) break;
            }
            // The error of that root: the next term, guessed from the ratio of
            // the last ones (twice over, should one of them vanish), over μ_1.
            double miss = INFINITY, ratio = INFINITY;
            if (n_terms >= 2) {
                std::array<double, J + 1> size;
                for (int q = 0; q <= n_terms; ++q) size[q] = std::abs(m[q]) * std::pow(std::abs(t), q);
                ratio = std::max(size[n_terms] / size[n_terms - 1], size[n_terms - 1] / size[n_terms - 2]);
                miss = std::max(size[n_terms] * ratio, size[n_terms - 1] * ratio * ratio) / std::abs(m[1]);
            }
            const bool converges = std::isfinite(miss) && ratio < 0.3;
            cplx z = x + t;
            // Smale's γ-theorem: Newton's method from p converges to the root z
            // if |p − z|·γ ≤ 0.177, γ = sup |Ω⁽ⁿ⁾/(n!·Ω')|^(1/(n−1)) at z. γ is
            // guessed from its n = 2 term, |Ω''/(2Ω')|, by chords of Ω' to z; near
            // a square-root branch point that is a quarter of the sup, hence 0.04.
            auto chord = [](cplx z, cplx sz, cplx u, cplx su) {
                return std::abs(sz - su) / (2 * std::abs(z - u) * std::abs(sz));
            };
            constexpr double most_margin = 0.04;
            auto margin = [](cplx p, cplx z, double gamma) { return gamma * std::abs(p - z); };
            auto sure = [&](cplx p, cplx z, double gamma) { return margin(p, z, gamma) <= most_margin; };
            // A root's tolerance: rel of |Im z|, on which the decay length hangs.
            auto tolerance = [](cplx z, double rel) { return rel * std::fabs(z.imag()) + 1e-15 * std::abs(z); };
            {
                const double tol = tolerance(z, 1e-12);
                // Far from the real axis the first-order step is no guide (vg near zero).
                if (n_terms == J && converges && 10 * miss <= tol && std::abs(z - x1) <= reach &&
                    reach <= 4 * std::max(x, 1.0) && z.real() >= 0 && sure(x1, z, chord(z, slope, x, m[1]))) {
                    L = d / std::fabs(z.imag());
                    root_before[j] = last_root[j];
                    last_root[j] = {true, O0, z, 1.0 / (cplx(0, -1) * slope / (1 + a * a)), Omega[j].imag()};
                    swept[j].clear(), guessed[j].clear();
                    continue;
                }
            }
            // Newton in complex x on Ω(x) = Ω0, Ω and its slope from a two-sided
            // Rayleigh quotient iteration that starts at the row's eigenvectors
            // (K·v = Ω·B·v, yᵀ·K = Ω·yᵀ·B with y = (α + J)·w) and carries its
            // vectors from call to call. u, su: a point before z and Ω' there,
            // for the estimate of Ω''. On success z is the root, slope Ω' at the
            // last point before it and first Ω' at the start.
            auto newton = [&](cplx& z, cplx goal, cplx u, cplx su, cplx& slope, cplx& first, double rel = 1e-12) {
                cplx sigma = goal;
                double last = INFINITY;
                for (int it = 0; it < 8; ++it) {
                    S.at<1>(z, Kc, elc);
                    lu.factor_shifted(Kc[0], sigma, a);
                    // (K − σ·B)·x' = B·x: then yᵀ·K·x' = σ·yᵀ·B·x' + yᵀ·B·x, and the
                    // Rayleigh quotient needs no product with K.
                    apply_B(xv, N, a, false, Bx);
                    xv = lu.solve(Bx);
                    apply_B(yv, N, a, true, t1);
                    lu.solve_transposed(t1, yv);
                    yv /= yv.norm();
                    const double scale = 1 / xv.norm();
                    xv *= scale;
                    const cplx yBx_before = yv.cwiseProduct(Bx).sum();
                    apply_B(xv, N, a, false, Bx);
                    const cplx yBx = yv.cwiseProduct(Bx).sum();
                    sigma += scale * yBx_before / yBx;
                    Kx.noalias() = Kc[1] * xv;
                    slope = yv.cwiseProduct(Kx).sum() / yBx;
                    if (it == 0) first = slope;
                    const cplx step = (sigma - goal) / slope;
                    // Newton's error after this step is about |Ω''/(2Ω')|·step²,
                    // Ω'' from the slopes here and at the point before.
                    const double curvature = chord(z, slope, u, su);
                    u = z, su = slope;
                    z -= step;
                    if (!(std::abs(step) <= 2 * reach) || !(z.real() >= 0)) return false;
                    const double st = std::abs(step), tol = tolerance(z, rel);
                    if (it > 0 && !(st <= 0.5 * last)) return false;
                    if (st <= tol || 10 * curvature * st * st <= tol) return true;
                    last = st;
                }
                return false;
            };
            auto restart = [&] {
                xv = V.col(p);
                yv.head(N) = a * w.head(N) - w.tail(N);
                yv.tail(N) = a * w.tail(N) + w.head(N);
            };
            // The root is the mode's: x(Ω) continued from the row's real x and
            // complex Ω straight down to Re Ω. A nearer start (the series' root,
            // a second-order step, the last rows' roots continued) is kept if
            // Newton's method from the first-order step x1 is sure to reach its
            // root as well, or, for the last rows' roots, if no branch point lies
            // where they were carried (as far as the guesses of the branch points
            // hold); else the continuation is followed in steps. So a row does
            // not depend on the rows before it.
            // The error of the start, guessed from the size of its last term.
            cplx start = z;
            double error = converges ? miss : INFINITY;
            if (!converges) {
                start = x1;
                // A second-order start, from the estimate of Ω''.
                if (neighbour) {
                    const cplx d1 = x1 - x;
                    const cplx x2 = x1 - d2 / (2.0 * dOmega[j]) * d1 * d1;
                    if (std::abs(x2 - x1) <= 0.3 * std::abs(d1)) start = x2, error = std::norm(x2 - x1) / std::abs(d1);
                }
            }
            // Far from the real axis (slow, strongly damped waves) the roots of
            // the last two rows do better: the inverse function x(Ω) continued
            // from them, the cubic through their values and slopes.
            const root &r1 = last_root[j], &r0 = root_before[j];
            bool continued = false;
            if (r1.ok && r0.ok && r0.O != r1.O) {
                const double h = r1.O - r0.O, tt = (O0 - r0.O) / h, dO = O0 - r1.O;
                const cplx taylor = r1.z + r1.dz * dO + 0.5 * (r1.dz - r0.dz) / h * dO * dO;
                const cplx zp = (2 * tt * tt * tt - 3 * tt * tt + 1) * r0.z +
                                (tt * tt * tt - 2 * tt * tt + tt) * h * r0.dz +
                                (3 * tt * tt - 2 * tt * tt * tt) * r1.z + (tt * tt * tt - tt * tt) * h * r1.dz;
                if (std::abs(zp - taylor) < error && std::abs(zp - x1) <= reach) start = zp, continued = true;
            } else if (r1.ok && !converges) {
                // One root before: its tangent.
                const cplx zp = r1.z + r1.dz * (O0 - r1.O);
                if (std::abs(zp - x1) <= reach) start = zp, continued = true;
            }
            root_before[j] = last_root[j];
            last_root[j].ok = false;
            const root& r_last = root_before[j];
            if (!(reach <= 4 * std::max(x, 1.0))) {
                L = NAN;
                ++c.no_decay;
                continue;
            }
            bool found = false, anchor = false;
            cplx first;
            if (start != x1) {
                restart();
                z = start;
                if (newton(z, O0, x, dOmega[j], slope, first)) {
                    found = anchor = sure(x1, z, std::max(chord(z, slope, x, dOmega[j]), chord(z, slope, start, first)));
                    // Else the continued root is the mode's if no branch point of
                    // x(Ω) lies in the strips swept since the row's own x last did.
                    std::vector<strip>& sw = swept[j];
                    std::vector<branch>& br = guessed[j];
                    // Newton's method from the carried start must be sure of its root too.
                    if (!found && continued && sw.size() < most_strips &&
                        sure(start, z, chord(z, slope, start, first))) {
                        sw.push_back({std::min(r_last.O, O0), std::max(r_last.O, O0), std::min(r_last.im, Omega[j].imag())});
                        // Its error guessed from its change since the row before, and 1 % of
                        // Ω'²/(2Ω''). Without a guess (the first rows, a new basis) nothing is sure.
                        const size_t old_points = br.size();
                        found = std::isfinite(std::abs(critical[j])) && std::isfinite(std::abs(critical_before));
                        if (found) {
                            // And twice the terms the quadratic leaves out, from Ω''' of the
                            // rows' Ω'': the cubic's Ω'''·t³/6 at the distance t = Ω'/Ω'' of
                            // the critical point, and Ω'''·(Δx/2)·t²/2 for Ω'' being that of
                            // the midpoint between the rows.
                            const double dx = std::fabs(k[i] - k[i - 1]) * d, t = std::abs(dOmega[j] / d2);
                            const double cubic = std::isfinite(std::abs(d2_before))
                                                     ? std::abs(d2 - d2_before) / dx * (t * t * t / 6 + dx * t * t / 4)
                                                     : INFINITY;
                            br.push_back({critical[j], 2 * std::abs(critical[j] - critical_before) +
                                                           0.01 * std::abs(critical[j] - Omega[j]) + 2 * cubic});
                        }
                        // A new guess against every strip swept, the older ones against the newest.
                        for (size_t b = 0; b < br.size() && found; ++b)
                            for (size_t q = b >= old_points ? 0 : sw.size() - 1; q < sw.size() && found; ++q)
                                found = !inside(br[b], sw[q]);
                    }
                }
            }
            // Else the continuation itself, in steps Newton's method is sure
            // of: the target from Ω(x) straight down to Re Ω.
            if (!found) {
                restart();
                // The first step from the curvature at real x: the first-order
                // guess misses by about γ·|Δz|², so γ·|Δz| ≈ 0.15 meets the
                // certificate. Then each step from the last one's margin, which
                // goes as its square. The steps are the same in a table as alone.
                if (terms < 2) next_term();
                cplx za = x, sa = dOmega[j], ga = Omega[j];
                double along = 0, ds = std::min(1.0, 0.15 / (std::abs(m[2] / m[1]) * reach));
                for (int calls = 0; along < 1 && calls < 128 && ds >= 1e-7; ++calls) {
                    const double next = std::min(1.0, along + ds);
                    const cplx goal(O0, (1 - next) * Omega[j].imag()), guess = za + (goal - ga) / sa;
                    xv_kept = xv, yv_kept = yv;
                    z = guess;
                    // Before the last step the root is wanted to 1e-5 only: the next step starts from it.
                    const bool converged = newton(z, goal, za, sa, slope, first, next < 1 ? 1e-5 : 1e-12);
                    const double miss_by = margin(guess, z, std::max(chord(z, slope, za, sa), chord(z, slope, guess, first)));
                    const double scale = 0.8 * std::sqrt(most_margin / miss_by);
                    if (converged && miss_by <= most_margin) {
                        za = z, sa = slope, ga = goal, along = next;
                        ds *= std::isfinite(scale) ? std::min(4.0, scale) : 4;
                    } else {
                        xv = xv_kept, yv = yv_kept;
                        ds *= converged && std::isfinite(scale) ? std::min(0.5, scale) : 0.25;
                    }
                }
                found = anchor = along == 1;
            }
            if (found) {
                L = d / std::fabs(z.imag());
                last_root[j] = {true, O0, z, 1.0 / slope, Omega[j].imag()};
                if (anchor) swept[j].clear(), guessed[j].clear();
            } else {
                L = NAN;
                ++c.no_decay;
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
    if (!(std::abs(k) * film.d <= max_kd)) throw error("k", "has |k|*d beyond 1e12, the largest the expansion covers");
    const stiffness S = stiffness_of(film, state, phi, basis);
    taylor<cplx, 1> K;
    detail::dipolar_elements<cplx, 1> el;
    matrix<cplx> M;
    S.at<1>(k * film.d, K, el);
    llg(K[0], film.alpha, M);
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
