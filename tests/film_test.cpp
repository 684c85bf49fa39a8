// The film's library as a program uses it: the numeric core's refusals
// (a reason, the parameter, its value) and the text layer's table and
// messages, each against what msw-film prints.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "msw/error.h"
#include "msw/film.h"
#include "msw/kappa.h"
#include "msw_text/film.h"
#include "run.h"

namespace {

const std::string F = MSW_FILM;
const args yig = {"--field", "437.5Oe", "--Ms", "1750G", "--thickness", "10um"};

std::string fatal(const std::string& what) { return "msw-film: " + what + "\n"; }

}  // namespace

TEST(FilmCore, RefusalsGiveTheReasonAndTheParameter) {
    // The numeric core says what is wrong in the library's words: the
    // parameter of film_params and the reason.
    auto yig_film = [] {
        msw::film_params p;
        p.H = 437.5, p.M = 1750, p.d = 1e-3, p.N = 5;
        return p;
    };
    using msw::reason;
    struct refusal {
        void (*edit)(msw::film_params&);
        reason why;
        const char *parameter, *what;
    } cases[] = {
        {[](msw::film_params& p) { p.H = 0; }, reason::not_positive, "H", "H is not positive: the film is not saturated along M"},
        {[](msw::film_params& p) { p.H = NAN; }, reason::not_positive, "H", "H is not positive: the film is not saturated along M"},
        {[](msw::film_params& p) { p.M = -1; }, reason::not_positive, "M", "M is not positive"},
        {[](msw::film_params& p) { p.d = INFINITY; }, reason::not_positive, "d", "d is not positive"},
        {[](msw::film_params& p) { p.g = NAN; }, reason::not_finite, "g", "g is not a finite number"},
        {[](msw::film_params& p) { p.alpha = 1; }, reason::out_of_range, "alpha", "alpha is not in [0, 1)"},
        {[](msw::film_params& p) { p.w = msw::wave::volume, p.phi = 0; }, reason::no_wave, "phi",
         "phi is across the magnetisation, where no volume wave runs: that is the surface wave"},
        {[](msw::film_params& p) { p.w = msw::wave::volume, p.phi = 120; }, reason::out_of_range, "phi", "phi is not in (0, 90]"},
        {[](msw::film_params& p) { p.w = msw::wave::forward, p.phi = 10; }, reason::not_taken, "phi",
         "phi is not taken: the forward volume wave is isotropic in the film plane"},
        {[](msw::film_params& p) { p.mode = 1; }, reason::not_taken, "mode", "mode is not taken: only the volume waves have mode numbers"},
        {[](msw::film_params& p) { p.w = msw::wave::forward, p.mode = -1; }, reason::below_least, "mode", "mode is below 0"},
        {[](msw::film_params& p) { p.lo = -1; }, reason::negative, "kmin", "kmin is negative"},
        {[](msw::film_params& p) { p.lo = NAN; }, reason::not_finite, "kmin", "kmin is not a finite number"},
        {[](msw::film_params& p) { p.hi = INFINITY; }, reason::not_finite, "kmax", "kmax is not a finite number"},
        {[](msw::film_params& p) { p.lo = 1e5; }, reason::not_below, "kmin", "kmin is not below kmax"},
        {[](msw::film_params& p) { p.over_frequency = true; }, reason::not_given, "fmax",
         "fmax is not given: a frequency grid needs its last frequency"},
        {[](msw::film_params& p) { p.over_frequency = true, p.lo = 3e9, p.hi = 2e9; }, reason::not_below, "fmin", "fmin is not below fmax"},
        {[](msw::film_params& p) { p.N = 1; }, reason::below_least, "N", "N is below 2"},
        // Every frequency is W·f_M: f_M beyond a double leaves no row a number.
        {[](msw::film_params& p) { p.g = 1e300; }, reason::overflow, "g",
         "g with 4piMs = 1750G gives a magnetisation frequency g*(muB/h)*4piMs beyond the range of a double"},
        {[](msw::film_params& p) { p.phi = 80; }, reason::no_wave, "",
         "no surface wave at phi = 80: cos^2(phi) = 0.03015368961 is not above h/(h + 1) = 0.2"},
    };
    for (const refusal& c : cases) {
        msw::film_params p = yig_film();
        c.edit(p);
        try {
            msw::film(p);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const msw::error& e) {
            EXPECT_EQ(e.why(), c.why) << c.what;
            EXPECT_EQ(e.parameter(), c.parameter) << c.what;
            EXPECT_STREQ(e.what(), c.what);
        }
    }
    // And the numbers it gives are msw-film's.
    msw::film_params p = yig_film();
    p.alpha = 1e-4;
    msw::film_curve c = msw::film(p);
    Outcome r = run(F, args{"surface"} + yig + args{"--alpha", "1e-4", "-N", "5"});
    std::string rows;
    for (const msw::film_row& x : c.rows) rows += msw::format_row(x);
    EXPECT_EQ(r.out.substr(r.out.find('\n', r.out.find('\n') + 1) + 1), rows);
    EXPECT_EQ(c.h, 0.25);
    EXPECT_EQ(c.hi, 3 / 1e-3);
}

TEST(FilmText, ThrowsAndWritesWhatTheProgramPrints) {
    // film() throws what msw-film prints after its "msw-film: ".
    msw::film_options o;
    o.w = msw::wave::volume, o.field = "437.5Oe", o.Ms = "1750G", o.thickness = "10um", o.phi = "0";
    Outcome r = run(F, args{"volume"} + yig + args{"--phi", "0"});
    try {
        msw::film(o);
        ADD_FAILURE() << "volume at 0 degrees was accepted";
    } catch (const msw::error& e) {
        EXPECT_EQ(r.err, fatal(e.what()));
    }
    o.phi = "", o.alpha = "1e-4", o.N = "5";
    r = run(F, args{"volume"} + yig + args{"--alpha", "1e-4", "-N", "5"});
    msw::film_table t = msw::film(o);
    std::string out = t.header + "\n" + msw::film_columns + "\n";
    for (const msw::film_row& row : t.rows) out += msw::format_row(row);
    EXPECT_EQ(r.out, out);
}


TEST(FilmCore, LosslessVolumeModesPastTheFirstStartAtRestAtAnAngle) {
    // Lossless, at an angle, the volume modes past the first leave the top
    // of the band quadratically in k, so vg = 0 at k = 0: the mean slope
    // of f over [0, k1] is half the slope at k1. The first mode leaves it
    // linearly, with the slope it has just above k = 0.
    struct film_case {
        double phi;
        int64_t mode;
    };
    for (const film_case c : {film_case{45, 1}, {45, 2}, {45, 3}, {80.1, 1}, {80.1, 2}, {80.1, 3}}) {
        SCOPED_TRACE("phi " + std::to_string(c.phi) + " mode " + std::to_string(c.mode));
        msw::film_params p;
        p.w = msw::wave::volume;
        p.H = 1988, p.M = 1230, p.d = 5.03e-4, p.phi = c.phi, p.mode = c.mode;
        p.lo = 0, p.hi = 20, p.N = 3;  // k = 0, 0.001, 0.002 rad/um
        const msw::film_curve t = msw::film(p);
        ASSERT_EQ(t.rows.size(), 3u);
        const msw::film_row &r0 = t.rows[0], &r1 = t.rows[1];
        EXPECT_EQ(r0.k_rad_um, 0);
        EXPECT_NEAR(r0.f_GHz, std::sqrt(t.h * (t.h + 1)) * t.f_M * 1e-9, 1e-12 * r0.f_GHz);
        const double mean_slope = 2 * M_PI * (r1.f_GHz - r0.f_GHz) / r1.k_rad_um;  // km/s
        EXPECT_TRUE(std::isinf(r0.decay_um) && std::isinf(r0.lifetime_ns));
        if (c.mode == 1) {
            EXPECT_LT(r0.vg_km_s, 0);
            EXPECT_NEAR(mean_slope, (r0.vg_km_s + r1.vg_km_s) / 2, 1e-3 * std::fabs(r0.vg_km_s));
        } else {
            EXPECT_EQ(r0.vg_km_s, 0);
            EXPECT_FALSE(std::signbit(r0.vg_km_s));
            EXPECT_NEAR(mean_slope, r1.vg_km_s / 2, 2e-2 * std::fabs(r1.vg_km_s));
        }
    }
}

TEST(FilmCore, EachRowOverKIsItsWaveNumbersRootToTheSpacingOfDoubles) {
    // A row's frequency is where Re kappa reaches the grid's kd: to a few
    // spacings of doubles in W, even where the curve is steep (where a W
    // known to 1e-13 moved vg and the decay length taken at it by 1e-9);
    // not where one spacing moves kappa by more than 1e-9 of itself (near
    // the asymptotic top of a lossless surface band), as W there has no
    // digits to give, but there too every wave number has its row.
    struct film_case {
        msw::wave w;
        double H, M, d, alpha, phi;
        bool every_row;
    };
    const film_case cases[] = {
        {msw::wave::volume, 1422, 649.7, 16.4e-4, 2.2e-5, 1.9, false},  // |dkappa/dW| of 2e4
        {msw::wave::volume, 1192, 1585, 7.97e-4, 0, 59.2, false},
        {msw::wave::surface, 190.6, 526.7, 15.9e-4, 0, 53, true},  // vg down to 5e-11 km/s at the grid's end
        {msw::wave::surface, 1529, 1103, 14.6e-4, 0, 33.3, true},
        {msw::wave::forward, 1370, 1575, 1.56e-4, 2.1e-5, 0, false},
    };
    for (const film_case& c : cases) {
        SCOPED_TRACE(std::string(c.w == msw::wave::volume ? "volume" : c.w == msw::wave::surface ? "surface" : "forward") +
                     " phi " + std::to_string(c.phi) + " alpha " + std::to_string(c.alpha));
        msw::film_params p;
        p.w = c.w;
        p.H = c.H, p.M = c.M, p.d = c.d, p.alpha = c.alpha, p.N = 200;
        if (c.w != msw::wave::forward) p.phi = c.phi;
        const msw::film_curve t = msw::film(p);
        if (c.every_row) {
            EXPECT_EQ(t.rows.size(), 200u);
        }
        for (const msw::film_row& r : t.rows) {
            if (r.k_rad_um == 0) continue;
            const double W = r.f_GHz * 1e9 / t.f_M, kd = r.k_rad_um * 1e4 * c.d;
            const msw::kappa_slope ks = msw::kappa_and_slope(c.w, W, t.h, c.alpha, c.phi, c.w == msw::wave::forward ? 0 : 1);
            // W as the row gives it back, through f in GHz: a few spacings.
            const double spacing = std::nextafter(W, INFINITY) - W;
            if (spacing * std::fabs(ks.dkappa_dW.real()) > 1e-9 * kd) continue;
            EXPECT_LE(std::fabs(ks.kappa.real() - kd), 8 * spacing * std::fabs(ks.dkappa_dW.real()) + 1e-14 * kd)
                << "k = " << r.k_rad_um << " rad/um";
        }
    }
}
