// The eigenvectors of the modes along k: refined from the last rows, or found directly.
#include "eigenvector_tracker.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

#include "msw/error.h"
#include "row_threads.h"

namespace msw::detail {

namespace {

using cplx = std::complex<double>;

cplx reciprocal(cplx z) { return std::conj(z) / std::norm(z); }

void require_converged(const Eigen::EigenSolver<matrix<double>>& e) {
    if (e.info() != Eigen::Success) throw error("", "the eigenproblem did not converge");
}

}  // namespace

eigenvector_tracker::eigenvector_tracker(int N, pinning spins) : mu(2 * N), whole(2 * N) {
    for (int r = 0; r < 2 * N; ++r) part[parity(spins, N, r % N)].push_back(r);
    // Made in place: a solver not yet run has no defined state to copy.
    half.reserve(2);
    for (const auto& p : part) half.emplace_back((Eigen::Index)p.size());
    // The rows' vectors and inverses kept, and the refinement's matrices,
    // obtained before the rows. R itself stays empty until a row makes it.
    for (int q = 0; q < carry; ++q) past[q].resize(2 * N, 2 * N), past_inverse[q].resize(2 * N, 2 * N);
    for (matrix<double>* m : {&Ri, &work, &A, &E, &D}) m->resize(2 * N, 2 * N);
    u.resize(2 * N);
}

bool eigenvector_tracker::splits(const matrix<double>& M) const {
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
bool eigenvector_tracker::refine(const matrix<double>& M, double x, matrix<cplx>& V) {
    const int n = (int)M.rows(), h = n / 2;
    if (R.rows() != n) return false;
    carry_on(x);
    double last = INFINITY;  // the largest |F_ij|² of the last step
    for (int it = 0; it < 5; ++it) {
        look_for_stop();
        invert();
        work.noalias() = M * R;
        A.noalias() = Ri * work;
        const double size = correct();
        work.noalias() = R * E;
        R += work;
        // |F| above 0.1, or not falling tenfold a step: the start was too far.
        if (!(size < 1e-2) || !(size < 1e-2 * last)) return false;
        last = size;
        // |F| below 1e-8: the step left an error of order |F|², below rounding.
        if (!(size < 1e-16)) continue;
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
    return false;
}

// R and R⁻¹ at x from the last rows': past[0..kept) the vectors of the
// last rows and their inverses, the latest first; Lagrange's weights at x,
// points of one x (a repeated k) carried on as one.
void eigenvector_tracker::carry_on(double x) {
    const int n = (int)R.rows();
    if (!carried) kept = 0;
    for (int q = std::min(kept, carry - 1); q > 0; --q)
        past[q].swap(past[q - 1]), past_inverse[q].swap(past_inverse[q - 1]), xs[q] = xs[q - 1];
    past[0].swap(R), past_inverse[0].swap(Ri), xs[0] = x_last;
    kept = std::min(kept + 1, carry);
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
}

// X⁻¹·M·X from A = R⁻¹·M·R: its columns of Y are ½(P + U + i·(Q − S))
// against Y and ½(P − U + i·(Q + S)) against Ȳ, (P Q; S U) the blocks of A.
// Sets μ and the step E; returns the largest |F_ij|².
double eigenvector_tracker::correct() {
    const int h = (int)A.rows() / 2;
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
    return size;
}

// Ri ← Ri·(1 + D + D²), D = 1 − R·Ri, takes the residual to D³; Ri·(1 + D),
// one product less, to D², where that is below rounding. From the LU
// where D is not small.
void eigenvector_tracker::invert() {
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

void eigenvector_tracker::invert_by_lu() {
    rlu.factor(R);
    rlu.solve(matrix<double>::Identity(R.rows(), R.rows()), Ri);
}

// The p-th row of V⁻¹ = T⁻¹·R⁻¹ (V = R·T, T = (1 1; i −i) in blocks of h,
// T⁻¹ = ½(1 −i; 1 i)): ½(row q of R⁻¹ ∓ i·row h + q), − for the modes of Y.
// From V's own LU where there is no R.
void eigenvector_tracker::left(int p, Eigen::Ref<Eigen::VectorXcd> w) {
    const int n = (int)w.size(), h = n / 2;
    if (lossless) {
        w = Kv.col(p);
        return;
    }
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

void eigenvector_tracker::solve(const Eigen::VectorXcd& b, Eigen::VectorXcd& t) {
    const int n = (int)b.size(), h = n / 2;
    if (R.rows() != n) {
        vectors_lu.solve(b, t);
        return;
    }
    u.noalias() = Ri * b;
    const cplx i(0, 1);
    t.head(h) = 0.5 * (u.head(h) - i * u.tail(h));
    t.tail(h) = 0.5 * (u.head(h) + i * u.tail(h));
}

// M = −J·K has μ = iΩ and, where K is symmetric and Ω real, the left vectors
// K·v̄: (K·v̄)ᵀ·M = −μ̄·(K·v̄)ᵀ = μ·(K·v̄)ᵀ, and vᴴ·K·v' = 0 between modes of
// different Ω, so that over vᴴ·K·v they are the rows of V⁻¹.
void eigenvector_tracker::find_lossless(const matrix<double>& K, int n, matrix<cplx>& V) {
    if (!wanted.reduce(K)) throw error("", "the stiffness is not positive definite: the state is not stable at this k");
    matrix<cplx> m;
    wanted.lowest(n, Omega, m);
    const int size = (int)K.rows();
    mu.setConstant(size, cplx(0, -1));
    Kv.resize(size, n);
    for (int j = 0; j < n; ++j) {
        mu[j] = cplx(0, Omega[j]);
        V.col(j) = m.col(j);
        Kv.col(j).real() = K * m.col(j).real();
        Kv.col(j).imag() = -(K * m.col(j).imag());
        Kv.col(j) /= Omega[j];  // vᴴ·K·v, as lowest() scales v
    }
    // The damped rows' carried vectors are not of this problem.
    R.resize(0, 0);
    carried = false;
    lossless = true;
}

void eigenvector_tracker::compute(const matrix<double>& M, double x, matrix<cplx>& V) {
    x_last = x;
    if (part[1].empty() || !splits(M)) {
        whole.compute(M, true);
        require_converged(whole);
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
        require_converged(half[b]);
        const matrix<cplx> Vh = half[b].eigenvectors();
        for (int j = 0; j < (int)p.size(); ++j, ++col) {
            mu[col] = half[b].eigenvalues()[j];
            for (int r = 0; r < (int)p.size(); ++r) V(p[r], col) = Vh(r, j);
        }
    }
    arrange(V);
}

// The modes of Im μ > 0 first, then their conjugates in the same order.
void eigenvector_tracker::arrange(matrix<cplx>& V) {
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

}  // namespace msw::detail
