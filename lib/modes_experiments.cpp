// msw-film modes as an experiment reads it: profiles, the order of
// character, sweeps at one k and the linewidth, in its words and units.
#include <charconv>
#include <cmath>
#include <string>

#include "constants.h"
#include "msw/error.h"
#include "msw_text/experiments.h"
#include "msw_text/units.h"
#include "modes_header.h"
#include "number_chars.h"
#include "option_values.h"
#include "unit_table.h"

namespace msw {

namespace {

// Turns the experiment options of the modes into a checked sweep, runs it, and writes sweeps and
// profiles as tab-separated text. read_experiment settles which options go together; read_sweep
// then builds a sweep_run that holds each row's value twice, as printed in the column's unit and
// as the solver's plan takes it. compute_sweep works from that run, and the row functions turn its
// columns into printed units. Headings and row values are paired by position only, so a change to
// one list needs the same change in the other. Mode j at point i lies at j * points + i in the
// columns.
const modes_option options[] = {
    {"profile-points", "--profile-points", &modes_options::profile_points},
    {"order", "--order", &modes_options::order},
    {"sweep", "--sweep", &modes_options::sweep},
    {"from", "--from", &modes_options::from},
    {"to", "--to", &modes_options::to},
    {"k", "--k", &modes_options::k},
    {"linewidth0", "--linewidth0", &modes_options::linewidth0},
};

using detail::fail, detail::g10, detail::in, detail::kind;

// A value of a table, %.10g.
void put(std::string& out, double v) {
    // Ten significant digits need at most 17 characters, as in -1.234567891e-300, so 64 leave
    // ample room.
    char buf[64];
    out.append(buf, detail::write_general(buf, buf + sizeof buf, v, 10).ptr);
}

// The swept quantity: its words, the option it stands for, and its unit.
struct sweep_kind {
    swept what;
    const char* word;    // as --sweep names it
    const char* option;  // the option whose place it takes
    // Heads the sweep table's first column; its unit has to be the one end_value returns and
    // si_per_shown converts from.
    const char* column;
};
// A new kind needs more than a row here: end_value, si_per_shown and unit_of take whatever is
// neither an angle nor a thickness as a field, and read_sweep picks the option to replace by kind.
const sweep_kind kinds[] = {
    {swept::applied, "applied", "--applied", "applied (mT)"},
    {swept::field, "field", "--field", "field (mT)"},
    {swept::field_angle, "field-angle", "--field-angle", "field angle (deg)"},
    {swept::thickness, "thickness", "--thickness", "thickness (nm)"},
};

// A sweep's end in the column's unit (mT of μ0·H, degrees, nm), refused as the option named.
double end_value(const sweep_kind& s, const char* option, const std::string& text) {
    // An angle is a bare number that may be 0, while a field or thickness needs a unit conversion
    // and must come out above 0.
    if (s.what == swept::field_angle) {
        const double a = detail::plain(option, text, "degrees, no unit");
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        if (!(a >= 0 && a <= 180)) fail(std::string(option) + ": " + text + " is not in [0, 180] degrees");
        return a;
    }
    const bool field = s.what != swept::thickness;
    const double v = detail::positive(option, field ? quantity::field : quantity::length, text);
    const double shown = field ? in(kind::field, "mT", v) : in(kind::length, "nm", v);
    // Looked at again after the conversion, since a huge value can overflow and a tiny one can
    // round to 0 in the column's unit.
    if (!std::isfinite(shown) || !(shown > 0)) fail(std::string(option) + ": " + text + " is out of range");
    return shown;
}

// SI per unit of the column: A/m per mT, degrees, m per nm.
double si_per_shown(swept w) {
    // The plan keeps angles in degrees, as the table does, so nothing is scaled.
    if (w == swept::field_angle) return 1;
    // Dividing the two conversions cancels the unit that in starts from, here cm: 0.01 m over 1e7
    // nm gives 1e-9 m per nm.
    if (w == swept::thickness) return in(kind::length, "m", 1) / in(kind::length, "nm", 1);
    // The same ratio for a field: 1 mT of μ0·H is about 795.77 A/m.
    return in(kind::field, "A/m", 1) / in(kind::field, "mT", 1);
}

const char* unit_of(swept w) { return w == swept::field_angle ? "deg" : w == swept::thickness ? "nm" : "mT"; }

}  // namespace

// A view of the static array above, not a copy, so an entry added there appears here as well.
const std::span<const modes_option> experiment_option_table(options);

// Checks how the options fit together and reads only the order and the profile points; the sweep's
// own values wait for read_sweep. What is not given keeps the experiment's default.
experiment read_experiment(const modes_options& o, bool profiles) {
    experiment e;
    e.sweep = !o.sweep.empty();
    // These four mean something only to a sweep; without one they would be dropped unnoticed, so
    // they are refused.
    if (!e.sweep)
        for (auto [text, flag] : {std::pair{&o.from, "--from"}, {&o.to, "--to"}, {&o.k, "--k"},
                                  {&o.linewidth0, "--linewidth0"}})
            if (!text->empty())
                fail(std::string(flag) + " goes with --sweep (applied, field, field-angle or thickness)",
                     reason::not_taken);
    // Either end of the window is enough to clash, because a window finds its number of modes
    // while solving.
    if ((!o.fmin.empty() || !o.fmax.empty()) && (e.sweep || profiles || !o.order.empty() || !o.profile_points.empty()))
        fail(std::string(e.sweep ? "--sweep" : profiles ? "--profiles" : "--order") +
                 " with --fmin and --fmax: the profiles, the order of character and the sweeps are those of --modes N",
             reason::not_taken);
    if (o.order == "character")
        e.by_character = true;
    else if (!o.order.empty() && o.order != "frequency")
        fail("--order: " + o.order + ": give frequency or character");
    if (!o.profile_points.empty() && !profiles)
        fail("--profile-points goes with --profiles (the file of the profiles)", reason::not_taken);
    if (!o.profile_points.empty()) {
        const int64_t P = detail::whole("--profile-points", o.profile_points);
        // Two points are the least that work: profile_table_row divides by P - 1 to place them
        // through the thickness.
        if (P < 2) fail("--profile-points: " + o.profile_points + " is below 2", reason::below_least);
        if (P > 100000) fail("--profile-points: " + o.profile_points + " is above 100000", reason::out_of_range);
        e.profile_points = (int)P;
    }
    return e;
}

// Refuses clashing options first, then reads the sweep's own values, then has read_run check the
// rest as an ordinary run, and builds the plan from that run last. Keeping this order lets a wrong
// combination be named before any complaint about a value.
sweep_run read_sweep(const modes_options& o) {
    const sweep_kind* s = nullptr;
    for (const sweep_kind& k : kinds)
        if (o.sweep == k.word) s = &k;
    // The uses of s below rely on fail throwing: no kind matched, and s is still null here.
    if (!s) fail("--sweep: " + o.sweep + ": give applied, field, field-angle or thickness");
    const std::string& taken = s->what == swept::applied ? o.applied
                               : s->what == swept::field ? o.field
                               : s->what == swept::field_angle ? o.field_angle
                                                               : o.thickness;
    // The option being swept must be absent, as its value would compete with --from and --to.
    if (!taken.empty())
        fail(std::string(s->option) + " with --sweep " + s->word + ": the sweep gives it, from --from to --to",
             reason::not_taken);
    for (auto [text, flag] : {std::pair{&o.kmin, "--kmin"}, {&o.kmax, "--kmax"}})
        if (!text->empty()) fail(std::string(flag) + " with --sweep: a sweep is at one wave number, --k", reason::not_taken);
    if (s->what == swept::field && !o.applied.empty())
        fail("--applied with --sweep field: the sweep is over the internal field along M; --sweep applied sweeps "
             "the applied field", reason::not_taken);
    if (s->what == swept::applied && !o.field.empty())
        fail("--field with --sweep applied: the sweep is over the applied field; --sweep field sweeps the internal "
             "field", reason::not_taken);
    // Turning the field needs a field strength to turn, and the sweep supplies only the angle.
    if (s->what == swept::field_angle && o.applied.empty())
        fail("missing --applied: --sweep field-angle turns the applied field, which --applied gives", reason::not_given);
    if (o.from.empty()) fail(std::string("missing --from (the sweep's first value of ") + s->option + ")", reason::not_given);
    if (o.to.empty()) fail(std::string("missing --to (the sweep's last value of ") + s->option + ")", reason::not_given);
    const double from = end_value(*s, "--from", o.from), to = end_value(*s, "--to", o.to);
    // Compared as converted numbers, not as text, so 1um against 1000nm is meant to count as one
    // value. --from may be above --to: the step is then negative and the sweep runs downward.
    if (from == to) fail("--from " + o.from + " and --to " + o.to + " are one value: a sweep needs two", reason::out_of_range);
    const int64_t N = o.N.empty() ? 200 : detail::whole("-N", o.N);
    // With at least 2 rows the step's divisor N - 1 is never 0.
    if (N < 2) fail("-N: " + o.N + " is below 2", reason::below_least);
    if (N > 1000000) fail("-N: " + o.N + " is above 1000000 rows of a sweep", reason::out_of_range);
    const bool over_field = s->what == swept::applied || s->what == swept::field;
    double w0 = 0;
    if (!o.linewidth0.empty()) {
        if (!over_field)
            fail("--linewidth0 with --sweep " + o.sweep + ": the linewidth is that of a sweep over a field (applied "
                 "or field)", reason::not_taken);
        // Held in T, the unit of the linewidth column it is later added to; zero is allowed.
        w0 = in(kind::field, "T", detail::dimensioned("--linewidth0", quantity::field, o.linewidth0));
        if (!(w0 >= 0) || !std::isfinite(w0)) fail("--linewidth0: " + o.linewidth0 + " is not a field >= 0");
    }
    const double k = o.k.empty() ? 0 : in(kind::wavenumber, "rad/m", detail::dimensioned("--k", quantity::wavenumber, o.k));
    if (!(k >= 0) || !std::isfinite(k)) fail("--k: " + o.k + " is not a wave number >= 0");

    // The rest read as a table at the sweep's first value, and at its last,
    // so that either end is refused in the option's own words.
    modes_options first = o;
    // With the sweep's own options taken out, read_run sees an ordinary run. -N goes as well,
    // since here it counts the sweep's rows.
    first.sweep.clear(), first.from.clear(), first.to.clear(), first.k.clear(), first.N.clear();
    first.linewidth0.clear();
    // Writes a value into the option the sweep replaces; the choice must match the one made for
    // taken above.
    auto set = [&](modes_options& m, const std::string& text) {
        (s->what == swept::applied ? m.applied : s->what == swept::field ? m.field
         : s->what == swept::field_angle ? m.field_angle : m.thickness) = text;
    };
    set(first, o.from);
    // The film of ones only fills the struct until read_run assigns the real run; the plan, the
    // shown values and the header are filled further down.
    sweep_run r{{magnetic_film(1, 1, 1, 1), {}, 0, 0, {}, 0, ""}, {}, k, {}, s->column, w0, ""};
    try {
        r.run = read_run(first);
    } catch (const error& e) {
        // Where a saturating field or angle in its place passes, the first
        // value's own state is at fault: say so with the sweep's words.
        bool own = false;
        // Trial values for the swept option: one that passes is enough to blame the first value. A
        // thickness has none, so its error goes on unchanged.
        for (const char* stand_in : s->what == swept::field_angle ? std::vector<const char*>{"0", "90"}
                                    : s->what == swept::thickness ? std::vector<const char*>{}
                                                                  : std::vector<const char*>{"1e4T"}) {
            modes_options other = first;
            set(other, stand_in);
            try {
                (void)read_run(other);
                own = true;
            } catch (const error&) {
            }
        }
        // The inner handlers have finished by now, so the bare throw passes on the first error
        // with its parameter and reason intact.
        if (!own) throw;
        fail("--sweep " + o.sweep + " --from " + o.from + ": " + e.what(), e.why());
    }
    // k*d is largest at the thickest film, which may be either end: from 200nm to 50nm it is
    // checked at 200 nm.
    const double d_max = s->what == swept::thickness ? std::max(from, to) * si_per_shown(swept::thickness) : r.run.film.d;
    if (!(k * d_max <= max_kd))
        fail("--k " + o.k + ": k*d = " + g10(k * d_max) + " is beyond " + g10(max_kd) +
             ", the largest the modes' expansion covers", reason::out_of_range);

    sweep_plan& p = r.plan;
    p.what = s->what;
    // A thickness sweep may go either way: with --applied it holds the applied field, without it
    // the internal field and the angle of M found at the first thickness.
    p.applied = s->what == swept::applied || s->what == swept::field_angle || !o.applied.empty();
    if (p.applied) {
        // H is left at 0 when it is the swept quantity, whose numbers travel in p.values.
        p.H = s->what == swept::applied ? 0 : in(kind::field, "A/m", parse_value(quantity::field, o.applied));
        // 90 degrees is both the default angle and a mere filler when the angle itself is swept.
        p.angle = o.field_angle.empty() || s->what == swept::field_angle
                      ? 90 : detail::plain("--field-angle", o.field_angle, "degrees, no unit");
    } else {
        p.H = s->what == swept::field ? 0 : r.run.state.H_int;
        p.angle = r.run.state.theta;
    }
    // From 100 to 200 with N = 5 the step is 25, giving 100, 125, 150, 175 and 200.
    const double step = (to - from) / (double)(N - 1), factor = si_per_shown(s->what);
    r.shown.resize(N), p.values.resize(N);
    for (int64_t i = 0; i < N; ++i) {
        // The last row takes the end itself, because from + (N - 1) * step can miss it by a
        // rounding error.
        r.shown[i] = i == N - 1 ? to : from + (double)i * step;
        p.values[i] = r.shown[i] * factor;
    }

    // The header: every option as given or its default, the swept one by its ends.
    std::string h = "# modes sweep; sweep = " + o.sweep + "; from = " + detail::as_in_header(o.from) +
                    "; to = " + detail::as_in_header(o.to) + "; N = " + g10((double)N) + "; k = " +
                    (o.k.empty() ? "0rad/um" : detail::as_in_header(o.k));
    detail::append_film_options(h, o, !p.applied, s->what == swept::field_angle ? "" : "90", true);
    if (over_field) h += "; linewidth0 = " + (o.linewidth0.empty() ? std::string("0mT") : detail::as_in_header(o.linewidth0));
    r.header = h;
    return r;
}

sweep_columns compute_sweep(const sweep_run& s, const modes_options& o, int z_points,
                            const std::function<void()>& before_row) {
    try {
        sweep_columns c = sweep_modes(s.run.film, s.plan, s.run.phi, s.run.modes, s.k, z_points, before_row);
        // One constant width on top of every row's own, both in T; an empty column leaves the loop
        // nothing to do.
        for (double& w : c.linewidth) w += s.linewidth0;
        return c;
    } catch (const error& e) {
        // An error on "values" belongs to one row and carries its value in the plan's unit, which
        // is divided back for the message: 79577 A/m reads as about 100 mT. Other errors keep
        // their text and reason.
        if (e.parameter() != "values") {
            if (e.parameter().empty()) fail(e.what(), e.why());
            fail("--sweep " + o.sweep + ": " + e.what(), e.why());
        }
        // The row's value in the column's unit.
        const double shown = e.value() / si_per_shown(s.plan.what);
        fail("--sweep " + o.sweep + ": at " + g10(shown) + " " + unit_of(s.plan.what) + " the film is not saturated: no field along M holds a uniform state there, whose modes these "
                 "would be; sweep where the field saturates it",
             e.why());
    }
}

// Reorders the modes at each point separately, so one printed mode number may draw on different
// frequency ranks along the table. The ranks are taken once, before anything moves, and then
// applied alike to the columns, the linewidth and the profiles; skipping one would mix the data of
// two modes in a row.
void order_by_character(mode_columns& c, std::vector<double>& linewidth, mode_profiles& p) {
    const std::vector<int> rank = order_by_character(p);
    const size_t n = (size_t)c.points, P = p.z.size();
    auto permute = [&](std::vector<double>& v) {
        if (v.empty()) return;
        // Reads from a copy, as writing in place would overwrite entries still needed. rank runs
        // point by point, v mode by mode: with 2 modes, 3 points and ranks {1, 0} at point 1, v[1]
        // takes was[4] and v[4] takes was[1].
        const std::vector<double> was = v;
        for (size_t i = 0; i < n; ++i)
            for (int r = 0; r < c.modes; ++r) v[r * n + i] = was[rank[i * c.modes + r] * n + i];
    };
    permute(c.f), permute(c.vg), permute(c.lifetime), permute(c.decay), permute(linewidth);
    const auto my = p.my, mz = p.mz;
    const auto ch = p.character;
    for (size_t i = 0; i < n; ++i)
        for (int r = 0; r < c.modes; ++r) {
            // The same index counts whole profiles here, each P consecutive values long, hence the
            // factor P below.
            const size_t to = (r * n + i), from = (rank[i * c.modes + r] * n + i);
            p.character[to] = ch[from];
            for (size_t q = 0; q < P; ++q) p.my[to * P + q] = my[from * P + q], p.mz[to * P + q] = mz[from * P + q];
        }
}

sweep_row sweep_table_row(const sweep_run& s, const sweep_columns& sc, int64_t mode, int64_t i) {
    const mode_columns& c = sc.columns;
    const size_t q = (size_t)(mode * c.points + i);
    const double k = s.k;
    // The values must follow the order of sweep_row's members. in expects cm-based units, hence
    // the factors of 100: k = 1e6 rad/m becomes 1e4 rad/cm and prints as 1 rad/um. At the default
    // k = 0 the wavelength 2π/k is infinite.
    return {s.shown[i],
            (int)mode,
            in(kind::frequency, "GHz", c.f[q]),
            in(kind::wavenumber, "rad/um", k / 100),
            in(kind::length, "um", 2 * detail::pi / k * 100),
            in(kind::velocity, "km/s", c.vg[q] * 100),
            in(kind::length, "um", c.decay[q] * 100),
            in(kind::time, "ns", c.lifetime[q]),
            // μ0·ΔH in T, as mT.
            sc.linewidth.empty() ? NAN : sc.linewidth[q] * 1e3,
            sc.states[i].theta,
            in(kind::field, "mT", sc.states[i].H_int / in(kind::field, "A/m", 1))};
}

std::vector<std::string> sweep_column_names(const sweep_run& s) {
    std::vector<std::string> names{s.column};
    std::string all = modes_columns;
    // Cuts the tab-separated headings one by one; the last has no tab after it, so substr takes
    // the rest and at becomes npos, which ends the loop.
    for (size_t at = 0; at != std::string::npos;) {
        const size_t tab = all.find('\t', at);
        names.push_back(all.substr(at, tab == std::string::npos ? tab : tab - at));
        at = tab == std::string::npos ? tab : tab + 1;
    }
    // Goes by the kind of sweep, while format_sweep_table goes by whether linewidths exist; the
    // two must agree or the headings shift against the values.
    if (s.plan.what == swept::applied || s.plan.what == swept::field) names.push_back("linewidth (mT)");
    names.push_back("theta of M (deg)"), names.push_back("internal field (mT)");
    return names;
}

std::string format_sweep_table(const sweep_run& s, const sweep_columns& sc) {
    const mode_columns& c = sc.columns;
    const bool width = !sc.linewidth.empty();
    std::string out = s.header + "\n";
    const std::vector<std::string> names = sweep_column_names(s);
    for (size_t n = 0; n < names.size(); ++n) out += (n ? "\t" : "") + names[n];
    out += '\n';
    // Modes run in the outer loop, so each mode's whole sweep stands as one block of rows.
    for (int64_t j = 0; j < c.modes; ++j)
        for (int64_t i = 0; i < c.points; ++i) {
            const sweep_row r = sweep_table_row(s, sc, j, i);
            put(out, r.swept);
            for (double v : {(double)r.mode, r.f_GHz, r.k_rad_um, r.wavelength_um, r.vg_km_s, r.decay_um,
                             r.lifetime_ns}) {
                out += '\t';
                put(out, v);
            }
            if (width) {
                out += '\t';
                put(out, r.linewidth_mT);
            }
            for (double v : {r.theta_deg, r.internal_mT}) {
                out += '\t';
                put(out, v);
            }
            out += '\n';
        }
    return out;
}

// Gives one thickness point q of mode j at table point i. k and d may each hold a single entry
// shared by all points, or one per point, as d would for swept thicknesses.
profile_row profile_table_row(const std::vector<double>& k, const mode_profiles& p, const std::vector<double>& d,
                              int64_t j, int64_t i, int64_t q) {
    const size_t P = p.z.size(), n = (size_t)p.points;
    const mode_character& c = p.character[j * n + i];
    const size_t at = (j * n + i) * P + q;
    // Runs from 0 at the first point to 1 at the last: with P = 5 and a 100 nm film, q = 1 gives
    // 0.25 and z = 25 nm.
    const double zeta = (double)q / (double)(P - 1);
    return {(int)j,
            in(kind::wavenumber, "rad/um", k[k.size() == 1 ? 0 : i] / 100),
            in(kind::length, "nm", zeta * d[d.size() == 1 ? 0 : i] * 100),
            p.my[at].real(), p.my[at].imag(), p.mz[at].real(), p.mz[at].imag(),
            c.order, c.parity, c.top_bottom, c.ellipticity};
}

std::vector<std::string> profile_column_names(const std::string& swept_column) {
    std::vector<std::string> names;
    if (!swept_column.empty()) names.push_back(swept_column);
    for (const char* n : {"mode", "k (rad/um)", "z (nm)", "Re m_y", "Im m_y", "Re m_z", "Im m_z", "order", "parity",
                          "top-bottom", "ellipticity"})
        names.push_back(n);
    return names;
}

// Writes a row per mode, point and thickness point, in that nesting. swept is read only when
// swept_column is not empty, so a plain table can pass it empty; otherwise it needs an entry for
// each point.
std::string format_profiles(const std::string& header, const std::vector<double>& k, const mode_profiles& p,
                            const std::string& swept_column, const std::vector<double>& swept,
                            const std::vector<double>& d) {
    std::string out = header + "\n";
    out += "# m normalised to a largest |m| of 1 through the thickness; m_y real and positive where |m| first "
           "reaches half of it; time as exp(-i omega t)\n";
    const std::vector<std::string> names = profile_column_names(swept_column);
    for (size_t n = 0; n < names.size(); ++n) out += (n ? "\t" : "") + names[n];
    out += '\n';
    const int64_t P = (int64_t)p.z.size();
    for (int64_t j = 0; j < p.modes; ++j)
        for (int64_t i = 0; i < p.points; ++i)
            for (int64_t q = 0; q < P; ++q) {
                const profile_row r = profile_table_row(k, p, d, j, i, q);
                if (!swept_column.empty()) {
                    put(out, swept[i]);
                    out += '\t';
                }
                put(out, (double)r.mode);
                // Must keep the order of profile_column_names, after the swept value and the mode.
                for (double v : {r.k_rad_um, r.z_nm, r.re_my, r.im_my, r.re_mz, r.im_mz, (double)r.order,
                                 (double)r.parity, r.top_bottom, r.ellipticity}) {
                    out += '\t';
                    put(out, v);
                }
                out += '\n';
            }
    return out;
}

}  // namespace msw
