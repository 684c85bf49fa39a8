// msw-film modes as an experiment uses it: sweeps at one k, the linewidth,
// the profiles' table and the order of character, run as a user runs them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "run.h"

namespace {

const std::string F = MSW_FILM;
const double pi = std::numbers::pi, mu0 = 1.25663706212e-6, muB_h = 1.39962449361e10;
// The tables' mT of μ0·H is 10 Oe, 1 Oe = 1000/(4π) A/m; μ0 in the physics is CODATA's.
const double A_m_per_mT = 1e4 / (4 * pi);

const args py = {"modes", "--Ms", "800kA/m", "--thickness", "20nm", "--exchange", "13pJ/m", "--g", "2.1"};

std::string words(const args& a) {
    std::string s;
    for (const auto& w : a) s += " " + w;
    return s;
}

// A table's lines after its "# " lines: the column names, then the rows as numbers.
struct table {
    std::vector<std::string> header;  // the "# " lines
    std::vector<std::string> names;
    std::vector<std::vector<double>> rows;
    double at(size_t row, const std::string& name) const {
        for (size_t c = 0; c < names.size(); ++c)
            if (names[c] == name) return rows[row][c];
        ADD_FAILURE() << "no column " << name;
        return NAN;
    }
};
table read_table(const std::string& text) {
    table t;
    for (const std::string& l : lines(text)) {
        if (l.rfind("# ", 0) == 0) {
            t.header.push_back(l);
            continue;
        }
        std::vector<std::string> cells;
        std::stringstream s(l);
        for (std::string c; std::getline(s, c, '\t');) cells.push_back(c);
        if (t.names.empty()) {
            t.names = cells;
            continue;
        }
        std::vector<double> v;
        for (const auto& c : cells) v.push_back(std::strtod(c.c_str(), nullptr));
        t.rows.push_back(v);
    }
    return t;
}

TEST(ExperimentsCli, Refusals) {
    struct refusal {
        args a;
        std::string message;
    };
    const args sweep = py + args{"--sweep", "applied", "--from", "10mT", "--to", "100mT"};
    const refusal cases[] = {
        {py + args{"--field", "50mT", "--from", "10mT"}, "--from goes with --sweep (applied, field, field-angle or thickness)"},
        {py + args{"--field", "50mT", "--linewidth0", "1mT"},
         "--linewidth0 goes with --sweep (applied, field, field-angle or thickness)"},
        {py + args{"--field", "50mT", "--order", "size"}, "--order: size: give frequency or character"},
        {py + args{"--field", "50mT", "--profiles", "p.txt", "--profile-points", "1"}, "--profile-points: 1 is below 2"},
        {py + args{"--field", "50mT", "--profile-points", "9"}, "--profile-points goes with --profiles (the file of the profiles)"},
        {py + args{"--sweep", "temperature", "--from", "1", "--to", "2"},
         "--sweep: temperature: give applied, field, field-angle or thickness"},
        {sweep + args{"--applied", "20mT"}, "--applied with --sweep applied: the sweep gives it, from --from to --to"},
        {sweep + args{"--kmax", "1rad/um"}, "--kmax with --sweep: a sweep is at one wave number, --k"},
        {py + args{"--field", "50mT", "--fmin", "1GHz", "--fmax", "20GHz", "--profiles", "p.txt"},
         "--profiles with --fmin and --fmax: the profiles, the order of character and the sweeps are those of --modes N"},
        {py + args{"--sweep", "applied", "--to", "1T"}, "missing --from (the sweep's first value of --applied)"},
        {py + args{"--sweep", "field-angle", "--from", "0", "--to", "90"},
         "missing --applied: --sweep field-angle turns the applied field, which --applied gives"},
        {py + args{"--sweep", "field-angle", "--applied", "1.5T", "--from", "0", "--to", "190"},
         "--to: 190 is not in [0, 180] degrees"},
        {py + args{"--sweep", "applied", "--from", "-10mT", "--to", "100mT"}, "--from: -10mT is not positive"},
        {sweep + args{"-N", "1"}, "-N: 1 is below 2"},
        {py + args{"--sweep", "applied", "--from", "10mT", "--to", "10mT"},
         "--from 10mT and --to 10mT are one value: a sweep needs two"},
        {args{"modes", "--Ms", "800kA/m", "--exchange", "13pJ/m", "--field", "50mT", "--sweep", "thickness", "--from",
              "10nm", "--to", "20nm", "--linewidth0", "1mT"},
         "--linewidth0 with --sweep thickness: the linewidth is that of a sweep over a field (applied or field)"},
        {sweep + args{"--linewidth0", "-1mT"}, "--linewidth0: -1mT is not a field >= 0"},
        {sweep + args{"--k", "-1rad/um"}, "--k: -1rad/um is not a wave number >= 0"},
        // Along the normal, below Ms_eff = μ0·Ms = 1005.3 mT the film is not saturated.
        {py + args{"--sweep", "applied", "--field-angle", "0", "--from", "1.5T", "--to", "0.5T", "-N", "11"},
         "--sweep applied: at 1000 mT the film is not saturated: no field along M holds a uniform state there, "
         "whose modes these would be; sweep where the field saturates it"},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(words(c.a));
        const Outcome r = run(F, c.a);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "msw-film: " + c.message + "\n");
    }
    // Unsaturated at the first value: the read of the film says so (its field is rounding), the sweep's words first.
    const Outcome r = run(F, py + args{"--sweep", "applied", "--field-angle", "0", "--from", "0.5T", "--to", "1.5T"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("msw-film: --sweep applied --from 0.5T: the internal field along M is ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("T of mu0*H: M is not held stably there; a stronger --applied holds it\n"), std::string::npos);
}

// The sweeps' tables: the swept value first in its named column, every mode,
// each row's equilibrium; at k = 0 Kittel's frequencies in the plane and
// along the normal, Ms_eff = Ms − 2Ku/(μ0·Ms).
TEST(ExperimentsCli, SweepsAtZeroWaveNumberAreKittel) {
    struct row {
        args a;
        std::string column;
        bool width;
        double Ku;
        int geometry;  // 0 in-plane applied, 1 normal applied, 2 internal in-plane, 3 angle, 4 thickness
    };
    const row rows[] = {
        // Grids whose values the table prints exactly: ten digits of H would
        // leave 1e-9 of f where H − Ms_eff is small.
        {py + args{"--sweep", "applied", "--from", "10mT", "--to", "490mT", "-N", "7"}, "applied (mT)", true, 0, 0},
        {py + args{"--sweep", "applied", "--Ku", "2e5J/m^3", "--from", "10mT", "--to", "490mT", "-N", "7"},
         "applied (mT)", true, 2e5, 0},
        {py + args{"--sweep", "applied", "--field-angle", "0", "--Ku", "1e5J/m^3", "--from", "1T", "--to", "2T",
                   "-N", "5"}, "applied (mT)", true, 1e5, 1},
        {py + args{"--sweep", "field", "--from", "5mT", "--to", "80mT", "-N", "6"}, "field (mT)", true, 0, 2},
        {py + args{"--sweep", "field-angle", "--applied", "1.5T", "--from", "85", "--to", "90", "-N", "3"},
         "field angle (deg)", false, 0, 3},
        {args{"modes", "--Ms", "800kA/m", "--exchange", "13pJ/m", "--g", "2.1", "--sweep", "thickness", "--field",
              "50mT", "--from", "10nm", "--to", "40nm", "-N", "4"},
         "thickness (nm)", false, 0, 4},
    };
    const double Ms = 800e3, gamma = 2.1 * muB_h;
    for (const row& r : rows) {
        SCOPED_TRACE(words(r.a));
        const Outcome o = run(F, r.a + args{"--modes", "2"});
        ASSERT_EQ(o.status, 0) << o.err;
        const table t = read_table(o.out);
        ASSERT_EQ(t.header.size(), 1u);
        EXPECT_EQ(t.header[0].rfind("# modes sweep; sweep = ", 0), 0u) << t.header[0];
        std::vector<std::string> names = {r.column, "mode", "f (GHz)", "k (rad/um)", "wavelength (um)", "vg (km/s)",
                                          "decay length (um)", "lifetime (ns)"};
        if (r.width) names.push_back("linewidth (mT)");
        names.push_back("theta of M (deg)"), names.push_back("internal field (mT)");
        EXPECT_EQ(t.names, names);
        const size_t n = t.rows.size() / 2;
        ASSERT_EQ(t.rows.size(), 2 * n);
        for (size_t i = 0; i < 2 * n; ++i) EXPECT_EQ(t.at(i, "mode"), i < n ? 0 : 1);
        const double Ms_eff = Ms - 2 * r.Ku / (mu0 * Ms);
        for (size_t i = 0; i < n; ++i) {
            const double v = t.at(i, r.column), f = t.at(i, "f (GHz)") * 1e9;
            EXPECT_EQ(t.at(i, "k (rad/um)"), 0);
            double expected = NAN;
            if (r.geometry == 0 || r.geometry == 2) {
                const double H = v * A_m_per_mT;
                expected = gamma * mu0 * std::sqrt(H * (H + Ms_eff));
                EXPECT_EQ(t.at(i, "theta of M (deg)"), 90);
                EXPECT_NEAR(t.at(i, "internal field (mT)"), v, 1e-9 * v);
            } else if (r.geometry == 1) {
                expected = gamma * mu0 * (v * A_m_per_mT - Ms_eff);
                EXPECT_NEAR(t.at(i, "theta of M (deg)"), 0, 1e-12);
            } else if (r.geometry == 4) {
                EXPECT_EQ(t.at(i, "thickness (nm)"), 10 + 10 * (double)i);
                const double H = 50 * A_m_per_mT;
                expected = gamma * mu0 * std::sqrt(H * (H + Ms));
            } else {
                // The uniform mode at the row's own equilibrium.
                const double th = t.at(i, "theta of M (deg)") * pi / 180, H = t.at(i, "internal field (mT)") * A_m_per_mT;
                expected = gamma * mu0 * std::sqrt(H * (H + Ms * std::sin(th) * std::sin(th)));
                EXPECT_GE(th * 180 / pi, v);
            }
            EXPECT_NEAR(f / expected, 1, 1e-9) << r.column << " = " << v;
        }
    }
}

// --linewidth0 adds ΔH0 to every row's width, as an inhomogeneous width
// adds to the damping's; the width without it is 2αω/γ' to first order.
TEST(ExperimentsCli, LinewidthAndItsInhomogeneousPart) {
    const args a = py + args{"--alpha", "1e-3", "--sweep", "applied", "--from", "20mT", "--to", "200mT", "-N", "5",
                             "--modes", "1"};
    const Outcome plain = run(F, a), wide = run(F, a + args{"--linewidth0", "0.8mT"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(wide.status, 0) << wide.err;
    const table p = read_table(plain.out), w = read_table(wide.out);
    ASSERT_EQ(p.rows.size(), 5u);
    EXPECT_NE(w.header[0].find("; linewidth0 = 0.8mT"), std::string::npos);
    for (size_t i = 0; i < 5; ++i) {
        const double f = p.at(i, "f (GHz)") * 1e9, width = p.at(i, "linewidth (mT)");
        EXPECT_NEAR(width / (2 * 1e-3 * f / (2.1 * muB_h) * 1e3), 1, 1e-3);
        EXPECT_NEAR(w.at(i, "linewidth (mT)"), width + 0.8, 1e-9);
        EXPECT_EQ(w.at(i, "f (GHz)"), p.at(i, "f (GHz)"));
    }
}

// The profiles' table: the named columns, every mode at every k on the
// grid, z from 0 to d, the largest |m| 1; with --order character the
// modes of 300 nm YIG along the normal keep their thickness order through
// their crossing near 0.55 rad/um, where the order of frequency swaps them.
TEST(ExperimentsCli, ProfilesTableAndTheOrderOfCharacter) {
    const std::string dir = temp_dir();
    const args yig = {"modes", "--material", "yig", "--thickness", "300nm", "--field", "50mT", "--theta", "0",
                      "--kmin", "0.3rad/um", "--kmax", "0.7rad/um", "-N", "5", "--modes", "2", "--profiles",
                      dir + "/p.txt", "--profile-points", "7"};
    for (bool character : {false, true}) {
        SCOPED_TRACE(character ? "by character" : "by frequency");
        const Outcome o = run(F, yig + (character ? args{"--order", "character"} : args{}));
        ASSERT_EQ(o.status, 0) << o.err;
        const table m = read_table(o.out), p = read_table(read_file(dir + "/p.txt"));
        const std::vector<std::string> names = {"mode", "k (rad/um)", "z (nm)", "Re m_y", "Im m_y", "Re m_z",
                                                "Im m_z", "order", "parity", "top-bottom", "ellipticity"};
        EXPECT_EQ(p.names, names);
        ASSERT_EQ(p.rows.size(), 2u * 5 * 7);
        EXPECT_EQ(p.header[0], m.header[0]);
        std::map<std::pair<int, int>, double> largest;
        int swaps = 0;
        for (size_t r = 0; r < p.rows.size(); ++r) {
            const int mode = (int)p.at(r, "mode"), i = (int)(r / 7 % 5), q = (int)(r % 7);
            EXPECT_EQ(mode, (int)(r / 35));
            EXPECT_NEAR(p.at(r, "k (rad/um)"), 0.3 + 0.1 * i, 1e-12);
            EXPECT_NEAR(p.at(r, "z (nm)"), 50.0 * q, 1e-9);
            const double m2 = std::pow(p.at(r, "Re m_y"), 2) + std::pow(p.at(r, "Im m_y"), 2) +
                              std::pow(p.at(r, "Re m_z"), 2) + std::pow(p.at(r, "Im m_z"), 2);
            largest[{mode, i}] = std::max(largest[{mode, i}], std::sqrt(m2));
            // Along the normal the modes are even or odd and circular.
            EXPECT_EQ(std::fabs(p.at(r, "parity")), 1);
            if (q == 0 && p.at(r, "order") != mode) ++swaps;
        }
        for (const auto& [key, value] : largest) EXPECT_NEAR(value, 1, 1e-9);
        // By frequency the two swap their order past the crossing; by character never.
        EXPECT_EQ(swaps, character ? 0 : 4);
        // The table's f with them: by character mode 0 rises through mode 1.
        const double f0 = m.at(4, "f (GHz)"), f1 = m.at(9, "f (GHz)");
        EXPECT_EQ(f0 > f1, character);
    }
}

// A sweep's row is the row of the table over k at the same film, field and
// k: every column of the modes, the decay length's root included.
TEST(ExperimentsCli, SweepRowIsTheTablesRow) {
    const args film = py + args{"--alpha", "0.007", "--modes", "3"};
    const Outcome sweep = run(F, film + args{"--sweep", "field", "--from", "40mT", "--to", "60mT", "-N", "3", "--k",
                                             "10rad/um"});
    const Outcome table = run(F, film + args{"--field", "50mT", "--kmin", "0rad/um", "--kmax", "20rad/um", "-N", "3"});
    ASSERT_EQ(sweep.status, 0) << sweep.err;
    ASSERT_EQ(table.status, 0) << table.err;
    const auto s = read_table(sweep.out), t = read_table(table.out);
    for (int mode = 0; mode < 3; ++mode)
        for (const char* c : {"mode", "f (GHz)", "k (rad/um)", "wavelength (um)", "vg (km/s)", "decay length (um)",
                              "lifetime (ns)"})
            EXPECT_EQ(s.at(3 * mode + 1, c), t.at(3 * mode + 1, c)) << "mode " << mode << ", " << c;
}

// A sweep's profiles carry the swept value first; a thickness sweep's z
// runs to each row's own thickness.
TEST(ExperimentsCli, ProfilesOfASweep) {
    const std::string dir = temp_dir();
    const Outcome o = run(F, args{"modes", "--Ms", "800kA/m", "--exchange", "13pJ/m", "--g", "2.1", "--field", "50mT", "--sweep", "thickness", "--from", "10nm", "--to", "30nm",
                                       "-N", "3", "--modes", "1", "--profiles", dir + "/p.txt", "--profile-points", "3"});
    ASSERT_EQ(o.status, 0) << o.err;
    const table p = read_table(read_file(dir + "/p.txt"));
    ASSERT_EQ(p.names.front(), "thickness (nm)");
    ASSERT_EQ(p.rows.size(), 9u);
    for (size_t r = 0; r < 9; ++r) {
        const double d = p.at(r, "thickness (nm)");
        EXPECT_EQ(d, 10 + 10 * (double)(r / 3));
        EXPECT_NEAR(p.at(r, "z (nm)"), d * (double)(r % 3) / 2, 1e-9);
    }
}

}  // namespace
