// The excitation spectra of a stripline and of a coplanar waveguide.
#include "msw/antenna.h"

#include <cmath>

#include "msw/error.h"
#include "antenna_response.h"

namespace msw {

namespace detail {

// Works out how strongly an antenna's uniform current drives the film at a wave number k.
// Excitation takes the spectrum from current_spectrum, which checks the geometry first, then
// weakens it with the antenna's height and averages it through the film. The checks are written as
// negated comparisons, so NaN is refused too.
void check_antenna(const antenna_geometry& a) {
    const bool cpw = a.kind == antenna_kind::cpw;
    if (!(a.width > 0) || !std::isfinite(a.width)) throw error(cpw ? "signal" : "width", "is not positive");
    if (cpw && (!(a.gap >= 0) || !std::isfinite(a.gap))) throw error("gap", "is negative");
    if (cpw && (!(a.ground > 0) || !std::isfinite(a.ground))) throw error("ground", "is not positive");
    if (!(a.height >= 0) || !std::isfinite(a.height)) throw error("height", "is negative");
}

}  // namespace detail

double current_spectrum(const antenna_geometry& a, double k) {
    detail::check_antenna(a);
    if (!std::isfinite(k)) throw error("k", "is not a finite number");
    return detail::current_transform(a, detail::cplx(k)).real();
}

double excitation(const antenna_geometry& a, double k, double d) {
    if (!(d > 0) || !std::isfinite(d)) throw error("d", "is not positive");
    // At k = 0, q is 0 and the mean is 1, so a stripline gives 1 and a cpw, whose grounds cancel
    // the signal, gives 0.
    const double j = current_spectrum(a, k), q = std::fabs(k) * d;
    // (1 − e^{−q})/q without the cancellation at small q.
    const double mean = q < 1e-8 ? 1 - q / 2 : -std::expm1(-q) / q;
    return j * std::exp(-std::fabs(k) * a.height) * mean;
}

}  // namespace msw
