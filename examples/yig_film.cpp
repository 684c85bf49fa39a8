// A YIG film's surface and forward volume waves through the film's numeric core.
#include <cstdio>
#include <exception>

#include "msw/error.h"
#include "msw_text/film.h"

int main() {
    // 10 um of YIG (4piMs = 1750 G, g = 2, alpha = 1e-4) at 437.5 Oe inside: h = 0.25.
    msw::film_params p;
    p.H = 437.5, p.M = 1750, p.d = 10e-4, p.alpha = 1e-4;
    p.over_frequency = true, p.lo = 2.8e9, p.hi = 3.6e9, p.N = 5;  // Hz
    try {
        for (msw::wave w : {msw::wave::surface, msw::wave::forward}) {
            p.w = w;
            if (w == msw::wave::forward) p.lo = 1.3e9, p.hi = 2.7e9;  // the same h, M along the normal
            const msw::film_curve c = msw::film(p);
            printf("# h = %g, f_M = %.10g GHz, band %.10g to %.10g GHz\n%s\n", c.h, c.f_M / 1e9, c.f_min / 1e9,
                   c.f_max / 1e9, msw::film_columns);
            for (const msw::film_row& r : c.rows) fputs(msw::format_row(r).c_str(), stdout);
        }
    } catch (const msw::error& e) {
        fprintf(stderr, "yig_film: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        fprintf(stderr, "yig_film: %s\n", e.what());
        return 1;
    }
    return 0;
}
