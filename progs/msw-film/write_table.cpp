// msw-film's way out: one message and status 1, or the whole table written.
#include "write_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void fatal(const std::string& what) {
    fprintf(stderr, "msw-film: %s\n", what.c_str());
    exit(1);
}

void write_table(const char* file, const std::string& text) {
    const std::string where = file ? file : "standard output";
    FILE* out = file ? fopen(file, "w") : stdout;
    if (!out) fatal(where + ": " + strerror(errno));
    // Holds the errno of the first failure, since later calls may overwrite errno; fclose still
    // runs after an error.
    int err = 0;
    if (fputs(text.c_str(), out) < 0) err = errno;
    if (!err && fflush(out) != 0) err = errno;
    // Asked while the stream is open, because fileno needs it. The answer keeps unlink away from
    // devices and pipes such as /dev/null.
    struct stat st;
    const bool regular = file && fstat(fileno(out), &st) == 0 && S_ISREG(st.st_mode);
    if (fclose(out) != 0 && !err) err = errno;
    if (err) {
        if (regular) unlink(file);
        fatal(where + ": " + strerror(err));
    }
}
