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

bool inside(const decay_memory::branch& b, const decay_memory::strip& s) {
    return b.O.real() >= s.lo - b.r && b.O.real() <= s.hi + b.r && b.O.imag() >= s.im - b.r && b.O.imag() <= b.r;
}

}  // namespace

decay_root::decay_root(const decay_row& row, std::array<cplx, series_order + 1>& series, decay_memory& memory)
    : r(row), W(row.W), m(series), mem(memory), N(row.W.N), a(row.alpha) {
    O0 = r.Omega.real();
    target = cplx(0, 1 + a * a) * O0;
    x1 = r.x - cplx(0, r.Omega.imag()) / r.dOmega;
    reach = std::abs(x1 - r.x);
    // The branch point Ω − Ω'²/(2Ω'') of the local quadratic at real x.
    critical_before = mem.critical;
    mem.critical = r.neighbour ? r.Omega - r.dOmega * r.dOmega / (2.0 * r.d2) : cplx(NAN);
    d2_before = mem.last_d2;
    mem.last_d2 = r.neighbour ? r.d2 : cplx(NAN);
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

// Far from the real axis (slow, strongly damped waves) the roots of the last
// two rows do better: the inverse function x(Ω) continued from them, the
// cubic through their values and slopes; one root before: its tangent.
cplx decay_root::start_from_last_roots(cplx start, double error, bool converges, bool& continued) const {
    const decay_memory::root &r1 = mem.last, &r0 = mem.before;
    continued = false;
    if (r1.ok && r0.ok && r0.O != r1.O) {
        const double h = r1.O - r0.O, tt = (O0 - r0.O) / h, dO = O0 - r1.O;
        const cplx tangent = r1.z + r1.dz * dO + 0.5 * (r1.dz - r0.dz) / h * dO * dO;
        const cplx zp = (2 * tt * tt * tt - 3 * tt * tt + 1) * r0.z + (tt * tt * tt - 2 * tt * tt + tt) * h * r0.dz +
                        (3 * tt * tt - 2 * tt * tt * tt) * r1.z + (tt * tt * tt - tt * tt) * h * r1.dz;
        if (std::abs(zp - tangent) < error && std::abs(zp - x1) <= reach) start = zp, continued = true;
    } else if (r1.ok && !converges) {
        const cplx zp = r1.z + r1.dz * (O0 - r1.O);
        if (std::abs(zp - x1) <= reach) start = zp, continued = true;
    }
    return start;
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
// Re x ≥ 0 or does not halve; converged where the step, or Newton's error
// after it, about |Ω''/(2Ω')|·step², is within the tolerance.
decay_root::newton_test decay_root::test(cplx step, cplx at, double curvature, double last, int it,
                                         double rel) const {
    if (!(std::abs(step) <= 2 * reach) || !(at.real() >= 0)) return newton_test::diverged;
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

// The continued root is the mode's if no branch point of x(Ω) lies in the
// strips swept since the row's own x last did; each new guess, its error
// from its change since the row before, 1 % of Ω'²/(2Ω''), and twice the
// terms the quadratic leaves out, from Ω''' of the rows' Ω'': the cubic's
// Ω'''·t³/6 at the distance t = Ω'/Ω'' of the critical point, and
// Ω'''·(Δx/2)·t²/2 for Ω'' being that of the midpoint between the rows.
// Without a guess (the first rows, a new basis) nothing is sure.
bool decay_root::no_branch_point_swept(const decay_memory::root& r_last) {
    std::vector<decay_memory::strip>& sw = mem.swept;
    std::vector<decay_memory::branch>& br = mem.guessed;
    sw.push_back({std::min(r_last.O, O0), std::max(r_last.O, O0), std::min(r_last.im, r.Omega.imag())});
    const size_t old_points = br.size();
    if (!std::isfinite(std::abs(mem.critical)) || !std::isfinite(std::abs(critical_before))) return false;
    const double tc = std::abs(r.dOmega / r.d2);
    const double cubic = std::isfinite(std::abs(d2_before))
                             ? std::abs(r.d2 - d2_before) / r.dx * (tc * tc * tc / 6 + r.dx * tc * tc / 4)
                             : INFINITY;
    br.push_back({mem.critical, 2 * std::abs(mem.critical - critical_before) +
                                    0.01 * std::abs(mem.critical - r.Omega) + 2 * cubic});
    // A new guess against every strip swept, the older ones against the newest.
    for (size_t b = 0; b < br.size(); ++b)
        for (size_t q = b >= old_points ? 0 : sw.size() - 1; q < sw.size(); ++q)
            if (inside(br[b], sw[q])) return false;
    return true;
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
    double along = 0, ds = std::min(1.0, 0.15 / (std::abs(m[2] / m[1]) * reach));
    for (int calls = 0; along < 1 && calls < 128 && ds >= 1e-7; ++calls) {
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

double decay_root::found(bool anchor) {
    mem.last = {true, O0, z, 1.0 / slope, r.Omega.imag()};
    if (anchor) mem.anchor();
    return r.d / std::fabs(z.imag());
}

// The root is the mode's: x(Ω) continued from the row's real x and complex
// Ω straight down to Re Ω. A nearer start (the series' root, a second-order
// step, the last rows' roots continued) is kept if Newton's method from the
// first-order step x1 is sure to reach its root as well, or, for the last
// rows' roots, if no branch point lies where they were carried (as far as
// the guesses of the branch points hold); else the continuation is followed
// in steps. So a row does not depend on the rows before it.
double decay_root::length() {
    double miss;
    const bool converges = series_root(miss);
    const double x = r.x;
    // Far from the real axis the first-order step is no guide (vg near zero).
    if (n_terms == J && converges && 10 * miss <= tolerance(z, 1e-12) && std::abs(z - x1) <= reach &&
        reach <= 4 * std::max(x, 1.0) && z.real() >= 0 && sure(x1, z, chord(z, slope, x, m[1]))) {
        mem.before = mem.last;
        mem.last = {true, O0, z, 1.0 / (cplx(0, -1) * slope / (1 + a * a)), r.Omega.imag()};
        mem.anchor();
        return r.d / std::fabs(z.imag());
    }
    // The error of the start, guessed from the size of its last term; a second-order start from Ω''.
    cplx start = z;
    double error = converges ? miss : INFINITY;
    if (!converges) {
        start = x1;
        const cplx d1 = x1 - x;
        const cplx x2 = x1 - r.d2 / (2.0 * r.dOmega) * d1 * d1;
        if (r.neighbour && std::abs(x2 - x1) <= 0.3 * std::abs(d1)) start = x2, error = std::norm(x2 - x1) / std::abs(d1);
    }
    bool continued;
    start = start_from_last_roots(start, error, converges, continued);
    mem.before = mem.last;
    mem.last.ok = false;
    if (!(reach <= 4 * std::max(x, 1.0))) return NAN;
    if (start != x1) {
        restart();
        z = start;
        if (newton(z, O0, x, r.dOmega, slope, first)) {
            if (sure(x1, z, std::max(chord(z, slope, x, r.dOmega), chord(z, slope, start, first)))) return found(true);
            // Newton's method from the carried start must be sure of its root too.
            if (continued && mem.swept.size() < decay_memory::most_strips &&
                sure(start, z, chord(z, slope, start, first)) && no_branch_point_swept(mem.before))
                return found(false);
        }
    }
    return continuation() ? found(true) : NAN;
}

}  // namespace msw::detail
