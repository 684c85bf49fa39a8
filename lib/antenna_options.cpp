// msw-film antenna's text layer: the values as written, the numbers of
// antenna.h, and the messages in msw-film's words.
#include "msw_text/antenna_options.h"

#include <cmath>
#include <cstdio>

#include "msw/antenna.h"
#include "msw/error.h"
#include "msw_text/units.h"
#include "constants.h"
#include "option_values.h"

namespace msw {

// Turns the antenna options, held as text, into a table of numbers and that table into
// tab-separated text. antenna_run refuses options that do not go together, lets film() read the
// wave's values, then converts everything to SI units. From there it fills one of two tables: the
// excitation over k with spectrum set, otherwise the signal between two antennas over frequency.
// Errors thrown while a table is computed pass through refuse, which puts them in terms of the
// option given. format_antenna_table only prints what the table holds.
const std::vector<antenna_option> antenna_option_table = {
    {"antenna", "--antenna", &antenna_options::antenna},   {"width", "--width", &antenna_options::width},
    {"signal", "--signal", &antenna_options::signal},      {"gap", "--gap", &antenna_options::gap},
    {"ground", "--ground", &antenna_options::ground},      {"height", "--height", &antenna_options::height},
    {"distance", "--distance", &antenna_options::distance},
};

namespace {

using detail::fail, detail::g10, detail::pi;

// Oe and G of 4πMs in A/m; cm in m; rad/cm in rad/m.
const double A_per_m = 1e3 / (4 * pi);

// The parser gives lengths in cm, so 10um arrives as 1e-3 and leaves as 1e-5 m.
double length(const char* option, const std::string& text) {
    return detail::dimensioned(option, quantity::length, text) / 100;
}

// The antenna's kind decides which widths are required, and one that belongs to the other kind is
// refused rather than ignored. Signs and zeros are not looked at here; the library's check_antenna
// does that.
antenna_geometry geometry(const antenna_options& o) {
    antenna_geometry a;
    if (o.antenna.empty()) fail("missing --antenna (stripline or cpw)");
    if (o.antenna == "stripline") {
        a.kind = antenna_kind::stripline;
        for (const auto* s : {&o.signal, &o.gap, &o.ground})
            if (!s->empty()) fail("--signal, --gap and --ground are a cpw's; a stripline takes --width");
        if (o.width.empty()) fail("missing --width (the stripline's width, e.g. --width 10um)");
        a.width = length("--width", o.width);
    } else if (o.antenna == "cpw") {
        a.kind = antenna_kind::cpw;
        if (!o.width.empty()) fail("--width is a stripline's; a cpw takes --signal, --gap and --ground");
        if (o.signal.empty()) fail("missing --signal (the cpw's signal line width, e.g. --signal 2um)");
        if (o.gap.empty()) fail("missing --gap (the cpw's gap, e.g. --gap 1um)");
        if (o.ground.empty()) fail("missing --ground (the cpw's ground width, e.g. --ground 2um)");
        // A cpw keeps its signal line's width in the same field as a stripline's width, which is
        // why check_antenna reports that field as signal for a cpw.
        a.width = length("--signal", o.signal);
        a.gap = length("--gap", o.gap);
        a.ground = length("--ground", o.ground);
    } else {
        fail("--antenna: " + o.antenna + " is not an antenna; give stripline or cpw");
    }
    a.height = o.height.empty() ? 0 : length("--height", o.height);
    return a;
}

// The library's parameter names as the options spell them.
[[noreturn]] void refuse(const error& e, const antenna_options& o) {
    const std::string& at = e.parameter();
    const std::string& reason = e.detail();
    const struct {
        const char *param, *option;
        const std::string& text;
    } names[] = {{"width", "--width", o.width},   {"signal", "--signal", o.signal},
                 {"gap", "--gap", o.gap},         {"ground", "--ground", o.ground},
                 {"height", "--height", o.height}, {"D", "--distance", o.distance},
                 {"alpha", "--alpha", o.film.alpha}};
    // A width of 0um refused by check_antenna becomes "--width: 0um is not positive". An option
    // left out is shown as 0. The match is case-sensitive: D is the distance, while excitation's
    // d, the film's thickness, has no entry and falls through to the error's own text.
    for (const auto& n : names)
        if (at == n.param) fail(std::string(n.option) + ": " + (n.text.empty() ? "0" : n.text) + " " + reason);
    fail(e.what());
}

}  // namespace

// The combinations are checked before film() runs, so a misplaced option is reported before any
// wave is computed.
antenna_table antenna_run(const antenna_options& o) {
    const film_options& f = o.film;
    const antenna_geometry a = geometry(o);
    if (o.spectrum && !o.distance.empty()) fail("--distance does not go with --spectrum: the excitation is one antenna's");
    if (o.spectrum && (!f.fmin.empty() || !f.fmax.empty()))
        fail("--fmin and --fmax do not go with --spectrum: the excitation is over k, --kmin to --kmax");
    if (!o.spectrum && (!f.kmin.empty() || !f.kmax.empty()))
        fail("--kmin and --kmax go with --spectrum; the signal is over f, --fmin to --fmax");
    if (!o.spectrum && (f.fmin.empty() || f.fmax.empty())) fail("missing --fmin and --fmax (the frequency grid)");
    if (o.spectrum && f.kmax.empty()) fail("missing --kmax (the spectrum's last wave number, e.g. --kmax 5rad/um)");
    if (!o.spectrum && o.distance.empty()) fail("missing --distance (the antennas' centre distance, e.g. --distance 100um)");
    // The wave's values, read and checked as msw-film reads them.
    const film_table wave_table = film(f);
    const std::string header = wave_table.header;

    // film() has already read these texts, so parse_value is called directly here, without an
    // option name for its messages.
    antenna_film p;
    p.w = f.w;
    p.Ms = parse_value(quantity::magnetisation, f.Ms) * A_per_m;
    // An applied field is reduced by 4πMs to the internal field: 5000 Oe over 1750 G leaves 3250
    // Oe, about 2.59e5 A/m. The factor stands outside the parentheses so that it converts both
    // branches.
    p.H = (f.applied.empty() ? parse_value(quantity::field, f.field)
                             : parse_value(quantity::field, f.applied) - parse_value(quantity::magnetisation, f.Ms)) *
          A_per_m;
    p.d = parse_value(quantity::length, f.thickness) / 100;
    p.g = f.g.empty() ? 2 : detail::plain("--g", f.g, "no unit");
    p.alpha = f.alpha.empty() ? 0 : detail::plain("--alpha", f.alpha, "no unit");
    // Numbering starts at 0 for forward waves and at 1 for the others, and the default is the
    // lowest mode in each case.
    p.mode = f.mode.empty() ? (f.w == wave::forward ? 0 : 1) : detail::whole("--mode", f.mode);
    if (!f.phi.empty()) {
        const double phi = detail::plain("--phi", f.phi, "degrees, no unit");
        // Only one direction is accepted for each wave, compared exactly: 90 for volume waves, 0
        // for the rest.
        const double closed = f.w == wave::volume ? 90 : 0;
        if (phi != closed)
            fail("--phi: " + f.phi + ": the antennas' signal is worked out " +
                 (f.w == wave::volume ? "along M only (--phi 90)" : "across M only (--phi 0)"));
    }
    // Both grids below divide by N - 1, so they need at least 2 points.
    const int64_t N = f.N.empty() ? 200 : detail::whole("-N", f.N);

    antenna_table t;
    const std::string kind = a.kind == antenna_kind::stripline ? "stripline; width = " + o.width
                                                               : "cpw; signal = " + o.signal + "; gap = " + o.gap +
                                                                     "; ground = " + o.ground;
    t.header = header + "; antenna " + kind + "; height = " + (o.height.empty() ? "0um" : detail::as_in_header(o.height));
    // Only the computing part is wrapped, since the checks above already name their options.
    try {
        if (o.spectrum) {
            // The parser gives rad/cm, and 100 turns it into rad/m: 5rad/um is 5e4 rad/cm, or 5e6
            // rad/m.
            const double lo = f.kmin.empty() ? 0 : parse_value(quantity::wavenumber, f.kmin) * 100;
            const double hi = parse_value(quantity::wavenumber, f.kmax) * 100;
            t.header += "; excitation: j(k)·e^(-|k|s)·(1 - e^(-|k|d))/(|k|d), the film's mean field over I/2";
            t.columns = {"k (rad/um)", "excitation"};
            t.rows.reserve(N);
            for (int64_t i = 0; i < N; ++i) {
                // Both ends are on the grid: i = 0 gives lo and i = N - 1 gives hi, up to
                // rounding.
                const double k = (double)i * ((hi - lo) / (double)(N - 1)) + lo;
                t.rows.push_back({k / 1e6, excitation(a, k, p.d)});
            }
            return t;
        }
        const double D = length("--distance", o.distance);
        const double lo = parse_value(quantity::frequency, f.fmin), hi = parse_value(quantity::frequency, f.fmax);
        std::vector<double> grid(N);
        for (int64_t i = 0; i < N; ++i) grid[i] = (double)i * ((hi - lo) / (double)(N - 1)) + lo;
        const std::vector<transmission_point> s = transmission(p, a, D, grid);
        // The result can have fewer points than the grid, so rows are counted from s, and an empty
        // result is refused instead of printing a table without rows.
        if (s.empty()) fail("no row: no frequency of the grid is on the wave's band");
        t.header += "; distance = " + detail::as_in_header(o.distance) +
                    "; amplitude: |dL21| per unit length of the antennas, nH/mm; phase: arg dL21 (time as e^(i w t)); "
                    "group delay: -dphase/domega";
        t.columns = {"f (GHz)", "amplitude", "phase (rad)", "group delay (ns)"};
        t.rows.reserve(s.size());
        // H/m in nH/mm: 1e6.
        for (const transmission_point& r : s) t.rows.push_back({r.f / 1e9, r.amplitude * 1e6, r.phase, r.group_delay * 1e9});
    } catch (const error& e) {
        refuse(e, o);
    }
    return t;
}

std::string format_antenna_table(const antenna_table& t) {
    std::string text = t.header + "\n";
    for (size_t i = 0; i < t.columns.size(); ++i) text += (i ? "\t" : "") + t.columns[i];
    text += "\n";
    // A tab, a sign, ten digits, a point and an exponent take under 20 characters, so 64 is ample
    // for any double.
    char buf[64];
    for (const auto& r : t.rows) {
        for (size_t i = 0; i < r.size(); ++i) {
            // The tab goes before each value but the first, which leaves none at the end of a
            // line.
            snprintf(buf, sizeof buf, i ? "\t%.10g" : "%.10g", r[i]);
            text += buf;
        }
        text += "\n";
    }
    return text;
}

}  // namespace msw
