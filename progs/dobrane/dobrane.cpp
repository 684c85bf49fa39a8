// dobrane: rescales a solver's dispersion table from normalised into physical units.
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "msw_text/convert.h"

struct conv_data {
    double thick;        // film thickness d
    double magn;         // magnetisation M
    double gamma;        // g-factor times gamma_per_g
    const char* input;   // the argument word itself
    const char* output;  // the argument word itself
};

namespace {

const double thick_def = 8e-8;
const double magn_def = 6084;
const double g_def = 2.183;

[[noreturn]] void wrong_count() {
    printf("Error.\n");
    exit(1);
}

[[noreturn]] void fatal_word(const char* format, const char* word) {
    fprintf(stderr, format, word);
    exit(1);
}

// A system call failed; the rows already written stay in the output.
[[noreturn]] void fail_sys(FILE* in, FILE* out) {
    int err = errno;
    fclose(in);
    if (out) fclose(out);
    errno = err;
    perror("Error");
    exit(1);
}

[[noreturn]] void fail_row(FILE* in, FILE* out, long line) {
    fprintf(stderr, "Error: line %ld: expected four numbers.\n", line);
    fclose(in);
    fclose(out);
    exit(1);
}

// Skips white space as a scanf directive does, but counts the newlines so
// that a bad row can be named by its line. Gives the next character or EOF.
int skip_space(FILE* in, long& line) {
    int c;
    while ((c = fgetc(in)) != EOF && isspace(c))
        if (c == '\n') ++line;
    if (c != EOF) ungetc(c, in);
    return c;
}

// The white space is skipped here rather than by "%lg" itself, which would
// swallow newlines uncounted.
bool read_number(FILE* in, long& line, double& c) {
    if (skip_space(in, line) == EOF) return false;
    return fscanf(in, "%lg", &c) == 1;
}

}  // namespace

void help(const char* program_name) {
    printf("Program usage: %s INPUT OUTPUT [-d thick] [-M magn] [-g factor]\n", program_name);
    printf("For help type: %s -h\n", program_name);
    printf("For man type: man %s\n", program_name);
}

conv_data init(int argc, char** argv) {
    if (argc != 2 && argc != 3 && argc != 5 && argc != 7 && argc != 9) wrong_count();
    if (argc == 2) {
        if (strcmp(argv[1], "-h") == 0 || strcmp(argv[1], "--help") == 0) {
            help(argv[0]);
            exit(0);
        }
        wrong_count();
    }

    double d = thick_def, M = magn_def, g = g_def;
    for (int i = 3; i < argc; i += 2) {
        double* setting;
        if (strcmp(argv[i], "-M") == 0)
            setting = &M;
        else if (strcmp(argv[i], "-d") == 0)
            setting = &d;
        else if (strcmp(argv[i], "-g") == 0)
            setting = &g;
        else
            fatal_word("fatal error: wrong option %s.\nprogram terminated.\n", argv[i]);
        char* end;
        double v = strtod(argv[i + 1], &end);
        // NaN fails "below zero" and is let through on purpose.
        if (*end != '\0' || v < 0) fatal_word("fatal error: wrong %s option.\nprogram terminated.\n", argv[i]);
        *setting = v;
    }

    // Only after every value has been read, so that a wrong value is
    // reported before a repetition.
    for (int i = 3; i < argc - 1; i += 2)
        for (int j = argc - 1; j > i; --j)
            if (strcmp(argv[i], argv[j]) == 0)
                fatal_word("fatal error: duplicate %s option.\nprogram terminated.\n", argv[i]);

    conv_data rec;
    rec.thick = d;
    rec.magn = M;
    rec.gamma = g * msw::dobrane_gamma_per_g;
    rec.input = argv[1];
    rec.output = argv[2];
    return rec;
}

int calc(conv_data rec) {
    FILE* in = fopen(rec.input, "rt");
    if (!in) {
        perror("Error");
        exit(1);
    }
    struct stat st_in;
    if (fstat(fileno(in), &st_in) != 0) fail_sys(in, nullptr);
    // A directory opens for reading; its read error would come only after
    // the output had been created for nothing.
    if (S_ISDIR(st_in.st_mode)) {
        errno = EISDIR;
        fail_sys(in, nullptr);
    }
    // Opening the output would empty the table before it is read.
    struct stat st_out;
    if (stat(rec.output, &st_out) == 0 && st_out.st_dev == st_in.st_dev && st_out.st_ino == st_in.st_ino) {
        fprintf(stderr, "Error: INPUT and OUTPUT are the same file.\n");
        fclose(in);
        exit(1);
    }
    FILE* out = fopen(rec.output, "wt");
    if (!out) fail_sys(in, nullptr);

    // Header lines are recognised only before the first row.
    long line = 1;
    for (;;) {
        int c = fgetc(in);
        if (c != '#') {
            if (c != EOF) ungetc(c, in);
            break;
        }
        while ((c = fgetc(in)) != EOF && c != '\n') {
        }
        if (c == EOF) break;
        ++line;
    }
    if (ferror(in)) fail_sys(in, out);

    // White space after the last row ends the table; anything else must be
    // four numbers, or the conversion stops at the row's first line.
    while (skip_space(in, line) != EOF) {
        long row_line = line;
        double row[4];
        if (!(read_number(in, line, row[0]) && read_number(in, line, row[1]) && read_number(in, line, row[2]) &&
              read_number(in, line, row[3]))) {
            if (ferror(in)) fail_sys(in, out);
            fail_row(in, out, row_line);
        }
        msw::to_physical(row, rec.thick, rec.gamma, rec.magn);
        if (fprintf(out, "%g %g %g %g\n", row[0], row[1], row[2], row[3]) < 0) fail_sys(in, out);
    }
    if (ferror(in)) fail_sys(in, out);

    fclose(in);
    // Most write errors show only here, when the buffer is flushed.
    if (fclose(out) != 0) {
        perror("Error");
        exit(1);
    }
    return 0;
}

int main(int argc, char** argv) {
    conv_data rec = init(argc, argv);
    calc(rec);
    return 0;
}
