// Scratch arrays of the tracers.
#include "tracer.h"

#include <cerrno>
#include <cstdlib>

scratch obtain_scratch(data_struct data) {
    scratch s{static_cast<double*>(malloc(data.N * sizeof(double))), nullptr};
    if (s.x) s.y = static_cast<double*>(malloc(data.N * sizeof(double)));
    if (!s.y) {
        int err = errno;  // the report is of the failed allocation
        free(s.x);
        del(data);
        errno = err;
        fail_perror();
    }
    return s;
}

void release_scratch(scratch s) {
    free(s.x);
    free(s.y);
}
