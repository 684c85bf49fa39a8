// The scan every solver is built on: walk from one end by a coarse step, and
// where the rule sees the sought change between two samples, step back and
// divide the step by 10, until the step is within the rule's tolerance.
//
// The walk (scan) is kept apart from what ends it (the rule), as a root
// finder keeps its iteration apart from its interval test: the same walk
// brackets the roots of the dispersion residuals on the kd grid and finds
// the edges of both waves' bands.
#pragma once
#include <cmath>
#include <cstdint>

namespace msw::detail {

// A sample of the scanned function at one frequency: refused (z non-zero,
// the function has no value there), or its value v.
struct residual_at {
    int z;
    double v;
};

struct scan_end {
    double y;   // the frequency where the scan stopped
    double dO;  // the step in force then
};

// One step of a scan, downward or upward. The lattice of coarse frequencies
// is made with this same expression, so that it holds the scan's frequencies.
template <bool down>
double scan_step(double y, double dO) {
    return down ? y - dO : y + dO;
}

// Until its first refinement a scan stands on the lattice of coarse
// frequencies of its branch: at y, n coarse steps from the start.
struct lattice_point {
    int64_t n;
    double y;
};

// A scan that takes every coarse step itself.
struct no_skip {
    lattice_point operator()(lattice_point p) const { return p; }
};

// What a Rule gives the scan:
//   tests_first    whether go_on is asked before the first sample too;
//   guards_bracket whether passing the frequency of the last refinement
//                  ends the scan (the bracket was lost);
//   at(o)          the sample at o;
//   stops_at(v)    whether a value ends the scan on the spot (an exact root);
//   changes(v, w)  whether the change sought lies between two samples;
//   within(dO)     whether a step is within the tolerance;
//   go_on(o)       the loop test;
//   refused()      called for each refused sample that moved the frequency.
//
// The scan walks downward from start when down is true, upward otherwise.
// skip(p) may move a scan that has not refined yet on along the lattice,
// over coarse steps whose outcome is already known. Once dO is below half
// the spacing of doubles at y a step no longer moves y; the scan then ends
// as if the tolerance had been reached.
template <bool down, class Rule, class Skip = no_skip>
scan_end scan(Rule&& rule, double start, double dO_def, Skip&& skip = {}) {
    double y = start, dO = dO_def, v = 0, w = 0;
    if (rule.tests_first && !rule.go_on(y)) return {y, dO};
    // Where the change of the last refinement was seen: the change lies
    // between it and the restored frequency, so a scan that passes it has
    // lost its bracket (a value that is not a number hid the change).
    double seen = down ? -INFINITY : INFINITY;
    bool coarse = true;
    int64_t n = 0;
    auto step = [&] {
        double next = scan_step<down>(y, dO);
        bool moved = next != y;
        y = next;
        ++n;
        return moved;
    };
    for (;;) {
        if (coarse) {
            lattice_point p = skip(lattice_point{n, y});
            n = p.n, y = p.y;
        }
        residual_at r = rule.at(y);
        if (r.z == 0) {
            v = r.v;
            if (rule.stops_at(v)) break;
            if (!step()) break;
            r = rule.at(y);
            if (r.z == 0) {
                w = r.v;
                if (rule.stops_at(w)) break;
                if (rule.changes(v, w)) {
                    if (rule.within(dO)) break;
                    seen = y;
                    y = down ? y + dO : y - dO;
                    dO = dO / 10;
                    coarse = false;
                }
            }
        }
        if (r.z != 0) {
            if (!step()) break;
            rule.refused();
        }
        if (!rule.go_on(y) || (rule.guards_bracket && (down ? y < seen : y > seen))) break;
    }
    return {y, dO};
}

// The rule of a root scan on the kd grid: R(o) gives the residual at o or
// a refusal; a sign change brackets a root, an exact zero is one; go_on(y)
// is the loop test of the pass.
template <class Residual, class LoopTest, class Refused>
struct root_rule {
    Residual& R;
    double E;
    LoopTest& go_on_;
    Refused& refused_;
    static constexpr bool tests_first = false;
    static constexpr bool guards_bracket = true;
    residual_at at(double o) { return R(o); }
    static bool stops_at(double v) { return v == 0; }
    static bool changes(double v, double w) { return w * v < 0; }
    bool within(double dO) const { return dO <= E; }
    bool go_on(double o) { return go_on_(o); }
    void refused() { refused_(); }
};

// The root scan of one grid point: from start by dO_def, to the tolerance E.
template <bool down, class Residual, class LoopTest, class Refused, class Skip = no_skip>
scan_end point_scan(Residual&& R, double start, double dO_def, double E, LoopTest&& go_on, Refused&& refused,
                    Skip&& skip = {}) {
    return scan<down>(root_rule<Residual, LoopTest, Refused>{R, E, go_on, refused}, start, dO_def, skip);
}

}  // namespace msw::detail
