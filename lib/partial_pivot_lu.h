// LU with partial pivoting, through Eigen's public API. Two things differ
// from Eigen's own: complex pivots are chosen by |Re z| + |Im z|, as LAPACK
// does, rather than by |z| (a hypot per element was a fifth of the work), and
// no L1 norm is kept for a condition estimate nothing here asks for (a
// modulus per element, a third of the work at the modes' sizes). The
// blocking is Eigen's, so that real matrices factor to the same bits.
#pragma once
#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace msw::detail {

template <class T>
struct pivot_score {
    double operator()(const T& v) const { return std::fabs(v); }
};
template <>
struct pivot_score<std::complex<double>> {
    double operator()(const std::complex<double>& z) const { return std::fabs(z.real()) + std::fabs(z.imag()); }
};

template <class T>
class partial_pivot_lu {
  public:
    using matrix = Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic>;

    explicit partial_pivot_lu(Eigen::Index n = 0) : lu_(n, n), swaps_(n) {}

    void factor(const matrix& A) {
        lu_ = A;
        factor();
    }
    // The matrix to factor in place: fill it, then factor().
    matrix& target() { return lu_; }
    void factor() {
        swaps_.resize(lu_.rows());
        blocked(lu_, swaps_.data(), 256);
    }

    // A·x = b: x = U⁻¹·L⁻¹·P·b.
    template <class Rhs, class Dst>
    void solve(const Rhs& b, Dst&& x) const {
        x = b;
        for (Eigen::Index i = 0; i < (Eigen::Index)swaps_.size(); ++i) x.row(i).swap(x.row(swaps_[i]));
        lu_.template triangularView<Eigen::UnitLower>().solveInPlace(x);
        lu_.template triangularView<Eigen::Upper>().solveInPlace(x);
    }
    // Aᵀ·y = b: y = Pᵀ·L⁻ᵀ·U⁻ᵀ·b.
    template <class Rhs, class Dst>
    void solve_transposed(const Rhs& b, Dst&& y) const {
        y = lu_.template triangularView<Eigen::Upper>().transpose().solve(b);
        lu_.template triangularView<Eigen::UnitLower>().transpose().solveInPlace(y);
        for (Eigen::Index i = (Eigen::Index)swaps_.size() - 1; i >= 0; --i) y.row(i).swap(y.row(swaps_[i]));
    }

  private:
    using ref = Eigen::Ref<matrix>;

    // Column by column; a zero pivot is left in place (the factors stay
    // A = P·L·U and the solves give what they give, as Eigen's do).
    static void unblocked(ref lu, int* swaps) {
        const Eigen::Index rows = lu.rows(), size = std::min(rows, lu.cols());
        for (Eigen::Index k = 0; k < size; ++k) {
            const Eigen::Index rr = rows - k - 1, rc = lu.cols() - k - 1;
            Eigen::Index at;
            const double biggest = lu.col(k).tail(rows - k).unaryExpr(pivot_score<T>()).maxCoeff(&at);
            at += k;
            swaps[k] = (int)at;
            if (biggest != 0) {
                if (at != k) lu.row(k).swap(lu.row(at));
                lu.col(k).tail(rr) /= lu.coeff(k, k);
            }
            if (k < rows - 1) lu.bottomRightCorner(rr, rc).noalias() -= lu.col(k).tail(rr) * lu.row(k).tail(rc);
        }
    }
    // Panels of about an eighth of the size, each factored by the same rule
    // with panels of at most 16, then the trailing matrix by one product.
    static void blocked(ref lu, int* swaps, Eigen::Index most) {
        const Eigen::Index rows = lu.rows(), size = std::min(rows, lu.cols());
        if (size <= 16) return unblocked(lu, swaps);
        const Eigen::Index block = std::min(std::max(size / 8 / 16 * 16, Eigen::Index(8)), most);
        for (Eigen::Index k = 0; k < size; k += block) {
            const Eigen::Index bs = std::min(size - k, block), trows = rows - k - bs, tsize = size - k - bs;
            blocked(lu.block(k, k, trows + bs, bs), swaps + k, 16);
            for (Eigen::Index i = k; i < k + bs; ++i) {
                swaps[i] += (int)k;
                lu.block(0, 0, rows, k).row(i).swap(lu.block(0, 0, rows, k).row(swaps[i]));
            }
            if (!trows) continue;
            auto A2 = lu.block(0, k + bs, rows, tsize);
            for (Eigen::Index i = k; i < k + bs; ++i) A2.row(i).swap(A2.row(swaps[i]));
            auto A12 = lu.block(k, k + bs, bs, tsize);
            lu.block(k, k, bs, bs).template triangularView<Eigen::UnitLower>().solveInPlace(A12);
            lu.block(k + bs, k + bs, trows, tsize).noalias() -= lu.block(k + bs, k, trows, bs) * A12;
        }
    }

    matrix lu_;
    std::vector<int> swaps_;
};

}  // namespace msw::detail
