// The static in-plane directions of a stack's layers: the global minimum of
// the macrospin energy per area, by a search over a grid of starts and
// Newton's method from the best of them.
#include <Eigen/Dense>
#include <algorithm>
#include <cmath>

#include "constants.h"
#include "msw/error.h"
#include "msw/stack.h"

namespace msw {

namespace {

using detail::mu0, detail::pi;

struct energy {
    const film_stack& s;
    double H;

    // e, its gradient and Hessian at the angles a (radians).
    double at(const Eigen::VectorXd& a, Eigen::VectorXd* g = nullptr, Eigen::MatrixXd* h = nullptr) const {
        const int n = (int)a.size();
        if (g) g->setZero(n);
        if (h) h->setZero(n, n);
        double e = 0;
        for (int i = 0; i < n; ++i) {
            const stack_layer& l = s.layers[i];
            const double z = mu0 * l.Ms * H * l.d, K = l.Ku_in * l.d, u = a[i] - detail::radians(l.Ku_in_angle);
            e += -z * std::cos(a[i]) - K * std::cos(u) * std::cos(u);
            if (g) (*g)[i] += z * std::sin(a[i]) + K * std::sin(2 * u);
            if (h) (*h)(i, i) += z * std::cos(a[i]) + 2 * K * std::cos(2 * u);
        }
        for (int i = 0; i + 1 < n; ++i) {
            const double J1 = s.spacers[i].J1, J2 = s.spacers[i].J2, u = a[i] - a[i + 1];
            e += -J1 * std::cos(u) - J2 * std::cos(u) * std::cos(u);
            const double d1 = J1 * std::sin(u) + J2 * std::sin(2 * u), d2 = J1 * std::cos(u) + 2 * J2 * std::cos(2 * u);
            if (g) (*g)[i] += d1, (*g)[i + 1] -= d1;
            if (h) (*h)(i, i) += d2, (*h)(i + 1, i + 1) += d2, (*h)(i, i + 1) -= d2, (*h)(i + 1, i) -= d2;
        }
        return e;
    }

    // A local minimum from a: Newton's steps where the Hessian is positive, else down the gradient,
    // each halved until the energy falls. fix0: the bottom layer kept at its angle.
    Eigen::VectorXd descend(Eigen::VectorXd a, bool fix0) const {
        Eigen::VectorXd g, step;
        Eigen::MatrixXd h;
        double e = at(a, &g, &h);
        for (int it = 0; it < 200; ++it) {
            if (fix0) g[0] = 0, h.row(0).setZero(), h.col(0).setZero(), h(0, 0) = 1;
            Eigen::LDLT<Eigen::MatrixXd> ldlt(h);
            const bool newton = ldlt.info() == Eigen::Success && ldlt.isPositive() &&
                                (ldlt.vectorD().array() > 0).all();
            step = newton ? Eigen::VectorXd(-ldlt.solve(g)) : Eigen::VectorXd(-g / (h.norm() + 1e-300));
            double t = 1;
            Eigen::VectorXd next;
            double en = 0;
            for (int half = 0; half < 60; ++half, t /= 2) {
                next = a + t * step;
                en = at(next);
                if (en <= e) break;
            }
            const double moved = (next - a).cwiseAbs().maxCoeff();
            Eigen::VectorXd gn;
            Eigen::MatrixXd hn;
            at(next, &gn, &hn);
            a = next, e = en, g = gn, h = hn;
            if (moved < 1e-15) break;
        }
        // Near the minimum the energy holds only √ε of the angle: Newton's
        // steps alone, on the gradient, while it falls.
        for (int it = 0; it < 8; ++it) {
            if (fix0) g[0] = 0, h.row(0).setZero(), h.col(0).setZero(), h(0, 0) = 1;
            Eigen::LDLT<Eigen::MatrixXd> ldlt(h);
            if (ldlt.info() != Eigen::Success || !(ldlt.vectorD().array() > 0).all()) break;
            const Eigen::VectorXd next = a - ldlt.solve(g);
            Eigen::VectorXd gn;
            Eigen::MatrixXd hn;
            at(next, &gn, &hn);
            if (fix0) gn[0] = 0;
            if (!(gn.norm() < g.norm())) break;
            a = next, g = gn, h = hn;
        }
        return a;
    }
};

// An angle in degrees in (−180, 180].
double wrap(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r > 180) r -= 360;
    if (r <= -180) r += 360;
    return r;
}

}  // namespace

stack_state stack_equilibrium(const film_stack& s, double H, bool mirror) {
    check_stack(s);
    if (!(H >= 0) || !std::isfinite(H)) throw error(reason::negative, "H", H, "is not a finite field >= 0");
    const int n = (int)s.layers.size();
    if (n > 12) throw error(reason::too_large, "layers", n, "are more than 12, the most the search of the state covers");
    const energy E{s, H};
    // Turning every layer changes nothing without a field and an in-plane anisotropy: the bottom along the field.
    bool turns = H == 0;
    for (const stack_layer& l : s.layers) turns = turns && l.Ku_in == 0;
    // Starts: a grid of every layer's angle for up to three layers, else every collinear state and
    // each of them canted by ±60° layer by layer.
    std::vector<Eigen::VectorXd> starts;
    if (n <= 3) {
        const int steps = n == 1 ? 72 : n == 2 ? 36 : 18;
        const int total = (int)std::pow(steps, n);
        for (int c = 0; c < total; ++c) {
            Eigen::VectorXd a(n);
            int r = c;
            for (int i = 0; i < n; ++i) a[i] = 2 * pi * (r % steps) / steps, r /= steps;
            starts.push_back(a);
        }
    } else {
        for (int c = 0; c < (1 << n); ++c)
            for (int tilt = 0; tilt < 3; ++tilt) {
                Eigen::VectorXd a(n);
                for (int i = 0; i < n; ++i)
                    a[i] = ((c >> i) & 1 ? pi : 0) + (tilt == 0 ? 0 : (tilt == 1 ? 1 : -1) * (i % 2 ? -1 : 1) * pi / 3);
                starts.push_back(a);
            }
    }
    if (turns)
        for (Eigen::VectorXd& a : starts) a.array() -= a[0];
    // The best starts, descended.
    std::vector<std::pair<double, int>> ranked;
    for (int c = 0; c < (int)starts.size(); ++c) ranked.push_back({E.at(starts[c]), c});
    std::sort(ranked.begin(), ranked.end());
    const int tries = std::min<int>((int)ranked.size(), 24);
    double scale = 0;
    for (int i = 0; i < n; ++i)
        scale += mu0 * s.layers[i].Ms * H * s.layers[i].d + std::fabs(s.layers[i].Ku_in) * s.layers[i].d;
    for (const stack_spacer& p : s.spacers) scale += std::fabs(p.J1) + std::fabs(p.J2);
    const double tie = 1e-12 * (scale > 0 ? scale : 1);
    std::vector<double> best;
    double e_best = INFINITY;
    auto nearer_field = [](const std::vector<double>& p, const std::vector<double>& q) {
        for (size_t i = 0; i < p.size(); ++i)
            if (std::fabs(std::fabs(p[i]) - std::fabs(q[i])) > 1e-9) return std::fabs(p[i]) < std::fabs(q[i]);
        return false;
    };
    for (int t = 0; t < tries; ++t) {
        Eigen::VectorXd a = E.descend(starts[ranked[t].second], turns);
        const double e = E.at(a);
        std::vector<double> deg(n);
        for (int i = 0; i < n; ++i) deg[i] = wrap(a[i] * 180 / pi);
        if (e < e_best - tie || (e <= e_best + tie && nearer_field(deg, best))) e_best = std::min(e, e_best), best = deg;
    }
    // Clean rounding off the symmetric angles: along or against the field within 1e-9°.
    for (double& v : best) {
        if (std::fabs(v) < 1e-9) v = 0;
        if (std::fabs(std::fabs(v) - 180) < 1e-9) v = 180;
    }
    auto energy_of = [&](const std::vector<double>& deg) {
        Eigen::VectorXd a(n);
        for (int i = 0; i < n; ++i) a[i] = detail::radians(deg[i]);
        return E.at(a);
    };
    std::vector<double> twin(n);
    for (int i = 0; i < n; ++i) twin[i] = best[i] == 180 ? 180 : -best[i];
    const bool twins = std::fabs(energy_of(twin) - e_best) <= tie;
    // Of the twins, the one whose lowest canted layer points counter-clockwise of the field.
    const auto canted = std::find_if(best.begin(), best.end(), [](double v) { return v != 0 && v != 180; });
    if (twins && canted != best.end() && *canted < 0) std::swap(best, twin);
    if (mirror) {
        if (!twins)
            throw error(reason::not_taken, "mirror", NAN,
                        "is not taken: the state's mirror image about the field is not of the same energy");
        for (int i = 0; i < n; ++i) best[i] = best[i] == 180 ? 180 : -best[i];
    }
    for (double& v : best)
        if (v == 0) v = 0;  // no −0
    return {best};
}

}  // namespace msw
