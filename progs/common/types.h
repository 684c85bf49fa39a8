// The parameter-and-result record of the solvers.
//
// One source serves both layouts: the volume-wave solver is built with
// MSW_VOLUME defined to 1 and carries the mode number and its band edges,
// the surface-wave solvers are built with MSW_VOLUME 0.
#pragma once
#include <cstdint>

#include "msw/trace.h"

#ifndef MSW_VOLUME
#error "MSW_VOLUME must be defined to 0 or 1"
#endif

struct data_struct {
    int64_t N;
#if MSW_VOLUME
    int64_t mode;
#endif
    double alpha;
    double Oh;
    double phi;  // degrees, as given on the command line
#if MSW_VOLUME
    double omin;  // never given a value
    double omax;  // never given a value
#endif
    double KDmin;
    double KDmax;
    char* file;  // empty: standard output
    double* x1;
    double* y1;
    double* x2;
    double* y2;
    int32_t status;
};

// The record's parameters as the library takes them.
inline msw::run_params run_params_of(const data_struct& d) {
    msw::run_params p;
    p.N = d.N;
#if MSW_VOLUME
    p.mode = d.mode;
#endif
    p.alpha = d.alpha;
    p.Oh = d.Oh;
    p.phi = d.phi;
    p.KDmin = d.KDmin;
    p.KDmax = d.KDmax;
    return p;
}

// A record of the parameters p, its five blocks not yet allocated.
inline data_struct record_of(const msw::run_params& p) {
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
    return d;
}

// The solver this program runs; each program defines it.
extern const msw::solver program_solver;

// Program flow; calc traces with the library.
data_struct init_data(int argc, char** argv);
data_struct calc(data_struct data);
void save(data_struct data);
void del(data_struct data);
void help(const char* program_name);

// Reports a failed system call: "fatal error: <reason>" and
// "program terminated.". The caller then ends the process with status 1.
void report_perror();
