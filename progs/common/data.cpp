// Command line, result table and release of the record.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "types.h"

namespace {

const int64_t N_def = 1000;
#if MSW_VOLUME
const int64_t mode_def = 1;
const double phi_def = 90;
const double KDmax_def = 60;
const int argc_max = 17;  // one of each of the eight options with its value
#else
const double phi_def = 0;
const double KDmax_def = 3;
const int argc_max = 15;  // seven options, no -mode
#endif
const double alpha_def = 0;
const double Oh_def = 0.25;
const double KDmin_def = 0;
const char* const file_def = "";

[[noreturn]] void fatal(const char* what) {
    fprintf(stderr, "fatal error: %s.\nprogram terminated.\n", what);
    exit(1);
}

[[noreturn]] void fatal_word(const char* format, const char* word) {
    fprintf(stderr, format, word);
    exit(1);
}

[[noreturn]] void missing(const char* option) {
    fatal_word("fatal error: missing %s argument.\nprogram terminated.\n", option);
}

[[noreturn]] void wrong(const char* option) {
    fatal_word("fatal error: wrong %s argument.\nprogram terminated.\n", option);
}

bool is_option(const char* word) {
    static const char* const names[] = {"-a", "-phi", "-Oh", "-o", "-N",
#if MSW_VOLUME
                                        "-mode",
#endif
                                        "-xmin", "-xmax"};
    for (const char* name : names)
        if (strcmp(word, name) == 0) return true;
    return false;
}

// The value word after the option at argv[i]; i is moved onto it.
const char* value_of(int argc, char** argv, int& i, const char* option) {
    ++i;
    if (i == argc) missing(option);
    return argv[i];
}

double read_double(const char* word, const char* option) {
    char* err;
    double v = strtod(word, &err);
    if (*err != '\0') wrong(option);
    return v;
}

int64_t read_long(const char* word, const char* option) {
    char* err;
    int64_t v = strtol(word, &err, 10);
    if (*err != '\0') wrong(option);
    return v;
}

}  // namespace

void report_perror() {
    perror("fatal error");
    fprintf(stderr, "program terminated.\n");
}

data_struct init_data(int argc, char** argv) {
    if (argc > argc_max) fatal("wrong number of arguments");
    if (argc == 2 && (strcmp(argv[1], "-h") == 0 || strcmp(argv[1], "--help") == 0)) {
        help(argv[0]);
        exit(0);
    }

    int64_t N = N_def;
#if MSW_VOLUME
    int64_t mode = mode_def;
#endif
    double alpha = alpha_def, Oh = Oh_def, phi = phi_def;
    double KDmin = KDmin_def, KDmax = KDmax_def;
    const char* file = file_def;

    // After a match the word now at i (the value) is compared with the
    // remaining names too: an output name spelled like a later option also
    // sets that option from the word after it.
    for (int i = 1; i < argc; ++i) {
        if (!is_option(argv[i])) fatal_word("fatal error: wrong option %s.\nprogram terminated.\n", argv[i]);
        if (strcmp(argv[i], "-a") == 0) {
            alpha = read_double(value_of(argc, argv, i, "-a"), "-a");
            if (alpha < 0 || alpha >= 1) wrong("-a");
        }
        if (strcmp(argv[i], "-phi") == 0) phi = read_double(value_of(argc, argv, i, "-phi"), "-phi");
        if (strcmp(argv[i], "-Oh") == 0) {
            Oh = read_double(value_of(argc, argv, i, "-Oh"), "-Oh");
            if (Oh < 0) wrong("-Oh");
        }
        if (strcmp(argv[i], "-o") == 0) file = value_of(argc, argv, i, "-o");
        if (strcmp(argv[i], "-N") == 0) {
            N = read_long(value_of(argc, argv, i, "-N"), "-N");
            if (N <= 1) wrong("-N");
        }
#if MSW_VOLUME
        if (strcmp(argv[i], "-mode") == 0) {
            mode = read_long(value_of(argc, argv, i, "-mode"), "-mode");
            if (mode <= 0) wrong("-mode");
        }
#endif
        if (strcmp(argv[i], "-xmin") == 0) {
            KDmin = read_double(value_of(argc, argv, i, "-xmin"), "-xmin");
            if (KDmin < 0) wrong("-xmin");
        }
        if (strcmp(argv[i], "-xmax") == 0) {
            KDmax = read_double(value_of(argc, argv, i, "-xmax"), "-xmax");
            if (KDmax < 0) wrong("-xmax");
        }
    }

    // Repetition: every odd word against every later word, values included.
    for (int i = 1; i < argc - 1; i += 2)
        for (int j = argc - 1; j > i; --j)
            if (strcmp(argv[i], argv[j]) == 0)
                fatal_word("fatal error: duplicate %s option.\nprogram terminated.\n", argv[i]);

    if (KDmin >= KDmax) fatal("xmin >= xmax");

    data_struct data{};
    data.N = N;
#if MSW_VOLUME
    data.mode = mode;
#endif
    data.alpha = alpha;
    data.Oh = Oh;
    data.phi = phi;
    data.KDmin = KDmin;
    data.KDmax = KDmax;

    data.file = static_cast<char*>(calloc(strlen(file) + 1, 1));
    if (!data.file) {
        report_perror();
        exit(1);
    }
    strcpy(data.file, file);

    // Allocated in this order; a failure releases what came before it.
    double** blocks[] = {&data.x1, &data.x2, &data.y1, &data.y2};
    for (int k = 0; k < 4; ++k) {
        *blocks[k] = static_cast<double*>(calloc(N, sizeof(double)));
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
#if MSW_VOLUME
    bool ok = fprintf(out, "#N = %ld; mode = %ld; a = %lg; phi = %lg; Oh = %lg\n", (long)data.N, (long)data.mode,
                      data.alpha, data.phi, data.Oh) >= 0;
#else
    bool ok = fprintf(out, "#N = %ld; a = %lg; phi = %lg; Oh = %lg\n", (long)data.N, data.alpha, data.phi,
                      data.Oh) >= 0;
#endif
    for (int64_t i = 0; ok && i < data.N; ++i)
        ok = fprintf(out, "%12g\t%12g\t%12g\t%12g\n", data.x1[i], data.y1[i], data.x2[i], data.y2[i]) >= 0;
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
