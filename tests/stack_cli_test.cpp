// msw-film modes with --layer and --spacer as a user meets it: the refusals, the header with every layer and
// the state, negative wave numbers, the rows that are no waves, and a single film's --D.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "run.h"

namespace {

const std::string F = MSW_FILM;
const double pi = std::numbers::pi, mu0 = 1.25663706212e-6;
// Adding ",key=value" to this string gives a layer with one more item, which is how the refusals
// below get a wrong key, a repeated one or an empty item.
const std::string L = "thickness=5nm,Ms=1100kA/m,exchange=15pJ/m,gamma=29GHz/T,alpha=0.01";
// Two equal layers coupled by a negative J1. The field is left out on purpose: one refusal needs
// it missing, and the other uses append their own --applied.
const args saf = {"modes", "--layer", L, "--spacer", "thickness=0.8nm,J1=-0.5mJ/m^2", "--layer", L};

// The rows of a table: its columns as numbers.
std::vector<std::vector<double>> rows(const std::string& out) {
    std::vector<std::vector<double>> r;
    for (const std::string& line : lines(out)) {
        // Skips the header line, which starts with '#', and the line of column names, which starts
        // with the m of "mode".
        if (line.empty() || line[0] == '#' || line[0] == 'm') continue;
        std::vector<double> v;
        const char* p = line.c_str();
        // strtod leaves end on the tab after a number, and the step goes one past it; at the end
        // of the line it stays on the terminating zero, which stops the loop. From "0\t9.5" it
        // reads 0, then 9.5. It also reads "inf", which the wavelength at k = 0 needs.
        for (char* end; *p; p = *end ? end + 1 : end) v.push_back(std::strtod(p, &end));
        r.push_back(v);
    }
    return r;
}

TEST(StackCli, Refusals) {
    struct refusal {
        args a;
        // The whole message after "msw-film: ", without the newline. An empty one marks a command
        // that must succeed.
        std::string message;
    };
    // Each row is meant to break one rule, so that its message cannot be hidden by another
    // refusal. The --kmax row shows the limit by numbers: 50 rad/nm in a layer of 5 nm makes |k|·d
    // = 250, above 200.
    const refusal cases[] = {
        {{"modes", "--spacer", "thickness=1nm", "--layer", L, "--applied", "10mT"},
         "--spacer before the first --layer: a spacer lies between two layers"},
        {{"modes", "--layer", L, "--spacer", "thickness=1nm", "--applied", "10mT"},
         "--spacer after the last --layer: a spacer lies between two layers"},
        {{"modes", "--layer", L, "--spacer", "thickness=1nm", "--spacer", "thickness=1nm", "--layer", L, "--applied", "1mT"},
         "two --spacer in a row: a spacer lies between two layers"},
        {{"modes", "--layer", L, "--layer", L, "--applied", "1mT"},
         "--layer 1 and --layer 2 without a --spacer between them: for layers in contact give --spacer thickness=0nm"},
        {{"modes", "--layer", L, "--spacer", "thickness=1nm", "--layer", "thickness=5nm,exchange=15pJ/m", "--applied", "1mT"},
         "--layer 2: missing Ms (e.g. Ms=1100kA/m)"},
        {{"modes", "--layer", "Ms=1100kA/m,exchange=15pJ/m", "--applied", "1mT"},
         "--layer 1: missing thickness (e.g. thickness=5nm)"},
        {{"modes", "--layer", "thickness=5nm,Ms=1100kA/m", "--applied", "1mT"},
         "--layer 1: missing exchange (e.g. exchange=15pJ/m)"},
        {{"modes", "--layer", L + ",colour=red", "--applied", "1mT"},
         "--layer 1: colour is not a key of a layer; give thickness, Ms, exchange, g or gamma, alpha, Ku, Kin, "
         "Kin-angle, D, bottom, top"},
        {{"modes", "--layer", L, "--spacer", "thickness=1nm,J3=1mJ/m^2", "--layer", L, "--applied", "1mT"},
         "--spacer 1: J3 is not a key of a spacer; give thickness, J1, J2"},
        {{"modes", "--layer", "thickness=5,Ms=1100kA/m,exchange=15pJ/m", "--applied", "1mT"},
         "--layer 1: thickness=5 has no unit; accepted: nm, um, mm, cm, m"},
        {{"modes", "--layer", L, "--spacer", "thickness=1nm,J1=-0.5", "--layer", L, "--applied", "1mT"},
         "--spacer 1: J1=-0.5 has no unit; accepted: J/m^2, mJ/m^2, erg/cm^2"},
        {{"modes", "--layer", L + ",thickness=6nm", "--applied", "1mT"}, "--layer 1: thickness is given twice"},
        {{"modes", "--layer", L + ",", "--applied", "1mT"}, "--layer 1: an empty item is not key=value"},
        {{"modes", "--layer", L, "--Ms", "800kA/m", "--applied", "1mT"},
         "--layer and --Ms: a stack's layers carry their own values; give them in each --layer"},
        {{"modes", "--layer", L, "--field-angle", "45", "--applied", "1mT"},
         "--layer and --field-angle: a stack's layers carry their own values; give them in each --layer"},
        {{"modes", "--layer", L, "--material", "cofeb", "--applied", "1mT"},
         "--layer and --material: give each layer's values in it"},
        {{"modes", "--layer", L, "--D", "1mJ/m^2", "--applied", "1mT"}, "--layer and --D: give each layer's DMI in it, as D=..."},
        {saf + args{"--phi", "30"}, "--phi without --applied: the angle is the field's; give --applied (0mT at remanence)"},
        {saf, "missing --applied (the in-plane applied field; 0mT where the coupling holds the state)"},
        {saf + args{"--applied", "-5mT"}, "--applied: -5mT is negative: the field's direction is set by --phi"},
        {{"modes", "--layer", L + ",bottom=sticky", "--applied", "1mT"},
         "--layer 1: bottom=sticky is not a number with a unit; accepted: J/m^2, mJ/m^2, erg/cm^2"},
        {{"modes", "--layer", L + ",Kin=1e4J/m^3,Kin-angle=30", "--applied", "10mT", "--mirror"},
         "--mirror: the state's mirror image about the field has another energy: there is no twin to take"},
        {saf + args{"--applied", "10mT", "--kmax", "50rad/nm"},
         "--kmin/--kmax: |k|*d = 250 in the thickest layer is beyond 200, the most the stack's expansion covers"},
        {{"modes", "--Ms", "800kA/m", "--thickness", "10nm", "--exchange", "13pJ/m", "--field", "10mT", "--D", "1mJ/m^2"},
         "--D goes with --applied, an in-plane applied field: give --applied H in place of --field"},
        {{"modes", "--Ms", "800kA/m", "--thickness", "10nm", "--exchange", "13pJ/m", "--applied", "10mT",
          "--field-angle", "45", "--D", "1mJ/m^2"},
         "--field-angle 45 with --D: the film's DMI is taken with M in the plane (90)"},
        {{"modes", "--Ms", "800kA/m", "--thickness", "10nm", "--exchange", "13pJ/m", "--applied", "10mT", "--D", "1"},
         "--D: 1 has no unit; accepted: J/m^2, mJ/m^2, erg/cm^2"},
        {{"modes", "--layer", L, "--spacer", "thickness=1nm", "--layer", L, "--applied", "0mT"}, ""},
    };
    for (const refusal& c : cases) {
        const Outcome r = run(F, c.a);
        // The successful row has to leave before the checks for status 1 and empty output, which
        // would fail on it.
        if (c.message.empty()) {
            // Two free layers without a field: each turns freely; the rows say so, and the run succeeds.
            EXPECT_EQ(r.status, 0);
            EXPECT_NE(r.err.find("the zero-frequency rotation of a free state"), std::string::npos) << r.err;
            continue;
        }
        EXPECT_EQ(r.status, 1) << c.message;
        // Compared as a whole, not searched for a part, so any change of wording, a second line or
        // a further warning fails here. A reworded message must be changed in the table too.
        EXPECT_EQ(r.err, "msw-film: " + c.message + "\n");
        EXPECT_EQ(r.out, "");
    }
}

// The synthetic antiferromagnet as msw-film writes it: the header with both layers, the spacer and the canted
// state cos a = μ0·Ms·H·d/(2|J1|) with the bottom layer counter-clockwise (--mirror the other), the columns of
// msw-film modes, k from −50 to 50 rad/µm, and the acoustic wave at k = 0 of either twin alike.
TEST(StackCli, SyntheticAntiferromagnet) {
    // Five points from -50 to 50 rad/µm lie 25 apart, so the grid meets k = 0 and holds each wave
    // number with both signs.
    const args grid = {"--applied", "50mT", "--modes", "2", "--kmin", "-50rad/um", "--kmax", "50rad/um", "-N", "5"};
    const Outcome r = run(F, saf + grid), m = run(F, saf + grid + args{"--mirror"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(m.status, 0) << m.err;
    const std::vector<std::string> l = lines(r.out);
    // The header, the line of column names and 2 modes of 5 wave numbers each: 1 + 1 + 10 = 12.
    ASSERT_EQ(l.size(), 12u);
    // No μ0 appears because the 50 mT of --applied is already μ0·H. The cosine is 1100e3 · 0.05 ·
    // 5e-9 / 1e-3 = 0.275, so the angle is about 74 degrees; it is below 1, so the two layers are
    // canted rather than aligned with the field.
    const double a = std::acos(1100e3 * 50e-3 * 5e-9 / (2 * 0.5e-3)) * 180 / pi;
    // rfind with position 0 matches only at the start of the line, so this checks a prefix and
    // leaves the rest of the header to angles below.
    EXPECT_EQ(l[0].rfind("# modes; layer 1: thickness = 5nm, Ms = 1100kA/m, exchange = 15pJ/m, gamma = 29GHz/T, "
                         "alpha = 0.01; spacer 1: thickness = 0.8nm, J1 = -0.5mJ/m^2; layer 2: thickness = 5nm",
                         0),
              0u)
        << l[0];
    // "phi of M = a0, a1" and, with --mirror, "(the mirror twin)".
    auto angles = [](const std::string& header, bool mirror) {
        const size_t at = header.find("; phi of M = ");
        EXPECT_NE(at, std::string::npos) << header;
        char* end = nullptr;
        // 13 is the length of "; phi of M = ", so reading starts at the first angle. end is then
        // left on the ", " before the second one.
        const double a0 = std::strtod(header.c_str() + at + 13, &end);
        EXPECT_EQ(std::string(end, 2), ", ");
        const double a1 = std::strtod(end + 2, &end);
        // What follows the second angle must be the twin's note or the basis at once, so a note
        // that is missing with --mirror or present without it fails.
        EXPECT_EQ(std::string(end).rfind(mirror ? " (the mirror twin); basis = " : "; basis = ", 0), 0u) << end;
        return std::pair{a0, a1};
    };
    const auto [a0, a1] = angles(l[0], false);
    const auto [m0, m1] = angles(lines(m.out)[0], true);
    // The bottom layer comes first: it is turned counter-clockwise by a and the top one clockwise
    // by the same angle. The twin swaps both signs. The angles are in degrees, like a.
    EXPECT_NEAR(a0, a, 1e-8);
    EXPECT_NEAR(a1, -a, 1e-8);
    EXPECT_NEAR(m0, -a, 1e-8);
    EXPECT_NEAR(m1, a, 1e-8);
    EXPECT_EQ(l[1], "mode\tf (GHz)\tk (rad/um)\twavelength (um)\tvg (km/s)\tdecay length (um)\tlifetime (ns)");
    const auto t = rows(r.out), tm = rows(m.out);
    ASSERT_EQ(t.size(), 10u);
    const double ks[] = {-50, -25, 0, 25, 50};
    for (size_t i = 0; i < t.size(); ++i) {
        // Rows are grouped by mode, counted from 0, and run through the wave numbers within each:
        // row 7 is mode 1 at k = 0.
        EXPECT_EQ(t[i][0], (double)(i / 5));
        EXPECT_EQ(t[i][2], ks[i % 5]);
        // k = 0 needs its own branch: the expected 2π/|k| would be infinite too, and infinity over
        // infinity is NaN, which passes no comparison.
        if (ks[i % 5] == 0) {
            EXPECT_EQ(t[i][3], INFINITY);
        } else {
            // The wavelength is positive for either sign of k: at k = -25 rad/µm it is 2π/25 ≈
            // 0.251 µm.
            EXPECT_LT(std::fabs(t[i][3] / (2 * pi / std::fabs(ks[i % 5])) - 1), 1e-9);
        }
        // Waves at negative k are told by the sign of k alone; their frequency stays positive.
        // This also keeps the relative tolerance of the next comparison above zero.
        EXPECT_GT(t[i][1], 0);
        // The twins are one state seen in a mirror: the same frequencies.
        EXPECT_LT(std::fabs(t[i][1] - tm[i][1]), 1e-8 * t[i][1]);
    }
}

// A single film's --D: the wave at k > 0 below that at −k by 2γDk/(πMs) (γ in rad/(s·T)), M along +y.
TEST(StackCli, SingleFilmDmi) {
    // Three points from -20 to 20 rad/µm give the rows k = -20, 0 and 20, so the first and the
    // last are the pair to compare.
    const Outcome r = run(F, {"modes", "--Ms", "1100kA/m", "--thickness", "1nm", "--exchange", "15pJ/m", "--gamma",
                              "29GHz/T", "--applied", "50mT", "--D", "1mJ/m^2", "--modes", "1", "--kmin", "-20rad/um",
                              "--kmax", "20rad/um", "-N", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto t = rows(r.out);
    ASSERT_EQ(t.size(), 3u);
    // All in SI units, with the last division taking Hz to GHz: 2 · (2π · 29e9) · 1e-3 · 20e6 / (π
    // · 1100e3) is about 2.109 GHz.
    const double shift = 2 * (2 * pi * 29e9) * 1e-3 * 20e6 / (pi * 1100e3) / 1e9;
    // Taking the difference of f at -k and +k cancels whatever is even in k, such as exchange, and
    // leaves the DMI's part. The ratio is signed, so a shift of the right size but the wrong
    // direction gives -1 and fails.
    EXPECT_LT(std::fabs((t[0][1] - t[2][1]) / shift - 1), 1e-6) << t[0][1] << " " << t[2][1];
}

}  // namespace
