// The surface wave's band edge: where the lossless z reaches 1.
#include <cmath>

#include "constants.h"
#include "scan.h"
#include "surface.h"

namespace msw::surface {

double MU(double h, double o) { return h / (h * h - o * o) + 1; }

double NU(double h, double o) { return o / (h * h - o * o); }

double A(double m, double n) { return ((n * n - m * m) + m) * ((n * n - m * m) + m); }

double B(double m, double n) {
    return ((((n * n + n * n) * m + (n * n + n * n)) - ((m * m) * m + (m * m) * m)) + (m * m) * 4) - (m + m);
}

double C(double m) { return (m - 1) * (m - 1); }

// X+ − cos²p, where X+ is the larger root of A·X² − B·X + C = 0: the lossless
// condition z² = 1 solved for X = cos²p.
double F(double h, double o, double p) {
    double m = MU(h, o), n = NU(h, o);
    double a = A(m, n), b = B(m, n), c = C(m);
    return ((sqrt(b * b - (4 * a) * c) + b) / 2) / a - cos(p) * cos(p);
}

namespace {

// The scan down from the top of the band to the first zero of F.
struct zero_rule {
    double h, p, omin, top;
    static constexpr bool tests_first = true;
    // Passing the refined zero without seeing it: F was not a number there.
    static constexpr bool guards_bracket = true;
    detail::residual_at at(double o) const {
        double x = F(h, o, p);
        // At h + 1/2 F is exactly sin²p, zero at phi = 0; rounding can leave
        // it just below zero, and the zero at the top of the band is missed.
        if (o == top && x < 0) x = 0;
        return {0, x};
    }
    static bool stops_at(double) { return false; }
    static bool changes(double x, double y) { return x * y <= 0; }
    static bool within(double dO) { return fabs(dO) <= detail::edge_tolerance; }
    bool go_on(double o) const { return o > omin; }
    static void refused() {}
};

}  // namespace

double omax(double Oh, double phi) {
    double h = Oh, p = detail::radians(phi);
    double omin = sqrt(h * h + h), top = 0.5 + h;
    double o = detail::scan<true>(zero_rule{h, p, omin, top}, top, (top - omin) / detail::coarse_cells).y;
    return o < omin || std::isnan(o) ? omin : o;
}

}  // namespace msw::surface
