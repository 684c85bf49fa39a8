#include "surface_basis.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "constants.h"

namespace msw::detail {

namespace {

using poly = std::array<double, surface_basis::degree + 1>;

// The r-th derivative of p at z.
double derivative(const poly& p, int r, double z) {
    double v = 0;
    for (int j = surface_basis::degree; j >= r; --j) {
        double f = 1;
        for (int i = 0; i < r; ++i) f *= j - i;
        v = v * z + f * p[j];
    }
    return v;
}

// x^n for an integer n, by products alone, so that the constants are the
// same bits wherever the library runs (pow need not be correctly rounded).
double power(double x, int n) {
    double p = 1, b = n < 0 ? 1 / x : x;
    for (int m = n < 0 ? -n : n; m; m >>= 1, b *= b)
        if (m & 1) p *= b;
    return p;
}

// [f·cos(nπζ)] from 0 to 1.
double across(double f1, double f0, int n) { return (n % 2 ? -f1 : f1) - f0; }

}  // namespace

double hurwitz_zeta(int s, double q) {
    // Euler–Maclaurin from the 12th term on.
    constexpr int M = 12;
    constexpr double B[] = {1.0 / 6, -1.0 / 30, 1.0 / 42, -1.0 / 30, 5.0 / 66, -691.0 / 2730, 7.0 / 6};
    double sum = 0;
    for (int k = 0; k < M; ++k) sum += power(q + k, -s);
    const double a = q + M;
    sum += power(a, 1 - s) / (s - 1) + 0.5 * power(a, -s);
    // B_2j/(2j)!·s(s + 1)···(s + 2j − 2)·a^(−s − 2j + 1).
    double rising = s, fact = 2;
    for (int j = 1; j <= 7; ++j) {
        sum += B[j - 1] / fact * rising * power(a, -s - 2 * j + 1);
        rising *= (s + 2 * j - 1) * (s + 2 * j);
        fact *= (2 * j + 1) * (2 * j + 2);
    }
    return sum;
}

namespace {

// 2·p_0 and 2·p_1 = 2·(ζ − ½)·p_0, in integers for the autocorrelations
// below: p_0 = ζ²(1 − ζ)² for free spins, ζ(1 − ζ) for pinned ones.
using ipoly = std::array<long long, surface_basis::degree + 1>;
constexpr ipoly two_p_free[2] = {{0, 0, 2, -4, 2, 0}, {0, 0, -1, 4, -5, 2}};
constexpr ipoly two_p_pinned[2] = {{0, 2, -2, 0, 0, 0}, {0, -1, 3, -2, 0, 0}};

// ∫p_i·cos(nπζ) and ∫p_i·sin(nπζ), by parts from beta (see make).
std::array<double, 2> projections(const poly& p, int i, int n, const std::array<double, 3>& beta) {
    double c = 0, s = 0;
    const double a = n * pi;
    if (n % 2 != i) {
        for (int k = 0; 2 * k <= surface_basis::degree; ++k)
            s += (k % 2 ? 1 : -1) * across(derivative(p, 2 * k, 1), derivative(p, 2 * k, 0), n) / power(a, 2 * k + 1);
    } else if (n == 0) {
        for (int j = 0; j <= surface_basis::degree; ++j) c += p[j] * (1.0 / (j + 1));
    } else {
        for (int k = 0; k < 3; ++k) c += beta[k] / power(a, 2 * k + 2);
    }
    return {c, s};
}

constexpr int D = surface_basis::degree, WD = surface_basis::wdegree;
using products = std::array<std::array<long long, WD + 1>, WD + 1>;

// c[m][t] += w·(the coefficient of ζ^m·s^t of shifted(ζ + s)·other(ζ)), by
// (ζ + s)^i = Σ C(i, k)·ζ^k·s^(i−k).
void add_shifted_product(products& c, const ipoly& shifted, const ipoly& other, int w) {
    for (int i = 0; i <= D; ++i) {
        long long binom = 1;
        for (int k = 0; k <= i; ++k) {
            for (int l = 0; l <= D; ++l) c[k + l][i - k] += w * shifted[i] * binom * other[l];
            binom = binom * (i - k) / (k + 1);
        }
    }
}

// W(s) = ½∫p(ζ + s)·r(ζ) ± p(ζ)·r(ζ + s) dζ over [0, 1 − s], in powers of s,
// from ∫ζ^m over [0, 1 − s] = (1 − s)^(m+1)/(m + 1). In integers (2p has
// integer coefficients; 27720 = lcm(1..11)), so that the coefficients are
// exact before the one division.
std::array<double, WD + 1> correlation(const ipoly& p, const ipoly& r, int sign) {
    constexpr long long lcm = 27720;
    products c{};
    add_shifted_product(c, p, r, 1), add_shifted_product(c, r, p, sign);
    std::array<long long, WD + 1> Wi{};
    for (int m = 0; m <= WD; ++m)
        for (int t = 0; t + m + 1 <= WD; ++t) {
            if (c[m][t] == 0) continue;
            long long binom = 1;
            for (int q = 0; q <= m + 1; ++q) {
                Wi[t + q] += c[m][t] * (lcm / (m + 1)) * (q % 2 ? -binom : binom);
                binom = binom * (m + 1 - q) / (q + 1);
            }
        }
    std::array<double, WD + 1> W{};
    for (int t = 0; t <= WD; ++t) W[t] = double(Wi[t]) / double(2 * 4 * lcm);
    return W;
}

// Pinned spins, u_n = √2·sin(aζ), a = (n + 1)π. By parts, as sin(aζ) vanishes at the faces,
//   ∫p·sin(aζ) = Σ_k γ_k/a^(2k+1), γ_k = (−1)^(k+1)·[p^(2k)·cos(aζ)] from 0 to 1,
// for n of p_i's parity i, where cos a = (−1)^(i+1) makes γ_k the same for
// every such n (and γ_0 = 0, p being zero at the faces), and for n of the
// other parity ∫p·cos(aζ) = Σ_k (−1)^k·[p^(2k+1)·cos(aζ)]/a^(2k+2).
void make_pinned(surface_basis& b) {
    const int Nc = b.Nc;
    for (int i = 0; i < 2; ++i) {
        const poly& p = b.p[i];
        std::array<double, 3> gamma{};
        for (int k = 0; k < 3; ++k)
            gamma[k] = (k % 2 ? 1 : -1) * across(derivative(p, 2 * k, 1), derivative(p, 2 * k, 0), i + 1);
        b.Pc[i].assign(Nc, 0), b.Ps[i].assign(Nc, 0), b.C[i].assign(Nc, 0);
        for (int n = 0; n < Nc; ++n) {
            const double a = (n + 1) * pi;
            if (n % 2 == i) {
                double s = 0;
                for (int k = 0; k < 3; ++k) s += gamma[k] / power(a, 2 * k + 1);
                b.Ps[i][n] = s, b.C[i][n] = std::sqrt(2.0) * s;
            } else {
                double c = 0;
                for (int k = 0; 2 * k + 1 <= surface_basis::degree; ++k)
                    c += (k % 2 ? -1 : 1) * across(derivative(p, 2 * k + 1, 1), derivative(p, 2 * k + 1, 0), n + 1) /
                         power(a, 2 * k + 2);
                b.Pc[i][n] = c;
            }
        }
        // The tail n ≥ Nc of p_i's parity, as for free spins: ν² = 2·Σ γ_k·γ_l·Σ_n a^(−2k−2l−2)
        // and ∫e'²·ν² = 2·Σ γ_k·γ_l·Σ_n a^(−2k−2l), over a = m0·π, (m0 + 2)·π, ...
        const int m0 = (Nc % 2 == i ? Nc : Nc + 1) + 1;
        double nu2 = 0, ex = 0;
        for (int k = 1; k < 3; ++k)
            for (int l = 1; l < 3; ++l) {
                if (gamma[k] == 0 || gamma[l] == 0) continue;
                const int s = 2 * k + 2 * l + 2;
                nu2 += 2 * gamma[k] * gamma[l] * power(2 * pi, -s) * hurwitz_zeta(s, m0 / 2.0);
                ex += 2 * gamma[k] * gamma[l] * power(2 * pi, 2 - s) * hurwitz_zeta(s - 2, m0 / 2.0);
            }
        b.nu[i] = std::sqrt(nu2);
        b.kappa[i] = ex / nu2;
    }
}

surface_basis make(pinning spins, int Nc) {
    surface_basis b;
    b.spins = spins;
    b.Nc = Nc;
    const ipoly* two_p = spins == pinning::free ? two_p_free : two_p_pinned;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j <= surface_basis::degree; ++j) b.p[i][j] = two_p[i][j] / 2.0;
    b.W[0] = correlation(two_p[0], two_p[0], 1);
    b.W[1] = correlation(two_p[1], two_p[1], 1);
    b.W[2] = correlation(two_p[0], two_p[1], -1);
    if (spins == pinning::pinned) {
        make_pinned(b);
        return b;
    }
    for (int i = 0; i < 2; ++i) {
        const poly& p = b.p[i];
        // By parts, for n ≥ 1 of p_i's own parity i (a = nπ):
        //   ∫p·cos(aζ) = Σ_k β_k/a^(2k+2), β_k = (−1)^k·[p^(2k+1)·cos(aζ)] from 0 to 1,
        // and for n of the other parity ∫p·sin(aζ) = Σ_k (−1)^(k+1)·[p^(2k)·cos(aζ)]/a^(2k+1);
        // the other integrals vanish by parity.
        std::array<double, 3> beta{};
        for (int k = 0; k < 3; ++k)
            beta[k] = (k % 2 ? -1 : 1) * across(derivative(p, 2 * k + 1, 1), derivative(p, 2 * k + 1, 0), i);
        b.Pc[i].assign(Nc, 0), b.Ps[i].assign(Nc, 0), b.C[i].assign(Nc, 0);
        for (int n = 0; n < Nc; ++n) {
            const auto [c, s] = projections(p, i, n, beta);
            b.Pc[i][n] = c, b.Ps[i][n] = s;
            b.C[i][n] = (n ? std::sqrt(2.0) : 1.0) * c;
        }
        // The tail n ≥ Nc of p_i's own parity: C_in = √2·Σ_k β_k/a^(2k+2), so
        // ν² = 2·Σ β_k·β_l·Σ_n a^(−2k−2l−4) and ∫e'²·ν² = 2·Σ β_k·β_l·Σ_n a^(−2k−2l−2),
        // Σ over n = n0, n0 + 2, ... of (nπ)^(−s) = (2π)^(−s)·ζ(s, n0/2).
        const int n0 = Nc % 2 == i ? Nc : Nc + 1;
        double nu2 = 0, ex = 0;
        for (int k = 0; k < 3; ++k)
            for (int l = 0; l < 3; ++l) {
                if (beta[k] == 0 || beta[l] == 0) continue;
                const int s = 2 * k + 2 * l + 4;
                nu2 += 2 * beta[k] * beta[l] * power(2 * pi, -s) * hurwitz_zeta(s, n0 / 2.0);
                ex += 2 * beta[k] * beta[l] * power(2 * pi, 2 - s) * hurwitz_zeta(s - 2, n0 / 2.0);
            }
        b.nu[i] = std::sqrt(nu2);
        b.kappa[i] = ex / nu2;
    }
    return b;
}

}  // namespace

double surface_basis::value(int i, double z) const {
    auto u = [&](int n, double zeta) {
        if (spins == pinning::pinned) return std::sqrt(2.0) * std::sin((n + 1) * pi * zeta);
        return n ? std::sqrt(2.0) * std::cos(n * pi * zeta) : 1.0;
    };
    if (i < 0) return u(-1 - i, z);
    double v = derivative(p[i], 0, z);
    for (int n = 0; n < Nc; ++n) v -= C[i][n] * u(n, z);
    return v / nu[i];
}

const surface_basis& surface_basis_of(pinning spins, int Nc) {
    static std::mutex lock;
    static std::map<std::pair<pinning, int>, std::unique_ptr<const surface_basis>> made;
    const std::lock_guard<std::mutex> hold(lock);
    auto& b = made[{spins, Nc}];
    if (!b) b = std::make_unique<const surface_basis>(make(spins, Nc));
    return *b;
}

}  // namespace msw::detail
