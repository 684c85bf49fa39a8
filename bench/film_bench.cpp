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
#include "mode_timing.h"
#include "msw_text/modes.h"

// Runs each workload repeatedly and prints its median, minimum and maximum wall time in
// milliseconds. The timing helper takes any callable, so library calls and child processes go
// through the same loop, and what separates the two figures for a film is the cost of being a
// process: start-up, argument parsing, output and exit. The main program first times the two
// surface-wave grids, then two thin films' modes with a breakdown by column, then thicker films
// and frequency windows as ratios to the surface table. A child that can't be started or doesn't
// exit with 0 ends the whole benchmark.
extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;

// The film of the README: YIG, 4·pi·Ms = 1750 G, 10 um, 437.5 Oe, alpha = 1e-4.
const std::vector<std::string> yig = {"surface", "--field", "437.5Oe", "--Ms", "1750G", "--thickness", "10um",
                                      "--alpha", "1e-4"};

// Times in seconds; they become milliseconds only when printed.
struct figures {
    double median, min, max;
};

// Calls f runs + 1 times, the first untimed, so a callable that counts its own calls sees one more
// than runs. Needs runs >= 1, because the median, front and back are read from the samples.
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
    // With 101 runs this is index 50, with 50 samples on either side; with an even count such as
    // 10 it is index 5, the upper of the two middle values, not their mean.
    return {t[t.size() / 2], t.front(), t.back()};
}

// Starts prog, waits for it to end and discards its output, so that no terminal slows the run.
// posix_spawn does not search PATH, so prog has to be a path.
void spawn(const std::string& prog, const std::vector<std::string>& args) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    // The array borrows the strings' own buffers, which outlive the call; the casts are there
    // because posix_spawn takes char* const[].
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
    // Blocking here puts the child's whole life, exit included, inside the measured time, and
    // reaps it before the next run starts.
    waitpid(pid, &status, 0);
    // The exit code has a meaning only after a normal exit, so WIFEXITED is tested first; death by
    // a signal counts as a failure too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "%s failed\n", prog.c_str());
        exit(1);
    }
}

// Takes a by value and extends the copy, so the shared yig_modes prefix stays unchanged from row
// to row.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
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
    // Copied before the frequency limits are set, so the two grids differ in nothing else.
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

    // The film's modes with exchange: 200 wave numbers to 50 rad/um, 5 modes, every column.
    struct modes_film {
        const char* name;
        std::vector<std::string> args;
    };
    const modes_film films[] = {
        {"20 nm permalloy", {"modes", "--Ms", "800kA/m", "--thickness", "20nm", "--exchange", "13pJ/m", "--g", "2.1",
                             "--field", "50mT", "--alpha", "0.007", "--modes", "5"}},
        {"100 nm YIG", {"modes", "--Ms", "1750G", "--thickness", "100nm", "--exchange", "3.7pJ/m", "--field", "50mT",
                        "--alpha", "1e-4", "--modes", "5"}},
    };
    // A tenth of the runs, but at least 5: 101 gives 10, and 30 gives 5.
    const int mruns = std::max(5, runs / 10);
    printf("\nmsw-film modes, 200 wave numbers x 5 modes; %d runs   median       min       max (ms)\n", mruns);
    for (const modes_film& m : films) {
        msw::modes_options o;
        // Starts at 1 to skip the word "modes", then takes option and value in pairs.
        for (size_t i = 1; i + 1 < m.args.size(); i += 2) {
            const std::string& w = m.args[i];
            // Whatever matches no name falls through to o.modes, so a new option in the films'
            // arguments needs its own branch here, or its value would overwrite the mode count. An
            // option left out, as --g is for YIG, keeps its default.
            std::string* v = w == "--Ms" ? &o.Ms : w == "--thickness" ? &o.thickness : w == "--exchange" ? &o.exchange
                           : w == "--g" ? &o.g : w == "--field" ? &o.field : w == "--alpha" ? &o.alpha : &o.modes;
            *v = m.args[i + 1];
        }
        // The texts are read once, outside the timed callable, so the library figure covers the
        // computation alone.
        const msw::modes_run r = msw::read_modes(o);
        msw::detail::mode_timing t;
        // Counts the warm-up as well, since t is passed to that call too: with 10 runs the column
        // times below are divided by 11.
        int calls = 0;
        report((std::string("in the library: ") + m.name).c_str(), timed(mruns, [&] {
                   msw::detail::timed_spin_wave_modes(r.film, r.state, r.phi, r.modes, r.k, 0, t);
                   ++calls;
               }));
        printf("  per column, mean: eigenproblem %.3f, vg %.3f, lifetime %.3f, decay length %.3f (ms); basis up to %d\n",
               t.eigen * 1e3 / calls, t.vg * 1e3 / calls, t.lifetime * 1e3 / calls, t.decay * 1e3 / calls,
               r.basis);
        report((std::string("whole process: ") + m.name).c_str(), timed(mruns, [&] { spawn(prog, m.args); }));
    }

    // Thick films, a window in f, and many modes: whole processes, each also as a ratio to the surface table.
    const std::vector<std::string> yig_modes = {"modes", "--Ms", "1750G", "--exchange", "3.7pJ/m", "--field", "437.5Oe"};
    const modes_film thick[] = {
        {"1 um YIG, 5 modes, lossless", joined(yig_modes, {"--thickness", "1um", "--modes", "5"})},
        {"1 um YIG, 5 modes, alpha 1e-4", joined(yig_modes, {"--thickness", "1um", "--modes", "5",
                                                                            "--alpha", "1e-4"})},
        {"5 um YIG, k to 1 rad/um, 2.70-2.80 GHz", joined(yig_modes, {"--thickness", "5um", "--kmax",
                                                                           "1rad/um", "--fmin", "2.7GHz", "--fmax",
                                                                           "2.8GHz"})},
        {"10 um YIG, k to 1 rad/um, 2.70-2.755 GHz", joined(yig_modes, {"--thickness", "10um",
                                                                             "--kmax", "1rad/um", "--fmin", "2.7GHz",
                                                                             "--fmax", "2.755GHz"})},
        {"100 nm YIG, 5 modes, lossless", {"modes", "--Ms", "1750G", "--thickness", "100nm", "--exchange", "3.7pJ/m",
                                           "--field", "50mT", "--modes", "5"}},
        {"100 nm YIG, 20 modes, lossless", {"modes", "--Ms", "1750G", "--thickness", "100nm", "--exchange",
                                            "3.7pJ/m", "--field", "50mT", "--modes", "20"}},
    };
    // Measured again as the divisor of the last column, because report only prints its figures. It
    // uses the full number of runs, while the rows below use the smaller mruns.
    const figures surface = timed(runs, [&] { spawn(prog, yig); });
    printf("\nmsw-film modes, thick films and windows; %d runs    median       min       max (ms)   / surface\n", mruns);
    for (const modes_film& m : thick) {
        const figures t = timed(mruns, [&] { spawn(prog, m.args); });
        printf("%-44s %9.3f %9.3f %9.3f %9.1f\n", m.name, t.median * 1e3, t.min * 1e3, t.max * 1e3,
               t.median / surface.median);
    }
    return 0;
}
