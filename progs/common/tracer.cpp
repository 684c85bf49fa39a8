// Scratch arrays of the tracers.
#include "tracer.h"

#include <cstdlib>

scratch obtain_scratch(data_struct data) {
    scratch s{static_cast<double*>(malloc(data.N * sizeof(double))), nullptr};
    if (s.x) s.y = static_cast<double*>(malloc(data.N * sizeof(double)));
    // s.y starts null and stays null when the first malloc fails, so this one test catches either
    // failure; free accepts a null s.x.
    if (!s.y) {
        report_perror();
        free(s.x);
        del(data);
        exit(1);
    }
    return s;
}

void release_scratch(scratch s) {
    free(s.x);
    free(s.y);
}
