// The decay length of a mode at a row: 1/|Im k| at the row's real
// frequency, the root z = k·d in complex x of Ω(x) = Re Ω(x_row), continued
// from the row's real x with Ω straight down to its real part.
//
// The root is taken from the series of the mode's eigenvalue in x where its
// terms fall fast enough and Smale's γ-theorem certifies it; else by Newton's
// method in complex x, with Ω and its slope from a two-sided Rayleigh
// quotient iteration, from the best start the row and the last rows' roots
// give; else by the continuation itself, in steps the theorem is sure of.
// Newton's iterate and its stopping tests are apart.
#pragma once
#include <array>
#include <complex>
#include <vector>

#include "modes_workspace.h"
#include "stiffness.h"

namespace msw::detail {

// What the decay lengths of one mode carry from row to row.
struct decay_memory {
    // A root: the frequency, z and dx/dΩ there, and Im Ω at the row's real x.
    struct root {
        bool ok = false;
        double O = 0;
        cplx z, dz;
        double im = 0;
    };
    // Re Ω between two rows' frequencies, Im Ω between 0 and the rows' Im Ω.
    struct strip {
        double lo, hi, im;
    };
    // A branch point of x(Ω) guessed, with the radius of its disc.
    struct branch {
        cplx O;
        double r;
    };
    static constexpr size_t most_strips = 64;  // past them the continuation is followed anew
    root last, before;  // the roots of the last two rows
    // The strips swept by the roots continued from row to row since the
    // last root found from the row's own x, and the branch points guessed
    // along the way.
    std::vector<strip> swept;
    std::vector<branch> guessed;
    cplx critical = cplx(NAN);  // the last guess of a branch point
    cplx last_d2 = cplx(NAN);   // Ω'' of the last rows' slopes

    decay_memory() { swept.reserve(most_strips), guessed.reserve(most_strips); }
    void anchor() { swept.clear(), guessed.clear(); }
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
    double dx;          // |Δx| to the row before, with a neighbour
};

class decay_root {
  public:
    // m: the mode's series, m[0] and m[1] made; the rest is made here as asked.
    decay_root(const decay_row& row, std::array<cplx, series_order + 1>& m, decay_memory& memory);
    // The decay length, m; NaN where the root is not found.
    double length();

  private:
    enum class newton_test { diverged, converged, going_on };
    void next_term();
    bool series_root(double& miss);
    cplx start_from_last_roots(cplx start, double error, bool converges, bool& continued) const;
    void restart();
    cplx iterate(cplx z, cplx goal, cplx& sigma, cplx& slope_at);
    newton_test test(cplx step, cplx z, double curvature, double last, int it, double rel) const;
    bool newton(cplx& root, cplx goal, cplx u, cplx su, cplx& slope_at, cplx& first_slope, double rel = 1e-12);
    bool no_branch_point_swept(const decay_memory::root& r_last);
    bool continuation();
    double found(bool anchor);

    const decay_row& r;
    modes_workspace& W;
    std::array<cplx, series_order + 1>& m;
    decay_memory& mem;
    int N;
    double a, O0, reach;
    cplx target, x1;
    cplx critical_before, d2_before;
    int n_terms = 1, terms = 1;
    cplx z, slope, first;
};

}  // namespace msw::detail
