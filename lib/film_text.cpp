// msw-film's words for a film's table: its options as written, its messages, its table's text.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <type_traits>

#include "msw/error.h"
#include "msw/film.h"
#include "msw_text/film.h"
#include "msw_text/units.h"
#include "film_admitted.h"
#include "number_chars.h"
#include "option_values.h"
#include "unit_table.h"

namespace msw {

// Takes a film run from option texts to the text of its table. The film() here first refuses
// option sets that clash or lack a value, then reads the texts into a film_params, hands that to
// the numeric film() and puts a header line before the rows it gets back. A refusal that names a
// parameter, whether raised while reading or by the library, goes through refuse(), which finds
// the option's flag in the options table by that name. Formatting a table is a separate step that
// needs only the header and the rows.
const char* const film_columns =
    "f (GHz)\tk (rad/um)\twavelength (um)\tvg (km/s)\tdecay length (um)\tlifetime (ns)";

namespace {

namespace units = detail::units;
using detail::dimensioned, detail::fail, detail::g10, detail::in_unit, detail::plain, detail::wave_name,
    detail::whole;

// Each option with the parameter of film_params it sets, as msw::error names
// it; --applied sets none alone (H is the applied field less 4·pi·Ms).
const film_option options[] = {
    {"field", "--field", &film_options::field, "H"},   {"applied", "--applied", &film_options::applied, nullptr},
    {"Ms", "--Ms", &film_options::Ms, "M"},             {"thickness", "--thickness", &film_options::thickness, "d"},
    {"g", "--g", &film_options::g, "g"},                {"alpha", "--alpha", &film_options::alpha, "alpha"},
    {"phi", "--phi", &film_options::phi, "phi"},        {"mode", "--mode", &film_options::mode, "mode"},
    {"kmin", "--kmin", &film_options::kmin, "kmin"},    {"kmax", "--kmax", &film_options::kmax, "kmax"},
    {"fmin", "--fmin", &film_options::fmin, "fmin"},    {"fmax", "--fmax", &film_options::fmax, "fmax"},
    {"N", "-N", &film_options::N, "N"},
};

// The waves by msw-film's words, in the order its messages list them.
const std::pair<const char*, wave> wave_words[] = {
    {"volume", wave::volume}, {"surface", wave::surface}, {"forward", wave::forward}};

// The words joined as a list: "volume, surface or forward".
std::string listed(const char* last_join) {
    std::string s;
    const size_t n = std::size(wave_words);
    // The test for i = 0 comes first, so a list of one word would have no join at all; last_join
    // goes only before the last word, a comma before those between.
    for (size_t i = 0; i < n; ++i)
        s += (i == 0 ? "" : i + 1 == n ? last_join : ", ") + std::string(wave_words[i].first);
    return s;
}

// A value given as a number, as a message names it.
template <class T>
std::string written(const std::string& text, T v) {
    // The user's own spelling wins: a value typed as 1e-1 is quoted that way, not as 0.1.
    if (!text.empty()) return text;
    char buf[64];
    char* end = nullptr;
    // Decided at compile time, so each type uses only its own writer. An integer of 64 bits needs
    // at most 20 characters of the 64.
    if constexpr (std::is_floating_point_v<T>)
        end = detail::write_shortest(buf, buf + sizeof buf, v).ptr;
    else
        end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    // std::to_chars writes no terminating zero, so the string is built from the two pointers.
    return std::string(buf, end);
}

// The library's refusal of a run in msw-film's words: the option that set
// the parameter, with the value as the user gave it.
[[noreturn]] void refuse(const error& e, const film_options& o, const film_params& p) {
    const std::string& at = e.parameter();
    // Refusals tied to no single parameter, such as an empty table or an interrupted run, are
    // whole sentences already and pass on without a flag.
    if (at.empty()) fail(e.detail(), e.why());
    const wave w = o.w;
    if (e.why() == reason::not_below && at == "kmin") {
        // Without --kmax the user never saw the bound, so the message says where it came from. A K
        // below the wave's own range means the exchange limit was the smaller of the two.
        // Otherwise it is the range, and a thickness of 1 in default_kmax gives its bare kd: for
        // the forward wave 10, so "10/thickness", which at 10um is 1rad/um.
        if (o.kmax.empty()) {
            const double K = default_kmax(p);
            fail("--kmin " + o.kmin + " is not below the default kmax, " +
                     (K < default_kmax(w, p.d) ? std::string("where exchange lambda_ex*k^2 reaches h, ")
                                               : g10(default_kmax(w, 1)) + "/thickness = ") +
                     g10(in_unit(K, units::per_um)) + "rad/um",
                 e.why());
        }
        fail("--kmin " + o.kmin + " is not below --kmax " + o.kmax, e.why());
    }
    // Like kmin above, this names two options at once, which the loop over the table below could
    // not do.
    if (e.why() == reason::not_below && at == "fmin") fail("--fmin " + o.fmin + " is not below --fmax " + o.fmax, e.why());
    // Plain values may come as numbers (from Python): the message writes them.
    const std::string number = at == "g"       ? written(o.g, p.g)
                               : at == "alpha" ? written(o.alpha, p.alpha)
                               : at == "phi"   ? written(o.phi, p.phi.value_or(0))
                               : at == "mode"  ? written(o.mode, p.mode.value_or(0))
                               : at == "N"     ? written(o.N, p.N)
                                               : "";
    // The null test must precede the comparison, because --applied has no parameter name. For
    // --alpha 1.5 the library names "alpha", and the message becomes "--alpha: 1.5 is not in [0,
    // 1)".
    for (const film_option& opt : options)
        if (opt.parameter && at == opt.parameter)
            fail(std::string(opt.flag) + ": " + (number.empty() ? o.*(opt.value) : number) + " " + e.detail(), e.why());
    // A parameter that no option in the table sets, such as "A", keeps the library's own wording.
    fail(e.what(), e.why());
}

// The film's values as written, each checked as it is read, in the order of
// msw-film's page, so that the first fault read is the one said.
film_params read(const film_options& o, const film_numbers& n, bool fgrid) {
    using namespace detail;
    // Starts from the defaults of film_params; g, alpha and N keep theirs when neither a number
    // nor a text is given.
    film_params p;
    p.w = o.w;
    const bool applied = !o.applied.empty();
    try {
        if (applied) {
            p.H = dimensioned("--applied", quantity::field, o.applied);
        } else {
            // Only the internal field can be checked at once. With --applied, p.H holds the
            // applied field until Ms has been read and taken off.
            p.H = dimensioned("--field", quantity::field, o.field);
            admit_film_H(p.H);
        }
        p.M = dimensioned("--Ms", quantity::magnetisation, o.Ms);
        admit_film_M(p.M);
        // The applied normal field less the demagnetising field 4·pi·Ms: Oe and G alike.
        if (applied) {
            // Comes after the check of M, so that a bad --Ms is refused as itself. 2187.5Oe
            // applied to a film of 1750G leaves 437.5Oe inside; 1500Oe would leave −250 and is
            // refused.
            p.H -= p.M;
            if (!(p.H > 0))
                fail("--applied: " + o.applied + " is not above 4piMs = " + g10(p.M) +
                         "G: the film is not saturated along its normal",
                     reason::not_positive);
        }
        p.d = dimensioned("--thickness", quantity::length, o.thickness);
        admit_film_d(p.d);
        // A number in n goes before the text, and the text before the default; alpha, phi, mode
        // and N follow the same order.
        p.g = n.g ? *n.g : o.g.empty() ? p.g : plain("--g", o.g, "no unit");
        admit_film_g(p.g);
        p.alpha = n.alpha ? *n.alpha : o.alpha.empty() ? p.alpha : plain("--alpha", o.alpha, "no unit");
        admit_film_alpha(p.alpha);
        // phi and mode stay unset when not given, since their defaults depend on the wave, and
        // since the forward wave refuses any given phi, even 0.
        if (n.phi)
            p.phi = n.phi;
        else if (!o.phi.empty())
            p.phi = plain("--phi", o.phi, "degrees, no unit");
        admit_film_phi(p.w, p.phi);
        if (n.mode)
            p.mode = n.mode;
        else if (!o.mode.empty())
            p.mode = whole("--mode", o.mode);
        admit_film_mode(p.w, p.mode);
        // The exchange stiffness weighs only the default kmax (and msw-film's note on exchange).
        if (!o.exchange.empty()) p.A = in_unit(positive("--exchange", quantity::exchange, o.exchange), units::erg_cm);
        p.over_frequency = fgrid;
        if (fgrid) {
            p.lo = dimensioned("--fmin", quantity::frequency, o.fmin);
            admit_film_lo(true, p.lo);
            p.hi = dimensioned("--fmax", quantity::frequency, o.fmax);
        } else {
            p.lo = o.kmin.empty() ? 0 : dimensioned("--kmin", quantity::wavenumber, o.kmin);
            admit_film_lo(false, p.lo);
            if (!o.kmax.empty()) p.hi = dimensioned("--kmax", quantity::wavenumber, o.kmax);
        }
        // H, M, d and A must be set by now: without --kmax this check computes default_kmax(p)
        // from them. p.hi itself stays empty, and the numeric film() fills in the same default.
        admit_film_hi(p);
        p.N = n.N ? *n.N : o.N.empty() ? p.N : whole("-N", o.N);
        if (!fgrid && p.hi) admit_k_grid(p.lo, *p.hi, p.N, o.kmin, o.kmax);
    } catch (const error& e) {
        // refuse() may get a half-filled p here. Its kmin message needs H, M, d and A, and those
        // are read before the check that can raise it.
        if (!e.parameter().empty()) refuse(e, o, p);
        throw;
    }
    return p;
}

// The options that cannot go together, or are missing.
void check_given(const film_options& o, const film_numbers& n) {
    const bool forward = o.w == wave::forward;
    const reason clash = reason::not_taken, missing = reason::not_given;
    // The order of these tests decides which message is given when several apply. Once all have
    // passed, read() can count on a field, Ms, a thickness and either both ends of a frequency
    // grid or neither.
    if (!forward && !o.applied.empty())
        fail("--applied: only the forward volume wave takes the applied field; give --field, the internal field", clash);
    if (!o.field.empty() && !o.applied.empty())
        fail("--applied cannot go with --field: give the applied or the internal field", clash);
    if (o.field.empty() && o.applied.empty())
        fail(forward ? "missing --field or --applied (the internal or the applied normal field, e.g. --applied "
                       "2187.5Oe)"
                     : "missing --field (the internal field, e.g. --field 437.5Oe)",
             missing);
    if (o.Ms.empty()) fail("missing --Ms (the magnetisation, e.g. --Ms 1750G)", missing);
    if (o.thickness.empty()) fail("missing --thickness (the film thickness, e.g. --thickness 10um)", missing);
    // One end alone already means a frequency grid, so --fmin with --kmin is reported as a clash
    // before the missing --fmax is.
    const bool fgrid = !o.fmin.empty() || !o.fmax.empty();
    if (fgrid && !o.kmin.empty()) fail("--kmin cannot go with --fmin and --fmax: the grid is over k or over f", clash);
    if (fgrid && !o.kmax.empty()) fail("--kmax cannot go with --fmin and --fmax: the grid is over k or over f", clash);
    if (!o.fmin.empty() && o.fmax.empty()) fail("--fmin needs --fmax", missing);
    if (o.fmin.empty() && !o.fmax.empty()) fail("--fmax needs --fmin", missing);
    if (o.w == wave::surface && (!o.mode.empty() || n.mode)) fail("--mode: only the volume wave has mode numbers", clash);
}

// The header line: the run's values as given, the defaults taken, and the
// film's normalised values.
std::string header(const film_options& o, const film_curve& c, bool fgrid) {
    const wave w = o.w;
    const bool forward = w == wave::forward, volume = w == wave::volume;
    const film_params defaults;
    std::string h = std::string("# ") + wave_name(w) + " wave";
    // Appends to h in place. An empty given text falls back to def, which is also how the computed
    // values below are written.
    auto param = [&h](const char* key, const std::string& given, const std::string& def) {
        h += std::string("; ") + key + " = " + (given.empty() ? def : detail::as_in_header(given));
    };
    if (volume) param("mode", o.mode, "1");
    if (forward) param("mode", o.mode, "0");
    if (!o.applied.empty())
        param("applied", o.applied, "");
    else
        param("field", o.field, "");
    param("Ms", o.Ms, "");
    param("thickness", o.thickness, "");
    param("g", o.g, g10(defaults.g));
    param("alpha", o.alpha, g10(defaults.alpha));
    if (!forward) param("phi", o.phi, volume ? "90" : "0");
    if (fgrid) {
        param("fmin", o.fmin, "");
        param("fmax", o.fmax, "");
    } else {
        param("kmin", o.kmin, "0rad/um");
        // c.hi is the last k the run really used, so a default kmax appears as a number.
        param("kmax", o.kmax, g10(in_unit(c.hi, units::per_um)) + "rad/um");
    }
    param("N", o.N, g10((double)defaults.N));
    // For a field of 437.5Oe and Ms of 1750G this is h = 0.25.
    param("h", "", g10(c.h));
    param("f_M", "", g10(in_unit(c.f_M, units::GHz)) + "GHz");
    param("band", "", g10(in_unit(c.f_min, units::GHz)) + "GHz to " + g10(in_unit(c.f_max, units::GHz)) + "GHz");
    return h;
}

}  // namespace

const std::span<const film_option> film_option_table(options);

std::string film_no_wave() { return "missing the wave, " + listed(" or ") + "; see msw-film --help"; }

// The match is exact and on the command's words: "forward" is a wave, "forward volume" is not.
wave film_wave(const std::string& word) {
    for (const auto& [name, w] : wave_words)
        if (word == name) return w;
    fail(word + ": not a wave; give " + listed(" or "));
}

std::string film_second_wave(const std::string& word) {
    return word + ": a second wave; give one of " + listed(" and ");
}

film_table film(const film_options& o, const film_numbers& n, const film_progress& progress) {
    // Must run before read(), which parses the required texts without testing whether they are
    // empty.
    check_given(o, n);
    const bool fgrid = !o.fmin.empty() || !o.fmax.empty();
    const film_params p = read(o, n, fgrid);
    film_curve c;
    try {
        c = film(p, progress);
    } catch (const error& e) {
        // refuse() does not return, so c holds a finished curve below.
        refuse(e, o, p);
    }
    // Braces evaluate from left to right: the header is made from c before its rows are moved out.
    return {header(o, c, fgrid), std::move(c.rows)};
}

namespace {

// A row's line, %.10g each, tab-separated, into buf (256 bytes); its end.
char* write_row(char* buf, const film_row& r) {
    char* p = buf;
    for (double v : {r.f_GHz, r.k_rad_um, r.wavelength_um, r.vg_km_s, r.decay_um, r.lifetime_ns}) {
        // p equals buf only before the first value, so tabs stand between values and none leads or
        // trails.
        if (p != buf) *p++ = '\t';
        // The limit keeps the last byte for the newline. At ten digits a value takes at most 17
        // characters, as in -1.234567891e-308, so a row needs no more than 108 of the 256.
        p = detail::write_general(p, buf + 255, v, 10).ptr;
    }
    *p++ = '\n';
    return p;
}

}  // namespace

// The string includes the row's newline.
std::string format_row(const film_row& r) {
    char buf[256];
    return std::string(buf, write_row(buf, r));
}

std::string format_table(const film_table& t) {
    std::string text = t.header + "\n" + film_columns + "\n";
    // 96 bytes a row is an estimate that saves reallocations, not a limit; longer rows still fit,
    // as append grows the string.
    text.reserve(text.size() + 96 * t.rows.size());
    char buf[256];
    for (const film_row& r : t.rows) text.append(buf, write_row(buf, r));
    return text;
}

}  // namespace msw
