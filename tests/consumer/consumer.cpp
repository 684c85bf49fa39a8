// Traces quessel's default branch through the installed library and prints
// the band and the first row, as the program's table has it.
#include <cstdio>

#include "msw/trace.h"

int main() {
    msw::run_params p(msw::solver::surface);
    p.N = 20;
    p.alpha = 0.01;
    msw::band b = msw::band_edges(p);
    msw::table t = msw::trace(p);
    printf("%.6f %.6f %d %12g\t%12g\n", b.Omin, b.Omax, msw::status_code(t.how), t.kd_re[0], t.w_re[0]);
    return 0;
}
