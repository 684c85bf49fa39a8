// msw-film modes as a user meets it: refusals, the table's form, its header and its rows against closed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "run.h"

namespace {

// MSW_FILM is a macro that must be defined when this test is compiled; run() takes it as the
// program to start.
const std::string F = MSW_FILM;
// mu0 is in SI units, so mu0·Ms with Ms in A/m comes out in tesla, ready to multiply by a
// gyromagnetic ratio per tesla.
const double pi = std::numbers::pi, mu0 = 1.25663706212e-6;
// Compared whole with the table's second line. The order also fixes the indices used on parsed
// rows: 0 mode, 1 f, 2 k, 3 wavelength, 4 vg, 5 decay length, 6 lifetime.
const char* const columns = "mode\tf (GHz)\tk (rad/um)\twavelength (um)\tvg (km/s)\tdecay length (um)\tlifetime (ns)";

// Complete except for a field: each test appends --field or --applied, and py alone is itself one
// of the refused commands.
const args py = {"modes", "--Ms", "800kA/m", "--thickness", "20nm", "--exchange", "13pJ/m"};

// getline drops the newline, and a final newline adds no empty last element, so size() is the
// number of printed lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Each word brings its own leading space, which is why messages can put this straight after text
// without a space.
std::string words(const args& a) {
    std::string s;
    for (const auto& w : a) s += " " + w;
    return s;
}

TEST(ModesCli, Refusals) {
    struct refusal {
        args a;
        std::string message;
    };
    const refusal cases[] = {
        {{"modes", "--Ms", "800kA/m", "--thickness", "20nm", "--field", "50mT"},
         "missing --exchange (the exchange stiffness, e.g. --exchange 13pJ/m)"},
        {py + args{"--field", "50mT", "--theta", "45"},
         "--theta: 45: with --field, M lies in the plane (90) or along the normal (0); for M at an angle give "
         "--applied and --field-angle"},
        {py + args{"--applied", "0T"}, "--applied: 0T is not positive"},
        {py + args{"--field", "0mT"}, "--field: 0mT is not positive"},
        {{"modes", "--Ms", "0kA/m", "--thickness", "20nm", "--exchange", "13pJ/m", "--field", "50mT"},
         "--Ms: 0kA/m is not positive"},
        {{"modes", "--Ms", "-800kA/m", "--thickness", "20nm", "--exchange", "13pJ/m", "--field", "50mT"},
         "--Ms: -800kA/m is not positive"},
        {{"modes", "--Ms", "800kA/m", "--thickness", "0nm", "--exchange", "13pJ/m", "--field", "50mT"},
         "--thickness: 0nm is not positive"},
        {{"modes", "--Ms", "800kA/m", "--thickness", "-5nm", "--exchange", "13pJ/m", "--field", "50mT"},
         "--thickness: -5nm is not positive"},
        {{"modes", "--Ms", "800kA/m", "--thickness", "20nm", "--exchange", "0J/m", "--field", "50mT"},
         "--exchange: 0J/m is not positive"},
        {{"modes", "--Ms", "800kA/m", "--thickness", "20nm", "--exchange", "-1pJ/m", "--field", "50mT"},
         "--exchange: -1pJ/m is not positive"},
        {{"modes", "--Ms", "800", "--thickness", "20nm", "--exchange", "13pJ/m", "--field", "50mT"},
         "--Ms: 800 has no unit; accepted: G, kG, mT, T, A/m, kA/m, MA/m"},
        {{"modes", "--Ms", "800kA/m", "--thickness", "20", "--exchange", "13pJ/m", "--field", "50mT"},
         "--thickness: 20 has no unit; accepted: nm, um, mm, cm, m"},
        {{"modes", "--Ms", "800kA/m", "--thickness", "20nm", "--exchange", "13", "--field", "50mT"},
         "--exchange: 13 has no unit; accepted: J/m, pJ/m, erg/cm"},
        {py + args{"--field", "50"}, "--field: 50 has no unit; accepted: Oe, kOe, uT, mT, T, A/m, kA/m, MA/m"},
        {py + args{"--field", "50mT", "--Ku", "1e5"},
         "--Ku: 1e5 has no unit; accepted: J/m^3, kJ/m^3, MJ/m^3, erg/cm^3"},
        {py + args{"--field", "50mT", "--gamma", "28GHz"},
         "--gamma: 28GHz: GHz is not a unit of gyromagnetic ratio; accepted: GHz/T, MHz/T, MHz/Oe, MHz/mT"},
        {py + args{"--field", "50mT", "--modes", "0"}, "--modes: 0 is below 1"},
        {py + args{"--field", "50mT", "--pinning", "stuck"}, "--pinning: stuck: give free or pinned"},
        {py + args{"--field", "50mT", "--applied", "1T"},
         "--field and --applied: give one, the internal or the applied field"},
        {py, "missing --field (the internal field along M) or --applied (the applied field, with --field-angle)"},
        {py + args{"--field", "50mT", "--g", "2", "--gamma", "28GHz/T"}, "--g and --gamma: give one of them"},
        {py + args{"--field", "50mT", "--alpha", "1"}, "--alpha: 1 is not in [0, 1)"},
        {py + args{"--applied", "1T", "--field-angle", "200"}, "--field-angle: 200 is not in [0, 180] degrees"},
        {py + args{"--applied", "1T", "--theta", "0"},
         "--theta goes with --field; with --applied, --field-angle gives its angle"},
        // A normal field below Ms leaves M tilted with no internal field to hold it.
        {py + args{"--applied", "0.5T", "--field-angle", "0"},
         "the internal field along M is 0T of mu0*H: M is not held stably there; a stronger --applied holds it"},
        {py + args{"--field", "50mT", "--kmin", "2rad/um", "--kmax", "1rad/um"}, "--kmin 2rad/um is not below --kmax 1rad/um"},
        {py + args{"--field", "50mT", "-N", "1"}, "-N: 1 is below 2"},
        {py + args{"--field", "50mT", "--kmax", "1e-320rad/m"},
         "--kmax: 1e-320rad/m: the k grid's steps are too small for the table's k in rad/um and wavelength in um "
         "to be doubles"},
        {py + args{"--field", "50mT", "--kmin", "1e-305rad/m", "--kmax", "1rad/m"},
         "--kmin: 1e-305rad/m is too small for the table's k in rad/um and wavelength in um to be doubles"},
        {py + args{"--field", "50mT", "--alpha", "4e-324", "-N", "2"},
         "the decay length or the lifetime is beyond the range of a double at this damping and g-factor; only a "
         "lossless film has them infinite"},
        {py + args{"--field", "50mT", "--bogus", "1"}, "--bogus: unknown option; see msw-film modes --help"},
        {py + args{"--field", "50mT", "--field", "60mT"}, "--field is given twice"},
        {py + args{"--field"}, "--field needs a value"},
    };
    for (const refusal& c : cases) {
        const Outcome r = run(F, c.a);
        EXPECT_EQ(r.status, 1) << words(c.a);
        EXPECT_EQ(r.out, "") << words(c.a);
        std::string err = r.err;
        // The tilted state's rounding: a field of order 1e-17 T.
        if (c.message.rfind("the internal field", 0) == 0) {
            const size_t at = err.find("is "), end = err.find("T of");
            if (at != std::string::npos && end != std::string::npos) {
                EXPECT_LT(std::fabs(std::stod(err.substr(at + 3, end - at - 3))), 1e-9) << err;
                err = err.substr(0, at + 3) + "0" + err.substr(end);
            }
        }
        EXPECT_EQ(err, "msw-film: " + c.message + "\n") << words(c.a);
    }
}

// The rows of a table: mode, then the six numbers.
std::vector<std::vector<double>> rows(const std::vector<std::string>& ls) {
    std::vector<std::vector<double>> out;
    // Starts at 2 to skip the "#" header and the column names.
    for (size_t i = 2; i < ls.size(); ++i) {
        std::vector<double> r(7);
        // %lg also reads inf and nan, which the table prints for some decay lengths and lifetimes.
        // A short line fails the count below but is still appended, its missing numbers 0, so the
        // indices of later rows hold.
        const int n = sscanf(ls[i].c_str(), "%lg\t%lg\t%lg\t%lg\t%lg\t%lg\t%lg", &r[0], &r[1], &r[2], &r[3], &r[4],
                             &r[5], &r[6]);
        EXPECT_EQ(n, 7) << ls[i];
        out.push_back(r);
    }
    return out;
}

TEST(ModesCli, TableFormHeaderAndClosedForms) {
    // A tilted field: the header gives θ and the internal field of the
    // worked value; rows sorted by mode, then k; at k = 0 the uniform mode
    // of the tilted state, ω² = ω_H·(ω_H + ω_M·sin²θ).
    const args a = py + args{"--applied", "1.5T", "--field-angle", "45", "--modes", "4", "-N", "11", "--kmax",
                             "10rad/um", "--gamma", "28GHz/T", "--alpha", "0.01"};
    const Outcome r = run(F, a);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> ls = lines(r.out);
    // The header, the column names, then 11 values of k for each of 4 modes. This is an ASSERT
    // because the checks below index into the lines and rows.
    ASSERT_EQ(ls.size(), 2u + 4 * 11);
    EXPECT_EQ(ls[1], columns);
    // rfind from position 0 tests for a prefix, so the digits of theta after 61.37 are left open.
    EXPECT_EQ(ls[0].rfind("# modes; Ms = 800kA/m; thickness = 20nm; exchange = 13pJ/m; gamma = 28GHz/T; applied = "
                          "1.5T; field-angle = 45; Ku = 0J/m^3; alpha = 0.01; phi = 0; modes = 4; pinning = free; "
                          "kmin = 0rad/um; kmax = 10rad/um; N = 11; theta of M = 61.37",
                          0),
              0u)
        << ls[0];
    EXPECT_NE(ls[0].find("; internal field = 1.208"), std::string::npos) << ls[0];
    const auto t = rows(ls);
    for (size_t i = 0; i < t.size(); ++i) {
        // Integer division gives the mode and the remainder gives k: 11 points from 0 to 10 rad/um
        // are 1 apart, so row 25 is mode 2 at k = 3.
        EXPECT_EQ(t[i][0], (double)(i / 11)) << i;
        EXPECT_NEAR(t[i][2], (i % 11) * 1.0, 1e-12) << i;
        // At k = 0 the wavelength 2·pi/k has no finite value to compare with.
        if (i % 11 == 0) continue;
        EXPECT_NEAR(t[i][3], 2 * pi / t[i][2], 1e-9 * t[i][3]) << i;
        // Row i - 11 is the same k one mode lower; mode 0 has no lower mode and need only be
        // positive.
        EXPECT_GT(t[i][1], i >= 11 ? t[i - 11][1] : 0) << "modes in order of frequency, row " << i;
    }
    // The worked θ and field, from the header's own numbers.
    const double theta = 61.3711872 * pi / 180, H = 1.208396 / mu0, Ms = 800e3;
    const double wH = 2 * pi * 28e9 * mu0 * H, wM = 2 * pi * 28e9 * mu0 * Ms;
    // In numbers: wH/2π = 33.84 GHz, wM/2π = 28.15 GHz and sin²θ = 0.770 give about 43.34 GHz.
    const double w0 = std::sqrt(wH * (wH + wM * std::sin(theta) * std::sin(theta)));
    // Damping moves Re ω by a part in 1e4 at α = 0.01.
    EXPECT_NEAR(t[0][1] * 1e9 * 2 * pi, w0, 2e-4 * w0);
}

TEST(ModesCli, ZeroWaveNumberStandingWaves) {
    // In the plane and along the normal, free and pinned: the k = 0 rows are
    // the standing waves' closed forms, and lossless rows have no decay.
    for (const char* theta : {"90", "0"})
        for (const char* pin : {"free", "pinned"}) {
            // With -N 2 each mode has two rows: row 2n is its k = 0 point and row 2n + 1 its point
            // at the upper end of the k range.
            const args a = py + args{"--field", "100mT", "--theta", theta, "--pinning", pin, "-N", "2", "--gamma",
                                     "28GHz/T", "--modes", "3"};
            const Outcome r = run(F, a);
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            const auto t = rows(lines(r.out));
            ASSERT_EQ(t.size(), 6u);
            // lambda is the squared exchange length 2A/(mu0·Ms²), here about 3.23e-17 m², so
            // lambda·kn² has no unit and scales wM.
            const double Ms = 800e3, lambda = 2 * 13e-12 / (mu0 * Ms * Ms), d = 20e-9;
            // The field is given as 0.1 T, already mu0·H, so wH takes no further factor of mu0.
            const double wM = 2 * pi * 28e9 * mu0 * Ms, wH = 2 * pi * 28e9 * 0.1;
            for (int n = 0; n < 3; ++n) {
                // Free surfaces allow n half waves across the film, so mode 0 is uniform; pinned
                // surfaces need at least one, hence n + 1.
                const double kn = (std::string(pin) == "free" ? n : n + 1) * pi / d, x = wH + wM * lambda * kn * kn;
                // In the plane the precession is elliptical, along the normal circular. For the
                // free mode 0, x/2π = 2.8 GHz, giving about 9.31 GHz in the plane and 2.8 GHz
                // along the normal.
                const double w = std::string(theta) == "90" ? std::sqrt(x * (x + wM)) : x;
                EXPECT_NEAR(t[2 * n][1], w / (2 * pi) / 1e9, 1e-9 * t[2 * n][1]) << words(a) << " mode " << n;
                // The lifetime is checked on the k = 0 row and the decay length on the other one,
                // where k is not zero.
                EXPECT_EQ(t[2 * n][6], INFINITY);
                EXPECT_EQ(t[2 * n + 1][5], INFINITY);
            }
        }
}

TEST(ModesCli, HugeWaveNumbersTimesThicknessAreBulkWavesOrRefused) {
    // Free spins, M in the plane, k across it: at k·d ≫ 1 every mode is the
    // bulk wave of that k, ω² = (ω_H + ω_M·λk²)(ω_H + ω_M·λk² + ω_M), up to
    // the film's (π/kd)² and 1/kd. The expansion covers k·d up to 1e12;
    // beyond, the run is refused, naming the options whose product it is.
    struct huge {
        std::string thickness;
        double d;
        std::string kmax;
        double kd;
    };
    const huge cases[] = {
        {"100um", 1e-4, "22000rad/nm", 2.2e9},  // past 2^31
        {"1m", 1, "1e12rad/m", 1e12},           // the edge of the range
        {"100nm", 1e-7, "9.9e18rad/m", 9.9e11},
    };
    for (const huge& c : cases) {
        const args a = {"modes", "--Ms", "1750G", "--thickness", c.thickness, "--exchange", "3.7pJ/m", "--field",
                        "50mT", "-N", "3", "--kmax", c.kmax, "--gamma", "28GHz/T"};
        const Outcome r = run(F, a);
        ASSERT_EQ(r.status, 0) << words(a) << r.err;
        const auto t = rows(lines(r.out));
        ASSERT_EQ(t.size(), 9u) << words(a);
        const double Ms = 1750e-4 / mu0, lambda = 2 * 3.7e-12 / (mu0 * Ms * Ms);
        const double wM = 2 * pi * 28e9 * mu0 * Ms, wH = 2 * pi * 28e9 * 0.05;
        for (int mode = 0; mode < 3; ++mode) {
            const double k = t[3 * mode + 2][2] * 1e6, w = wH + wM * lambda * k * k;
            EXPECT_NEAR(k * c.d, c.kd, 1e-9 * c.kd);
            const double f = std::sqrt(w * (w + wM)) / (2 * pi) / 1e9;
            EXPECT_NEAR(t[3 * mode + 2][1], f, 1e-9 * f) << words(a) << " mode " << mode;
            // vg = dω/dk = ω_M·λk·(2w + ω_M)/ω.
            const double vg = wM * lambda * k * (2 * w + wM) / std::sqrt(w * (w + wM)) / 1e3;
            EXPECT_NEAR(t[3 * mode + 2][4], vg, 1e-9 * vg) << words(a) << " mode " << mode;
        }
    }
    const args yig = {"modes", "--Ms", "1750G", "--exchange", "3.7pJ/m", "--field", "50mT", "-N", "3"};
    const std::pair<args, std::string> refused[] = {
        {yig + args{"--thickness", "1e30m"},
         "--kmax 50rad/um with --thickness 1e30m: k*d = 5e+37 is beyond 1e+12, the largest the modes' expansion "
         "covers"},
        {yig + args{"--thickness", "1m", "--kmax", "1.000001e12rad/m"},
         "--kmax 1.000001e12rad/m with --thickness 1m: k*d = 1.000001e+12 is beyond 1e+12, the largest the modes' "
         "expansion covers"},
        {yig + args{"--thickness", "100nm", "--kmax", "1e290rad/nm"},
         "--kmax 1e290rad/nm with --thickness 100nm: k*d = 1e+292 is beyond 1e+12, the largest the modes' "
         "expansion covers"},
    };
    for (const auto& [a, message] : refused) {
        const Outcome r = run(F, a);
        EXPECT_EQ(r.status, 1) << words(a);
        EXPECT_EQ(r.out, "") << words(a);
        EXPECT_EQ(r.err, "msw-film: " + message + "\n") << words(a);
    }
}

// The table must be the same bytes in a file as on standard output, and a failed write or open
// must end in status 1 with a message naming the target.
TEST(ModesCli, FilesAndFullDisk) {
    const std::string dir = temp_dir(), file = dir + "/t.tsv";
    const args a = py + args{"--field", "50mT", "-N", "3"};
    const Outcome to_file = run(F, a + args{"-o", file});
    EXPECT_EQ(to_file.status, 0);
    EXPECT_EQ(to_file.out, "");
    EXPECT_EQ(read_file(file), run(F, a).out);
    // On Linux a write to /dev/full fails with "No space left on device", so this shows that
    // output errors are noticed, not lost.
    const Outcome full = run(F, a, "", "/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "msw-film: standard output: No space left on device\n");
    // The parent directory does not exist, so the file cannot be created.
    const Outcome nowhere = run(F, a + args{"-o", dir + "/no/such/t.tsv"});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_EQ(nowhere.err, "msw-film: " + dir + "/no/such/t.tsv: No such file or directory\n");
}

}  // namespace

namespace {

TEST(ExchangeNote, MagnetostaticWavesSayWhereExchangeMatters) {
    // Once, at the first row where λ_ex·k² > h/100, λ_ex = 2A/(μ0·Ms²).
    struct note_case {
        args a;
        double A;      // J/m; 0: no note
        double kstep;  // rad/um, the grid's step
    };
    // h is the field over the magnetization: 437.5 Oe / 1750 G = 0.25, the same in every case
    // below, so the note's threshold h/100 is 0.0025.
    const double yig_h = 0.25;
    // The first case gives no --exchange and expects the note to use 3.7 pJ/m. The steps divide k
    // ranges of 150 and 60 rad/um into the 199 intervals between 200 points.
    const note_case cases[] = {
        {{"surface", "--field", "437.5Oe", "--Ms", "1750G", "--thickness", "20nm", "--alpha", "1e-4"}, 3.7e-12,
         150.0 / 199},
        {{"volume", "--field", "437.5Oe", "--Ms", "1750G", "--thickness", "1um", "--exchange", "13pJ/m"}, 13e-12,
         60.0 / 199},
        {{"volume", "--field", "437.5Oe", "--Ms", "1750G", "--thickness", "1um", "--exchange", "1.3e-6erg/cm"},
         13e-12, 60.0 / 199},
        // Long waves in a thick film: no note.
        {{"surface", "--field", "437.5Oe", "--Ms", "1750G", "--thickness", "10um", "--kmax", "0.3rad/um"}, 0, 0},
        {{"volume", "--field", "437.5Oe", "--Ms", "1750G", "--thickness", "10um", "--kmax", "0.3rad/um"}, 0, 0},
    };
    // 4·pi·Ms = 1750 G is 139.26 emu/cm³, and 1 emu/cm³ is 1e3 A/m, so Ms is about 1.393e5 A/m.
    const double Ms = 1750 / (4 * pi) * 1e3;  // A/m
    for (const note_case& c : cases) {
        const Outcome r = run(F, c.a);
        EXPECT_EQ(r.status, 0) << words(c.a);
        EXPECT_NE(r.out, "");
        if (c.A == 0) {
            EXPECT_EQ(r.err, "") << words(c.a);
            continue;
        }
        const std::string head = "msw-film: from k = ";
        // Must hold before the number is read below, since stod starts right after this text.
        ASSERT_EQ(r.err.rfind(head, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("msw-film modes takes it in\n"), std::string::npos) << r.err;
        // stod stops at the first character after the number, and 1e6 turns rad/um into rad/m. For
        // 3.7 pJ/m the threshold is crossed near 2.87 rad/um, for 13 pJ/m near 1.53 rad/um.
        const double k = std::stod(r.err.substr(head.size())) * 1e6, lambda = 2 * c.A / (mu0 * Ms * Ms);
        // The factor 1 + 1e-3 allows for the rounding of the printed k when it lies just above the
        // threshold.
        EXPECT_GT(lambda * k * k * (1 + 1e-3), 0.01 * yig_h) << r.err;
        const double before = k - c.kstep * 1e6;
        // One grid step earlier the threshold must not yet be passed; together with the check
        // above this pins the note to the first such row.
        EXPECT_LE(lambda * before * before, 0.01 * yig_h) << r.err;
    }
    // A malformed --exchange is refused here too, although the option only feeds a note on
    // standard error.
    const Outcome bad = run(F, {"volume", "--field", "437.5Oe", "--Ms", "1750G", "--thickness", "1um", "--exchange", "13"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "msw-film: --exchange: 13 has no unit; accepted: J/m, pJ/m, erg/cm\n");
}

}  // namespace

namespace {

TEST(ModesCli, TheReadmesExamples) {
    // The numbers the README quotes for its YIG and permalloy films.
    const args yig = {"modes", "--Ms", "1750G", "--thickness", "100nm", "--exchange", "3.7pJ/m", "--field", "50mT",
                      "--alpha", "1e-4", "--modes", "3", "--kmax", "20rad/um"};
    // The two tables differ only in --phi: its default against 90 degrees.
    const Outcome de = run(F, yig), bv = run(F, yig + args{"--phi", "90"});
    ASSERT_EQ(de.status, 0);
    ASSERT_EQ(bv.status, 0);
    const auto a = rows(lines(de.out)), b = rows(lines(bv.out));
    ASSERT_EQ(a.size(), 600u);
    // gamma is in Hz per tesla, not rad/s per tesla: 13.996 GHz/T is the Bohr magneton over
    // Planck's constant, times g = 2. The factor 2·pi follows in wM and wH.
    const double Ms = 1750 / (4 * pi) * 1e3, gamma = 2 * 13.9962449361e9, d = 100e-9;
    const double wM = 2 * pi * gamma * mu0 * Ms, wH = 2 * pi * gamma * 0.05, l = 2 * 3.7e-12 / (mu0 * Ms * Ms);
    const double quoted[] = {2.969, 4.719, 9.408};
    for (int n = 0; n < 3; ++n) {
        // Row 200·n is mode n at k = 0, where the direction of travel has no effect, so both
        // tables must meet the same f.
        const double x = wH + wM * l * std::pow(n * pi / d, 2), f = std::sqrt(x * (x + wM)) / (2 * pi) / 1e9;
        // Damping lowers Re ω by a part in 1/α² = 1e8.
        EXPECT_NEAR(a[200 * n][1], f, 1e-7 * f) << n;
        EXPECT_NEAR(b[200 * n][1], f, 1e-7 * f) << n;
        // Checks the quoted figure against the closed form, not the program's output; 5e-4 is half
        // a unit of its last digit.
        EXPECT_NEAR(f, quoted[n], 5e-4) << n;
    }
    // The decay length is nan at k = 0, and only there, in both tables.
    for (const auto* t : {&a, &b})
        for (const auto& r : *t) EXPECT_EQ(std::isnan(r[5]), r[2] == 0) << r[0] << " " << r[2];
    // One k = 0 row for each of the 3 modes.
    EXPECT_NE(de.err.find("nan in 3 of 600 rows"), std::string::npos) << de.err;
    EXPECT_NEAR(a[0][4], 1.27, 5e-3);
    // With --phi 90 the lowest mode starts as a backward wave, its group velocity negative at k =
    // 0; by row 199, its last, exchange has turned it forward.
    EXPECT_LT(b[0][4], 0);
    EXPECT_GT(b[199][4], 0);
    EXPECT_GT(a[199][1], a[0][1]);

    // The same film and applied field as in the 45 degree table above. Theta and the internal
    // field come out the same with another g, as the static balance does not depend on it.
    const Outcome p = run(F, {"modes", "--Ms", "800kA/m", "--thickness", "20nm", "--exchange", "13pJ/m", "--g", "2.1",
                              "--alpha", "0.007", "--applied", "1.5T", "--field-angle", "45", "--modes", "2"});
    ASSERT_EQ(p.status, 0);
    const std::vector<std::string> ls = lines(p.out);
    EXPECT_NE(ls[0].find("; theta of M = 61.37"), std::string::npos) << ls[0];
    EXPECT_NE(ls[0].find("; internal field = 1.20839"), std::string::npos) << ls[0];  // 1.2084 T
    // Here g holds the ratio in Hz per tesla, 2.1 · 13.996 GHz/T = 29.39 GHz/T, not the bare g
    // factor.
    const double theta = 61.3711872 * pi / 180, g = 2.1 * 13.9962449361e9;
    const double wh = 2 * pi * g * 1.208396091, wm = 2 * pi * g * mu0 * 800e3;
    // 35.52 GHz for wh/2π and 29.55 GHz for wm/2π give about 45.50 GHz, the figure tested last.
    const double f0 = std::sqrt(wh * (wh + wm * std::pow(std::sin(theta), 2))) / (2 * pi) / 1e9;
    const auto t = rows(ls);
    EXPECT_NEAR(t[0][1], f0, 2e-4 * f0);  // damping moves Re ω a little
    EXPECT_NEAR(t[0][1], 45.50, 5e-3);
}

}  // namespace

namespace {

TEST(ModesCli, SpellingsOfOneValueGiveOneTable) {
    // Each pair: the same value in two units; the rows agree to the printed digits.
    const args base = {"modes", "--thickness", "20nm", "--field", "50mT", "-N", "4", "--alpha", "0.01"};
    const std::pair<args, args> pairs[] = {
        {{"--Ms", "800kA/m", "--exchange", "13pJ/m"}, {"--Ms", "800000A/m", "--exchange", "1.3e-6erg/cm"}},
        {{"--Ms", "800kA/m", "--exchange", "13pJ/m", "--gamma", "28GHz/T"},
         {"--Ms", "800kA/m", "--exchange", "1.3e-11J/m", "--gamma", "2.8MHz/Oe"}},
        {{"--Ms", "800kA/m", "--exchange", "13pJ/m", "--gamma", "28GHz/T"},
         {"--Ms", "800kA/m", "--exchange", "13pJ/m", "--gamma", "28MHz/mT"}},
        {{"--Ms", "800kA/m", "--exchange", "13pJ/m", "--Ku", "100kJ/m^3"},
         {"--Ms", "800kA/m", "--exchange", "13pJ/m", "--Ku", "1e6erg/cm^3"}},
        {{"--Ms", "800kA/m", "--exchange", "13pJ/m", "--Ku", "100kJ/m^3"},
         {"--Ms", "0.8MA/m", "--exchange", "13pJ/m", "--Ku", "100kJ/m3"}},
    };
    for (const auto& [a, b] : pairs) {
        const Outcome x = run(F, base + a), y = run(F, base + b);
        ASSERT_EQ(x.status, 0) << x.err;
        ASSERT_EQ(y.status, 0) << y.err;
        const std::vector<std::string> lx = lines(x.out), ly = lines(y.out);
        ASSERT_EQ(lx.size(), ly.size());
        for (size_t i = 1; i < lx.size(); ++i) EXPECT_EQ(lx[i], ly[i]) << words(a) << " against" << words(b);
    }
}

}  // namespace

namespace {

TEST(ModesCli, HeaderWritesANegativeZeroAs0) {
    struct header_case {
        args a;
        std::string part;
    };
    const header_case cases[] = {
        {{"--alpha", "-0", "--phi", "-0.0"}, "; alpha = 0; phi = 0.0; "},
        {{"--kmin", "-0e5rad/um", "--Ku", "-0J/m^3"}, "; Ku = 0J/m^3; alpha = 0; phi = 0; "},
        {{"--kmin", "-0e5rad/um"}, "; kmin = 0e5rad/um; "},
        {{"--phi", "-30"}, "; phi = -30; "},
    };
    for (const header_case& c : cases) {
        const args a = py + args{"--field", "50mT", "-N", "2", "--kmax", "1rad/um"} + c.a;
        const Outcome r = run(F, a);
        ASSERT_EQ(r.status, 0) << words(a) << ": " << r.err;
        EXPECT_NE(lines(r.out).at(0).find(c.part), std::string::npos) << words(a) << "\n" << lines(r.out).at(0);
    }
}

TEST(ModesCli, LifetimeAndDecayLengthGoAsOneOverAlphaDownToTheSmallestDamping) {
    // Im ω ∝ α as α → 0: lifetime·α and decay length·α tend to constants.
    // At k = 0 the uniform mode's exact τ = (1 + α²)/(α·γ·μ0·(H + Ms/2)).
    const args base = {"modes", "--Ms", "1750G", "--exchange", "3.7pJ/m", "--thickness", "100nm", "--field", "50mT",
                       "--gamma", "28GHz/T", "-N", "3", "--kmax", "1rad/um"};
    const double kittel_ns = 1e9 / (2 * pi * 28e9 * (0.05 + 0.0875));
    std::vector<std::vector<double>> limit;
    for (const char* alpha : {"1e-300", "1e-200", "1e-100", "1e-30", "1e-18", "1e-15", "1e-12", "1e-9", "1e-6",
                              "1e-3"}) {
        const double a = std::stod(alpha);
        const Outcome r = run(F, base + args{"--alpha", alpha});
        ASSERT_EQ(r.status, 0) << alpha << ": " << r.err;
        const auto t = rows(lines(r.out));
        ASSERT_EQ(t.size(), 9u) << alpha;
        EXPECT_NEAR(t[0][6] * a, kittel_ns * (1 + a * a), 1e-9 * kittel_ns) << alpha;
        if (limit.empty()) limit = t;
        for (size_t i = 0; i < t.size(); ++i) {
            // Gilbert's 1/(1 + α²) aside, Im ω is odd in α: the next term is α³.
            EXPECT_NEAR(t[i][6] * a / (1 + a * a), limit[i][6] * 1e-300, 1e-6 * limit[i][6] * 1e-300)
                << alpha << " row " << i;
            // The decay lengths at k > 0, where the root lies within the first-order step (the
            // slow modes 1 and 2 need α ≤ 1e-9 for that).
            if (i % 3 != 0 && a <= 1e-9) {
                EXPECT_NEAR(t[i][5] * a, limit[i][5] * 1e-300, 1e-6 * limit[i][5] * 1e-300) << alpha << " row " << i;
            }
        }
    }
}

}  // namespace
