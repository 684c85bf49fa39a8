// The record from the command line, the result table and the release of the record.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "msw/command_line.h"
#include "types.h"

void report_perror() {
    perror("fatal error");
    fprintf(stderr, "program terminated.\n");
}

data_struct init_data(int argc, char** argv) {
    msw::command_line c = msw::parse_command_line(program_solver, argc, argv);
    if (c.what == msw::command_line::help) {
        help(argv[0]);
        exit(0);
    }
    if (c.what == msw::command_line::refused) {
        fprintf(stderr, "fatal error: %s\nprogram terminated.\n", c.message.c_str());
        exit(1);
    }

    data_struct data = record_of(c.params);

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

namespace {

// The output could not be opened, or a write, flush or close failed: a cut
// table must not pass for a complete one.
[[noreturn]] void fail_save(data_struct data) {
    report_perror();
    del(data);
    exit(1);
}

}  // namespace

void save(data_struct data) {
    FILE* out = data.file[0] == '\0' ? stdout : fopen(data.file, "wt");
    if (!out) fail_save(data);
    bool ok = fputs(msw::table_header(program_solver, run_params_of(data)).c_str(), out) >= 0;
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
        fail_save(data);
    }
}

void del(data_struct data) {
    free(data.file);
    free(data.x1);
    free(data.x2);
    free(data.y1);
    free(data.y2);
}
