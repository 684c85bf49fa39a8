// The solvers' front end: the parameter-and-result record, and the fixed
// program flow init_data → calc → save → del over the library.
#pragma once
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <span>
#include <stdexcept>
#include <type_traits>

#include "msw_text/command_line.h"
#include "msw/trace.h"

// The record of the surface-wave solvers.
struct surface_record {
    int64_t N;
    double alpha;
    double Oh;
    double phi;  // degrees, as given on the command line
    double KDmin;
    double KDmax;
    char* file;  // empty: standard output
    double* x1;
    double* y1;
    double* x2;
    double* y2;
    int32_t status;
};

// The record of the volume-wave solver: the mode number, and its band edges.
struct volume_record {
    int64_t N;
    int64_t mode;
    double alpha;
    double Oh;
    double phi;   // degrees, as given on the command line
    double omin;  // never given a value
    double omax;  // never given a value
    double KDmin;
    double KDmax;
    char* file;  // empty: standard output
    double* x1;
    double* y1;
    double* x2;
    double* y2;
    int32_t status;
};

template <msw::solver S>
using data_struct = std::conditional_t<S == msw::solver::backward_volume, volume_record, surface_record>;

void help(const char* program_name);

// Reports a failed system call: "fatal error: <reason>" and
// "program terminated.". The caller then ends the process with status 1.
void report_perror();

// Reports a refusal: "fatal error: <message>" and "program terminated.".
void report_refusal(const char* message);

// The record's parameters as the library takes them.
template <msw::solver S>
msw::run_params run_params_of(const data_struct<S>& d) {
    msw::run_params p(S);
    p.N = d.N;
    if constexpr (S == msw::solver::backward_volume) p.mode = d.mode;
    p.alpha = d.alpha;
    p.Oh = d.Oh;
    p.phi = d.phi;
    p.KDmin = d.KDmin;
    p.KDmax = d.KDmax;
    return p;
}

template <msw::solver S>
void del(data_struct<S> data) {
    free(data.file);
    free(data.x1);
    free(data.x2);
    free(data.y1);
    free(data.y2);
}

template <msw::solver S>
data_struct<S> init_data(int argc, char** argv) {
    msw::command_line c = msw::parse_command_line(S, argc, argv);
    if (c.what == msw::command_line::action::help) {
        help(argv[0]);
        exit(0);
    }
    if (c.what == msw::command_line::action::refused) {
        report_refusal(c.message.c_str());
        exit(1);
    }
    const msw::run_params& p = c.params;
    data_struct<S> data{};
    data.N = p.N;
    if constexpr (S == msw::solver::backward_volume) data.mode = p.mode;
    data.alpha = p.alpha;
    data.Oh = p.Oh;
    data.phi = p.phi;
    data.KDmin = p.KDmin;
    data.KDmax = p.KDmax;

    data.file = static_cast<char*>(calloc(c.file.size() + 1, 1));
    if (!data.file) {
        report_perror();
        exit(1);
    }
    strcpy(data.file, c.file.c_str());

    // Allocated in this order; a failure releases what came before it.
    double** blocks[] = {&data.x1, &data.x2, &data.y1, &data.y2};
    for (int k = 0; k < 4; ++k) {
        *blocks[k] = static_cast<double*>(calloc(data.N, sizeof(double)));
        if (!*blocks[k]) {
            report_perror();
            free(data.file);
            for (int j = 0; j < k; ++j) free(*blocks[j]);
            exit(1);
        }
    }
    return data;
}

// The library's tracer, as the programs run it.
struct library_tracer {
    msw::status operator()(const msw::run_params& p, msw::columns out, const std::function<void()>& refused) const {
        return msw::trace(p, out, refused);
    }
};

// The tracer (the library's, or a benchmark's): writing its "?" lines to standard output.
template <msw::solver S, class Tracer = library_tracer>
data_struct<S> calc(data_struct<S> data) {
    msw::run_params p = run_params_of<S>(data);
    const size_t N = data.N;
    try {
        msw::status s = Tracer{}(p, {std::span(data.x1, N), std::span(data.y1, N), std::span(data.x2, N),
                                     std::span(data.y2, N)},
                                 [] { fputs("?\n", stdout); });
        data.status = msw::status_code(s);
    } catch (const msw::error& e) {
        report_refusal(msw::refusal_message(e).c_str());
        del<S>(data);
        exit(1);
    } catch (const std::exception&) {
        // The tracer's scratch and caches could not be had (bad_alloc, or a
        // length beyond any allocator): the same report as a failed
        // allocation of the record.
        errno = ENOMEM;
        report_perror();
        del<S>(data);
        exit(1);
    }
    return data;
}

// Writes the table. The output could not be opened, or a write, flush or
// close failed: a cut table must not pass for a complete one.
template <msw::solver S>
void save(data_struct<S> data) {
    auto fail = [&] {
        report_perror();
        del<S>(data);
        exit(1);
    };
    FILE* out = data.file[0] == '\0' ? stdout : fopen(data.file, "wt");
    if (!out) fail();
    bool ok = fputs(msw::table_header(run_params_of<S>(data)).c_str(), out) >= 0;
    for (int64_t i = 0; ok && i < data.N; ++i)
        ok = fprintf(out, msw::table_row_format, data.x1[i], data.y1[i], data.x2[i], data.y2[i]) >= 0;
    ok = ok && fflush(out) == 0;
    int err = errno;
    if (fclose(out) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        errno = err;
        fail();
    }
}

// The fixed program flow of the three solvers.
template <msw::solver S, class Tracer = library_tracer>
int solver_main(int argc, char** argv) {
    data_struct<S> data = init_data<S>(argc, argv);
    data = calc<S, Tracer>(data);
    save<S>(data);
    del<S>(data);
    return 0;
}
