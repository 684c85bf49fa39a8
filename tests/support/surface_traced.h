// Runs a surface-wave tracer on a record and collects its "?" lines.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

#include "calc.h"
#include "record.h"

struct traced {
    data_struct d;
    std::string questions;
    explicit traced(const params& p, evaluation how = evaluation::cached, eval_stats* stats = nullptr) {
        char* buf = nullptr;
        size_t len = 0;
        FILE* q = open_memstream(&buf, &len);
        d = calc(make_record(p), q, how, stats);
        fclose(q);
        questions.assign(buf, len);
        free(buf);
    }
    ~traced() { del(d); }
    traced(const traced&) = delete;
    traced& operator=(const traced&) = delete;
};

struct surface_case {
    int64_t N;
    double alpha, Oh, phi, KDmin, KDmax;
};

inline std::string describe(const surface_case& c) {
    char buf[160];
    snprintf(buf, sizeof buf, "N=%ld a=%g Oh=%g phi=%g xmin=%g xmax=%g", (long)c.N, c.alpha, c.Oh, c.phi, c.KDmin,
             c.KDmax);
    return buf;
}

inline params to_params(const surface_case& c) {
    params p;
    p.N = c.N, p.alpha = c.alpha, p.Oh = c.Oh, p.phi = c.phi, p.KDmin = c.KDmin, p.KDmax = c.KDmax;
    return p;
}
