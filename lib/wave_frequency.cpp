// The complex frequency of a magnetostatic wave at a real wave number.
#include "wave_frequency.h"

#include <cmath>

#include "wave_kappa.h"

namespace msw::detail {

namespace {
using cplx = std::complex<double>;
// Newton's steps: quadratic from the real row, a few suffice. Once a step is
// below this fraction of |W| the next one is at the rounding of W: it is
// taken, and the root returned.
const int max_steps = 60;
const double settled = 1e-9;
}  // namespace

cplx complex_frequency(wave w, double kd, double W0, double h, double a, double phi, int64_t mode) {
    if (kd == 0) {
        // k = 0 is where every branch meets the uniform precession: mu = 0,
        // W² = H·(H + 1), in the plane; mu infinite, W = H, along the normal.
        // With H = h + i·a·W both are closed forms in W.
        if (w == wave::forward) return h / cplx(1, -a);
        const double q = 1 + a * a, b = a * (2 * h + 1);
        return cplx(std::sqrt(4 * q * h * (h + 1) - b * b), b) / (2 * q);
    }
    cplx W = W0;
    for (int i = 0; i < max_steps; ++i) {
        const kappa_slope ks = wave_kappa(w, W, h, a, phi, mode);
        const cplx step = (ks.kappa - kd) / ks.dkappa_dW;
        if (!(std::isfinite(step.real()) && std::isfinite(step.imag()))) break;
        W -= step;
        if (std::abs(step) <= settled * std::abs(W)) {
            const kappa_slope last = wave_kappa(w, W, h, a, phi, mode);
            const cplx tail = (last.kappa - kd) / last.dkappa_dW;
            return std::isfinite(tail.real()) && std::isfinite(tail.imag()) ? W - tail : W;
        }
    }
    return {NAN, NAN};
}

}  // namespace msw::detail
