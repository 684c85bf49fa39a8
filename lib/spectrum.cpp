// Band edges of the backward volume wave: two downward scans of |cos²p + sin²p/mu|.
#include <cmath>

#include "constants.h"
#include "tarnel.h"

namespace msw::tarnel {

// The band-edge grouping of the damped permeability; it differs from the
// residuals' grouping in the last bits, so each caller keeps its own.
double M1(double o, double a, double h) {
    double X = h * h - (a * a + 1) * (o * o);
    double Y = ((a + a) * h) * o;
    double D = X * X + Y * Y;
    return (X * h + ((a * o) * (a * o)) * (h + h)) / D + 1;
}

double M2(double o, double a, double h) {
    double X = h * h - (a * a + 1) * (o * o);
    double Y = ((a + a) * h) * o;
    double D = X * X + Y * Y;
    return ((a * o) * X - (((a + a) * o) * h) * h) / D;
}

double F(double o, double a, double p, double h) {
    double m1 = M1(o, a, h), m2 = M2(o, a, h);
    double c = cos(p);
    double u = (m1 - 1) * (m1 - 1) + m2 * m2;
    double c4 = ((c * c) * c) * c;
    double num = ((c * c) * ((m1 - 1) + (m1 - 1)) + c4 * u) + 1;
    return sqrt(num / (m2 * m2 + m1 * m1));
}

namespace {

// Walks down from top towards floor and stops one refined step past the
// first turn of F that rises(x, y) detects.
template <class Turn>
double scan(double o, double floor, double a, double p, double h, Turn rises) {
    const double e = 1e-12;
    double dO = (o - floor) / 1000;
    while (o > floor) {
        double x = F(o, a, p, h);
        double next = o - dO;
        if (next == o) break;  // the step no longer moves o: as good as the tolerance
        o = next;
        double y = F(o, a, p, h);
        if (rises(x, y) && fabs(dO) <= e) break;
        if (rises(x, y) && fabs(dO) > e) {
            o = o + dO;
            dO = dO / 10;
        }
    }
    return o;
}

}  // namespace

spectrum spectr(double Oh, double alpha, double phi) {
    double h = Oh, a = alpha, p = detail::radians(phi);
    double top = sqrt(h * h + h);
    // The lower edge is the first minimum of F below the top, the upper edge
    // the first point where F falls (at once, when F grows towards the top).
    double omin = scan(top, h, a, p, h, [](double x, double y) { return y > x; });
    double omax = scan(top, omin, a, p, h, [](double x, double y) { return x > y; });
    return {omin, omax};
}

}  // namespace msw::tarnel
