// Antennas on a film: the excitation spectra against their closed forms and
// the transform of the current, the film's response against the
// Damon–Eshbach closed form and the library's wave numbers, and the
// transmitted signal against the physics of a propagating wave.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <array>
#include <numbers>
#include <vector>

#include "antenna_response.h"
#include "msw/antenna.h"
#include "msw/error.h"
#include "msw/film.h"
#include "msw/kappa.h"

namespace {

using cplx = std::complex<double>;
using msw::antenna_geometry, msw::antenna_kind, msw::antenna_film, msw::wave;
const double pi = std::numbers::pi;
const double mu0 = 1.25663706212e-6, muB_h = 1.39962449361e10;  // N/A², Hz/T


// A 10 µm YIG film at 437.5 Oe and a 20 nm permalloy film at 20 mT, in SI.
const antenna_film yig{wave::surface, 437.5e3 / (4 * pi), 1750e3 / (4 * pi), 10e-6, 2, 1e-4, 1};
const antenna_film py{wave::surface, 20e-3 / mu0, 800e3, 20e-9, 2.1, 0.007, 1};

double f_M(const antenna_film& p) { return p.g * muB_h * mu0 * p.Ms; }

// The transform of a uniform current by the trapezoid-free way: Gauss–Legendre
// over each conductor of (1/I)∫ J(x) cos(kx) dx, the weights of the current.
double transform_by_quadrature(const std::vector<std::array<double, 3>>& conductors, double k) {
    // 64 points a conductor, on 64 panels: exact to rounding for these k·w.
    const double x5[5] = {0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640, 0.9061798459386640};
    const double w5[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665, 0.2369268850561891,
                          0.2369268850561891};
    double sum = 0;
    for (const auto& [lo, hi, current] : conductors) {
        const int panels = 400;
        const double h = (hi - lo) / panels;
        for (int p = 0; p < panels; ++p)
            for (int i = 0; i < 5; ++i) sum += current / (hi - lo) * w5[i] * h / 2 * std::cos(k * (lo + h * (p + 0.5) + h / 2 * x5[i]));
    }
    return sum;
}

TEST(AntennaSpectrum, StriplineAndWaveguideAgainstTheirClosedFormsAndTheCurrentsTransform) {
    const double w = 2e-6, S = 2e-6, G = 1.5e-6, Wg = 3e-6;
    const antenna_geometry strip{antenna_kind::stripline, w, 0, 0, 0}, cpw{antenna_kind::cpw, S, G, Wg, 0};
    const double c = S / 2 + G + Wg / 2;  // the grounds' centres
    for (double k : {0.0, 1e-3, 1.0, 3.7e5, 1e6, pi / w * 2, 7.77e6, -2.5e6, 4e7}) {
        SCOPED_TRACE(k);
        const double sinc_w = k == 0 ? 1 : std::sin(k * w / 2) / (k * w / 2);
        const double sinc_S = k == 0 ? 1 : std::sin(k * S / 2) / (k * S / 2);
        const double sinc_g = k == 0 ? 1 : std::sin(k * Wg / 2) / (k * Wg / 2);
        EXPECT_NEAR(msw::current_spectrum(strip, k), sinc_w, 1e-12);
        EXPECT_NEAR(msw::current_spectrum(cpw, k), sinc_S - std::cos(k * c) * sinc_g, 1e-12);
        // The same from the current itself: I across the signal line, −I/2 across each ground.
        EXPECT_NEAR(msw::current_spectrum(strip, k), transform_by_quadrature({{-w / 2, w / 2, 1}}, k), 1e-12);
        EXPECT_NEAR(msw::current_spectrum(cpw, k),
                    transform_by_quadrature({{-S / 2, S / 2, 1}, {-c - Wg / 2, -c + Wg / 2, -0.5},
                                             {c - Wg / 2, c + Wg / 2, -0.5}},
                                            k),
                    1e-12);
    }
}

TEST(AntennaSpectrum, TheFilmsMeanOfTheSheetsFieldThroughItsThickness) {
    // The field below a current sheet at d + s decays as e^{−|k|(d + s − z)};
    // its mean over the film, by quadrature, against the closed form.
    const antenna_geometry strip{antenna_kind::stripline, 1e-6, 0, 0, 0.3e-6};
    const double d = 0.8e-6;
    for (double k : {1e-2, 1e5, 2e6, -5e6, 3e7}) {
        SCOPED_TRACE(k);
        double mean = 0;
        const int n = 20000;
        for (int i = 0; i < n; ++i) {  // the midpoint rule, error ~ (k·d/n)²/24
            const double z = (i + 0.5) * d / n;
            mean += std::exp(-std::fabs(k) * (d + strip.height - z)) / n;
        }
        const double j = msw::current_spectrum(strip, k);
        EXPECT_NEAR(msw::excitation(strip, k, d), j * mean, 1e-9 * std::fabs(j));
        const double q = std::fabs(k) * d;
        EXPECT_NEAR(msw::excitation(strip, k, d), j * std::exp(-std::fabs(k) * strip.height) * -std::expm1(-q) / q,
                    1e-12);
    }
    EXPECT_EQ(msw::excitation(strip, 0, d), 1);
    EXPECT_EQ(msw::excitation({antenna_kind::cpw, 1e-6, 1e-6, 1e-6, 0}, 0, d), 0);  // no net current
}

TEST(AntennaSpectrum, RefusesDimensionsOutOfRange) {
    struct bad {
        antenna_geometry a;
        const char* parameter;
    } cases[] = {
        {{antenna_kind::stripline, 0, 0, 0, 0}, "width"},  {{antenna_kind::stripline, NAN, 0, 0, 0}, "width"},
        {{antenna_kind::cpw, 0, 1, 1, 0}, "signal"},       {{antenna_kind::cpw, 1, -1, 1, 0}, "gap"},
        {{antenna_kind::cpw, 1, 1, 0, 0}, "ground"},       {{antenna_kind::stripline, 1, 0, 0, -1}, "height"},
    };
    for (const bad& c : cases) {
        try {
            msw::excitation(c.a, 1, 1e-6);
            ADD_FAILURE() << c.parameter;
        } catch (const msw::error& e) {
            EXPECT_EQ(e.parameter(), c.parameter);
        }
    }
}

// The Damon–Eshbach reflection of a sheet running along s·x: with
// P = (1 + mu)² − nu², Q = (1 − mu)² − nu², N = 1 − mu² + nu² − 2·s·nu,
// r = (1 − e^{−2qd})·N/(P − Q·e^{−2qd}); its pole e^{−2qd} = P/Q is the
// surface wave's dispersion.
cplx damon_eshbach_reflection(const antenna_film& p, double k, double f) {
    const double W = f / f_M(p), h = p.H / p.Ms;
    const cplx H(h, p.alpha * W), D = H * H - W * W, mu = 1.0 + H / D, nu = W / D;
    const double s = k < 0 ? -1 : 1, e = std::exp(-2 * std::fabs(k) * p.d);
    const cplx P = (1.0 + mu) * (1.0 + mu) - nu * nu, Q = (1.0 - mu) * (1.0 - mu) - nu * nu;
    return (1 - e) * (1.0 - mu * mu + nu * nu - 2 * s * nu) / (P - Q * e);
}

TEST(FilmResponse, SurfaceWaveAgainstTheDamonEshbachClosedForm) {
    for (const antenna_film& p : {yig, py})
        for (double W : {0.3, 0.62, 0.7, 0.9})
            for (double kd : {1e-3, 0.4, 2.0, -0.4, -3.0}) {
                SCOPED_TRACE(testing::Message() << W << " " << kd);
                const double f = W * f_M(p), k = kd / p.d;
                const cplx r = msw::film_reflection(p, k, f), ref = damon_eshbach_reflection(p, k, f);
                EXPECT_LT(std::abs(r - ref), 1e-12 * std::abs(ref));
            }
}

TEST(FilmResponse, VacuumReflectsNothingAndTheWavesNumbersArePoles) {
    // Far above resonance mu -> 1, nu -> 0: nothing reflected.
    antenna_film strong = yig;
    strong.H = 1e12;
    for (wave w : {wave::surface, wave::volume, wave::forward}) {
        strong.w = w;
        strong.mode = w == wave::forward ? 0 : 1;
        EXPECT_LT(std::abs(msw::film_reflection(strong, 1e5, 1e9)), 1e-6);
    }
    // The response's denominator vanishes at the library's kappa for each wave and mode.
    struct pole_case {
        wave w;
        int64_t mode;
        double W;
    } cases[] = {{wave::surface, 1, 0.62}, {wave::surface, 1, 0.72}, {wave::volume, 1, 0.45},
                 {wave::volume, 2, 0.5},   {wave::forward, 0, 0.3},  {wave::forward, 1, 0.4}};
    for (const pole_case& c : cases) {
        SCOPED_TRACE(testing::Message() << (int)c.w << " " << c.mode << " " << c.W);
        const double h = 0.25, a = 0.01;
        const double phi = c.w == wave::volume ? 90 : 0;
        const cplx kappa = msw::kappa(c.w, c.W, h, a, phi, c.mode);
        const auto m = msw::detail::medium_of(c.w, cplx(c.W), h, a, 1);
        const auto r = msw::detail::reflection_of(m, kappa / 1e-6, 1e-6);
        EXPECT_LT(std::abs(r.D), 1e-10 * std::abs(r.N));
        // Off the pole it does not.
        const auto off = msw::detail::reflection_of(m, 1.1 * kappa / 1e-6, 1e-6);
        EXPECT_GT(std::abs(off.D), 1e-3 * std::abs(off.N));
    }
}

// The film's own table (the numeric core, in Oe, G, cm and Hz) at one frequency.
msw::film_row film_at(const antenna_film& p, double f) {
    msw::film_params q;
    q.w = p.w, q.H = p.H * 4 * pi / 1e3, q.M = p.Ms * 4 * pi / 1e3, q.d = p.d * 100, q.g = p.g, q.alpha = p.alpha;
    q.over_frequency = true, q.lo = f, q.hi = f * (1 + 1e-12), q.N = 2;
    return msw::film(q).rows.at(0);
}

// The frequency at which the wave's Re k is k, on its film's table.
double frequency_at(const antenna_film& p, double k) {
    msw::film_params q;
    q.w = p.w, q.H = p.H * 4 * pi / 1e3, q.M = p.Ms * 4 * pi / 1e3, q.d = p.d * 100, q.g = p.g, q.alpha = p.alpha;
    q.lo = k / 100 * (1 - 1e-9), q.hi = k / 100, q.N = 2;
    return msw::film(q).rows.at(1).f_GHz * 1e9;
}

// Where the pole dominates: the wave at the peak of the antenna's excitation.
double peak_k(const antenna_geometry& a, double d) {
    double best = 0, at = 0;
    for (int i = 1; i < 4000; ++i) {
        const double k = i * (4 * pi / a.width) / 4000;
        const double e = std::fabs(msw::excitation(a, k, d));
        if (e > best) best = e, at = k;
    }
    return at;
}

struct signal_case {
    const char* name;
    antenna_film film;
    antenna_geometry a;
    double D;
};

// Two films, each with a stripline and a waveguide. The phase is the run
// −Re k·D and the antennas' own phase, arg j(k)²·N/(k·D'), whose slope
// does not grow with D: at these distances, many wavelengths, it moves the
// period by less than 1e-3 (the waveguide's, with its three conductors,
// needs the longer).
const signal_case signal_cases[] = {
    {"YIG 10 um, stripline 20 um", yig, {antenna_kind::stripline, 20e-6, 0, 0, 0}, 2e-3},
    {"YIG 10 um, cpw 10/10/10 um", yig, {antenna_kind::cpw, 10e-6, 10e-6, 10e-6, 0}, 4e-3},
    {"permalloy 20 nm, stripline 1 um", py, {antenna_kind::stripline, 1e-6, 0, 0, 0}, 20e-6},
    {"permalloy 20 nm, cpw 1/1/1 um", py, {antenna_kind::cpw, 1e-6, 1e-6, 1e-6, 0}, 1e-3},
};

TEST(Transmission, ThePhaseTurnsOnceEachTimeTheFrequencyMovesByVgOverD) {
    for (const signal_case& c : signal_cases) {
        SCOPED_TRACE(c.name);
        const double f0 = frequency_at(c.film, peak_k(c.a, c.film.d));
        // The frequency one turn of the phase on, by Newton's method on the phase.
        const double phi0 = msw::transmission(c.film, c.a, c.D, {f0}).at(0).phase;
        double f1 = f0 + 1 / (msw::transmission(c.film, c.a, c.D, {f0}).at(0).group_delay);
        for (int it = 0; it < 20; ++it) {
            const auto t = msw::transmission(c.film, c.a, c.D, {f0, f1});
            ASSERT_EQ(t.size(), 2u);
            const double miss = t[1].phase - (phi0 - 2 * pi);
            f1 += miss / (2 * pi * t[1].group_delay);
            if (std::fabs(miss) < 1e-12) break;
        }
        const double vg = film_at(c.film, (f0 + f1) / 2).vg_km_s * 1e3;
        EXPECT_NEAR((f1 - f0) / (vg / c.D), 1, 1e-3);
    }
}

TEST(Transmission, TheGroupDelayIsTheSlopeOfThePhase) {
    for (const signal_case& c : signal_cases) {
        SCOPED_TRACE(c.name);
        const double f = frequency_at(c.film, peak_k(c.a, c.film.d)), df = f * 1e-7;
        const auto t = msw::transmission(c.film, c.a, c.D, {f - df, f, f + df});
        ASSERT_EQ(t.size(), 3u);
        EXPECT_NEAR(-(t[2].phase - t[0].phase) / (2 * pi * 2 * df) / t[1].group_delay, 1, 1e-6);
    }
}

TEST(Transmission, PoleTermAndDirectIntegralAgreeWhereThePoleDominates) {
    // The waveguides carry no net current: no near field falling as 1/D.
    // Distances of 3 and 6 times the waveguide's whole width.
    for (const signal_case& c : {signal_cases[1], signal_cases[3]})
        for (double widths : {3.0, 6.0}) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << widths << " widths");
            const double D = widths * (c.a.width + 2 * (c.a.gap + c.a.ground));
            const double f = frequency_at(c.film, peak_k(c.a, c.film.d));
            const cplx pole = msw::transmission(c.film, c.a, D, {f}).at(0).L;
            const cplx direct = msw::transmission_direct(c.film, c.a, D, f);
            EXPECT_LT(std::abs(pole - direct), 1e-3 * std::abs(direct));
        }
}

TEST(Transmission, TheAmplitudeFallsAsTheDecayLengthSaysBetweenDAnd2D) {
    // The direct integral, the whole signal, at D and 2D, against e^{−D/L}
    // with L the film table's decay length.
    for (const signal_case& c : {signal_cases[1], signal_cases[3]}) {
        SCOPED_TRACE(c.name);
        const double D = 3 * (c.a.width + 2 * (c.a.gap + c.a.ground));
        const double f = frequency_at(c.film, peak_k(c.a, c.film.d));
        const double L = film_at(c.film, f).decay_um * 1e-6;
        const double ratio = std::abs(msw::transmission_direct(c.film, c.a, 2 * D, f)) /
                             std::abs(msw::transmission_direct(c.film, c.a, D, f));
        EXPECT_NEAR(ratio / std::exp(-D / L), 1, 1e-3);
    }
}

TEST(Transmission, TheSurfaceWaveIsNotReciprocalTheVolumeWavesAre) {
    // Under the antenna the surface wave running one way lives on the top
    // surface, the other way on the bottom: r+ and r− differ; the volume
    // waves' responses do not depend on the direction.
    const double f = 0.7 * f_M(yig), k = 0.5 / yig.d;
    EXPECT_GT(std::abs(msw::film_reflection(yig, k, f) - msw::film_reflection(yig, -k, f)),
              0.1 * std::abs(msw::film_reflection(yig, k, f)));
    for (wave w : {wave::volume, wave::forward}) {
        antenna_film p = yig;
        p.w = w, p.mode = w == wave::forward ? 0 : 1;
        const double fw = 0.45 * f_M(p);
        EXPECT_EQ(msw::film_reflection(p, k, fw), msw::film_reflection(p, -k, fw));
    }
}

TEST(Transmission, RefusesWhatItCannotWorkOut) {
    const antenna_geometry a{antenna_kind::stripline, 1e-6, 0, 0, 0};
    antenna_film lossless = py;
    lossless.alpha = 0;
    struct bad {
        antenna_film p;
        double D;
        const char* parameter;
    } cases[] = {{lossless, 1e-5, "alpha"}, {py, 0, "D"}, {py, -1, "D"}, {[] { auto p = py; p.H = 0; return p; }(), 1e-5, "H"},
                 {[] { auto p = py; p.mode = 2; return p; }(), 1e-5, "mode"}};
    for (const bad& c : cases) {
        try {
            msw::transmission(c.p, a, c.D, {5e9});
            ADD_FAILURE() << c.parameter;
        } catch (const msw::error& e) {
            EXPECT_EQ(e.parameter(), c.parameter);
        }
    }
    // Off the band: no point, not a number passed for one.
    EXPECT_TRUE(msw::transmission(py, a, 1e-5, {1e9, 30e9}).empty());
}

}  // namespace

namespace {

TEST(Transmission, AStriplinesNearFieldFallsAsOneOverD) {
    // The direct integral less the pole term: the jump of the integrand at
    // k = 0 between the two directions, (2·nu·d/mu)·j(0)², gives a tail
    // −i·mu0·nu·d/(2·pi·mu·D), the film's non-resonant response; the terms
    // after it fall as 1/D² and faster: D·near closes in on it as 1/D (the
    // miss halves from D to 2D; 0.6 leaves room for the terms after).
    const antenna_geometry a{antenna_kind::stripline, 20e-6, 0, 0, 0};
    const double D = 0.5e-3;
    for (double W : {0.6, 0.65}) {
        SCOPED_TRACE(W);
        const double f = W * f_M(yig), h = yig.H / yig.Ms;
        const cplx H(h, yig.alpha * W), den = H * H - W * W, mu = 1.0 + H / den, nu = W / den;
        const cplx tail = -cplx(0, 1) * mu0 * nu * yig.d / (2 * pi * mu);  // times 1/D
        auto near = [&](double x) {
            return x * (msw::transmission_direct(yig, a, x, f) - msw::transmission(yig, a, x, {f}).at(0).L);
        };
        const cplx at_D = near(D), at_2D = near(2 * D);
        EXPECT_LT(std::abs(at_2D - tail), 0.6 * std::abs(at_D - tail)) << at_D << " " << at_2D << " " << tail;
        EXPECT_LT(std::abs(at_2D - tail), 0.15 * std::abs(tail)) << at_2D << " " << tail;
    }
}

}  // namespace

namespace {

TEST(Transmission, TheVolumeWavesThicknessModesSumToTheDirectIntegral) {
    // A volume wave's response has a pole for each thickness mode at one
    // frequency; without a near field (a waveguide), the pole terms of the
    // modes together are the whole signal.
    const antenna_geometry a{antenna_kind::cpw, 10e-6, 10e-6, 10e-6, 0};
    for (wave w : {wave::volume, wave::forward}) {
        SCOPED_TRACE((int)w);
        antenna_film p = yig;
        p.w = w;
        const int64_t first = w == wave::forward ? 0 : 1;
        const msw::wave_band b = msw::band_of(w, p.H / p.Ms, w == wave::volume ? 90 : 0);
        const double f = (b.Wmin + 0.6 * (b.Wmax - b.Wmin)) * f_M(p), D = 300e-6;
        cplx sum = 0;
        for (int64_t m = first; m < first + 40; ++m) {
            p.mode = m;
            sum += msw::transmission(p, a, D, {f}).at(0).L;
        }
        const cplx direct = msw::transmission_direct(p, a, D, f);
        EXPECT_LT(std::abs(sum - direct), 1e-6 * std::abs(direct));
        p.mode = first;  // the first mode alone is not the whole
        EXPECT_GT(std::abs(msw::transmission(p, a, D, {f}).at(0).L - direct), 1e-3 * std::abs(direct));
    }
}

}  // namespace
