// The damped permeability tensor in the grouping the dispersion residuals use.
//
// With the complex field h + i·a·o in the lossless tensor, mu = m1 + i·m2 and
// nu = n1 + i·n2. The nesting below is kept exactly: the band-edge grouping
// of the volume-wave solver differs from it in the last bits.
#pragma once

namespace msw::detail {

struct permeability {
    double m1, m2, n1, n2;
};

inline permeability residual_permeability(double o, double a, double h) {
    double X = h * h - (a * a + 1) * (o * o);
    double Y = ((o + o) * h) * a;
    double D = X * X + Y * Y;
    permeability m;
    m.m1 = ((h * h + (o * o) * (a * a - 1)) * h) / D + 1;
    m.m2 = -((o * a) * (h * h + (o * o) * (a * a + 1))) / D;
    m.n1 = (X * o) / D;
    m.n2 = -(((a + a) * h) * (o * o)) / D;
    return m;
}

}  // namespace msw::detail
