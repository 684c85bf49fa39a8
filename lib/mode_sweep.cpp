// The modes at one wave number over a swept field, angle or thickness: each
// row its own film and equilibrium, and for a field the line's width from
// the slope of Re ω in the field.
#include <Eigen/Dense>

#include <cmath>
#include <string>

#include "constants.h"
#include "mode_profile_basis.h"
#include "mode_rows.h"
#include "msw/error.h"
#include "msw/sweep.h"
#include "stiffness.h"

namespace msw {

double field_linewidth(std::complex<double> omega, double dRe_omega_dB) {
    if (!(dRe_omega_dB != 0)) return NAN;
    return 2 * std::fabs(omega.imag()) / std::fabs(dRe_omega_dB);
}

namespace {

using detail::cplx;

bool over_field(swept w) { return w == swept::applied || w == swept::field; }

// Row i's state: the applied field's equilibrium, or M at the angle given in the internal field.
equilibrium state_at(const magnetic_film& film, const sweep_plan& s, size_t i, double dH = 0) {
    const double v = s.values[i];
    const double H = (s.what == swept::applied || s.what == swept::field ? v : s.H) + dH;
    if (!s.applied) return {s.angle, H};
    return static_state(film.Ms, film.Ku, H, s.what == swept::field_angle ? v : s.angle);
}

// ∂Ω/∂H (per A/m) of each mode of a row, from the change of the operator
// with the field (the equilibrium's θ with it) between the row's left and
// right eigenvectors: dμ = wᵀ·(α − J)·(∂K/∂H)·v.
void slopes(const magnetic_film& film, const sweep_plan& s, size_t i, double phi, double x,
            const detail::modes_workspace& W, int modes, std::vector<cplx>& dOmega) {
    const double H = s.what == swept::applied || s.what == swept::field ? s.values[i] : s.H;
    // K is linear in the internal field, smooth in θ: central differences
    // over 1e-4 of the field leave 1e-8 of the θ-part's slope.
    const double dH = 1e-4 * H;
    const equilibrium up = state_at(film, s, i, dH), down = state_at(film, s, i, -dH);
    detail::matrix<double> dK, dM;
    if (up.theta == down.theta) {
        // θ held: only the internal field moves, h on the diagonal.
        dK = detail::matrix<double>::Identity(2 * W.N, 2 * W.N) * ((up.H_int - down.H_int) / (2 * dH * film.Ms));
    } else {
        detail::taylor<double, 0> Kp, Km;
        detail::dipolar_elements<double, 0> el;
        detail::stiffness_of(film, up, phi, W.N).at<0>(x, Kp, el);
        detail::stiffness_of(film, down, phi, W.N).at<0>(x, Km, el);
        dK = (Kp[0] - Km[0]) / (2 * dH);
    }
    detail::llg(dK, film.alpha, dM);
    for (int j = 0; j < modes; ++j) {
        const Eigen::VectorXcd t = dM * W.V.col(W.order[j]);
        const cplx dmu = W.Wl.col(j).cwiseProduct(t).sum();
        dOmega[j] = cplx(0, -1) * dmu / (1 + film.alpha * film.alpha);
    }
}

}  // namespace

sweep_columns sweep_modes(const magnetic_film& film, const sweep_plan& s, double phi, int modes, double k,
                          int z_points, const std::function<void()>& before_row) {
    if (modes < 1) throw error("modes", "is below 1");
    if (!(k >= 0) || !std::isfinite(k)) throw error(reason::out_of_range, "k", k, "is not a finite wave number >= 0");
    if (s.values.empty()) throw error(reason::below_least, "values", NAN, "is empty");
    for (double v : s.values)
        if (!std::isfinite(v)) throw error(reason::not_finite, "values", v, "is not finite");
    if (!s.applied && s.what != swept::field && s.what != swept::thickness)
        throw error(reason::not_taken, "applied", 0, "is false where the sweep changes the applied field");
    if (s.what == swept::field && s.applied)
        throw error(reason::not_taken, "applied", 1, "is true where the sweep is over the internal field");
    const size_t n = s.values.size();
    sweep_columns out;
    mode_columns& c = out.columns;
    c.modes = modes, c.points = (int64_t)n;
    out.states.resize(n);
    if (over_field(s.what)) out.linewidth.resize((size_t)modes * n);
    std::unique_ptr<detail::profile_rows> profiles;
    if (z_points > 0)
        profiles = std::make_unique<detail::profile_rows>(out.profiles, film.spins, modes, (int64_t)n, z_points, film.d);
    // One table of rows at one k, the film and state changed under it from
    // row to row: the eigenvectors of the last rows start each row's.
    const std::vector<double> kk(n, k);
    std::vector<cplx> dOmega(modes);
    magnetic_film f = film;
    equilibrium state = state_at(f, s, 0);
    std::unique_ptr<detail::mode_rows> rows;
    for (size_t i = 0; i < n; ++i) {
        if (before_row) before_row();
        if (s.what == swept::thickness)
            f = magnetic_film(film.Ms, s.values[i], film.A, film.gamma, film.alpha, film.Ku, film.spins);
        state = state_at(f, s, i);
        out.states[i] = state;
        try {
            if (!rows)
                rows = std::make_unique<detail::mode_rows>(f, state, phi, modes, kk, 0);
            else
                rows->restate(phi);
        } catch (const error& e) {
            if (e.parameter() != "H_int") throw;
            throw error(reason::unstable, "values", s.values[i],
                        "leaves M unsaturated: the internal field along M, " + std::to_string(state.H_int) +
                            " A/m, does not hold it (M at " + std::to_string(state.theta) + " degrees from the normal)");
        }
        rows->eigen(i);
        rows->velocities(i);
        rows->frequencies(i);
        rows->decay_lengths(i);
        if (over_field(s.what)) {
            slopes(f, s, i, phi, k * f.d, rows->workspace(), modes, dOmega);
            for (int j = 0; j < modes; ++j) {
                const size_t q = (size_t)j * n + i;
                const cplx omega(2 * detail::pi * rows->columns().f[q], -1 / rows->columns().lifetime[q]);
                out.linewidth[q] = field_linewidth(omega, f.omega_M() * dOmega[j].real() / detail::mu0);
            }
        }
        if (profiles) profiles->row(rows->workspace(), rows->operator_of(), k * f.d, i);
    }
    const mode_columns& r = rows->columns();
    c.f = r.f, c.vg = r.vg, c.lifetime = r.lifetime, c.decay = r.decay;
    c.basis = r.basis, c.no_decay = r.no_decay, c.no_decay_symmetric = r.no_decay_symmetric;
    c.no_decay_cut = r.no_decay_cut, c.overdamped = r.overdamped;
    return out;
}

}  // namespace msw
