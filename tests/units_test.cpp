// The parser of dimensioned values: factors, equivalent spellings, refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "msw/error.h"
#include "msw_text/units.h"

namespace {

using msw::parse_value;
using msw::quantity;
// Turns kA/m into the Gaussian base units when the expected values are built: 2 kA/m becomes
// 2·4·pi = 25.13 Oe.
const double four_pi = 4 * std::numbers::pi;

}  // namespace

// Fixes the absolute factor of each listed unit, which the comparison of spellings further down
// cannot do, since a factor wrong by the same amount throughout a group would pass there.
TEST(Units, EachUnitByItsDefinition) {
    // Base units: H in Oe, 4·pi·Ms in G, length in cm, wave number in rad/cm, frequency in Hz.
    // 1 mT of mu0·H is 10 Oe; 1 kA/m of H is 4·pi Oe; 4·pi·Ms in G = 10·(mu0·Ms in mT) = 4·pi·(Ms in kA/m).
    struct factor {
        quantity q;
        const char* text;
        // The value in the base unit. For example 50nm is 50·1e-7 cm = 5e-6, 0.02rad/nm is
        // 0.02·1e7 rad/cm = 2e5, and 300rad/m is 300/100 = 3.
        double base;
    } cases[] = {
        {quantity::field, "437.5Oe", 437.5},          {quantity::field, "43.75mT", 437.5},
        {quantity::field, "0.04375T", 437.5},         {quantity::field, "2kA/m", 2 * four_pi},
        {quantity::field, "2000A/m", 2 * four_pi},    {quantity::magnetisation, "1750G", 1750},
        {quantity::magnetisation, "175mT", 1750},     {quantity::magnetisation, "0.175T", 1750},
        {quantity::magnetisation, "800kA/m", 800 * four_pi}, {quantity::magnetisation, "800000A/m", 800 * four_pi},
        {quantity::length, "10um", 1e-3},             {quantity::length, "50nm", 5e-6},
        {quantity::length, "0.5mm", 0.05},            {quantity::length, "2cm", 2},
        {quantity::length, "0.01m", 1},               {quantity::wavenumber, "2rad/um", 2e4},
        {quantity::wavenumber, "0.02rad/nm", 2e5},    {quantity::wavenumber, "3rad/mm", 30},
        {quantity::wavenumber, "1000rad/cm", 1000},   {quantity::wavenumber, "300rad/m", 3},
        {quantity::frequency, "3.6GHz", 3.6e9},       {quantity::frequency, "3600MHz", 3.6e9},
        {quantity::frequency, "25kHz", 25e3},         {quantity::frequency, "50Hz", 50},
    };
    // Exact equality, not a tolerance: the parser's result has to be the very double the compiler
    // makes of the expected expression, so a change in the order of its roundings can fail here.
    for (const factor& c : cases) EXPECT_EQ(parse_value(c.q, c.text), c.base) << c.text;
}

TEST(Units, EquivalentSpellingsAreTheSameNumber) {
    // The unit's power of ten joins the number's exponent: one rounding,
    // so the spellings of one decimal value agree to the last bit.
    struct group {
        quantity q;
        // The first text of a group is the reference for the others, so a new spelling can be
        // added anywhere after it.
        std::vector<std::string> texts;
    } groups[] = {
        {quantity::field, {"437.5Oe", "43.75mT", "0.04375T", "4.375e2Oe", "437.5 Oe", "+437.5\tOe", "0.4375e3Oe"}},
        {quantity::field, {"34.81513kA/m", "34815.13A/m", "3.481513e4A/m"}},
        {quantity::magnetisation, {"1750G", "175mT", "0.175T", "1.75e3G"}},
        {quantity::magnetisation, {"139.2605752kA/m", "139260.5752A/m"}},
        // The prefixed forms physicists write, and powers of the metre without the caret.
        {quantity::field, {"1kOe", "1000Oe", "0.1T", "100mT", "100000uT", "100000\u00b5T", "1e3 Oe"}},
        {quantity::field, {"1.2MA/m", "1200kA/m", "1200000A/m"}},
        {quantity::magnetisation, {"1.75kG", "1750G", "175mT"}},
        {quantity::magnetisation, {"0.8MA/m", "800kA/m", "800000A/m"}},
        {quantity::areal_energy, {"1.5mJ/m^2", "1.5mJ/m2", "1.5erg/cm^2", "1.5erg/cm2", "0.0015J/m^2", "1.5e-3J/m2"}},
        {quantity::anisotropy, {"626.8kJ/m^3", "626.8kJ/m3", "626800J/m3", "0.6268MJ/m3", "6268000erg/cm3"}},
        {quantity::length, {"10um", "0.01mm", "1e-3cm", "10000nm", "1e-5m", "0.00001m", ".01mm"}},
        {quantity::length, {"0.3um", "300nm", "3e-5cm", "3E-7m"}},
        {quantity::wavenumber, {"0.3rad/um", "3000rad/cm", "300rad/mm", "300000rad/m", "3e-4rad/nm"}},
        {quantity::frequency, {"2.8GHz", "2800MHz", "2800000kHz", "2.8e9Hz", "2800000000Hz", "0.0028e3GHz"}},
    };
    // Agreement within a group says nothing about the value itself. For instance 100000uT is
    // 100000·0.01 = 1000 Oe, the same as 1kOe, but a parser returning one constant would pass this
    // loop; the three lines after it and the test above fix real values.
    for (const group& g : groups)
        for (const std::string& t : g.texts) EXPECT_EQ(parse_value(g.q, t), parse_value(g.q, g.texts[0])) << t;
    // 10 with the exponent of um to cm, -4, is read as 10e-4. Scaling a number already rounded
    // would round a second time and could miss the last bit.
    EXPECT_EQ(parse_value(quantity::length, "10um"), 0.001);
    // The sign belongs to the number and is kept through the scaling by 1e9.
    EXPECT_EQ(parse_value(quantity::frequency, "-1.5GHz"), -1.5e9);
    EXPECT_EQ(parse_value(quantity::field, "0Oe"), 0);
}

// The lists are matched as whole strings, so order and separators count. They show one spelling
// per unit: forms the parser also takes, such as J/m2 or the micro sign, are not listed. The
// refusal messages below repeat these lists, so a new unit means changing both tests.
TEST(Units, AcceptedUnits) {
    EXPECT_STREQ(msw::accepted_units(quantity::field), "Oe, kOe, uT, mT, T, A/m, kA/m, MA/m");
    EXPECT_STREQ(msw::accepted_units(quantity::magnetisation), "G, kG, mT, T, A/m, kA/m, MA/m");
    EXPECT_STREQ(msw::accepted_units(quantity::length), "nm, um, mm, cm, m");
    EXPECT_STREQ(msw::accepted_units(quantity::wavenumber), "rad/nm, rad/um, rad/mm, rad/cm, rad/m");
    EXPECT_STREQ(msw::accepted_units(quantity::frequency), "Hz, kHz, MHz, GHz");
    EXPECT_STREQ(msw::accepted_units(quantity::areal_energy), "J/m^2, mJ/m^2, erg/cm^2");
}

TEST(Units, Refusals) {
    // The cases fall into five kinds: an empty value, no number at the front, a number without a
    // unit, a unit that does not belong to the quantity, and a number too large. The first four
    // end with the accepted units; the out-of-range message does not.
    struct refusal {
        quantity q;
        // The text is split after the longest decimal number at its front, and what remains is the
        // unit. So 0x1p3cm is 0 with the unit x1p3cm, and 1e-3e is 1e-3 with the unit e. A blank
        // between number and unit is skipped, but a leading one stops the number from being read
        // and a trailing one stays in the unit, as in "10Oe ".
        const char* text;
        // The full message, with the input quoted as typed, blanks included: "437.5 " therefore
        // gives two spaces before "has". Units are matched by case, which is what separates kG
        // from the refused kg.
        const char* what;
    } cases[] = {
        {quantity::field, "437.5", "437.5 has no unit; accepted: Oe, kOe, uT, mT, T, A/m, kA/m, MA/m"},
        {quantity::field, "437.5 ", "437.5  has no unit; accepted: Oe, kOe, uT, mT, T, A/m, kA/m, MA/m"},
        {quantity::field, "", "the value is empty; accepted: Oe, kOe, uT, mT, T, A/m, kA/m, MA/m"},
        {quantity::field, "Oe", "Oe is not a number with a unit; accepted: Oe, kOe, uT, mT, T, A/m, kA/m, MA/m"},
        {quantity::field, " 437.5Oe", " 437.5Oe is not a number with a unit; accepted: Oe, kOe, uT, mT, T, A/m, kA/m, MA/m"},
        {quantity::field, "10um", "10um: um is not a unit of field; accepted: Oe, kOe, uT, mT, T, A/m, kA/m, MA/m"},
        {quantity::field, "10G", "10G: G is not a unit of field; accepted: Oe, kOe, uT, mT, T, A/m, kA/m, MA/m"},
        {quantity::field, "10oe", "10oe: oe is not a unit of field; accepted: Oe, kOe, uT, mT, T, A/m, kA/m, MA/m"},
        {quantity::field, "10Oe ", "10Oe : Oe  is not a unit of field; accepted: Oe, kOe, uT, mT, T, A/m, kA/m, MA/m"},
        {quantity::magnetisation, "1750Oe", "1750Oe: Oe is not a unit of magnetisation; accepted: G, kG, mT, T, A/m, kA/m, MA/m"},
        {quantity::length, "10", "10 has no unit; accepted: nm, um, mm, cm, m"},
        {quantity::length, "10µx", "10µx: µx is not a unit of length; accepted: nm, um, mm, cm, m"},
        {quantity::length, "1e-3", "1e-3 has no unit; accepted: nm, um, mm, cm, m"},
        {quantity::length, "1e-3e", "1e-3e: e is not a unit of length; accepted: nm, um, mm, cm, m"},
        {quantity::length, "infcm", "infcm is not a number with a unit; accepted: nm, um, mm, cm, m"},
        {quantity::length, "0x1p3cm", "0x1p3cm: x1p3cm is not a unit of length; accepted: nm, um, mm, cm, m"},
        {quantity::length, "1e999cm", "1e999cm is out of range"},
        {quantity::length, "-1e400m", "-1e400m is out of range"},
        {quantity::wavenumber, "3um", "3um: um is not a unit of wave number; accepted: rad/nm, rad/um, rad/mm, "
                                      "rad/cm, rad/m"},
        {quantity::wavenumber, "3/um", "3/um: /um is not a unit of wave number; accepted: rad/nm, rad/um, rad/mm, "
                                       "rad/cm, rad/m"},
        {quantity::frequency, "3.6Ghz", "3.6Ghz: Ghz is not a unit of frequency; accepted: Hz, kHz, MHz, GHz"},
        {quantity::frequency, "3.6", "3.6 has no unit; accepted: Hz, kHz, MHz, GHz"},
        {quantity::frequency, ".GHz", ".GHz is not a number with a unit; accepted: Hz, kHz, MHz, GHz"},
        // A caret spelt out only after the metre, and only for its square and cube.
        {quantity::areal_energy, "1mJ/m", "1mJ/m: mJ/m is not a unit of energy per area; accepted: J/m^2, mJ/m^2, erg/cm^2"},
        {quantity::areal_energy, "1mJ/m4", "1mJ/m4: mJ/m4 is not a unit of energy per area; accepted: J/m^2, mJ/m^2, erg/cm^2"},
        {quantity::anisotropy, "1J/m2", "1J/m2: J/m2 is not a unit of anisotropy; accepted: J/m^3, kJ/m^3, MJ/m^3, erg/cm^3"},
        {quantity::magnetisation, "1kg", "1kg: kg is not a unit of magnetisation; accepted: G, kG, mT, T, A/m, kA/m, MA/m"},
    };
    for (const refusal& c : cases) {
        try {
            parse_value(c.q, c.text);
            // Runs only if the parser returned a value; the loop then goes on, so one run reports
            // each wrongly accepted text.
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const msw::error& e) {
            // STREQ compares characters. With EXPECT_EQ two const char pointers would be compared
            // by address and differ even for equal messages.
            EXPECT_STREQ(e.what(), c.what) << c.text;
        }
    }
}

TEST(Units, TheMicroSignAndTheGreekMuAreU) {
    // µ (U+00B5) and μ (U+03BC) spell the u of um and rad/um: the same double.
    struct spelling {
        quantity q;
        // The same value three times, differing only in the letter before the m. The two signs
        // look alike but are different code points, so the parser has to know both.
        const char *u, *micro, *mu;
    } cases[] = {
        {quantity::length, "10um", "10\u00b5m", "10\u03bcm"},
        {quantity::length, "0.5 um", "0.5 \u00b5m", "0.5 \u03bcm"},
        {quantity::wavenumber, "2rad/um", "2rad/\u00b5m", "2rad/\u03bcm"},
    };
    // Both signs are measured against the plain u rather than against each other, so a failure
    // tells which of them is not understood.
    for (const spelling& c : cases) {
        EXPECT_EQ(parse_value(c.q, c.micro), parse_value(c.q, c.u)) << c.micro;
        EXPECT_EQ(parse_value(c.q, c.mu), parse_value(c.q, c.u)) << c.mu;
    }
}

// The limit applies to the value after scaling to the base unit: 1e-340GHz is 1e-331 Hz, and
// 0.0001e-320nm is 1e-324 nm = 1e-331 cm. Both are far below the smallest double, about 4.9e-324,
// and become 0, while 4.9e-324Oe has factor 1 and must survive.
TEST(Units, BelowTheSmallestDoubleIsZero) {
    // A decimal value underflows to 0 of its sign; only overflow is out of range.
    struct tiny {
        quantity q;
        const char* text;
        // -0.0 is written out because the sign of the zero is part of what is expected.
        double v;
    } cases[] = {
        {quantity::field, "1e-400Oe", 0.0},        {quantity::field, "-1e-400Oe", -0.0},
        {quantity::length, "1e-400m", 0.0},        {quantity::length, "0.0001e-320nm", 0.0},
        {quantity::frequency, "1e-340GHz", 0.0},   {quantity::field, "4.9e-324Oe", 4.9e-324},
    };
    for (const tiny& c : cases) {
        const double v = parse_value(c.q, c.text);
        EXPECT_EQ(v, c.v) << c.text;
        // Needed beside the comparison above, because 0.0 == -0.0 holds and a lost sign would pass
        // there.
        EXPECT_EQ(std::signbit(v), std::signbit(c.v)) << c.text;
    }
    // The mantissa counts too: 100000e305 is 1e310, past the largest double of about 1.8e308,
    // although its written exponent is within range. The negative case shows that overflow is
    // refused on either side of zero.
    for (const char* big : {"1e400Oe", "100000e305Oe", "-1e309T"}) EXPECT_THROW(parse_value(quantity::field, big), msw::error) << big;
}
