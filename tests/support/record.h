// Builds a solver's parameter record the way the command line would.
#pragma once
#include <cstdlib>

#include "types.h"

struct params {
    int64_t N = 100;
#if MSW_VOLUME
    int64_t mode = 1;
#endif
    double alpha = 0, Oh = 0.25, phi = MSW_VOLUME ? 90 : 0, KDmin = 0, KDmax = MSW_VOLUME ? 60 : 3;
};

inline data_struct make_record(const params& p) {
    data_struct d{};
    d.N = p.N;
#if MSW_VOLUME
    d.mode = p.mode;
#endif
    d.alpha = p.alpha;
    d.Oh = p.Oh;
    d.phi = p.phi;
    d.KDmin = p.KDmin;
    d.KDmax = p.KDmax;
    d.file = static_cast<char*>(calloc(1, 1));
    d.x1 = static_cast<double*>(calloc(p.N, sizeof(double)));
    d.x2 = static_cast<double*>(calloc(p.N, sizeof(double)));
    d.y1 = static_cast<double*>(calloc(p.N, sizeof(double)));
    d.y2 = static_cast<double*>(calloc(p.N, sizeof(double)));
    return d;
}
