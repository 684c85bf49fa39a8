// The three solvers as a user meets them: command lines, messages, tables, files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "cli_case.h"
#include "run.h"
#include "surface_physics.h"

namespace {

// Runs the three solver programs as child processes and checks their exit status, both output
// streams and the tables they write. The table-driven tests go through expect_case, which gives a
// run a fresh directory and removes it afterwards; tests that inspect a file or redirect output
// call run directly. A finished table is one header line beginning with #N = followed by N rows,
// and expect_rows checks those rows. Lines holding a lone ? may come before the header, so tests
// that allow them find the header first and count rows from there. The last two tests compare the
// printed numbers with closed forms.
const std::string T = TARNEL, S = SIVRAK, Q = QUESSEL;
const std::vector<std::string> solvers = {T, S, Q};
const std::vector<std::string> surface = {S, Q};

// Gives the complete standard error of a failed run, so an equality check also rules out extra
// text around the message.
std::string fatal(const std::string& what) { return "fatal error: " + what + "\nprogram terminated.\n"; }

// Four "%12g" columns split by tabs, every row, as the table format has them.
void expect_rows(const std::vector<std::string>& ls, size_t from, int64_t N) {
    // A failed ASSERT leaves only this helper, and the calling test runs on. The count is exact:
    // with from = 1 and N = 3 a table of four lines passes, and a surplus row fails.
    ASSERT_EQ(ls.size(), from + N);
    for (size_t k = from; k < ls.size(); ++k) {
        double v[4];
        char buf[128];
        // The scan alone would let a misaligned row through, since %lg skips leading blanks and a
        // tab in the format matches any run of white space. Printing the values back and comparing
        // the text is what pins widths and tabs.
        ASSERT_EQ(sscanf(ls[k].c_str(), "%lg\t%lg\t%lg\t%lg", &v[0], &v[1], &v[2], &v[3]), 4) << ls[k];
        snprintf(buf, sizeof buf, "%12g\t%12g\t%12g\t%12g", v[0], v[1], v[2], v[3]);
        EXPECT_EQ(ls[k], buf);
    }
}

// One set of words that every solver in progs must refuse with the same message; err is the whole
// of standard error.
struct refusal {
    std::vector<std::string> progs;
    std::vector<std::string> args;
    std::string err;
};

}  // namespace

TEST(SolverCommandLine, Refusals) {
    const std::vector<std::string> all16 = {"-a", "0", "-phi", "90", "-Oh", "0.25", "-o", "f",
                                            "-N", "3", "-mode", "1", "-xmin", "0", "-xmax", "1"};
    std::vector<std::string> t17 = all16;
    // One word more than the full set of eight options with their values, 17 against 16. The count
    // must be reported, although the trailing -a is also a duplicate without a value. The surface
    // solvers have no -mode, so their limit is 14 and s15 exceeds it by one.
    t17.push_back("-a");
    const std::vector<std::string> s15 = {"-a", "0", "-phi", "0", "-Oh", "0.25", "-o", "f",
                                          "-N", "3", "-xmin", "0", "-xmax", "1", "-a"};
    // The rows also pin which message wins when several could apply. A second -a with the value 2
    // is reported as a wrong argument, not as a duplicate, and -a followed by -phi blames -a. A
    // word taken as the output name is still read as an option, so -o -xmax fails for want of a
    // value after -xmax. The 20-digit N does not fit in 64 bits, yet it must end as a memory
    // failure, not as a wrong argument.
    const refusal cases[] = {
        {{T}, t17, fatal("wrong number of arguments.")},
        {{S, Q}, s15, fatal("wrong number of arguments.")},
        {solvers, {"-h", "-a", "0"}, fatal("wrong option -h.")},
        {solvers, {"-a", "0", "--help"}, fatal("wrong option --help.")},
        {{S, Q}, {"-mode", "2"}, fatal("wrong option -mode.")},
        {solvers, {"5"}, fatal("wrong option 5.")},
        {solvers, {"-N", "5", "-a"}, fatal("missing -a argument.")},
        {solvers, {"-phi"}, fatal("missing -phi argument.")},
        {solvers, {"-Oh"}, fatal("missing -Oh argument.")},
        {solvers, {"-o"}, fatal("missing -o argument.")},
        {solvers, {"-N"}, fatal("missing -N argument.")},
        {{T}, {"-mode"}, fatal("missing -mode argument.")},
        {solvers, {"-xmin"}, fatal("missing -xmin argument.")},
        {solvers, {"-xmax"}, fatal("missing -xmax argument.")},
        {solvers, {"-a", "1"}, fatal("wrong -a argument.")},
        {solvers, {"-a", "-0.1"}, fatal("wrong -a argument.")},
        {solvers, {"-a", "0.5 "}, fatal("wrong -a argument.")},
        {solvers, {"-a", "-phi"}, fatal("wrong -a argument.")},
        {solvers, {"-phi", "x"}, fatal("wrong -phi argument.")},
        {solvers, {"-Oh", "-1"}, fatal("wrong -Oh argument.")},
        {solvers, {"-Oh", "-inf"}, fatal("wrong -Oh argument.")},
        {solvers, {"-N", "1"}, fatal("wrong -N argument.")},
        {solvers, {"-N", "1e3"}, fatal("wrong -N argument.")},
        {solvers, {"-N", "0x10"}, fatal("wrong -N argument.")},
        {solvers, {"-N", ""}, fatal("wrong -N argument.")},
        {{T}, {"-mode", "0"}, fatal("wrong -mode argument.")},
        {{T}, {"-mode", ""}, fatal("wrong -mode argument.")},
        {solvers, {"-xmin", "-1"}, fatal("wrong -xmin argument.")},
        {solvers, {"-xmax", "-1"}, fatal("wrong -xmax argument.")},
        {solvers, {"-xmin", "2", "-xmax", "2"}, fatal("xmin >= xmax.")},
        {solvers, {"-xmax", ""}, fatal("xmin >= xmax.")},
        {solvers, {"-xmin", "inf"}, fatal("xmin >= xmax.")},
        {{T}, {"-xmin", "70"}, fatal("xmin >= xmax.")},
        {{S, Q}, {"-xmin", "4"}, fatal("xmin >= xmax.")},
        {solvers, {"-a", "0.1", "-a", "0.2"}, fatal("duplicate -a option.")},
        {solvers, {"-a", "0.1", "-a", "2"}, fatal("wrong -a argument.")},
        {solvers, {"-a", "0.1", "-o", "-a"}, fatal("duplicate -a option.")},
        {solvers, {"-o", "-xmax"}, fatal("missing -xmax argument.")},
        {solvers, {"-N", "3", "-xmin", "0", "-N", "4"}, fatal("duplicate -N option.")},
        {solvers, {"-N", "99999999999999999999"}, fatal("Cannot allocate memory")},
        {solvers, {"-N", "3", "-o", "/nonexistent-dir/table"}, fatal("No such file or directory")},
    };
    // The nullopt entry demands that no file f exists after the run. It matters for the rows that
    // pass -o f: a refusal must come before the output file is created.
    for (const refusal& c : cases)
        for (const std::string& prog : c.progs) expect_case(prog, {c.args, "", c.err, 1, {{"f", std::nullopt}}});
}

TEST(SolverCommandLine, Help) {
    // The usage text repeats the program's path as it was started, so the expected string is built
    // from prog. The fields left out require an empty standard error and status 0.
    for (const std::string& prog : solvers)
        for (const char* word : {"-h", "--help"})
            expect_case(prog, {{word}, "Program usage: " + prog + " OMEGA_H EPS PHI\nFor help type: " + prog + " -h\n"});
}

TEST(SolverCommandLine, AcceptedValuesShowInTheHeader) {
    // An empty header means that the header's text is not compared; the run must still succeed and
    // print a well-formed table. The filled ones show how words are read: 010 is ten, not octal
    // eight, and 1234567 appears as 1.23457e+06 because six significant digits are printed.
    struct accepted {
        std::vector<std::string> progs;
        std::vector<std::string> args;
        std::string header;
    } cases[] = {
        {{T}, {"-N", "3"}, "#N = 3; mode = 1; a = 0; phi = 90; Oh = 0.25"},
        {{S, Q}, {"-N", "3"}, "#N = 3; a = 0; phi = 0; Oh = 0.25"},
        {{T}, {"-N", "010", "-mode", "+2", "-a", " 0.5", "-phi", "-400", "-Oh", "2e-7"},
         "#N = 10; mode = 2; a = 0.5; phi = -400; Oh = 2e-07"},
        {{S, Q}, {"-N", "+7", "-a", "0.99", "-phi", "1234567", "-Oh", "0.0001"},
         "#N = 7; a = 0.99; phi = 1.23457e+06; Oh = 0.0001"},
        {solvers, {"-N", "2", "-a", "", "-phi", "", "-xmin", "", "-o", ""}, ""},
        {solvers, {"-N", "2", "-a", "0.5", "-phi", "0.5"}, ""},
        {solvers, {"-N", "2", "-a", "nan", "-xmax", "nan"}, ""},
        {solvers, {"-N", "2", "-phi", "-inf", "-xmax", "inf"}, ""},
        {solvers, {"-N", "2", "-a", "-0", "-Oh", "-0", "-xmin", "-0"}, ""},
    };
    for (const accepted& c : cases)
        for (const std::string& prog : c.progs) {
            std::string what = describe(prog, c.args);
            // With args alone, out stays unset: standard output is not compared here but returned
            // for the parsing below. Status 0 and an empty standard error are still required.
            Outcome r = expect_case(prog, {c.args});
            std::vector<std::string> ls = lines(r.out);
            ASSERT_FALSE(ls.empty()) << what;
            size_t h = 0;
            while (h < ls.size() && ls[h] == "?") ++h;  // refused points of a surface-wave run
            ASSERT_LT(h, ls.size()) << what;
            if (!c.header.empty()) {
                EXPECT_EQ(ls[h], c.header) << what;
            }
            // N is taken from the header, which ties the number of rows to what the program itself
            // states. After two ? lines, for example, h is 2 and the rows start at index 3.
            int64_t N = 0;
            ASSERT_EQ(sscanf(ls[h].c_str(), "#N = %ld;", &N), 1) << what;
            expect_rows(ls, h + 1, N);
        }
}

TEST(SolverCommandLine, AllOptionsOnce) {
    std::string dir = temp_dir();
    // Uses each option exactly once, 16 words here and 14 for the surface solvers below. These are
    // the largest counts accepted, the other side of the limit that Refusals tests.
    Outcome t = run(T, {"-a", "0.01", "-phi", "80", "-Oh", "0.5", "-o", "t.txt", "-N", "4", "-mode", "2", "-xmin",
                    "1", "-xmax", "9"},
                dir);
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.out, "");
    std::vector<std::string> ls = lines(read_file(dir + "/t.txt"));
    ASSERT_FALSE(ls.empty());
    EXPECT_EQ(ls[0], "#N = 4; mode = 2; a = 0.01; phi = 80; Oh = 0.5");
    expect_rows(ls, 1, 4);
    for (const std::string& prog : surface) {
        Outcome s = run(prog, {"-a", "0.01", "-phi", "20", "-Oh", "0.5", "-o", "s.txt", "-N", "4", "-xmin", "0.5",
                           "-xmax", "2"},
                    dir);
        EXPECT_EQ(s.status, 0);
        EXPECT_EQ(s.err, "");
        ls = lines(read_file(dir + "/s.txt"));
        ASSERT_FALSE(ls.empty());
        EXPECT_EQ(ls[0], "#N = 4; a = 0.01; phi = 20; Oh = 0.5");
        expect_rows(ls, 1, 4);
    }
}

TEST(SolverOutput, DefaultRun) {
    // In the order of solvers, since k indexes both lists.
    const char* headers[] = {"#N = 1000; mode = 1; a = 0; phi = 90; Oh = 0.25", "#N = 1000; a = 0; phi = 0; Oh = 0.25",
                             "#N = 1000; a = 0; phi = 0; Oh = 0.25"};
    for (int k = 0; k < 3; ++k) {
        Outcome r = run(solvers[k], {});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        std::vector<std::string> ls = lines(r.out);
        ASSERT_FALSE(ls.empty());
        EXPECT_EQ(ls[0], headers[k]);
        // This also confirms the layout that the next check relies on: two columns of 12
        // characters, each followed by a tab, put the start of the third column at character 26.
        expect_rows(ls, 1, 1000);
        // No damping: the imaginary-part columns are zero.
        for (size_t i = 1; i < ls.size(); ++i)
            EXPECT_EQ(ls[i].substr(26), "           0\t           0") << solvers[k] << " row " << i;
    }
}

TEST(SolverOutput, EmptyBandGivesRowsOfZeros) {
    // Each zero is padded to 12 characters, as the %12g format prints it.
    const std::string zero = "           0\t           0\t           0\t           0";
    // No field: no volume band; quessel's edge search finds no zero past the critical angle.
    for (auto [prog, args] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {T, {"-Oh", "0", "-a", "0.1", "-N", "3"}}, {Q, {"-phi", "64", "-a", "0.1", "-N", "3"}}}) {
        Outcome r = run(prog, args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        std::vector<std::string> ls = lines(r.out);
        ASSERT_EQ(ls.size(), 4u) << prog;
        for (size_t i = 1; i < 4; ++i) EXPECT_EQ(ls[i], zero) << prog;
    }
}

TEST(SolverOutput, FileDestination) {
    for (const std::string& prog : solvers) {
        std::string dir = temp_dir();
        // Far longer than the new table, whose five rows take 52 bytes each, so a file that was
        // overwritten but not cut short would keep a tail of x and fail the row check.
        write_file(dir + "/old.txt", std::string(100000, 'x'));
        Outcome r = run(prog, {"-N", "5", "-a", "0.01", "-o", "old.txt"}, dir);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        std::vector<std::string> ls = lines(read_file(dir + "/old.txt"));
        expect_rows(ls, 1, 5);  // the old content is replaced
        // The same table as on standard output.
        EXPECT_EQ(read_file(dir + "/old.txt"), run(prog, {"-N", "5", "-a", "0.01"}).out);

        // An output name spelled like an option also sets it.
        r = run(prog, {"-o", "-N", "5"}, dir);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        // The word -N plays two parts: it names the file and, with the 5 after it, sets N. Both
        // the file's name and the header's N = 5 must show that.
        ls = lines(read_file(dir + "/-N"));
        ASSERT_FALSE(ls.empty());
        EXPECT_EQ(ls[0].substr(0, 8), "#N = 5; ");
        expect_rows(ls, 1, 5);
        unlink((dir + "/-N").c_str());
        unlink((dir + "/old.txt").c_str());
        rmdir(dir.c_str());
    }
}

TEST(SolverOutput, WriteFailuresAreReported) {
    for (const std::string& prog : solvers) {
        // Every write to /dev/full fails with ENOSPC, so a solver has to notice the failure and
        // turn it into a message and status 1.
        Outcome to_file = run(prog, {"-N", "5", "-o", "/dev/full"});
        EXPECT_EQ(to_file.status, 1) << prog;
        EXPECT_EQ(to_file.err, fatal("No space left on device")) << prog;
        EXPECT_EQ(to_file.out, "");
        // The empty third argument leaves the working directory as it is, and the fourth sends
        // standard output to the device. run does not read such output back, so only status and
        // message are checked.
        Outcome to_stdout = run(prog, {"-N", "5"}, "", "/dev/full");
        EXPECT_EQ(to_stdout.status, 1) << prog;
        EXPECT_EQ(to_stdout.err, fatal("No space left on device")) << prog;
    }
}

TEST(SolverOutput, RefusedPointsPrecedeTheTable) {
    // No field, propagation along the magnetisation: sivrak refuses every trial point.
    std::string dir = temp_dir();
    Outcome r = run(S, {"-Oh", "0", "-phi", "90", "-N", "3"}, dir);
    EXPECT_EQ(r.status, 0);
    std::vector<std::string> ls = lines(r.out);
    size_t q = 0;
    while (q < ls.size() && ls[q] == "?") ++q;
    EXPECT_GT(q, 0u);
    ASSERT_LT(q, ls.size());
    EXPECT_EQ(ls[q], "#N = 3; a = 0; phi = 90; Oh = 0");
    expect_rows(ls, q + 1, 3);

    // With the table in a file the same lines still go to standard output.
    Outcome f = run(S, {"-Oh", "0", "-phi", "90", "-N", "3", "-o", "t.txt"}, dir);
    EXPECT_EQ(f.status, 0);
    // Each refused point is the two bytes of a question mark and a newline, so the first 2 * q
    // bytes are the marks and the rest is the table. With q = 5, the table starts at byte 10.
    EXPECT_EQ(f.out, std::string(r.out.begin(), r.out.begin() + 2 * q));
    EXPECT_EQ(read_file(dir + "/t.txt"), r.out.substr(2 * q));
    unlink((dir + "/t.txt").c_str());
    rmdir(dir.c_str());
}

TEST(SolverOutput, ScratchArraysThatCannotBeObtained) {
#ifdef MSW_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit under an address-space limit";
#endif
    // 3.5 GB of address space hold the four result arrays of 1e8 points
    // (3.2 GB) but not the tracer's two scratch arrays besides them.
    for (const std::string& prog : solvers) {
        // The shell sets the limit, then exec replaces it with the solver, passed as $0, so status
        // and messages are the solver's own. ulimit -v counts units of 1024 bytes: 3500000 is
        // 3.584e9 bytes, enough for the 3.2e9 of the results but not for another 1.6e9 of scratch.
        Outcome r = run("/bin/sh", {"-c", "ulimit -v 3500000 && exec \"$0\" -N 100000000 -Oh 0 -o /dev/null", prog});
        EXPECT_EQ(r.status, 1) << prog;
        EXPECT_EQ(r.err, fatal("Cannot allocate memory")) << prog;
        EXPECT_EQ(r.out, "");
    }
}

TEST(SolverOutput, TracerMemoryThatCannotBeObtained) {
#ifdef MSW_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit under an address-space limit";
#endif
    // Regression: near the largest N whose record fits under 1 GB, the tracer's
    // caches could not be had either and the programs aborted (status 134).
    for (const std::string& prog : solvers)
        for (const char* N : {"31790000", "31805000", "31812000", "31816000", "31820000", "31830000"}) {
            // The limit is 1.024e9 bytes, and four result arrays take 32 bytes per point. For N =
            // 31790000 that is 1.01728e9, leaving about 6.7 MB for all else; for 31830000 about
            // 5.4 MB remain. An abort would show here as status 134, since run reports a signal as
            // 128 plus its number.
            Outcome r = run("/bin/sh", {"-c", "ulimit -v 1000000 && exec \"$0\" -N \"$1\" -Oh 0 -o /dev/null", prog, N});
            EXPECT_EQ(r.status, 1) << prog << " -N " << N;
            EXPECT_EQ(r.err, fatal("Cannot allocate memory")) << prog << " -N " << N;
            EXPECT_EQ(r.out, "");
        }
}

TEST(SolverOutput, NotANumberFieldsAreNoRefusals) {
    // A NaN stores a NaN residual and refuses nothing, whatever its bits; the
    // cache once took the all-ones NaN for an empty slot and reported "?".
    for (const std::string& prog : surface)
        for (const char* field : {"-nan(0xfffffffffffff)", "nan(0x1)", "nan"}) {
            Outcome r = run(prog, {"-Oh", field, "-a", "0.5", "-N", "3"});
            EXPECT_EQ(r.status, 0) << prog << " " << field;
            std::vector<std::string> ls = lines(r.out);
            // A header and three rows leave no room for a ? line, so this count is the check that
            // nothing was refused.
            ASSERT_EQ(ls.size(), 4u) << prog << " " << field << "\n" << r.out;
            EXPECT_EQ(ls[0].substr(0, 8), "#N = 3; ");
        }
}

TEST(SolverOutput, SurfaceBandAtZeroDegreesForEveryField) {
    // Regression: at phi = 0 the band edge search missed the top of the band
    // for a third of all fields (F rounds below zero at h + 1/2), leaving
    // quessel an all-zero table and sivrak a range down to sqrt(h² + h).
    for (double h : {1e-3, 0.01, 0.05, 0.25, 0.5, 0.57, 4.0 / 7, 0.6, 1.64, 1.97, 10.0, 100.0, 1000.0, 1024.0}) {
        char field[32];
        // Seventeen significant digits restore a double exactly, so the solver works with the same
        // h as the closed form, even for 4/7.
        snprintf(field, sizeof field, "%.17g", h);
        // The sign picks the branch of de_W to compare with: -1 for the one below the band edge,
        // +1 for the one above.
        struct branch {
            std::string prog;
            int sign;
        } branches[] = {{Q, -1}, {S, +1}};
        for (const branch& b : branches) {
            Outcome r = run(b.prog, {"-Oh", field, "-N", "30", "-xmin", "0.05"});
            ASSERT_EQ(r.status, 0) << b.prog << " " << field;
            std::vector<std::string> ls = lines(r.out);
            ASSERT_EQ(ls.size(), 31u) << b.prog << " " << field;
            for (size_t i = 1; i < ls.size(); ++i) {
                double kd, W, kd2, W2;
                ASSERT_EQ(sscanf(ls[i].c_str(), "%lg %lg %lg %lg", &kd, &W, &kd2, &W2), 4);
                // Six printed digits can be off by up to 5e-6 of the value, and kd is read from
                // the rounded row as well, so the relative tolerance has to be wider than that.
                EXPECT_NEAR(W, de_W(kd, h, b.sign), 1e-5 * W) << b.prog << " h=" << field << ": " << ls[i];
                // quessel's band ends at h + 1/2, sivrak's starts there.
                if (b.sign < 0) {
                    // As kd grows, W² = h(h + 1) + (1 − e^(−2kd))/4 tends to (h + 1/2)². For h =
                    // 0.25 the lower branch therefore runs from about 0.559 up to 0.75.
                    EXPECT_LE(W, (h + 0.5) * (1 + 1e-6)) << field;
                } else {
                    EXPECT_GE(W, (h + 0.5) * (1 - 1e-6)) << field;
                }
            }
        }
    }
}

TEST(SolverOutput, PrintedBranchesFollowTheLosslessTheory) {
    // Tiny damping: the real-part branch of each solver against its closed form,
    // to the six printed digits.
    const double h = 0.25;
    // Finds W for a given kd by bisection. Between h and sqrt(h² + h) mu rises from minus infinity
    // to 0, so s and kd fall as W rises.
    auto bvw = [&](double kd) {  // kd = s·2·atan s, s = sqrt(−mu), mode 1, phi = 90
        double lo = h, hi = std::sqrt(h * h + h);
        // Two hundred halvings are more than a double can resolve, so the result does not depend
        // on the count. The first midpoint, W = 0.4045, gives mu = -1.472, s = 1.213 and kd =
        // 2.14; for a target of 0.5 that is too large, so lo moves up to W.
        for (int k = 0; k < 200; ++k) {
            double W = (lo + hi) / 2, mu = 1 + h / (h * h - W * W), s = std::sqrt(-mu);
            (s * 2 * std::atan(s) > kd ? lo : hi) = W;
        }
        return lo;
    };
    // The runs pass neither -Oh nor -phi, so the theory has to use the defaults shown in the
    // headers: 0.25 for all three, phi = 90 and mode 1 for the volume solver, and phi = 0 for the
    // surface ones.
    struct theory {
        std::string prog;
        std::vector<std::string> args;
        std::function<double(double)> W;
    } cases[] = {
        {T, {"-a", "1e-9", "-N", "40", "-xmin", "0.5", "-xmax", "30"}, bvw},
        {S, {"-a", "1e-9", "-N", "40", "-xmin", "0.05"}, [&](double kd) { return de_W(kd, h, +1); }},
        {Q, {"-a", "1e-9", "-N", "40", "-xmin", "0.05"}, [&](double kd) { return de_W(kd, h, -1); }},
    };
    for (const theory& c : cases) {
        Outcome r = run(c.prog, c.args);
        ASSERT_EQ(r.status, 0);
        std::vector<std::string> ls = lines(r.out);
        ASSERT_EQ(ls.size(), 41u) << c.prog;
        for (size_t i = 1; i < ls.size(); ++i) {
            double kd, W, kd2, W2;
            ASSERT_EQ(sscanf(ls[i].c_str(), "%lg %lg %lg %lg", &kd, &W, &kd2, &W2), 4);
            EXPECT_NEAR(W, c.W(kd), 2e-5 * W) << c.prog << ": " << ls[i];
        }
    }
}
