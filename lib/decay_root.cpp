// The decay length's root in complex x: the series, the certificate, Newton's method, the continuation.
#include "decay_root.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

#include "row_threads.h"

namespace msw::detail {

namespace {

constexpr int J = series_order;

// Smale's γ-theorem: Newton's method from p converges to the root z if
// |p − z|·γ ≤ 0.177, γ = sup |Ω⁽ⁿ⁾/(n!·Ω')|^(1/(n−1)) at z. γ is guessed
// from its n = 2 term, |Ω''/(2Ω')|, by chords of Ω' to z; near a
// square-root branch point that is a quarter of the sup, hence 0.04.
constexpr double most_margin = 0.04;
double chord(cplx z, cplx sz, cplx u, cplx su) { return std::abs(sz - su) / (2 * std::abs(z - u) * std::abs(sz)); }
double margin(cplx p, cplx z, double gamma) { return gamma * std::abs(p - z); }
bool sure(cplx p, cplx z, double gamma) { return margin(p, z, gamma) <= most_margin; }
// A root's tolerance: rel of |Im z|, on which the decay length hangs.
double tolerance(cplx z, double rel) { return rel * std::fabs(z.imag()) + 1e-15 * std::abs(z); }
// Terms that fall too slowly to meet the tolerance by order J leave the root to Newton's method.
bool too_slow(double ratio) { return !(std::pow(ratio, J) <= 1e-9); }

}  // namespace

decay_root::decay_root(const decay_row& row, std::array<cplx, series_order + 1>& series, decay_memory& memory)
    : r(row), W(row.W), m(series), mem(memory), N(row.W.N), a(row.alpha) {
    O0 = r.Omega.real();
    target = cplx(0, 1 + a * a) * O0;
    x1 = r.x - cplx(0, r.Omega.imag()) / r.dOmega;
    reach = std::abs(x1 - r.x);
    W.v[0] = W.V.col(r.p);
    // The ratio of the second term to the first, |μ_2/μ_1|·|t|, guessed from
    // the slopes of this row and the last (μ_2 = μ''/2; halved, lest a rough
    // guess turn away a series that would do), then from μ_2 itself.
    n_terms = too_slow(0.5 * std::abs(r.d2) / (2 * std::abs(r.dOmega)) * reach) ? 1 : J;
    // s holds s_(q−1).
    W.s = W.s1[r.j];
}

// The eigenvalue's series μ(x + t) = Σ μ_q·t^q, order by order: with
// s_q = Σ M_i·v_(q−i) (i = 1..q), μ_q = wᵀ·s_q and
// v_q = V·diag(1/(μ_p − μ_r))·V⁻¹·(s_q − Σ μ_i·v_(q−i)) (i = 1..q − 1, the
// r = p term left out, so that wᵀ·v_q = 0). v_(q−1) from s, then s_q and μ_q;
// M[q], q ≥ 2, made when the series first asks for it.
void decay_root::next_term() {
    const int q = ++terms;
    const Eigen::VectorXcd& mu = W.es.mu;
    const int p = r.p;
    for (int i = 1; i < q - 1; ++i) W.s -= m[i] * W.v[q - 1 - i];
    W.es.solve(W.s, W.t1);
    for (int i = 0; i < 2 * N; ++i) W.t1[i] = i == p ? cplx(0) : W.t1[i] / (mu[p] - mu[i]);
    W.v[q - 1].noalias() = W.V * W.t1;
    W.s.noalias() = W.M[1] * W.v[q - 1];
    for (; W.made < q; ++W.made) llg(W.K[W.made + 1], a, W.M[W.made + 1]);
    for (int i = 2; i <= q; ++i) W.s.noalias() += W.M[i] * W.v[q - i];
    m[q] = W.Wl.col(r.j).cwiseProduct(W.s).sum();
}

// The complex x at which Ω is the row's real frequency Ω0 = Re Ω:
// μ = i·(1 + α²)·Ω0, the root of the series by Newton's method from its
// first-order step; z and the slope there. miss: the root's error, the next
// term guessed from the ratio of the last ones (twice over, should one of
// them vanish), over μ_1. true where the terms converge.
bool decay_root::series_root(double& miss) {
    while (terms < n_terms) {
        next_term();
        if (terms == 2 && too_slow(std::abs(m[2]) / std::abs(m[1]) * reach)) n_terms = 2;
    }
    cplx t = (target - m[0]) / m[1];
    for (int it = 0; it < 30; ++it) {
        cplx value = m[n_terms];
        slope = 0;
        for (int q = n_terms - 1; q >= 0; --q) slope = slope * t + value, value = value * t + m[q];
        const cplx step = (value - target) / slope;
        t -= step;
        if (!(std::norm(step) > 1e-32 * std::norm(t))) break;
    }
    miss = INFINITY;
    double ratio = INFINITY;
    if (n_terms >= 2) {
        // The ratios from the terms' own, not from |t|^q, which underflows at the smallest damping.
        const double at = std::abs(t), last = std::abs(m[n_terms]) / std::abs(m[n_terms - 1]) * at;
        ratio = std::max(last, std::abs(m[n_terms - 1]) / std::abs(m[n_terms - 2]) * at);
        // size of the last term over μ_1: |μ_n/μ_1|·|t|^n.
        double size = std::abs(m[n_terms]) / std::abs(m[1]);
        for (int q = 0; q < n_terms; ++q) size *= at;
        miss = std::max(size * ratio, size / last * ratio * ratio);
    }
    z = r.x + t;
    return std::isfinite(miss) && ratio < 0.3;
}

void decay_root::restart() {
    const auto w = W.Wl.col(r.j);
    W.xv = W.V.col(r.p);
    W.yv.head(N) = a * w.head(N) - w.tail(N);
    W.yv.tail(N) = a * w.tail(N) + w.head(N);
}

// One step at z of the two-sided Rayleigh quotient iteration that carries
// its vectors from call to call (K·v = Ω·B·v, yᵀ·K = Ω·yᵀ·B with
// y = (α + J)·w): σ and Ω'(z) made good; returns Newton's step on Ω = goal.
// (K − σ·B)·x' = B·x: then yᵀ·K·x' = σ·yᵀ·B·x' + yᵀ·B·x, and the Rayleigh
// quotient needs no product with K.
cplx decay_root::iterate(cplx at, cplx goal, cplx& sigma, cplx& slope_at) {
    r.S.at<1>(at, W.Kc, W.elc);
    factor_shifted(W.lu, W.Kc[0], sigma, a);
    apply_B(W.xv, N, a, false, W.Bx);
    W.lu.solve(W.Bx, W.xv);
    apply_B(W.yv, N, a, true, W.t1);
    W.lu.solve_transposed(W.t1, W.yv);
    W.yv /= W.yv.norm();
    const double scale = 1 / W.xv.norm();
    W.xv *= scale;
    const cplx yBx_before = W.yv.cwiseProduct(W.Bx).sum();
    apply_B(W.xv, N, a, false, W.Bx);
    const cplx yBx = W.yv.cwiseProduct(W.Bx).sum();
    sigma += scale * yBx_before / yBx;
    W.Kx.noalias() = W.Kc[1] * W.xv;
    slope_at = W.yv.cwiseProduct(W.Kx).sum() / yBx;
    return (sigma - goal) / slope_at;
}

// After the step to z: diverged where it leaves the reach or the half-plane
// Re x ≥ 0 (the cut) or does not halve; converged where the step, or Newton's error
// after it, about |Ω''/(2Ω')|·step², is within the tolerance.
decay_root::newton_test decay_root::test(cplx step, cplx at, double curvature, double last, int it,
                                         double rel) {
    if (!(std::abs(step) <= 2 * reach)) return newton_test::diverged;
    if (!admitted(at)) {
        crossed = true;
        return newton_test::diverged;
    }
    const double st = std::abs(step), tol = tolerance(at, rel);
    if (it > 0 && !(st <= 0.5 * last)) return newton_test::diverged;
    if (st <= tol || 10 * curvature * st * st <= tol) return newton_test::converged;
    return newton_test::going_on;
}

// Newton in complex x on Ω(x) = goal from root. u, su: a point before and
// Ω' there, for the estimate of Ω''. On success root is the root, slope_at
// Ω' at the last point before it and first_slope Ω' at the start.
bool decay_root::newton(cplx& root, cplx goal, cplx u, cplx su, cplx& slope_at, cplx& first_slope, double rel) {
    cplx sigma = goal;
    double last = INFINITY;
    for (int it = 0; it < 8; ++it) {
        look_for_stop();
        const cplx step = iterate(root, goal, sigma, slope_at);
        if (it == 0) first_slope = slope_at;
        const double curvature = chord(root, slope_at, u, su);
        u = root, su = slope_at;
        root -= step;
        const newton_test t = test(step, root, curvature, last, it, rel);
        if (t != newton_test::going_on) return t == newton_test::converged;
        last = std::abs(step);
    }
    return false;
}

// The continuation itself, in steps Newton's method is sure of: the target
// from Ω(x) straight down to Re Ω. The first step from the curvature at
// real x: the first-order guess misses by about γ·|Δz|², so γ·|Δz| ≈ 0.15
// meets the certificate. Then each step from the last one's margin, which
// goes as its square. The steps are the same in a table as alone.
bool decay_root::continuation() {
    restart();
    if (terms < 2) next_term();
    cplx za = r.x, sa = r.dOmega, ga = r.Omega;
    // Near a critical point of Ω (a slow mode just above k = 0) the first step is tiny, and the
    // steps grow fourfold from there.
    double along = 0, ds = std::min(1.0, 0.15 / (std::abs(m[2] / m[1]) * reach));
    const double least = 1e-7 * ds;
    for (int calls = 0; along < 1 && calls < 128 && ds >= least; ++calls) {
        const double next = std::min(1.0, along + ds);
        const cplx goal(O0, (1 - next) * r.Omega.imag()), guess = za + (goal - ga) / sa;
        W.xv_kept = W.xv, W.yv_kept = W.yv;
        z = guess;
        // Before the last step the root is wanted to 1e-5 only: the next step starts from it.
        const bool converged = newton(z, goal, za, sa, slope, first, next < 1 ? 1e-5 : 1e-12);
        const double miss_by = margin(guess, z, std::max(chord(z, slope, za, sa), chord(z, slope, guess, first)));
        const double scale = 0.8 * std::sqrt(most_margin / miss_by);
        if (converged && miss_by <= most_margin) {
            za = z, sa = slope, ga = goal, along = next;
            ds *= std::isfinite(scale) ? std::min(4.0, scale) : 4;
        } else {
            W.xv = W.xv_kept, W.yv = W.yv_kept;
            ds *= converged && std::isfinite(scale) ? std::min(0.5, scale) : 0.25;
        }
    }
    return along == 1;
}

double decay_root::found(cplx dOmega_at) {
    mem.last = {true, O0, z, 1.0 / dOmega_at};
    return r.d / std::fabs(z.imag());
}

// The inverse x(Ω) continued from the last rows' roots to this row's
// frequency: the cubic through their values and slopes, or the tangent of one.
cplx decay_root::carried() const {
    const decay_memory::root &r1 = mem.last, &r0 = mem.before;
    if (r1.ok && r0.ok && r0.O != r1.O) {
        const double h = r1.O - r0.O, tt = (O0 - r0.O) / h;
        return (2 * tt * tt * tt - 3 * tt * tt + 1) * r0.z + (tt * tt * tt - 2 * tt * tt + tt) * h * r0.dz +
               (3 * tt * tt - 2 * tt * tt * tt) * r1.z + (tt * tt * tt - tt * tt) * h * r1.dz;
    }
    return r1.ok ? r1.z + r1.dz * (O0 - r1.O) : cplx(NAN);
}

// The quadratic q(t) = μ_0 + μ_1·t + μ_2·t² of the series has the root
// continued along μ_s = μ_0 + s·Δ, Δ = target − μ_0, in closed form:
// t_s = 2sΔ/(μ_1·(1 + √(1 + s·w))), w = 4μ_2·Δ/μ_1² (1 + s·w keeps off the
// negative axis unless the path runs through q's branch point).
cplx decay_root::model_root(double s) {
    if (terms < 2) next_term();
    const cplx D = target - m[0], w = 4.0 * m[2] * D / (m[1] * m[1]);
    return 2.0 * s * D / (m[1] * (1.0 + std::sqrt(1.0 + s * w)));
}

// On the circle |t − t_s| = ρ, |q(t) − μ_s| ≥ |q'(t_s)|·ρ − |μ_2|·ρ², and
// q'(t_s) = μ_1·√(1 + s·w); the terms q leaves out are at most
// Σ_(n≥3) |μ_n|·(|t_s| + ρ)^n, the tail past μ_4 guessed from the terms'
// growth over μ_2 and the whole doubled. Where they stay below the first
// along the path, ρ half the way to q's other root (at most |t_s|, and at
// least twice the distance of the root found from t_1), Rouché's theorem
// holds one root of the mode within ρ of t_s at every s: the root
// continued from the row's x is then the one found.
bool decay_root::in_model_tube(cplx root) {
    while (terms < J) next_term();
    const cplx D = target - m[0], w = 4.0 * m[2] * D / (m[1] * m[1]);
    const double a1 = std::abs(m[1]), a2 = std::abs(m[2]), a3 = std::abs(m[3]), a4 = std::abs(m[4]);
    const double growth = std::max(a3 / a2, std::sqrt(a4 / a2));
    const double miss = std::abs(root - r.x - model_root(1));
    for (int q = 1; q <= 32; ++q) {
        const double s = q / 32.0, ts = std::abs(model_root(s)), dq = a1 * std::sqrt(std::abs(1.0 + s * w));
        const double rho = std::max(std::min(0.5 * dq / a2, ts), 2 * miss), rr = ts + rho;
        if (!(growth * rr < 0.5)) return false;
        const double left_out = 2 * (a3 * rr * rr * rr + a4 * rr * rr * rr * rr / (1 - growth * rr));
        if (!(left_out < dq * rho - a2 * rho * rho)) return false;
    }
    return true;
}

// The root is the mode's: x(Ω) continued from the row's real x and complex
// Ω straight down to Re Ω. Newton's root from the best start (the series'
// root, the quadratic's, the last rows') is kept if Newton's method from the
// first-order step x1 is sure to reach it as well, or if the row's series
// holds the root of its own continuation there (a slow mode, whose root lies
// far from the real axis); else the continuation is followed in steps. The last
// rows' roots may start Newton's method, and change only the rounding: each
// row is its own k's.
double decay_root::length() {
    double miss;
    const bool converges = series_root(miss);
    const double x = r.x;
    // Far from the real axis the first-order step is no guide (vg near zero).
    const bool near = reach <= 4 * std::max(x, 1.0);
    const cplx from_last = carried();
    mem.before = mem.last;
    mem.last.ok = false;
    if (near && n_terms == J && converges && 10 * miss <= tolerance(z, 1e-12) && std::abs(z - x1) <= reach &&
        admitted(z) && sure(x1, z, chord(z, slope, x, m[1]))) {
        return found(cplx(0, -1) * slope / (1 + a * a));
    }
    // The start: the series' root, else the quadratic's continued root, or
    // the last rows' roots carried on where they agree with it.
    if (!converges) z = r.x + model_root();
    if (std::abs(from_last - z) <= 0.1 * std::abs(z - x)) z = from_last;
    const cplx start = z;
    restart();
    if (newton(z, O0, x, r.dOmega, slope, first) && admitted(z) &&
        ((near && sure(x1, z, std::max(chord(z, slope, x, r.dOmega), chord(z, slope, start, first)))) ||
         in_model_tube(z)))
        return found(slope);
    crossed = false;
    if (continuation()) return found(slope);
    why_ = crossed ? no_root::cut : no_root::lost;
    return NAN;
}

}  // namespace msw::detail
