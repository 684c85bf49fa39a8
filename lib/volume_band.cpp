// Band edges of the backward volume wave: two downward scans of |cos²p + sin²p/mu|.
#include <cmath>

#include "constants.h"
#include "permeability.h"
#include "scan.h"
#include "volume.h"

namespace msw::volume {

double F(double o, double a, double p, double h) {
    double m1 = detail::band_M1(o, a, h), m2 = detail::band_M2(o, a, h);
    double c = cos(p);
    double u = (m1 - 1) * (m1 - 1) + m2 * m2;
    double c4 = ((c * c) * c) * c;
    double num = ((c * c) * ((m1 - 1) + (m1 - 1)) + c4 * u) + 1;
    return sqrt(num / (m2 * m2 + m1 * m1));
}

namespace {

// The scan of F from the top of the band down towards floor, stopping one
// refined step past the first turn of F that turn(x, y) detects.
template <class Turn>
struct turn_rule {
    double floor, a, p, h;
    Turn turn;
    static constexpr bool tests_first = true;
    static constexpr bool guards_bracket = false;
    detail::residual_at at(double o) const { return {0, F(o, a, p, h)}; }
    static bool stops_at(double) { return false; }
    bool changes(double x, double y) const { return turn(x, y); }
    static bool within(double dO) { return fabs(dO) <= detail::edge_tolerance; }
    bool go_on(double o) const { return o > floor; }
    static void refused() {}
};

template <class Turn>
double turn_below(double top, double floor, double a, double p, double h, Turn turn) {
    return detail::scan<true>(turn_rule<Turn>{floor, a, p, h, turn}, top, (top - floor) / detail::coarse_cells).y;
}

}  // namespace

spectrum spectr(double Oh, double alpha, double phi) {
    double h = Oh, a = alpha, p = detail::radians(phi);
    double top = sqrt(h * h + h);
    // The lower edge is the first minimum of F below the top, the upper edge
    // the first point where F falls (at once, when F grows towards the top).
    double omin = turn_below(top, h, a, p, h, [](double x, double y) { return y > x; });
    double omax = turn_below(top, omin, a, p, h, [](double x, double y) { return x > y; });
    return {omin, omax};
}

}  // namespace msw::volume
