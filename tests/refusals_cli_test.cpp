// Absurd values as a user meets them in msw-film: refused with status 1, no
// table, and one line on standard error that names the option the user gave.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run.h"

namespace {

const std::string F = MSW_FILM;

std::string words(const args& a) {
    std::string s;
    for (const auto& w : a) s += " " + w;
    return s;
}

const args yig = {"modes", "--thickness", "100nm", "--exchange", "3.7pJ/m"};
const args yig_film = yig + args{"--Ms", "1750G", "--field", "50mT", "-N", "3"};
const args surface = {"surface", "--field", "437.5Oe", "--Ms", "1750G", "--thickness", "10um", "-N", "3"};

TEST(Refusals, AbsurdValuesAreRefusedNamingTheOptionGiven) {
    struct refusal {
        args a;
        std::vector<std::string> named;      // each in the message, as the user wrote it
        std::vector<std::string> not_named;  // the library's names, or an option not given
    };
    const refusal cases[] = {
        // Frequencies beyond a double: rows of inf and nan before.
        {surface + args{"--g", "1e300"}, {"--g: 1e300"}, {"inf"}},
        // A magnetisation so weak that H/4piMs is beyond a double ("Oh is not positive" before).
        {{"volume", "--field", "50mT", "--thickness", "1um", "--Ms", "1e-310 T"}, {"--Ms: 1e-310 T"}, {"Oh"}},
        {{"surface", "--field", "50mT", "--thickness", "1um", "--Ms", "4.941e-324 T"}, {"--Ms: 4.941e-324 T"}, {"Oh"}},
        // Exchange so strong against the dipolar field that no digit of f is left (f(0) = 2e35 GHz before).
        {yig + args{"--Ms", "1e-30A/m", "--field", "50mT", "-N", "3"}, {"--Ms 1e-30A/m"}, {"H_int"}},
        {yig + args{"--Ms", "1e-300A/m", "--field", "50mT", "-N", "3"}, {"--Ms 1e-300A/m"}, {"H_int", "anisotropy"}},
        {{"modes", "--Ms", "1750G", "--thickness", "100nm", "--exchange", "1e300J/m", "--field", "50mT"},
         {"--exchange 1e300J/m"}, {"eigenproblem"}},
        {{"modes", "--Ms", "1750G", "--thickness", "1e-300m", "--exchange", "3.7pJ/m", "--field", "50mT"},
         {"--thickness 1e-300m"}, {"eigenproblem"}},
        {yig_film + args{"--phi", "1e308"}, {"--phi: 1e308"}, {"eigenproblem"}},
        // The library's parameters by the options that set them.
        {yig_film + args{"--g", "1e300"}, {"--g 1e300"}, {"gamma is"}},
        {yig_film + args{"--kmax", "1e300rad/nm"}, {"--kmax 1e300rad/nm"}, {"k is"}},
        {yig_film + args{"--Ku", "1e5J/m^3"}, {"--Ku 1e5J/m^3", "--field 50mT"}, {"H_int"}},
        {yig + args{"--Ms", "1750G", "--field", "1e-30T"}, {"--field"}, {"--applied"}},
        // A value holding a newline or a control character: still one line.
        {{"surface", "--field", "437.5\nOe", "--Ms", "1750G", "--thickness", "10um"}, {"--field: 437.5\\nOe"}, {}},
        {{"surface", "--field", "437.5\x01Oe", "--Ms", "1750G", "--thickness", "10um"}, {"--field: 437.5\\x01Oe"}, {}},
        // The modes' word after an option is no wave.
        {{"--Ms", "1750G", "modes"}, {"modes: the first word", "msw-film modes --help"}, {"not a wave"}},
    };
    for (const refusal& c : cases) {
        const Outcome r = run(F, c.a);
        EXPECT_EQ(r.status, 1) << words(c.a);
        EXPECT_EQ(r.out, "") << words(c.a);
        ASSERT_EQ(r.err.rfind("msw-film: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.back(), '\n') << r.err;
        for (const std::string& s : c.named) EXPECT_NE(r.err.find(s), std::string::npos) << s << " in " << r.err;
        for (const std::string& s : c.not_named) EXPECT_EQ(r.err.find(s), std::string::npos) << s << " in " << r.err;
    }
}

// Below the smallest double a plain number is 0 of its sign, as a number with
// a unit is: the damping 1e-400 is the lossless film's, row for row.
TEST(Refusals, APlainNumberBelowTheSmallestDoubleIsZero) {
    for (const args& film : {surface, yig_film}) {
        const Outcome tiny = run(F, film + args{"--alpha", "1e-400"}), none = run(F, film + args{"--alpha", "0"});
        ASSERT_EQ(tiny.status, 0) << tiny.err;
        ASSERT_EQ(none.status, 0) << none.err;
        const auto body = [](const std::string& t) { return t.substr(t.find('\n')); };
        EXPECT_EQ(body(tiny.out), body(none.out)) << words(film);
    }
}

}  // namespace
