// Root bracketing on a kd grid, shared by the three branch tracers.
//
// A point scan walks the band from one edge in coarse steps, and on a sign
// change of the residual steps back and divides the step by 10, until the
// bracket is at most E wide or the residual is exactly zero.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "constants.h"
#include "msw/trace.h"

namespace msw::detail {

struct kd_range {
    double KDmin, KDmax, dK;
};

inline kd_range make_range(double KDmin, double KDmax, int64_t N) {
    return {KDmin, KDmax, (KDmax - KDmin) / (double)(N - 1)};
}

// A residual call's outcome: refused (z non-zero), or its value v.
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

// R(o) gives the residual at o, or a refusal. The scan walks downward from
// start when down is true, upward otherwise. go_on(y) is the loop test of the
// pass; refused() is called for each refused call that moved the frequency.
// skip(p) may move a scan that has not refined yet on along the lattice, over
// coarse steps that are known to step on.
template <bool down, class Residual, class LoopTest, class Refused, class Skip = no_skip>
scan_end point_scan(Residual&& R, double start, double dO_def, double E, LoopTest&& go_on, Refused&& refused,
                    Skip&& skip = {}) {
    double y = start, dO = dO_def, v = 0, w = 0;
    // Where the sign change of the last refinement was seen: the root lies
    // between it and the restored frequency, so a scan that passes it has
    // lost its bracket (a residual that is not a number hid the change).
    double seen = down ? -INFINITY : INFINITY;
    bool coarse = true;
    int64_t n = 0;
    // Once dO is below half the spacing of doubles at y a step no longer
    // moves y; the scan then ends as if the tolerance had been reached.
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
        residual_at r = R(y);
        if (r.z == 0) {
            v = r.v;
            if (v == 0) break;
            if (!step()) break;
            r = R(y);
            if (r.z == 0) {
                w = r.v;
                if (w == 0) break;
                if (w * v < 0) {
                    if (dO <= E) break;
                    seen = y;
                    y = down ? y + dO : y - dO;
                    dO = dO / 10;
                    coarse = false;
                }
            }
        }
        if (r.z != 0) {
            if (!step()) break;
            refused();
        }
        if (!go_on(y) || (down ? y < seen : y > seen)) break;
    }
    return {y, dO};
}

// One pass over the grid of r, visiting the points in ascending or
// descending index order: x[i] = i·dK + KDmin and y[i] = scan(x[i]).
template <class Scan>
void run_pass(int64_t N, bool descending, kd_range r, double* x, double* y, Scan&& scan) {
    auto point = [&](int64_t i) {
        x[i] = (double)i * r.dK + r.KDmin;
        y[i] = scan(x[i]);
    };
    if (descending)
        for (int64_t i = N - 1; i >= 0; --i) point(i);
    else
        for (int64_t i = 0; i < N; ++i) point(i);
}

// The whole flow of a tracer. pass(k, range, x, y) runs pass k (1 to 4) over
// the grid of the range; search_re and search_im map the points of passes 1
// and 3 to the narrowed range of passes 2 and 4. Returns the status.
template <class Pass, class SearchRe, class SearchIm>
int trace(const run_params& p, table_view out, double Omin, double Omax, Pass&& pass, SearchRe&& search_re,
          SearchIm&& search_im) {
    const int64_t N = p.N;
    auto fill = [N](double* to, const double* from) {
        for (int64_t i = 0; i < N; ++i) to[i] = from ? from[i] : 0;
    };
    // Scratch: kd and frequency of every grid point of the current pass.
    std::vector<double> xs(N), ys(N);
    double *x = xs.data(), *y = ys.data();
    // An edge that is not a number fails this test and tracing goes on.
    if (Omin >= Omax) {
        fill(out.x1, nullptr), fill(out.y1, nullptr), fill(out.x2, nullptr), fill(out.y2, nullptr);
        return 2;
    }
    kd_range r = make_range(p.KDmin, p.KDmax, N);
    pass(1, r, x, y);
    pass(2, search_re(x, y, N, r), x, y);
    fill(out.x1, x), fill(out.y1, y);
    if (p.alpha == 0) {
        fill(out.x2, nullptr), fill(out.y2, nullptr);
        return 2;
    }
    pass(3, r, x, y);
    pass(4, search_im(x, y, N, r), x, y);
    fill(out.x2, x), fill(out.y2, y);
    return 0;
}

}  // namespace msw::detail
