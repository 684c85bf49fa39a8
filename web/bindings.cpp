// The library's film tables for the browser page's Worker: msw-film's options
// in, msw-film's output, its notes and its message out.
#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <new>
#include <string>
#include <vector>

#include "msw/error.h"
#include "msw/film.h"
#include "msw_text/materials.h"
#include "msw_text/modes.h"
#include "msw_text/units.h"
#include "constants.h"

namespace {

using emscripten::val;

std::string text_of(const val& given, const char* name) {
    const val v = given[name];
    return v.isString() ? v.as<std::string>() : std::string();
}

// The options by msw-film's long names without dashes, and wave=; exchange
// weighs only the note on exchange, as msw-film reads it.
msw::film_options read(const val& given) {
    msw::film_options o;
    const std::string w = text_of(given, "wave");
    if (w.empty()) throw msw::error(msw::reason::not_given, "", NAN, msw::film_no_wave());
    o.w = msw::film_wave(w);
    for (const msw::film_option& opt : msw::film_option_table) o.*(opt.value) = text_of(given, opt.name);
    o.exchange = text_of(given, "exchange");
    return o;
}

// Thrown out of a run whose caller asked it to stop.
struct stopped {};

// The page's progress(done, total): false stops the run between rows.
struct progress {
    val f;
    int64_t total = 0;
    bool stop = false;
    bool operator()(int64_t done, int64_t all) {
        total = all;
        if (!f.isUndefined() && !f(double(done), double(all)).as<bool>()) stop = true;
        return !stop;
    }
};

// A long text as a JavaScript string, decoded by the browser's TextDecoder
// from the bytes in place (embind's std::string walks them one by one).
val js_text(const std::string& text) {
    static const val decoder = val::global("TextDecoder").new_();
    return decoder.call<val>("decode", val(emscripten::typed_memory_view(text.size(), (const unsigned char*)text.data())));
}

val refusal(const std::string& what) {
    val out = val::object();
    out.set("message", "msw-film: " + what);
    return out;
}

val cancelled() {
    val out = val::object();
    out.set("cancelled", true);
    return out;
}

// {text, rows, points, values, note, theta, field_Oe, compute_ms} on
// success: text is msw-film's standard output, values the rows' six numbers
// one row after another, points the grid's (rows without a wave are left
// out), note its line on standard error on exchange ("" for none), theta and
// field_Oe the magnetisation's angle from the normal and the internal field,
// compute_ms the library's time for the rows, without their text; {message}
// with msw-film's line when it refuses; {cancelled} when progress stopped it.
val table(val given, val on_progress) {
    progress p{on_progress};
    try {
        const double t0 = emscripten_get_now();
        const msw::film_options o = read(given);
        const msw::film_table t = msw::film(o, {}, std::ref(p));
        const double computed = emscripten_get_now() - t0;
        const std::string note = msw::exchange_note(o, t);
        std::vector<double> values;
        values.reserve(6 * t.rows.size());
        for (const msw::film_row& r : t.rows)
            values.insert(values.end(),
                          {r.f_GHz, r.k_rad_um, r.wavelength_um, r.vg_km_s, r.decay_um, r.lifetime_ns});
        // The internal field as msw-film takes it: given, or the applied normal field less 4πMs.
        const double M = msw::parse_value(msw::quantity::magnetisation, o.Ms);
        const double H = o.field.empty() ? msw::parse_value(msw::quantity::field, o.applied) - M
                                         : msw::parse_value(msw::quantity::field, o.field);
        val out = val::object();
        out.set("text", js_text(msw::format_table(t)));
        out.set("compute_ms", computed);
        out.set("rows", t.rows.size());
        out.set("points", double(p.total));
        out.set("values", val(emscripten::typed_memory_view(values.size(), values.data())).call<val>("slice"));
        out.set("note", note.empty() ? note : "msw-film: " + note);
        out.set("theta", o.w == msw::wave::forward ? 0 : 90);
        out.set("field_Oe", H);
        return out;
    } catch (const msw::error& e) {
        return p.stop ? cancelled() : refusal(e.what());
    } catch (const std::bad_alloc&) {
        return refusal("out of memory");
    }
}

// {text, note, points, modes, theta, field_T, compute_ms} for msw-film
// modes: text its standard output, note its line on standard error on the
// NaN decay lengths ("" for none), theta and field_T the equilibrium (θ of M
// from the normal, μ0·H_int), compute_ms as for table(); {message} with its
// line when it refuses; {cancelled} when progress(done, total), asked before
// each wave number, stopped it.
val modes_table(val given, val on_progress) {
    progress p{on_progress};
    try {
        msw::modes_options o;
        for (const msw::modes_option& opt : msw::modes_option_table) o.*(opt.value) = text_of(given, opt.name);
        const double t0 = emscripten_get_now();
        const msw::modes_run r = msw::read_run(o);
        const int64_t n = (int64_t)r.k.size();
        int64_t done = 0;
        const auto before_row = [&] {
            if (!p(done++, n)) throw stopped{};
        };
        const msw::mode_columns c = msw::compute_run(r, o, before_row);
        p(n, n);
        const double computed = emscripten_get_now() - t0;
        val out = val::object();
        out.set("text", js_text(msw::format_modes_table(r, c)));
        out.set("compute_ms", computed);
        const std::string note = msw::decay_note(c);
        out.set("note", note.empty() ? note : "msw-film: " + note);
        out.set("points", r.k.size());
        out.set("modes", (int)c.modes);
        out.set("window", r.fmax > 0);
        out.set("theta", r.state.theta);
        out.set("field_T", msw::detail::mu0 * r.state.H_int);
        return out;
    } catch (const stopped&) {
        return cancelled();
    } catch (const msw::error& e) {
        return refusal(e.what());
    } catch (const std::bad_alloc&) {
        return refusal("out of memory");
    }
}

const std::pair<const char*, msw::quantity> kinds[] = {
    {"field", msw::quantity::field},   {"magnetisation", msw::quantity::magnetisation},
    {"length", msw::quantity::length}, {"wavenumber", msw::quantity::wavenumber},
    {"frequency", msw::quantity::frequency}, {"exchange", msw::quantity::exchange},
    {"gyromagnetic", msw::quantity::gyromagnetic}, {"anisotropy", msw::quantity::anisotropy}};

// The units an option of each kind takes, as msw-film's help lists them.
std::string units(std::string kind) {
    for (const auto& [name, q] : kinds)
        if (kind == name) return msw::accepted_units(q);
    return "";
}

// One unit of a kind in the library's base unit of that kind (Oe, G, cm,
// rad/cm, Hz, ...): what a slider's range scales by when the unit changes.
double unit_factor(std::string kind, std::string unit) {
    for (const auto& [name, q] : kinds)
        if (kind == name) return msw::parse_value(q, "1" + unit);
    return 0;
}

// The options of a table of msw-film's by their names without dashes,
// comma-separated: the boxes the page must have.
template <class Table>
std::string names_of(const Table& table) {
    std::string names;
    for (const auto& opt : table) names += (names.empty() ? "" : ",") + std::string(opt.name);
    return names;
}

// The magnetostatic waves take --exchange too, for the note on exchange.
std::string options() { return names_of(msw::film_option_table) + ",exchange"; }

// Every material's option texts from the library's table, by name.
val materials() {
    val out = val::object();
    for (const msw::material& m : msw::materials()) {
        val v = val::object();
        v.set("Ms", m.Ms), v.set("exchange", m.exchange), v.set("g", m.g), v.set("alpha", m.alpha);
        out.set(m.name, v);
    }
    return out;
}
std::string modes_options() { return names_of(msw::modes_option_table); }

}  // namespace

EMSCRIPTEN_BINDINGS(msw) {
    emscripten::function("table", &table);
    emscripten::function("units", &units);
    emscripten::function("unit_factor", &unit_factor);
    emscripten::function("options", &options);
    emscripten::function("materials", &materials);
    emscripten::function("modes_table", &modes_table);
    emscripten::function("modes_options", &modes_options);
}
