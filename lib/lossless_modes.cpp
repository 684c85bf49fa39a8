// The lossless modes wanted, from one tridiagonal reduction: Sturm counts, bisection, inverse iteration.
#include "lossless_modes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "msw/error.h"

namespace msw::detail {

namespace {
constexpr double eps = std::numeric_limits<double>::epsilon();
}

bool above_floor(const matrix<double>& K, double floor) {
    matrix<double> A = K;
    A.diagonal().array() -= floor;
    return Eigen::LLT<Eigen::Ref<matrix<double>>>(A).info() == Eigen::Success;
}

bool lossless_modes::reduce(const matrix<double>& K) {
    const Eigen::Index n = K.rows(), N = n / 2;
    llt.compute(K);
    if (llt.info() != Eigen::Success) return false;
    Linv.setIdentity(n, n);
    llt.matrixL().solveInPlace(Linv);
    // C = L⁻¹·J·L⁻ᵀ, J·X = (−X₂, X₁) in the blocks of rows of X = L⁻ᵀ.
    C.resize(n, n);
    C.topRows(N) = -Linv.rightCols(N).transpose();
    C.bottomRows(N) = Linv.leftCols(N).transpose();
    C = (Linv.triangularView<Eigen::Lower>() * C).eval();
    // Skew to the last bit: its eigenvalues then pair as ±1/Ω exactly.
    C = (0.5 * (C - C.transpose())).eval();
    tridiagonalize();
    bound = 0;
    for (Eigen::Index i = 0; i < n; ++i)
        bound = std::max(bound, std::fabs(d[i]) + (i > 0 ? std::fabs(e[i - 1]) : 0) +
                                    (i + 1 < n ? std::fabs(e[i]) : 0));
    return std::isfinite(bound) && bound > 0;
}

// Reflections P = I − β·v·vᵀ on the rows and columns past k take column k
// below the subdiagonal to zero; on a skew block A, P·A·P = A + β·(v·pᵀ −
// p·vᵀ) with p = A·v, since vᵀ·A·v = 0.
void lossless_modes::tridiagonalize() {
    const Eigen::Index n = C.rows();
    d.setZero(n), e.resize(n - 1), beta.setZero(n);
    for (Eigen::Index k = 0; k + 1 < n; ++k) {
        const Eigen::Index m = n - k - 1;
        auto x = C.col(k).tail(m);
        const double tail = m > 1 ? x.tail(m - 1).squaredNorm() : 0;
        if (tail == 0) {
            e[k] = x[0];
            continue;
        }
        const double norm = std::sqrt(x[0] * x[0] + tail), alpha = x[0] > 0 ? -norm : norm;
        x[0] -= alpha;  // x is now v, kept for Q
        beta[k] = 2 / (x[0] * x[0] + tail);
        e[k] = alpha;
        auto A = C.bottomRightCorner(m, m);
        Cv.noalias() = A * x;
        Cv *= beta[k];
        A.noalias() += x * Cv.transpose();
        A.noalias() -= Cv * x.transpose();
    }
}

// LDLᵀ of T − x·I without square roots: the signs of the pivots are the
// signs of the eigenvalues of T − x·I (Sylvester). A pivot of zero is taken
// as a tiny negative one, as in LAPACK's bisection.
int lossless_modes::sturm(double x) const {
    const Eigen::Index n = d.size();
    const double tiny = eps * eps * bound;
    int below = 0;
    double q = d[0] - x;
    for (Eigen::Index i = 0;; ++i) {
        if (std::fabs(q) < tiny) q = -tiny;
        below += q < 0;
        if (i + 1 == n) return below;
        q = d[i + 1] - x - e[i] * (e[i] / q);
    }
}

int lossless_modes::count_below(double W) const { return (int)d.size() - sturm(1 / W); }

// Inverse iteration with T − λ·I factored by Gaussian elimination with row
// exchanges (the factors of a tridiagonal: three diagonals of U and the
// multipliers); the vectors of eigenvalues close to λ found before are
// projected out at each step, so that a cluster gets independent vectors.
void lossless_modes::vector_of(double lambda, int c, matrix<double>& Z) {
    const Eigen::Index n = d.size();
    const double tiny = eps * bound;
    std::vector<double> u0(n), u1(n, 0), u2(n, 0), l(n, 0);
    std::vector<char> swapped(n, 0);
    for (Eigen::Index i = 0; i < n; ++i) u0[i] = d[i] - lambda;
    for (Eigen::Index i = 0; i + 1 < n; ++i) u1[i] = e[i];
    for (Eigen::Index i = 0; i + 1 < n; ++i) {
        const double sub = e[i];
        if (std::fabs(u0[i]) >= std::fabs(sub)) {
            if (u0[i] == 0) u0[i] = tiny;
            l[i] = sub / u0[i];
            u0[i + 1] -= l[i] * u1[i];
        } else {
            const double a = u0[i], b = u1[i], cc = u0[i + 1], dd = i + 2 < n ? u1[i + 1] : 0;
            l[i] = a / sub;
            swapped[i] = 1;
            u0[i] = sub, u1[i] = cc, u2[i] = dd;
            u0[i + 1] = b - l[i] * cc;
            if (i + 2 < n) u1[i + 1] = -l[i] * dd;
        }
    }
    if (u0[n - 1] == 0) u0[n - 1] = tiny;
    auto z = Z.col(c);
    // A start with a component along every eigenvector, fixed so that runs agree.
    for (Eigen::Index i = 0; i < n; ++i) z[i] = 1 + 0.5 * std::sin(1.0 + 3.7 * i);
    for (int it = 0; it < 3; ++it) {
        for (int p = 0; p < c; ++p) z -= Z.col(p).dot(z) * Z.col(p);
        for (Eigen::Index i = 0; i + 1 < n; ++i) {
            if (swapped[i]) std::swap(z[i], z[i + 1]);
            z[i + 1] -= l[i] * z[i];
        }
        for (Eigen::Index i = n - 1; i >= 0; --i) {
            double s = z[i];
            if (i + 1 < n) s -= u1[i] * z[i + 1];
            if (i + 2 < n) s -= u2[i] * z[i + 2];
            z[i] = s / u0[i];
        }
        z /= z.norm();
    }
    for (int p = 0; p < c; ++p) z -= Z.col(p).dot(z) * Z.col(p);
    z /= z.norm();
}

void lossless_modes::lowest(int n, Eigen::VectorXd& Omega, matrix<cplx>& m) {
    const Eigen::Index size = d.size();
    Omega.resize(n);
    matrix<double> Z(size, n);
    std::vector<double> lambda(n);
    // S's eigenvalues pair as ±λ: on x = z₀, z₂, ... and y = z₁, z₃, ...,
    // S·z = λ·z reads L·y = λ·x, Lᵀ·x = λ·y with L lower bidiagonal (its
    // diagonal b_i = e_2i, below it c_i = e_2i+1), so that λ² are the
    // eigenvalues of the tridiagonal L·Lᵀ, of half the size and positive:
    // implicit QL gives them all in O(N²) (on S itself its shifts would stall
    // on the ± pairs; bisection costs O(N) divisions a step for each).
    const Eigen::Index h = size / 2;
    Eigen::VectorXd g(h), o(h - 1);
    for (Eigen::Index i = 0; i < h; ++i) g[i] = e[2 * i] * e[2 * i] + (i > 0 ? e[2 * i - 1] * e[2 * i - 1] : 0);
    for (Eigen::Index i = 0; i + 1 < h; ++i) o[i] = e[2 * i] * e[2 * i + 1];
    tridiagonal.computeFromTridiagonal(g, o, Eigen::EigenvaluesOnly);
    if (tridiagonal.info() != Eigen::Success) throw error("", "the eigenproblem did not converge");
    for (int j = 0; j < n; ++j) lambda[j] = std::sqrt(std::max(0.0, tridiagonal.eigenvalues()[h - 1 - j]));
    for (int j = 0; j < n; ++j) {
        vector_of(lambda[j], j, Z);
        Omega[j] = 1 / lambda[j];
    }
    // w = Q·D·z, D = diag(i^j): the even unknowns real, the odd imaginary.
    matrix<double> re = matrix<double>::Zero(size, n), im = matrix<double>::Zero(size, n);
    for (Eigen::Index r = 0; r < size; ++r) {
        const double sign = (r / 2) % 2 ? -1 : 1;
        (r % 2 ? im : re).row(r) = sign * Z.row(r);
    }
    for (Eigen::Index k = size - 2; k >= 0; --k) {
        if (beta[k] == 0) continue;
        const auto v = C.col(k).tail(size - k - 1);
        for (matrix<double>* y : {&re, &im}) {
            auto b = y->bottomRows(size - k - 1);
            const Eigen::RowVectorXd t = beta[k] * (v.transpose() * b);
            b.noalias() -= v * t;
        }
    }
    // m = L⁻ᵀ·w, scaled by √Ω: mᴴ·K·m = |w|²·Ω.
    const auto U = Linv.transpose().triangularView<Eigen::Upper>();
    re = (U * re).eval(), im = (U * im).eval();
    matrix<cplx> w(size, n);
    w.real() = re, w.imag() = im;
    m.resize(size, n);
    for (int j = 0; j < n; ++j) {
        // |w| = |z| = 1 before L⁻ᵀ: the phases and reflections are unitary.
        const double s = std::sqrt(Omega[j]);
        m.col(j) = s * w.col(j);
    }
}

}  // namespace msw::detail
