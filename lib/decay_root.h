// The decay length of a mode at a row: 1/|Im k| at the row's real
// frequency, the root z = k·d in complex x of Ω(x) = Re Ω(x_row), continued
// from the row's real x with Ω straight down to its real part.
//
// The root is taken from the series of the mode's eigenvalue in x where its
// terms fall fast enough and Smale's γ-theorem certifies it; else by Newton's
// method in complex x, with Ω and its slope from a two-sided Rayleigh
// quotient iteration, from the last rows' roots or the row's own series, and
// kept where the row's series certifies it (Rouché's theorem about the
// series' quadratic); else by the continuation itself, in steps the theorem
// is sure of. What is kept hangs on the row's own k alone, so that a row is
// the same in any table, to rounding. At k = 0 the root is the limit k → 0⁺
// of the root continued from the row's real k: the relation's closed forms
// are analytic in x, and the continued root lies on the cut Re x = 0 of |x|
// (Re x of either sign, vanishing as α²). Newton's iterate and its stopping
// tests are apart.
#pragma once
#include <array>
#include <complex>

#include "modes_workspace.h"
#include "stiffness.h"

namespace msw::detail {

// Why a decay length is NaN: no root is defined there.
enum class no_root {
    none,
    symmetric,  // vg zero by symmetry: the row's k is a critical point of the relation, whence two roots
    cut,        // the continuation reaches the cut Re k = 0 of |k|
    lost,       // the continuation did not converge
};

// What the decay lengths of one mode carry from row to row: the last two
// roots, as Newton's start only. What is kept is certified from the row's own
// series, so that a row is its own k's, the start changing only the rounding.
struct decay_memory {
    struct root {
        bool ok = false;
        double O = 0;  // the frequency
        cplx z, dz;    // the root and dx/dΩ there
    };
    root last, before;
};

// One mode at one row.
struct decay_row {
    const stiffness& S;
    modes_workspace& W;
    double alpha, x, d;
    int p;              // the mode's column of V
    int j;              // the mode's place, its column of Wl and s1
    cplx Omega, dOmega;  // Ω and dΩ/dx at the row's real x
    bool neighbour;     // a row before of this basis at another k
    cplx d2;            // Ω'' from this row's slope and the last's, with a neighbour
};

class decay_root {
  public:
    // m: the mode's series, m[0] and m[1] made; the rest is made here as asked.
    decay_root(const decay_row& row, std::array<cplx, series_order + 1>& m, decay_memory& memory);
    // The decay length, m; NaN where the root is not found, and why() says why.
    double length();
    no_root why() const { return why_; }

  private:
    enum class newton_test { diverged, converged, going_on };
    void next_term();
    bool series_root(double& miss);
    void restart();
    cplx iterate(cplx z, cplx goal, cplx& sigma, cplx& slope_at);
    newton_test test(cplx step, cplx z, double curvature, double last, int it, double rel);
    bool newton(cplx& root, cplx goal, cplx u, cplx su, cplx& slope_at, cplx& first_slope, double rel = 1e-12);
    cplx model_root(double s = 1);
    bool in_model_tube(cplx root);
    bool continuation();
    cplx carried() const;
    double found(cplx dOmega_at);
    // Re x ≥ 0, or any x at k = 0, whose root lies on the cut.
    bool admitted(cplx at) const { return at.real() >= 0 || r.x == 0; }

    const decay_row& r;
    modes_workspace& W;
    std::array<cplx, series_order + 1>& m;
    decay_memory& mem;
    int N;
    double a, O0, reach;
    cplx target, x1;
    int n_terms = 1, terms = 1;
    cplx z, slope, first;
    bool crossed = false;  // a step of the continuation went past the cut
    no_root why_ = no_root::none;
};

}  // namespace msw::detail
