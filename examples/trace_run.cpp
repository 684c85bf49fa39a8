// A tracer run through the library: quessel's surface wave at damping 0.01
// on 20 points, written as the program writes its table.
#include <cstdio>

#include "msw_text/command_line.h"
#include "msw/trace.h"

int main() {
    msw::run_params p(msw::solver::surface);  // with quessel's defaults: phi = 0, kd from 0 to 3
    p.alpha = 0.01;
    p.N = 20;
    try {
        msw::table t = msw::trace(p);
        fputs(msw::table_header(p).c_str(), stdout);
        for (int64_t i = 0; i < p.N; ++i) printf(msw::table_row_format, t.kd_re[i], t.w_re[i], t.kd_im[i], t.w_im[i]);
        return t.how == msw::status::traced ? 0 : 2;
    } catch (const msw::error& e) {
        // In the library's words, e.g. "alpha is not in [0, 1)"; the
        // programs say "wrong -a argument." (msw::refusal_message).
        fprintf(stderr, "trace_run: %s\n", e.what());
        return 1;
    }
}
