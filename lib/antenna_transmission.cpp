// The signal between two antennas through the film: the wave's pole term
// along a frequency grid, and the direct integral over real k that checks it.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "msw/antenna.h"
#include "msw/error.h"
#include "antenna_response.h"
#include "constants.h"
#include "film_admitted.h"

namespace msw {

namespace detail {
void check_antenna(const antenna_geometry& a);  // antenna.cpp
}

namespace {

using detail::cplx, detail::dual, detail::mu0, detail::pi;
using detail::admit_film_H, detail::admit_film_d, detail::admit_film_g, detail::admit_film_alpha;

// The film's normalised numbers: h = H/Ms, f_M = g·(µB/h)·µ0·Ms.
struct normalised {
    double h, fM;
};

normalised check_film(const antenna_film& p) {
    // The film's checks, whatever their units; Ms by the antenna's own name.
    admit_film_H(p.H);
    if (!(p.Ms > 0) || !std::isfinite(p.Ms)) throw error(reason::not_positive, "Ms", p.Ms, "is not positive");
    admit_film_d(p.d);
    admit_film_g(p.g);
    admit_film_alpha(p.alpha);
    if (p.w == wave::volume && p.mode < 1) throw error("mode", "is below 1");
    if (p.w == wave::forward && p.mode < 0) throw error("mode", "is below 0");
    if (p.w == wave::surface && p.mode != 1) throw error("mode", "is not 1: only the volume waves have mode numbers");
    return {p.H / p.Ms, p.g * detail::muB_h_per_T * (mu0 * p.Ms)};
}

void check_damped(const antenna_film& p) {
    if (!(p.alpha > 0)) throw error("alpha", "is not above 0: without damping the wave's pole lies on the real axis");
}

void check_distance(double D) {
    if (!(D > 0) || !std::isfinite(D)) throw error("D", "is not positive");
}

// The closed responses: k across M for the surface wave, along M for the
// volume wave.
double angle_of(wave w) { return w == wave::volume ? 90 : 0; }

// +1 for a wave whose Re k > 0 runs along +x, −1 for the backward volume wave.
int direction(wave w) { return w == wave::volume ? -1 : 1; }

// The pole term and its slope along W (see antenna.h), and Re k.
struct pole {
    dual L;
    double re_k;
};

pole pole_term(const antenna_film& p, const antenna_geometry& a, double D, double h, double W) {
    const kappa_slope ks = kappa_and_slope(p.w, W, h, p.alpha, angle_of(p.w), p.mode);
    if (std::isnan(ks.kappa.real())) return {{cplx(NAN, NAN), cplx(NAN, NAN)}, NAN};
    const int s = direction(p.w);
    const dual Wd(W, 1.0), q(ks.kappa / p.d, ks.dkappa_dW / p.d);
    const detail::reflection<dual> r = detail::reflection_of(detail::medium_of(p.w, Wd, h, p.alpha, 1), q, p.d);
    const dual j = detail::current_transform(a, q);
    const cplx i(0, 1);
    return {dual((double)s * i * (mu0 / 2)) * j * j * exp(q * (-2 * a.height)) * exp(q * (-(double)s * D) * i) *
                r.N / (q * r.dD_dq),
            ks.kappa.real() / p.d};
}

}  // namespace

std::complex<double> film_reflection(const antenna_film& film, double k, double f) {
    const normalised n = check_film(film);
    const detail::medium<cplx> m = detail::medium_of(film.w, cplx(f / n.fM), n.h, film.alpha, k < 0 ? -1 : 1);
    const detail::reflection<cplx> r = detail::reflection_of(m, cplx(std::fabs(k)), film.d);
    return r.N / r.D;
}

std::vector<transmission_point> transmission(const antenna_film& film, const antenna_geometry& a, double D,
                                             const std::vector<double>& f) {
    const normalised n = check_film(film);
    detail::check_antenna(a);
    check_distance(D);
    check_damped(film);
    std::vector<transmission_point> out;
    out.reserve(f.size());
    const int s = direction(film.w);
    double last_rest = 0;  // the unwrapped phase of the prefactor at the last point
    for (double fi : f) {
        if (!(fi >= 0) || !std::isfinite(fi)) throw error("f", "is not a frequency >= 0");
        const double W = fi / n.fM;
        const pole P = pole_term(film, a, D, n.h, W);
        const dual& L = P.L;
        if (!std::isfinite(L.v.real()) || !std::isfinite(L.v.imag())) continue;
        // The phase: the run along the distance, −s·Re k·D, whole, and the
        // prefactor's slow phase unwrapped between neighbours, so that a
        // grid coarser than the period vg/D still counts every turn.
        const double run = -(double)s * P.re_k * D;
        const double rest = std::arg(L.v * std::polar(1.0, -run));
        double phase;
        if (out.empty()) {
            phase = std::arg(L.v);
            last_rest = phase - run;
        } else {
            const double step = std::remainder(rest - last_rest, 2 * pi);
            last_rest += step;
            phase = last_rest + run;
        }
        const double tau = -(L.d / L.v).imag() / (2 * pi * n.fM);
        out.push_back({fi, L.v, std::abs(L.v), phase, tau});
    }
    return out;
}

namespace {

// Gauss–Legendre nodes and weights on [−1, 1], by Newton's method on the
// Legendre polynomial.
template <int n>
struct gauss_legendre {
    std::array<double, n> x, w;
    gauss_legendre() {
        for (int i = 0; i < n; ++i) {
            double z = std::cos(pi * (i + 0.75) / (n + 0.5)), dp = 0;
            for (int it = 0; it < 100; ++it) {
                double p0 = 1, p1 = z;
                for (int k = 2; k <= n; ++k) {
                    const double p2 = ((2 * k - 1) * z * p1 - (k - 1) * p0) / k;
                    p0 = p1, p1 = p2;
                }
                dp = n * (z * p1 - p0) / (z * z - 1);
                const double dz = p1 / dp;
                z -= dz;
                if (std::fabs(dz) < 1e-16) break;
            }
            x[i] = z, w[i] = 2 / ((1 - z * z) * dp * dp);
        }
    }
};

const gauss_legendre<16>& rule() {
    static const gauss_legendre<16> r;
    return r;
}

using integrand = std::function<cplx(double)>;

cplx panel(const integrand& F, double lo, double hi) {
    const gauss_legendre<16>& r = rule();
    const double c = (lo + hi) / 2, half = (hi - lo) / 2;
    cplx sum = 0;
    for (int i = 0; i < 16; ++i) sum += r.w[i] * F(c + half * r.x[i]);
    return sum * half;
}

// A panel halved until its halves agree with it to tol per unit of k, or
// to floor, where rounding decides.
cplx adaptive(const integrand& F, double lo, double hi, cplx whole, double tol, double floor, int depth) {
    const double mid = (lo + hi) / 2;
    const cplx left = panel(F, lo, mid), right = panel(F, mid, hi);
    if (depth == 0 || std::abs(left + right - whole) <= std::max(tol * (hi - lo), floor)) return left + right;
    return adaptive(F, lo, mid, left, tol, floor, depth - 1) + adaptive(F, mid, hi, right, tol, floor, depth - 1);
}

}  // namespace

std::complex<double> transmission_direct(const antenna_film& film, const antenna_geometry& a, double D, double f) {
    const normalised n = check_film(film);
    detail::check_antenna(a);
    check_distance(D);
    check_damped(film);
    if (!(f > 0) || !std::isfinite(f)) throw error("f", "is not positive");
    const double W = f / n.fM, d = film.d;
    const detail::medium<cplx> plus = detail::medium_of(film.w, cplx(W), n.h, film.alpha, 1);
    const detail::medium<cplx> minus = detail::medium_of(film.w, cplx(W), n.h, film.alpha, -1);
    const cplx i(0, 1);
    const integrand F = [&](double k) {
        const detail::reflection<cplx> rp = detail::reflection_of(plus, cplx(k), d);
        const detail::reflection<cplx> rm = detail::reflection_of(minus, cplx(k), d);
        const double j = detail::current_transform(a, cplx(k)).real();
        return j * j * std::exp(-2 * k * a.height) / k *
               (rp.N / rp.D * std::exp(-i * (k * D)) + rm.N / rm.D * std::exp(i * (k * D)));
    };
    // The current's spectrum falls as 1/(k·w) of its narrowest conductor, the
    // integrand as its square over k: the tail beyond K is 2/(K·w)² of the
    // whole, below 1e-8; the height's e^{−2ks} cuts it sooner.
    const double narrow = a.kind == antenna_kind::cpw ? std::min(a.width, a.ground) : a.width;
    double K = 1.5e4 / narrow;
    if (a.height > 0) K = std::min(K, 12 / a.height);
    // Panels a quarter of the shortest period (the distance's, the
    // conductors' and the film's), each halved until it converges.
    const double wide = a.kind == antenna_kind::cpw ? a.width + 2 * (a.gap + a.ground) : a.width;
    const double base = (pi / 2) / std::max({D, wide, d});
    const int64_t panels = (int64_t)std::ceil(K / base);
    std::vector<cplx> first(panels);
    double scale = 0;
    for (int64_t p = 0; p < panels; ++p) {
        first[p] = panel(F, p * base, (p + 1) * base);
        scale += std::abs(first[p]);
    }
    cplx sum = 0;
    for (int64_t p = 0; p < panels; ++p)
        sum += adaptive(F, p * base, (p + 1) * base, first[p], 1e-11 * scale / K, 1e-15 * scale, 30);
    return -(mu0 / (4 * pi)) * sum;
}

}  // namespace msw
