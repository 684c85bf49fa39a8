// The complex frequency of a magnetostatic wave at a real wave number.
#include "wave_frequency.h"

#include <cmath>

#include "wave_kappa.h"

namespace msw::detail {

namespace {
using cplx = std::complex<double>;
// Newton's steps: quadratic near the root, a few suffice. A step below this
// fraction of |W| leaves an error of about its square: the root is had.
const int max_steps = 60;
const double settled = 1e-9;
// The continuation in the damping gives up below this fraction of it.
const double least_share = 1e-6;
// The row's frequency is a start next to the root where the root lies
// within this fraction of the band from it; further, as where damping moves
// ω by much of a narrow band, two roots of the wave may be as near, and the
// one continued from the lossless wave is taken.
const double near_share = 0.25;
// The continuation's steps each move the root by less than this fraction of the band.
const double step_share = 0.02;

bool finite(cplx z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

// Newton's method on kappa(W) = kd at damping a from W, where kappa and its
// slope are ks; NaN when it does not settle, when its first step is beyond
// reach, or when it settles on a growing root (Im W < 0), which no damped
// wave has, or on the mirror root −conj(W) of a wave running the other way
// in time.
cplx newton(wave w, double kd, cplx W, kappa_slope ks, double h, double a, double phi, int64_t mode,
            double reach = INFINITY) {
    for (int i = 0; i < max_steps; ++i) {
        if (i > 0) ks = wave_kappa(w, W, h, a, phi, mode);
        const cplx step = (ks.kappa - kd) / ks.dkappa_dW;
        if (!finite(step) || (i == 0 && !(std::abs(step) <= reach))) break;
        W -= step;
        if (std::abs(step) <= settled * std::abs(W)) return W.imag() >= 0 && W.real() > 0 ? W : cplx(NAN, NAN);
    }
    return {NAN, NAN};
}

// The lossless frequency of kd on the wave's band, by bisection: kappa is
// real there and runs monotonically from 0 at the long-wave edge.
double lossless_frequency(wave w, double kd, double h, double phi, int64_t mode, const wave_band& b) {
    const bool falling = w == wave::volume;  // kd grows as W falls to the band's foot
    double lo = b.Wmin, hi = b.Wmax;
    for (int i = 0; i < 200; ++i) {
        const double mid = lo + (hi - lo) / 2;
        if (mid == lo || mid == hi) break;
        const double k = wave_kappa(w, cplx(mid), h, 0, phi, mode).kappa.real();
        // Beyond the far edge's pole kappa is not a number: on the far side.
        const bool above = std::isnan(k) || k > kd;
        ((above != falling) ? hi : lo) = mid;
    }
    return lo + (hi - lo) / 2;
}
}  // namespace

cplx complex_frequency(wave w, double kd, double W0, const kappa_slope& at_W0, double h, double a, double phi,
                       int64_t mode) {
    if (kd == 0) {
        // k = 0 is where every branch meets the uniform precession: mu = 0,
        // W² = H·(H + 1), in the plane; mu infinite, W = H, along the normal.
        // With H = h + i·a·W both are closed forms in W.
        if (w == wave::forward) return h / cplx(1, -a);
        const double q = 1 + a * a, b = a * (2 * h + 1);
        return cplx(std::sqrt(4 * q * h * (h + 1) - b * b), b) / (2 * q);
    }
    const wave_band b = band_of(w, h, phi);
    const double width = b.Wmax - b.Wmin;
    const cplx near = newton(w, kd, W0, at_W0, h, a, phi, mode);
    if (std::abs(near - W0) <= near_share * width) return near;
    // Else the root as the damping grows from the lossless frequency of kd,
    // in steps that each move it by as little: the wave's own root, however
    // far the damping moves it.
    cplx W = lossless_frequency(w, kd, h, phi, mode, b);
    double done = 0, share = a;
    while (done < a) {
        const double next = std::min(a, done + share);
        const cplx R = newton(w, kd, W, wave_kappa(w, W, h, next, phi, mode), h, next, phi, mode, step_share * width);
        if (finite(R)) {
            W = R, done = next, share *= 2;
        } else if ((share /= 2) < least_share * a) {
            return {NAN, NAN};
        }
    }
    return W;
}

}  // namespace msw::detail
