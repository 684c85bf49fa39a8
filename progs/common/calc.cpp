// The solvers' tracer: the library's, writing its "?" lines to standard output.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>

#include "types.h"

namespace {

// The tracer's scratch and caches could not be had: the same report as a
// failed allocation of the record.
[[noreturn]] void out_of_memory(data_struct data) {
    errno = ENOMEM;
    report_perror();
    del(data);
    exit(1);
}

}  // namespace

data_struct calc(data_struct data) {
    msw::run_params p = run_params_of(data);
    try {
        data.status = msw::trace(program_solver, p, {data.x1, data.y1, data.x2, data.y2}, [] { fputs("?\n", stdout); });
    } catch (const std::bad_alloc&) {
        out_of_memory(data);
    } catch (const std::length_error&) {
        out_of_memory(data);
    }
    return data;
}
