// kappa without the checks of the public kappa(), for the film's scans,
// which evaluate it on and next to the edges of the band.
#pragma once
#include "msw/kappa.h"

namespace msw::detail {

// kappa and, when slope is set, dkappa/dW (NaN otherwise) of wave w at W;
// the arguments are not checked and the band is not looked at.
kappa_slope wave_kappa(wave w, double W, double h, double a, double phi, int64_t mode, bool slope);

// kappa and dkappa/dW of wave w at a complex frequency W: the same relation
// continued analytically off the real axis, on the branches it takes at the
// real W nearby; not checked.
kappa_slope wave_kappa(wave w, std::complex<double> W, double h, double a, double phi, int64_t mode);

}  // namespace msw::detail
