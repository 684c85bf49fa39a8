// Runs a solver's tracer through the library, cached or literal, counted or
// not, and keeps its table and its "?" lines.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "counting.h"
#include "msw/trace.h"

using namespace msw::detail;

// A solver's run with the tests' smaller default grid.
struct params : msw::run_params {
    explicit params(msw::solver s) : msw::run_params(s) { N = 100; }
};

struct traced {
    std::vector<double> kd_re, w_re, kd_im, w_im;
    int status = -1;  // as the programs' record keeps it
    std::string questions;
    explicit traced(const msw::run_params& p, evaluation how = evaluation::cached, eval_stats* stats = nullptr)
        : kd_re(p.N), w_re(p.N), kd_im(p.N), w_im(p.N) {
        msw::status s = trace_counted(p, {kd_re, w_re, kd_im, w_im}, [this] { questions += "?\n"; }, how, stats);
        status = msw::status_code(s);
    }
};
