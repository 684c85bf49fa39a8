// The damped permeability tensor, in the two groupings the formulas use, and
// the wave-number term z = 2·mu·t/b that both waves' residuals share.
//
// With the complex field h + i·a·o in the lossless tensor, mu = m1 + i·m2 and
// nu = n1 + i·n2. The nestings below are kept exactly: the band-edge grouping
// of the volume wave differs from the residuals' in the last bits.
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

// Re mu and Im mu in the grouping of the volume wave's band edges.
inline double band_M1(double o, double a, double h) {
    double X = h * h - (a * a + 1) * (o * o);
    double Y = ((a + a) * h) * o;
    double D = X * X + Y * Y;
    return (X * h + ((a * o) * (a * o)) * (h + h)) / D + 1;
}

inline double band_M2(double o, double a, double h) {
    double X = h * h - (a * a + 1) * (o * o);
    double Y = ((a + a) * h) * o;
    double D = X * X + Y * Y;
    return ((a * o) * X - (((a + a) * o) * h) * h) / D;
}

// z = z1 + i·z2 = 2·mu·t/b for t = t1 + i·t2, with b = b1 + i·b2 the
// denominator of both waves' relations; c is cos p, and every power of cos p
// in it is a product of c.
struct z_term {
    double z1, z2;
};

inline z_term z_of(const permeability& mu, double c, double t1, double t2) {
    double m1 = mu.m1, m2 = mu.m2, n1 = mu.n1, n2 = mu.n2;
    double u1 = (m2 * m2 + ((n1 * n1 - n2 * n2) - m1 * m1)) + m1;
    double b1 = ((c * c) * u1 - m1) - 1;
    double u2 = ((n1 + n1) * n2 - (m1 + m1) * m2) + m2;
    double b2 = (c * c) * u2 - m2;
    double k1 = m1 * t1 - m2 * t2;
    double k2 = m2 * t1 + m1 * t2;
    double zr = k2 * b2 + k1 * b1, zi = k2 * b1 - k1 * b2;
    return {(zr + zr) / (b2 * b2 + b1 * b1), (zi + zi) / (b2 * b2 + b1 * b1)};
}

}  // namespace msw::detail
