// Wall time of msw-film's two grids for a YIG film, in the library and as
// whole processes (start-up and exit included), medians over the runs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "msw/film.h"

extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;

// The film of the README: YIG, 4·pi·Ms = 1750 G, 10 um, 437.5 Oe, alpha = 1e-4.
const std::vector<std::string> yig = {"surface", "--field", "437.5Oe", "--Ms", "1750G", "--thickness", "10um",
                                      "--alpha", "1e-4"};

struct figures {
    double median, min, max;
};

template <class F>
figures timed(int runs, F&& f) {
    std::vector<double> t;
    f();  // warm-up
    for (int i = 0; i < runs; ++i) {
        auto t0 = clock_type::now();
        f();
        t.push_back(std::chrono::duration<double>(clock_type::now() - t0).count());
    }
    std::sort(t.begin(), t.end());
    return {t[t.size() / 2], t.front(), t.back()};
}

void spawn(const std::string& prog, const std::vector<std::string>& args) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(prog.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv.data(), environ) != 0) {
        perror(prog.c_str());
        exit(1);
    }
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "%s failed\n", prog.c_str());
        exit(1);
    }
}

void report(const char* what, figures f) {
    printf("%-44s %9.3f %9.3f %9.3f\n", what, f.median * 1e3, f.min * 1e3, f.max * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string prog = argc > 1 ? argv[1] : MSW_FILM;
    const int runs = argc > 2 ? atoi(argv[2]) : 101;

    msw::film_options k;
    k.w = msw::wave::surface, k.field = "437.5Oe", k.Ms = "1750G", k.thickness = "10um", k.alpha = "1e-4";
    msw::film_options f = k;
    f.fmin = "2.8GHz", f.fmax = "3.6GHz";
    std::vector<std::string> fargs = yig;
    for (const char* a : {"--fmin", "2.8GHz", "--fmax", "3.6GHz"}) fargs.push_back(a);

    printf("msw-film surface, YIG film, 200 points; %d runs        median       min       max (ms)\n", runs);
    report("in the library: wave-number grid", timed(runs, [&] { msw::film(k); }));
    report("in the library: frequency grid", timed(runs, [&] { msw::film(f); }));
    report("whole process: msw-film --help (start-up)", timed(runs, [&] { spawn(prog, {"--help"}); }));
    report("whole process: wave-number grid", timed(runs, [&] { spawn(prog, yig); }));
    report("whole process: frequency grid", timed(runs, [&] { spawn(prog, fargs); }));
    return 0;
}
