// msw-film's exact zeros: values that symmetry makes 0 are printed as 0, not as their rounding.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run.h"

namespace {

const std::string F = MSW_FILM;

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, '\t');) out.push_back(f);
    return out;
}

}  // namespace

TEST(Zeros, ThicknessModesStandStillAtRest) {
    // With free spins each standing wave cos(nπz/d) is a mode at k = 0, and
    // for n >= 1 the one-sided slope's terms, (∫u_n)² and the antisymmetric
    // sign kernel's diagonal, vanish: vg = 0, in every direction of M and of
    // k. The uniform mode (n = 0) has the one-sided vg of the long waves.
    const args film = {"modes", "--material", "permalloy", "--thickness", "30nm", "--modes", "4", "--kmax", "1rad/um",
                       "-N", "2"};
    const struct {
        args a;
        bool uniform_moves;  // mode 0's vg at k = 0 is not 0
    } cases[] = {
        {{"--field", "20mT", "--phi", "0"}, true},
        {{"--field", "20mT", "--phi", "45"}, true},
        {{"--field", "20mT", "--phi", "90"}, true},
        {{"--applied", "1T", "--field-angle", "60", "--phi", "20"}, true},
        {{"--field", "1.5T", "--theta", "0"}, true},
        {{"--applied", "1.5T", "--field-angle", "0"}, true},
    };
    for (const auto& c : cases) {
        const Outcome o = run(F, film + c.a);
        ASSERT_EQ(o.status, 0) << o.err;
        const std::vector<std::string> ls = lines(o.out);
        ASSERT_EQ(ls.size(), 10u) << o.out;
        int rest = 0;
        for (size_t i = 2; i < ls.size(); ++i) {
            const std::vector<std::string> f = fields(ls[i]);
            ASSERT_EQ(f.size(), 7u) << ls[i];
            if (f[2] != "0") continue;
            ++rest;
            if (f[0] == "0")
                EXPECT_EQ(f[4] != "0", c.uniform_moves) << ls[i];
            else
                EXPECT_EQ(f[4], "0") << ls[i];
        }
        EXPECT_EQ(rest, 4) << o.out;
    }
}

TEST(Zeros, TheAngleOfMAlongAFieldOnTheNormal) {
    // A field along the normal, or in the plane, leaves M along it: the
    // angle is that of the field exactly, not the last of a bisection's
    // halvings about it.
    const struct {
        args a;
        const char* theta;
    } cases[] = {
        {{"--applied", "1.5T", "--field-angle", "0"}, "theta of M = 0;"},
        {{"--applied", "1.5T", "--field-angle", "180"}, "theta of M = 180;"},
        {{"--applied", "1.5T", "--field-angle", "90"}, "theta of M = 90;"},
        {{"--field", "1.5T", "--theta", "0"}, "theta of M = 0;"},
        {{"--applied", "0.3T", "--field-angle", "0", "--Ku", "500kJ/m3"}, "theta of M = 0;"},
    };
    for (const auto& c : cases) {
        const Outcome o = run(F, args{"modes", "--material", "permalloy", "--thickness", "30nm", "--modes", "1", "-N", "2"} +
                                     c.a);
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_NE(lines(o.out)[0].find(c.theta), std::string::npos) << lines(o.out)[0];
    }
}
