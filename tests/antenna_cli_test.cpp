// msw-film antenna as a user meets it: its tables and its refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "run.h"

namespace {

// Each test builds an option list by joining args fragments with +, hands it to run together with
// F, and checks the status, out and err of the Outcome. Successful runs are split by lines into a
// "#" title, a column header and tab-separated rows, so data starts at index 2 and is read back
// with sscanf. The numbers are held against a second run of the program or a formula worked out in
// the test. Refused runs must leave out empty and put one exact message in err. The fragments
// below are shared constants, so changing one moves several tests at once.
const std::string F = MSW_FILM;

// The list already names the wave, so adding "volume" to it is refused as a second wave. It
// carries --alpha because a signal run without it is refused for zero damping.
const args yig = {"antenna", "surface", "--field", "437.5Oe", "--Ms", "1750G", "--thickness", "10um", "--alpha", "1e-4"};
// A repeated option is refused, so a test that needs another width has to spell out its own
// antenna instead of appending --width to this list.
const args strip = {"--antenna", "stripline", "--width", "20um"};
// The range overshoots the band at both ends, 2.7 against 2.738 GHz and 3.7 against 3.674 GHz, so
// the run also shows that grid points off the band give no row and no error.
const args grid = {"--distance", "1mm", "--fmin", "2.7GHz", "--fmax", "3.7GHz", "-N", "50"};

TEST(AntennaCli, TheSignalsColumnsAndAContinuousFallingPhase) {
    const Outcome r = run(F, yig + strip + grid);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> ls = lines(r.out);
    // Stops the test here on a short table, since the indexing below would otherwise run past the
    // end.
    ASSERT_GT(ls.size(), 10u);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test; the
    // rest of the title is left free.
    EXPECT_EQ(ls[0].rfind("# surface wave;", 0), 0u) << ls[0];
    EXPECT_EQ(ls[1], "f (GHz)\tamplitude\tphase (rad)\tgroup delay (ns)");
    // Every row on the band (2.738 to 3.674 GHz); the phase falls, by less
    // than π a row at this grid, and the group delay is its slope.
    double last_f = 0, last_phase = 0;
    for (size_t i = 2; i < ls.size(); ++i) {
        double f, a, phase, tau;
        ASSERT_EQ(sscanf(ls[i].c_str(), "%lf\t%lf\t%lf\t%lf", &f, &a, &phase, &tau), 4) << ls[i];
        // The upper bound is 3.675 because the band ends at 3.674014296 GHz, and a row just under
        // that edge may lie above 3.674.
        EXPECT_TRUE(f > 2.738 && f < 3.675) << f;
        EXPECT_GT(a, 0);
        EXPECT_GT(tau, 0);
        // The first row has no predecessor, and its phase need not be below the initial 0.
        if (i > 2) {
            EXPECT_LT(phase, last_phase);
            EXPECT_GT(f, last_f);
        }
        last_f = f, last_phase = phase;
    }
}

TEST(AntennaCli, TheGroupDelayIsTheDistanceOverTheWavesVg) {
    // The README's example: far from the antennas (2 mm, 100 widths) the
    // delay is the wave's travel time D/vg, vg from msw-film's own table.
    const args film = {"--material", "yig", "--field", "437.5Oe", "--thickness", "10um"};
    const Outcome s = run(F, args{"antenna", "surface"} + film +
                                 args{"--antenna", "stripline", "--width", "20um", "--distance", "2mm", "--fmin",
                                      "2.9GHz", "--fmax", "3GHz", "-N", "5"});
    // The same film and the same five-point grid as the antenna run, so row i of both tables is
    // the same frequency and the two can be compared by index.
    const Outcome w = run(F, args{"surface"} + film + args{"--fmin", "2.9GHz", "--fmax", "3GHz", "-N", "5"});
    ASSERT_EQ(s.status, 0) << s.err;
    ASSERT_EQ(w.status, 0) << w.err;
    const std::vector<std::string> a = lines(s.out), b = lines(w.out);
    // Two heading lines and five rows: the whole grid must lie on the band, with no row dropped.
    ASSERT_EQ(a.size(), 7u);
    ASSERT_EQ(b.size(), 7u);
    for (size_t i = 2; i < a.size(); ++i) {
        double f, amp, phase, tau, f2, k, lambda, vg;
        ASSERT_EQ(sscanf(a[i].c_str(), "%lf\t%lf\t%lf\t%lf", &f, &amp, &phase, &tau), 4) << a[i];
        ASSERT_EQ(sscanf(b[i].c_str(), "%lf\t%lf\t%lf\t%lf", &f2, &k, &lambda, &vg), 4) << b[i];
        EXPECT_EQ(f, f2);
        // vg is read in km/s, so 1e3 takes it to m/s and 1e9 takes seconds to ns: at 100 km/s,
        // 2e-3 / 1e5 = 2e-8 s, or 20 ns.
        const double travel = 2e-3 / (vg * 1e3) * 1e9;  // ns
        EXPECT_NEAR(tau, travel, 1e-3 * travel) << a[i];
    }
    // As the README quotes it: 18.1 ns at 2.9 GHz, where vg is 110 km/s.
    double f, amp, phase, tau;
    ASSERT_EQ(sscanf(a[2].c_str(), "%lf\t%lf\t%lf\t%lf", &f, &amp, &phase, &tau), 4);
    EXPECT_NEAR(tau, 18.1, 0.05);
}

TEST(AntennaCli, AMaterialFillsTheFilmsConstants) {
    // --material permalloy against its constants written out.
    const args film = {"antenna", "surface", "--field", "20mT", "--thickness", "20nm"};
    const args rest = {"--antenna", "stripline", "--width", "1um", "--distance", "10um", "--fmin", "4GHz", "--fmax",
                       "16GHz", "-N", "30"};
    const Outcome named = run(F, film + args{"--material", "permalloy"} + rest);
    const Outcome listed = run(F, film + args{"--Ms", "800kA/m", "--g", "2.1", "--alpha", "0.007"} + rest);
    ASSERT_EQ(named.status, 0) << named.err;
    ASSERT_EQ(listed.status, 0) << listed.err;
    const std::vector<std::string> a = lines(named.out), b = lines(listed.out);
    ASSERT_EQ(a.size(), b.size());
    // Starts at the column header, so the title lines may differ; the rest is compared as text, so
    // every printed digit has to agree.
    for (size_t i = 1; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
}

TEST(AntennaCli, TheSpectrumIsTheClosedForm) {
    // The antenna is written out because strip has another width; a spectrum run takes --kmax and
    // neither a distance nor a frequency grid.
    const Outcome r = run(F, yig + args{"--antenna", "stripline", "--width", "2um", "--spectrum", "--kmax",
                                        "5rad/um", "-N", "11"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> ls = lines(r.out);
    ASSERT_EQ(ls.size(), 13u);
    EXPECT_EQ(ls[1], "k (rad/um)\texcitation");
    for (size_t i = 2; i < ls.size(); ++i) {
        double k, e;
        ASSERT_EQ(sscanf(ls[i].c_str(), "%lf\t%lf", &k, &e), 2);
        // 1e6 turns rad/um into rad/m; then 1e-6 m is half the width and 10e-6 m the film's
        // thickness. For k = 0.5 rad/um, x = 0.5 and q = 5.
        const double x = k * 1e6 * 1e-6, q = k * 1e6 * 10e-6;  // k·w/2 with w = 2 um; k·d
        // Both factors tend to 1 at k = 0, where the quotients would be 0/0. expm1 keeps the
        // digits that 1 - exp(-q) loses for small q.
        const double ref = (x == 0 ? 1 : std::sin(x) / x) * (q == 0 ? 1 : -std::expm1(-q) / q);
        // The absolute term keeps the tolerance from shrinking to nothing where the sine brings
        // ref close to zero.
        EXPECT_NEAR(e, ref, 1e-9 * std::fabs(ref) + 1e-15) << ls[i];
    }
}

TEST(AntennaCli, RefusesInOneLineWithStatusOne) {
    const args cpw = {"--antenna", "cpw", "--signal", "2um", "--gap", "1um", "--ground", "2um"};
    // Some cases break more than one rule, and so pin which refusal wins: a doubled --spectrum
    // next to a distance and a frequency grid is reported as given twice, not as a conflict.
    struct refusal {
        args a;
        // Held without the program's prefix and the final newline, which the comparison in the
        // loop adds.
        const char* message;
    } cases[] = {
        {{"antenna"}, "missing the wave, volume, surface or forward; see msw-film --help"},
        {yig + grid, "missing --antenna (stripline or cpw)"},
        {yig + args{"--antenna", "loop"} + grid, "--antenna: loop is not an antenna; give stripline or cpw"},
        {yig + args{"--antenna", "stripline"} + grid, "missing --width (the stripline's width, e.g. --width 10um)"},
        {yig + strip + args{"--gap", "1um"} + grid, "--signal, --gap and --ground are a cpw's; a stripline takes --width"},
        {yig + args{"--antenna", "cpw", "--width", "1um"} + grid,
         "--width is a stripline's; a cpw takes --signal, --gap and --ground"},
        {yig + args{"--antenna", "cpw", "--signal", "2um", "--gap", "1um"} + grid,
         "missing --ground (the cpw's ground width, e.g. --ground 2um)"},
        {yig + args{"--antenna", "stripline", "--width", "0um"} + grid, "--width: 0um is not positive"},
        {yig + args{"--antenna", "stripline", "--width", "2kg"} + grid,
         "--width: 2kg: kg is not a unit of length; accepted: nm, um, mm, cm, m"},
        {yig + cpw + args{"--height", "-1um"} + grid, "--height: -1um is negative"},
        {yig + strip + args{"--fmin", "2.7GHz", "--fmax", "3.7GHz"},
         "missing --distance (the antennas' centre distance, e.g. --distance 100um)"},
        {yig + strip + args{"--distance", "1mm"}, "missing --fmin and --fmax (the frequency grid)"},
        {yig + strip + args{"--distance", "-1mm", "--fmin", "2.7GHz", "--fmax", "3.7GHz"},
         "--distance: -1mm is not positive"},
        {yig + strip + args{"--spectrum", "--kmax", "1rad/um", "--distance", "1mm"},
         "--distance does not go with --spectrum: the excitation is one antenna's"},
        {yig + strip + args{"--spectrum"}, "missing --kmax (the spectrum's last wave number, e.g. --kmax 5rad/um)"},
        {yig + strip + grid + args{"--kmax", "1rad/um"},
         "--kmin and --kmax go with --spectrum; the signal is over f, --fmin to --fmax"},
        {yig + strip + args{"--fmin", "2.7GHz", "--fmax", "3.7GHz", "--spectrum"},
         "--fmin and --fmax do not go with --spectrum: the excitation is over k, --kmin to --kmax"},
        {yig + strip + grid + args{"--phi", "30"}, "--phi: 30: the antennas' signal is worked out across M only (--phi 0)"},
        {args{"antenna", "surface", "--field", "437.5Oe", "--Ms", "1750G", "--thickness", "10um"} + strip + grid,
         "--alpha: 0 is not above 0: without damping the wave's pole lies on the real axis"},
        {yig + strip + args{"--distance", "1mm", "--fmin", "5GHz", "--fmax", "6GHz"},
         "no row: no frequency of the grid is on the surface wave's curve; its band is 2.738448572GHz to "
         "3.674014296GHz"},
        {yig + strip + grid + args{"--width", "3um"}, "--width is given twice"},
        {yig + strip + grid + args{"--spectrum", "--spectrum"}, "--spectrum is given twice"},
        {yig + strip + grid + args{"--bogus"}, "--bogus: unknown option; see msw-film antenna --help"},
        {yig + strip + grid + args{"volume"}, "volume: a second wave; give one of volume, surface and forward"},
    };
    // The checks in the loop are EXPECTs, so one wrong message does not hide the cases after it.
    for (const refusal& c : cases) {
        const Outcome r = run(F, c.a);
        std::string line;
        // Rebuilds the command line, to tell in a failure which case it was.
        for (const auto& w : c.a) line += " " + w;
        EXPECT_EQ(r.status, 1) << line;
        // A refusal must come before any output: not even the title line may be printed.
        EXPECT_EQ(r.out, "") << line;
        EXPECT_EQ(r.err, std::string("msw-film: ") + c.message + "\n") << line;
    }
}

}  // namespace
