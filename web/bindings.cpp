// The library's film tables for the browser page: msw-film's options in,
// msw-film's output or its message out.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <new>
#include <string>
#include <vector>

#include "msw/error.h"
#include "msw/film.h"
#include "msw_text/materials.h"
#include "msw_text/modes.h"
#include "msw_text/units.h"

namespace {

using emscripten::val;

std::string text_of(const val& given, const char* name) {
    const val v = given[name];
    return v.isString() ? v.as<std::string>() : std::string();
}

// The options by msw-film's long names without dashes, and wave=.
msw::film_options read(const val& given) {
    msw::film_options o;
    const std::string w = text_of(given, "wave");
    if (w.empty()) throw msw::error(msw::reason::not_given, "", NAN, msw::film_no_wave());
    o.w = msw::film_wave(w);
    for (const msw::film_option& opt : msw::film_option_table) o.*(opt.value) = text_of(given, opt.name);
    return o;
}

// {text, rows, values} on success: text is msw-film's standard output
// byte for byte, values the rows' six numbers one row after another;
// {message} with msw-film's line on standard error when it refuses.
val table(val given) {
    val out = val::object();
    try {
        const msw::film_table t = msw::film(read(given));
        std::vector<double> values;
        values.reserve(6 * t.rows.size());
        for (const msw::film_row& r : t.rows)
            values.insert(values.end(),
                          {r.f_GHz, r.k_rad_um, r.wavelength_um, r.vg_km_s, r.decay_um, r.lifetime_ns});
        out.set("text", msw::format_table(t));
        out.set("rows", t.rows.size());
        out.set("values", val(emscripten::typed_memory_view(values.size(), values.data())).call<val>("slice"));
    } catch (const msw::error& e) {
        out.set("message", std::string("msw-film: ") + e.what());
    } catch (const std::bad_alloc&) {
        out.set("message", std::string("msw-film: out of memory"));
    }
    return out;
}

// {text, note} for msw-film modes: text its standard output byte for byte,
// note its line on standard error on the NaN decay lengths ("" for none);
// {message} with its line when it refuses.
val modes_table(val given) {
    val out = val::object();
    try {
        msw::modes_options o;
        for (const msw::modes_option& opt : msw::modes_option_table) o.*(opt.value) = text_of(given, opt.name);
        const msw::modes_table t = msw::run_modes(o);
        const msw::modes_run& r = t.run;
        const msw::mode_columns& c = t.columns;
        out.set("text", msw::format_modes_table(r, c));
        const std::string note = msw::decay_note(c);
        out.set("note", note.empty() ? note : "msw-film: " + note);
        out.set("points", r.k.size());
        out.set("modes", r.modes);
    } catch (const msw::error& e) {
        out.set("message", std::string("msw-film: ") + e.what());
    } catch (const std::bad_alloc&) {
        out.set("message", std::string("msw-film: out of memory"));
    }
    return out;
}

// The units an option of each kind takes, as msw-film's help lists them.
std::string units(std::string kind) {
    const std::pair<const char*, msw::quantity> kinds[] = {
        {"field", msw::quantity::field},   {"magnetisation", msw::quantity::magnetisation},
        {"length", msw::quantity::length}, {"wavenumber", msw::quantity::wavenumber},
        {"frequency", msw::quantity::frequency}, {"exchange", msw::quantity::exchange},
        {"gyromagnetic", msw::quantity::gyromagnetic}, {"anisotropy", msw::quantity::anisotropy}};
    for (const auto& [name, q] : kinds)
        if (kind == name) return msw::accepted_units(q);
    return "";
}

// The options of a table of msw-film's by their names without dashes,
// comma-separated: the boxes the page must have.
template <class Table>
std::string names_of(const Table& table) {
    std::string names;
    for (const auto& opt : table) names += (names.empty() ? "" : ",") + std::string(opt.name);
    return names;
}

std::string options() { return names_of(msw::film_option_table); }

// A material's option texts from the library's table; no values for another name.
val material(std::string name) {
    val out = val::object();
    for (const msw::material& m : msw::materials())
        if (name == m.name)
            out.set("Ms", m.Ms), out.set("exchange", m.exchange), out.set("g", m.g), out.set("alpha", m.alpha);
    return out;
}
std::string modes_options() { return names_of(msw::modes_option_table); }

}  // namespace

EMSCRIPTEN_BINDINGS(msw) {
    emscripten::function("table", &table);
    emscripten::function("units", &units);
    emscripten::function("options", &options);
    emscripten::function("material", &material);
    emscripten::function("modes_table", &modes_table);
    emscripten::function("modes_options", &modes_options);
}
