// A stack's modes row by row: the eigenproblem of B⁻¹·K at each k, vg from
// the left and right eigenvectors, and each mode's decay length by Newton's
// method in complex k at the row's real frequency.
#include <Eigen/Dense>
#include <algorithm>
#include <cmath>

#include "constants.h"
#include "msw/error.h"
#include "msw/stack.h"
#include "stack_operator.h"

namespace msw {

namespace {

using detail::cmatrix, detail::cplx;

void positive_finite(double v, const char* name, const char* what) {
    if (!(v > 0) || !std::isfinite(v)) throw error(reason::not_positive, name, v, what);
}

// One complex k: the eigenvalues ω (rad/s) of B⁻¹·K.
struct spectrum {
    Eigen::VectorXcd omega;
};

spectrum solve_at(const detail::stack_operator& op, cplx k, int sigma, cmatrix& K, cmatrix& A, cmatrix* dK) {
    op.at(k, sigma, K, dK);
    op.to_llg(K, A);
    Eigen::ComplexEigenSolver<cmatrix> es(A, false);
    if (es.info() != Eigen::Success) throw error(reason::not_converged, "", NAN, "the eigenproblem did not converge");
    return {es.eigenvalues()};
}

// The right and left eigenvectors of A at its eigenvalue w, by inverse iteration (A·r = w·r, lᵀ·A = w·lᵀ).
void vectors(const cmatrix& A, cplx w, Eigen::VectorXcd& right, Eigen::VectorXcd& left) {
    const Eigen::PartialPivLU<cmatrix> lu(A - w * cmatrix::Identity(A.rows(), A.cols()));
    right = Eigen::VectorXcd::Ones(A.rows()), left = right;
    for (int r = 0; r < 3; ++r) {
        right = lu.solve(right), left = lu.transpose().solve(left);
        right.normalize(), left.normalize();
    }
}

// The eigenvalue's slope dω/dk = lᵀ·B⁻¹·dK·r/(lᵀ·r).
cplx slope(const Eigen::VectorXcd& right, const Eigen::VectorXcd& left, const cmatrix& BdK) {
    return (left.transpose() * BdK * right)(0, 0) / (left.transpose() * right)(0, 0);
}

// The decay length of a mode at a row: 1/|Im k| of the root in complex k of ω(k) = Re ω0 continued from
// the row's real k0 as the target goes from the row's complex ω0 straight down to its real part, in steps
// each of which Newton's method is sure of (Smale's γ-theorem: from p it reaches the root z if
// |p − z|·γ ≤ 0.177, γ guessed from the chords of ω' and the steps keeping |p − z|·γ below 0.04).
// The first step is taken from the curvature near the row, so that near a critical point of ω (a slow
// mode just above k = 0) the steps start small and grow from there. ω and ω' at each point from
// a two-sided Rayleigh quotient iteration of the mode's vectors. At k = 0 the operator is continued
// from k > 0 and the root, on the cut Re k = 0 of |k|, is the limit k → 0⁺; from any other row a step
// that crosses the cut is turned away, and the root is NaN (crossed) where the continuation cannot go
// on without it.
class decay_continuation {
  public:
    double length = NAN;
    bool crossed = false;

    decay_continuation(const detail::stack_operator& op_, double k0_, int sigma_, cplx w0, cplx v0,
                       const Eigen::VectorXcd& right0, const Eigen::VectorXcd& left0)
        : op(op_), k0(k0_), sigma(sigma_), right(right0), left(left0) {
        reach = std::abs(w0.imag() / v0);
        if (!(reach > 0) || !std::isfinite(reach)) return;
        const double O0 = w0.real();
        cplx za = k0, sa = v0, ga = w0;
        // The first step from the curvature at the row, |ω''/(2ω')| by the chord of ω' to a point
        // toward the first-order root, a thousandth of the way there or of |k0|, whichever is nearer
        // (near a critical point ω' changes over |k0|): the first-order guess misses by about
        // γ·|Δk|², so γ·|Δk| ≈ 0.15 meets the certificate.
        double along = 0, ds = 1;
        {
            const cplx toward = cplx(0, -w0.imag()) / v0;
            const double h = 1e-3 * (k0 == 0 ? reach : std::min(reach, std::fabs(k0)));
            const cplx p = k0 + h * toward / std::abs(toward);
            cplx w, dw;
            if (!admitted(p) || !follow(p, w0 + v0 * (p - k0), w, dw)) {
                right = right0, left = left0;
            } else {
                ds = std::min(1.0, 0.15 / (chord(p, dw, k0, v0) * reach));
                if (!(ds > 0)) ds = 1;
            }
        }
        const double least = 1e-7 * ds;
        for (int calls = 0; along < 1 && calls < 160 && ds >= least; ++calls) {
            const double next = std::min(1.0, along + ds);
            const cplx goal(O0, (1 - next) * w0.imag()), guess = za + (goal - ga) / sa;
            const Eigen::VectorXcd right_kept = right, left_kept = left;
            cplx z = guess, slope_z, first;
            const bool converged = newton(z, goal, slope_z, first, next < 1 ? 1e-5 : 1e-12);
            double miss_by = INFINITY;
            if (converged)
                miss_by = std::abs(guess - z) * std::max(chord(z, slope_z, za, sa), chord(z, slope_z, guess, first));
            const double scale = 0.8 * std::sqrt(most_margin / miss_by);
            if (converged && miss_by <= most_margin) {
                za = z, sa = slope_z, ga = goal, along = next;
                ds *= std::isfinite(scale) ? std::min(4.0, scale) : 4;
            } else {
                right = right_kept, left = left_kept;
                ds *= converged && std::isfinite(scale) ? std::min(0.5, scale) : 0.25;
            }
        }
        if (along == 1) length = 1 / std::fabs(za.imag());
    }

  private:
    static constexpr double most_margin = 0.04;
    static double chord(cplx z, cplx sz, cplx u, cplx su) {
        return std::abs(sz - su) / (2 * std::abs(z - u) * std::abs(sz));
    }
    // Re k of the row's sign, or any k at k0 = 0, whose root lies on the cut.
    bool admitted(cplx at) const { return k0 == 0 || at.real() == 0 || (at.real() < 0) == (sigma < 0); }

    // ω and ω' at kz: the mode's vectors carried on by a two-sided Rayleigh quotient iteration from shift.
    bool follow(cplx kz, cplx shift, cplx& w, cplx& dw) {
        op.at(kz, sigma, K, &dK);
        op.to_llg(K, A);
        op.to_llg(dK, B);
        // Converged at 1e-14, or settled at rounding's level (1e-9) by the last iteration.
        for (int r = 0; r < 6; ++r) {
            const Eigen::PartialPivLU<cmatrix> lu(A - shift * cmatrix::Identity(A.rows(), A.cols()));
            right = lu.solve(right), left = lu.transpose().solve(left);
            right.normalize(), left.normalize();
            const cplx lr = (left.transpose() * right)(0, 0);
            const cplx nextw = (left.transpose() * A * right)(0, 0) / lr;
            const double change = std::abs(nextw - shift) / std::abs(nextw);
            shift = nextw;
            if (change <= 1e-14 || (r == 5 && change <= 1e-9)) {
                w = shift;
                dw = (left.transpose() * B * right)(0, 0) / lr;
                return std::isfinite(std::abs(w)) && std::isfinite(std::abs(dw));
            }
        }
        return false;
    }

    // Newton on ω(k) = goal from z. On success z is the root, slope_z ω' there and first ω' at the start.
    bool newton(cplx& z, cplx goal, cplx& slope_z, cplx& first, double rel) {
        cplx w, dw;
        if (!follow(z, goal, w, dw)) return false;
        first = dw;
        double last = INFINITY;
        cplx u = z, su = dw;
        for (int it = 0; it < 12; ++it) {
            const cplx step = (w - goal) / dw;
            const cplx at = z - step;
            const double st = std::abs(step);
            if (!(st <= 2 * reach)) return false;
            if (!admitted(at)) {
                crossed = true;
                return false;
            }
            if (it > 0 && !(st <= 0.5 * last) && !(st <= 1e-9 * std::fabs(at.imag()))) return false;
            const double tol = rel * std::fabs(at.imag()) + 1e-15 * std::abs(at);
            const double curvature = it > 0 ? chord(z, dw, u, su) : INFINITY;
            const bool done = st <= tol || 10 * curvature * st * st <= tol || (it > 0 && st > 0.5 * last);
            u = z, su = dw;
            if (!follow(at, w - step * dw, w, dw)) return false;
            z = at;
            if (done) {
                slope_z = dw;
                return true;
            }
            last = st;
        }
        return false;
    }

    const detail::stack_operator& op;
    const double k0;
    const int sigma;
    Eigen::VectorXcd right, left;
    double reach = 0;
    cmatrix K, dK, A, B;
};
}  // namespace

void check_stack(const film_stack& s) {
    if (s.layers.empty()) throw error(reason::not_given, "layers", NAN, "has no layer");
    if (s.spacers.size() + 1 != s.layers.size())
        throw error(reason::wrong_size, "spacers", (double)s.spacers.size(),
                    "are not one fewer than the layers: a spacer lies between two layers");
    for (const stack_layer& l : s.layers) {
        positive_finite(l.d, "d", "is not a positive finite thickness");
        positive_finite(l.Ms, "Ms", "is not a positive finite magnetisation");
        positive_finite(l.A, "A", "is not a positive finite exchange stiffness");
        positive_finite(l.gamma, "gamma", "is not a positive finite gyromagnetic ratio");
        if (!(l.alpha >= 0 && l.alpha < 1)) throw error(reason::out_of_range, "alpha", l.alpha, "is not in [0, 1)");
        for (const double v : {l.Ku, l.Ku_in, l.Ku_in_angle, l.D, l.bottom.Ks, l.top.Ks})
            if (!std::isfinite(v)) throw error(reason::not_finite, "layer", v, "has a value that is not finite");
        if (!(l.bottom.Ks >= 0) || !(l.top.Ks >= 0))
            throw error(reason::negative, "Ks", std::min(l.bottom.Ks, l.top.Ks), "is below 0");
        if (!(2 * l.Ku < detail::mu0 * l.Ms * l.Ms))
            throw error(reason::out_of_range, "Ku", l.Ku,
                        "is not below mu0*Ms^2/2: M would leave the plane, which the stack does not take");
    }
    for (const stack_spacer& p : s.spacers) {
        if (!(p.d >= 0) || !std::isfinite(p.d)) throw error(reason::negative, "spacer d", p.d, "is not a finite thickness >= 0");
        if (!std::isfinite(p.J1)) throw error(reason::not_finite, "J1", p.J1, "is not finite");
        if (!std::isfinite(p.J2)) throw error(reason::not_finite, "J2", p.J2, "is not finite");
    }
}

int stack_basis_size(const film_stack& s, int modes, double kmax) {
    // The lowest modes are each layer's lowest standing waves cos(nπz/d),
    // f ≈ γμ0·√(E(E + Ms)), E = λ_ex·(nπ/d)²: of the `modes` lowest over
    // all layers, the highest n a layer carries sets the degree, with the
    // dipolar decay e^(−kz) of the thickest layer. Legendre's series of
    // cos(nπζ) and of the faces' coupling then converges past 2n + 6 terms:
    // 1e-8 or less in f on the stacks of the tests at |k| ≤ 50 rad/µm, 1–8 modes.
    std::vector<std::pair<double, int>> waves;
    double kd = 0;
    for (const stack_layer& l : s.layers) {
        kd = std::max(kd, kmax * l.d);
        const double lambda = 2 * l.A / (detail::mu0 * l.Ms * l.Ms);
        for (int n = 0; n <= modes; ++n) {
            const double E = lambda * (n * detail::pi / l.d) * (n * detail::pi / l.d) * l.Ms;
            waves.push_back({l.gamma * detail::mu0 * std::sqrt(E * (E + l.Ms)), n});
        }
    }
    std::sort(waves.begin(), waves.end());
    int n = 0;
    for (int i = 0; i < modes && i < (int)waves.size(); ++i) n = std::max(n, waves[i].second);
    return std::min(64, 2 * n + 6 + (int)std::ceil(kd / 4));
}

stack_columns stack_modes(const film_stack& s, const stack_state& state, double H, double phi, int modes,
                          const std::vector<double>& k, int basis, const std::function<void()>& before_row) {
    check_stack(s);
    if (state.angle.size() != s.layers.size())
        throw error(reason::wrong_size, "state", (double)state.angle.size(), "has not one angle for each layer");
    if (!(H >= 0) || !std::isfinite(H)) throw error(reason::negative, "H", H, "is not a finite field >= 0");
    if (!std::isfinite(phi)) throw error(reason::not_finite, "phi", phi, "is not finite");
    if (modes < 1) throw error(reason::below_least, "modes", modes, "is below 1");
    double kmax = 0, dmax = 0;
    for (const stack_layer& l : s.layers) dmax = std::max(dmax, l.d);
    for (double kk : k) {
        if (!std::isfinite(kk)) throw error(reason::not_finite, "k", kk, "is not a finite wave number");
        if (!(std::fabs(kk) * dmax <= stack_max_kd))
            throw error(reason::out_of_range, "k", kk, "has |k|*d beyond 200 in a layer, the most the stack's expansion covers");
        kmax = std::max(kmax, std::fabs(kk));
    }
    const int P = basis ? basis : stack_basis_size(s, modes, kmax);
    // The decay's roots lie off the real axis by 1/decay length: room for |Im k| up to |k| + 1/d.
    const detail::stack_operator op(s, state, H, phi, P, 2 * kmax + 1 / dmax);
    if (op.size() / 2 < modes) throw error(reason::too_large, "modes", modes, "is more than the basis holds");
    stack_columns c;
    c.modes = modes, c.points = (int64_t)k.size(), c.basis = P;
    const size_t total = (size_t)modes * k.size();
    c.f.assign(total, NAN), c.vg.assign(total, NAN), c.lifetime.assign(total, NAN), c.decay.assign(total, NAN);
    c.kind.assign(total, mode_kind::wave);
    // The eigenvalues' rounding, ε·‖B⁻¹K‖, bounds what is no wave (|Re ω|) and
    // no growth (Im ω > 0). Without damping the free rotation of an
    // antiparallel state is a Jordan block at 0, which rounding splits by about
    // √(ε·‖B⁻¹K‖·ω_M): there that is the bound.
    double tol = 0, growth = 0;
    cmatrix K, dK, A, BdK;
    for (size_t i = 0; i < k.size(); ++i) {
        if (before_row) before_row();
        const int sigma = k[i] < 0 ? -1 : 1;
        const spectrum sp = solve_at(op, k[i], sigma, K, A, &dK);
        op.to_llg(dK, BdK);
        const double norm = A.cwiseAbs().colwise().sum().maxCoeff();
        tol = op.undamped() ? 1e-7 * std::sqrt(norm * op.omega_scale()) : 1e-13 * norm;
        growth = 10 * tol;
        // The physical half: Re ω ≥ 0 (the rest are their mirror at −k); growth is instability.
        std::vector<int> order;
        for (int p = 0; p < sp.omega.size(); ++p) {
            const cplx o = sp.omega[p];
            if (o.imag() > growth)
                throw error(reason::unstable, "state", k[i], "is not stable: a mode grows at this k");
            if (o.real() > -tol) order.push_back(p);
        }
        auto still = [&](int p) { return std::fabs(sp.omega[p].real()) <= tol; };
        // The eigenvalues on the imaginary axis come in pairs, each pair one
        // mode that does not oscillate (a wave's ±ω met there): a row of the
        // slower relaxation, zero where either is zero, before the waves.
        std::vector<int> axis, waves;
        for (int p : order) (still(p) ? axis : waves).push_back(p);
        std::sort(axis.begin(), axis.end(), [&](int p, int q) { return sp.omega[p].imag() > sp.omega[q].imag(); });
        std::sort(waves.begin(), waves.end(), [&](int p, int q) { return sp.omega[p].real() < sp.omega[q].real(); });
        struct row {
            int p;
            mode_kind kind;
        };
        std::vector<row> rows;
        for (size_t r = 0; r < axis.size(); r += 2) {
            const bool zero = std::abs(sp.omega[axis[r]]) <= tol;
            rows.push_back({axis[r], zero ? mode_kind::zero : mode_kind::overdamped});
        }
        for (int p : waves) rows.push_back({p, mode_kind::wave});
        if ((int)rows.size() < modes) throw error(reason::too_large, "modes", modes, "is more than the basis holds");
        for (int m = 0; m < modes; ++m) {
            const size_t q = (size_t)m * k.size() + i;
            const int p = rows[m].p;
            const cplx o = sp.omega[p];
            c.kind[q] = rows[m].kind;
            if (c.kind[q] != mode_kind::wave) {
                c.f[q] = 0;
                c.lifetime[q] = c.kind[q] == mode_kind::zero ? INFINITY : 1 / std::fabs(o.imag());
                continue;
            }
            Eigen::VectorXcd right, left;
            vectors(A, o, right, left);
            const cplx v = slope(right, left, BdK);
            c.f[q] = o.real() / (2 * detail::pi);
            c.vg[q] = v.real();
            if (op.undamped()) {
                c.lifetime[q] = INFINITY, c.decay[q] = INFINITY;
                continue;
            }
            c.lifetime[q] = 1 / std::fabs(o.imag());
            // A slope at the level of its rounding (a standing mode at k = 0, vg zero by symmetry) is no
            // guide to the root: two roots meet there and neither is the mode's.
            const double rounding = 1e-13 * BdK.cwiseAbs().colwise().sum().maxCoeff() /
                                    std::abs((left.transpose() * right)(0, 0));
            if (!(std::abs(v) > rounding)) {
                ++c.no_decay_symmetric;
                continue;
            }
            const decay_continuation root(op, k[i], sigma, o, v, right, left);
            c.decay[q] = root.length;
            if (std::isnan(c.decay[q]) && root.crossed) ++c.no_decay_cut;
        }
    }
    for (size_t q = 0; q < total; ++q)
        if (std::isnan(c.decay[q])) ++c.no_decay;
    return c;
}

std::vector<std::complex<double>> stack_eigenfrequencies(const film_stack& s, const stack_state& state, double H,
                                                         double phi, int modes, std::complex<double> k, int basis) {
    check_stack(s);
    if (modes < 1) throw error(reason::below_least, "modes", modes, "is below 1");
    if (basis < 1) throw error(reason::below_least, "basis", basis, "is below 1");
    const int sigma = k.real() < 0 ? -1 : 1;
    const detail::stack_operator op(s, state, H, phi, basis, 2 * std::abs(k));
    cmatrix K, A;
    const spectrum sp = solve_at(op, k, sigma, K, A, nullptr);
    std::vector<cplx> w;
    for (int p = 0; p < sp.omega.size(); ++p)
        if (sp.omega[p].real() >= -1e-7 * op.omega_scale()) w.push_back(sp.omega[p]);
    std::sort(w.begin(), w.end(), [](cplx p, cplx q) { return p.real() < q.real(); });
    if ((int)w.size() > modes) w.resize(modes);
    return w;
}

}  // namespace msw
