// msw-film modes for stacks: --layer and --spacer read key by key with their
// units, the single film's --D, the header with every layer and the state,
// and the rows.
#include "msw_text/stack.h"

#include <charconv>
#include <cmath>

#include "constants.h"
#include "msw/error.h"
#include "number_chars.h"
#include "option_values.h"
#include "unit_table.h"

namespace msw {

// Printed when read_layer meets an unknown key. The text is separate from the branches there, so a
// new key has to be added in both places; spacer_keys and read_spacer are paired the same way.
const char* const layer_keys = "thickness, Ms, exchange, g or gamma, alpha, Ku, Kin, Kin-angle, D, bottom, top";
const char* const spacer_keys = "thickness, J1, J2";

namespace {

using detail::fail, detail::g10, detail::in, detail::kind, detail::plain;

const double muB_h = detail::muB_h_per_T;

// "key=value,key=value" in its pairs, in order.
std::vector<std::pair<std::string, std::string>> pairs(const std::string& where, const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t at = 0;
    // The bound is <= so that an empty text or a trailing comma still gives one last, empty item,
    // which is refused: for "a=1," the second pass starts at 4, the size. After the last item at
    // is size + 1 and the loop ends.
    while (at <= text.size()) {
        const size_t end = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, end - at);
        // Only the first = splits the item, so a value may itself contain one; an empty key or an
        // empty value is refused.
        const size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == item.size())
            fail(where + ": " + (item.empty() ? "an empty item" : item) + " is not key=value");
        for (const auto& p : out)
            if (p.first == item.substr(0, eq)) fail(where + ": " + p.first + " is given twice");
        out.push_back({item.substr(0, eq), item.substr(eq + 1)});
        at = end + 1;
    }
    return out;
}

// A parse failure is raised again with the option and the key in front, so the user sees which
// item of which --layer or --spacer was wrong.
double value_of(const std::string& where, const std::string& key, quantity q, const std::string& text) {
    try {
        return parse_value(q, text);
    } catch (const error& e) {
        fail(where + ": " + key + "=" + e.detail());
    }
}

// A face: free, pinned, or a pinning energy Ks with its unit.
stack_face face_of(const std::string& where, const std::string& key, const std::string& text) {
    // A default-constructed face stands for free, so a layer that names neither face gets free
    // ones.
    stack_face f;
    if (text == "free") return f;
    if (text == "pinned") {
        f.pinned = true;
        return f;
    }
    f.Ks = value_of(where, key, quantity::areal_energy, text);
    // Written as a negated >= so that NaN is refused too; the range tests further down use the
    // same form. Ks = 0 passes.
    if (!(f.Ks >= 0)) fail(where + ": " + key + "=" + text + " is negative: give free, pinned or a pinning energy >= 0");
    return f;
}

// One item as read: the values and the text that repeats them in the table's header. read_spacer
// fills only the header here and hands its values back through its own argument.
struct layer_text {
    stack_layer layer;
    std::string header;
};

layer_text read_layer(int n, const std::string& text) {
    const std::string where = "--layer " + std::to_string(n);
    layer_text r;
    stack_layer& l = r.layer;
    // NAN marks the three required values as not given. A value that is given must pass a > 0
    // test, which NaN fails, so after the loop NaN can only mean that the key was absent.
    l.d = l.Ms = l.A = NAN;
    // Without g or gamma the layer has g = 2.
    l.gamma = 2 * muB_h;
    // gamma has a default, so its value can't show whether a key set it; these flags let the check
    // after the loop refuse both keys, in either order.
    bool g = false, gamma = false;
    for (const auto& [key, v] : pairs(where, text)) {
        if (key == "thickness") {
            l.d = in(kind::length, "m", value_of(where, key, quantity::length, v));
            if (!(l.d > 0)) fail(where + ": thickness=" + v + " is not positive");
        } else if (key == "Ms") {
            l.Ms = in(kind::magnetisation, "A/m", value_of(where, key, quantity::magnetisation, v));
            if (!(l.Ms > 0)) fail(where + ": Ms=" + v + " is not positive");
        } else if (key == "exchange") {
            l.A = value_of(where, key, quantity::exchange, v);
            if (!(l.A > 0)) fail(where + ": exchange=" + v + " is not positive");
        } else if (key == "g") {
            const double gv = plain((where + ": g").c_str(), v, "no unit");
            if (!(gv > 0)) fail(where + ": g=" + v + " is not positive");
            l.gamma = gv * muB_h, g = true;
        } else if (key == "gamma") {
            l.gamma = value_of(where, key, quantity::gyromagnetic, v), gamma = true;
            if (!(l.gamma > 0)) fail(where + ": gamma=" + v + " is not positive");
        } else if (key == "alpha") {
            l.alpha = plain((where + ": alpha").c_str(), v, "no unit");
            // Zero damping is allowed, 1 is not.
            if (!(l.alpha >= 0 && l.alpha < 1)) fail(where + ": alpha=" + v + " is not in [0, 1)");
        } else if (key == "Ku") {
            // Either sign is accepted here. Whether Ku is too strong for M to stay in the plane is
            // found later, when read_stack_run checks the stack and seeks its equilibrium.
            l.Ku = value_of(where, key, quantity::anisotropy, v);
        } else if (key == "Kin") {
            l.Ku_in = value_of(where, key, quantity::anisotropy, v);
        } else if (key == "Kin-angle") {
            l.Ku_in_angle = plain((where + ": Kin-angle").c_str(), v, "degrees, no unit");
        } else if (key == "D") {
            l.D = value_of(where, key, quantity::areal_energy, v);
        } else if (key == "bottom") {
            l.bottom = face_of(where, key, v);
        } else if (key == "top") {
            l.top = face_of(where, key, v);
        } else {
            fail(where + ": " + key + " is not a key of a layer; give " + layer_keys);
        }
        // The header takes the user's own text in the order given, not the parsed number, and
        // leaves out keys that took their default. An unknown key has already failed above.
        r.header += (r.header.empty() ? "" : ", ") + key + " = " + detail::as_in_header(v);
    }
    if (g && gamma) fail(where + ": g and gamma: give one of them");
    if (std::isnan(l.d)) fail(where + ": missing thickness (e.g. thickness=5nm)");
    if (std::isnan(l.Ms)) fail(where + ": missing Ms (e.g. Ms=1100kA/m)");
    if (std::isnan(l.A)) fail(where + ": missing exchange (e.g. exchange=15pJ/m)");
    return r;
}

layer_text read_spacer(int n, const std::string& text, stack_spacer& s) {
    const std::string where = "--spacer " + std::to_string(n);
    layer_text r;
    // As in read_layer, NAN means no thickness was given. J1 and J2 may be left out and then keep
    // the defaults of stack_spacer.
    s.d = NAN;
    for (const auto& [key, v] : pairs(where, text)) {
        if (key == "thickness") {
            s.d = in(kind::length, "m", value_of(where, key, quantity::length, v));
            // Zero is valid, unlike for a layer: it is how two layers in contact are written.
            if (!(s.d >= 0)) fail(where + ": thickness=" + v + " is negative");
        } else if (key == "J1") {
            s.J1 = value_of(where, key, quantity::areal_energy, v);
        } else if (key == "J2") {
            s.J2 = value_of(where, key, quantity::areal_energy, v);
        } else {
            fail(where + ": " + key + " is not a key of a spacer; give " + spacer_keys);
        }
        r.header += (r.header.empty() ? "" : ", ") + key + " = " + detail::as_in_header(v);
    }
    if (std::isnan(s.d)) fail(where + ": missing thickness (e.g. thickness=0.8nm)");
    return r;
}

// The single film's options that a stack's layers give instead, as the user wrote them.
std::string film_option_given(const modes_options& o) {
    // The first option in this order that isn't empty is the one named in the message. --applied
    // and --phi are absent because a stack uses them too.
    const std::pair<const char*, const std::string*> film[] = {
        {"--Ms", &o.Ms},   {"--thickness", &o.thickness}, {"--exchange", &o.exchange}, {"--g", &o.g},
        {"--gamma", &o.gamma}, {"--Ku", &o.Ku},           {"--alpha", &o.alpha},       {"--pinning", &o.pinning},
        {"--field", &o.field}, {"--theta", &o.theta},     {"--field-angle", &o.field_angle}};
    for (const auto& [flag, v] : film)
        if (!v->empty()) return flag;
    return "";
}

}  // namespace

// Turns the option texts into a checked run: first the layers, from --layer and --spacer or from
// the single film's options, then field, modes and k samples, then the static state, the basis
// size and the header. The state comes after the stack is complete, and the header last because it
// prints the angles and the basis.
stack_run read_stack_run(const modes_options& o, const stack_words& w) {
    stack_run r;
    std::string layers_header;
    if (!w.items.empty()) {
        const std::string film = film_option_given(o);
        if (!film.empty())
            fail("--layer and " + film + ": a stack's layers carry their own values; give them in each --layer");
        if (!w.D.empty()) fail("--layer and --D: give each layer's DMI in it, as D=...");
        int nl = 0, ns = 0;
        for (size_t i = 0; i < w.items.size(); ++i) {
            // first is true for a spacer and false for a layer; second is the text. The tests
            // below enforce layer, spacer, layer and so on, which leaves exactly one spacer fewer
            // than layers.
            const bool spacer = w.items[i].first;
            if (spacer && i == 0) fail("--spacer before the first --layer: a spacer lies between two layers");
            if (spacer && i + 1 == w.items.size()) fail("--spacer after the last --layer: a spacer lies between two layers");
            // Reading i - 1 is in range because a spacer at i = 0 has already failed.
            if (spacer && w.items[i - 1].first) fail("two --spacer in a row: a spacer lies between two layers");
            // nl still counts only the layers already read, so the pair in the message is nl and
            // nl + 1.
            if (!spacer && i > 0 && !w.items[i - 1].first)
                fail("--layer " + std::to_string(nl) + " and --layer " + std::to_string(nl + 1) +
                     " without a --spacer between them: for layers in contact give --spacer thickness=0nm");
            if (spacer) {
                stack_spacer s;
                ++ns;
                // read_spacer fills s as it builds the header text, so this has to run before s is
                // stored.
                layers_header += "; spacer " + std::to_string(ns) + ": " + read_spacer(ns, w.items[i].second, s).header;
                r.stack.spacers.push_back(s);
            } else {
                const layer_text l = read_layer(++nl, w.items[i].second);
                layers_header += "; layer " + std::to_string(nl) + ": " + l.header;
                r.stack.layers.push_back(l.layer);
            }
        }
        if (o.applied.empty()) {
            // Tested before the plain missing --applied message, so that a user who gave only
            // --phi learns what the angle belongs to.
            if (!o.phi.empty()) fail("--phi without --applied: the angle is the field's; give --applied (0mT at remanence)");
            fail("missing --applied (the in-plane applied field; 0mT where the coupling holds the state)");
        }
    } else {
        // A single film with --D (or --mirror): the film's options, M in the plane along the field.
        if (o.Ms.empty()) fail("missing --Ms (the magnetisation, e.g. --Ms 800kA/m)");
        if (o.thickness.empty()) fail("missing --thickness (the film thickness, e.g. --thickness 20nm)");
        if (o.exchange.empty()) fail("missing --exchange (the exchange stiffness, e.g. --exchange 13pJ/m)");
        if (!o.field.empty() || !o.theta.empty())
            fail("--D goes with --applied, an in-plane applied field: give --applied H in place of --field");
        if (o.applied.empty()) fail("missing --applied (the in-plane applied field)");
        if (!o.field_angle.empty() && plain("--field-angle", o.field_angle, "degrees, no unit") != 90)
            fail("--field-angle " + o.field_angle + " with --D: the film's DMI is taken with M in the plane (90)");
        // The film is written out as the text of one --layer and read by read_layer, so both forms
        // share the same parsing, defaults and range checks.
        std::string text = "thickness=" + o.thickness + ",Ms=" + o.Ms + ",exchange=" + o.exchange;
        // Checked here although read_layer checks it too: its message, once rewritten below, would
        // read "--g and gamma" instead of naming both options.
        if (!o.g.empty() && !o.gamma.empty()) fail("--g and --gamma: give one of them");
        if (!o.g.empty()) text += ",g=" + o.g;
        if (!o.gamma.empty()) text += ",gamma=" + o.gamma;
        if (!o.alpha.empty()) text += ",alpha=" + o.alpha;
        if (!o.Ku.empty()) text += ",Ku=" + o.Ku;
        if (!w.D.empty()) text += ",D=" + w.D;
        // pinned applies to both faces. An empty --pinning or free adds nothing, since a face is
        // free by default.
        if (o.pinning == "pinned") text += ",bottom=pinned,top=pinned";
        else if (!o.pinning.empty() && o.pinning != "free") fail("--pinning: " + o.pinning + ": give free or pinned");
        try {
            const layer_text l = read_layer(1, text);
            layers_header = "; layer 1: " + l.header;
            r.stack.layers.push_back(l.layer);
        } catch (const error& e) {
            // In the single film's words: "--layer 1: Ms=..." is the option --Ms.
            std::string m = e.what();
            const std::string head = "--layer 1: ";
            // "--layer 1: Ms=0kA/m is not positive" becomes "--Ms=0kA/m is not positive" here, and
            // "--Ms: 0kA/m is not positive" two lines on.
            if (m.rfind(head, 0) == 0) m = "--" + m.substr(head.size());
            const size_t eq = m.find('=');
            // Only an = before the first space is the one after the key. One further on, as in
            // "(e.g. Ms=1100kA/m)", is part of the sentence and stays.
            if (eq != std::string::npos && m.find(' ') > eq) m[eq] = ':', m.insert(eq + 1, " ");
            fail(m, e.why());
        }
    }
    r.H = in(kind::field, "A/m", detail::dimensioned("--applied", quantity::field, o.applied));
    // Zero passes here because a stack may be held by its coupling alone; the next check refuses
    // it for a single film.
    if (!(r.H >= 0)) fail("--applied: " + o.applied + " is negative: the field's direction is set by --phi");
    if (w.items.empty() && !(r.H > 0)) fail("--applied: " + o.applied + " is not positive: a single film needs a field to hold M");
    r.phi = o.phi.empty() ? 0 : plain("--phi", o.phi, "degrees, no unit");
    const int64_t n = o.modes.empty() ? 3 : detail::whole("--modes", o.modes);
    if (n < 1) fail("--modes: " + o.modes + " is below 1");
    if (n > 64) fail("--modes: " + o.modes + " is above 64");
    // The bounds above come first, so the narrowing to int can't change the value.
    r.modes = (int)n;
    // k of either sign: stacks and DMI are not reciprocal.
    const double kmin =
        o.kmin.empty() ? 0 : in(kind::wavenumber, "rad/m", detail::dimensioned("--kmin", quantity::wavenumber, o.kmin));
    // 5e7 rad/m is the 50 rad/um that the message below and the header print as text; a change of
    // the default has to reach all three.
    const double kmax =
        o.kmax.empty() ? 5e7 : in(kind::wavenumber, "rad/m", detail::dimensioned("--kmax", quantity::wavenumber, o.kmax));
    if (!(kmin < kmax))
        fail("--kmin " + (o.kmin.empty() ? "0" : o.kmin) + " is not below --kmax " + (o.kmax.empty() ? "50rad/um" : o.kmax));
    const int64_t N = o.N.empty() ? 200 : detail::whole("-N", o.N);
    // Two points at least, because the step divides by N - 1.
    if (N < 2) fail("-N: " + o.N + " is below 2");
    if (N > 100000000) fail("-N: " + o.N + " is above 100000000");
    double dmax = 0;
    for (const stack_layer& l : r.stack.layers) dmax = std::max(dmax, l.d);
    // The range may lie on either side of zero, so the larger end in magnitude counts: from -80 to
    // 50 rad/um it is 80. The same value later sizes the basis.
    const double kabs = std::max(std::fabs(kmin), std::fabs(kmax));
    // The thickest layer at the largest |k| is the worst case, so one test covers the whole stack.
    // With 5 nm and 5e7 rad/m the product is 0.25.
    if (!(kabs * dmax <= stack_max_kd))
        fail("--kmin/--kmax: |k|*d = " + g10(kabs * dmax) + " in the thickest layer is beyond " + g10(stack_max_kd) +
             ", the most the stack's expansion covers");
    r.k.resize(N);
    const double step = (kmax - kmin) / (double)(N - 1);
    // Evenly spaced with both ends included: -50 to 50 rad/um with N = 5 gives -50, -25, 0, 25,
    // 50. The samples may include k = 0, which the table has to cope with.
    for (int64_t i = 0; i < N; ++i) r.k[i] = (double)i * step + kmin;
    try {
        check_stack(r.stack);
        r.state = stack_equilibrium(r.stack, r.H, w.mirror);
    } catch (const error& e) {
        // parameter() tells which condition failed. The two cases that an option or a layer's key
        // can cause get their own wording; others pass with their text unchanged, and why() is
        // kept in each case.
        if (e.parameter() == "mirror")
            fail("--mirror: the state's mirror image about the field has another energy: there is no twin to take",
                 e.why());
        if (e.parameter() == "Ku")
            fail("a layer's Ku " + g10(e.value()) + "J/m^3 is not below mu0*Ms^2/2: M would leave the plane, which "
                 "the stack does not take", e.why());
        fail(e.what(), e.why());
    }
    r.basis = stack_basis_size(r.stack, r.modes, kabs);
    // Shows the user's text or the default. The defaults passed below are strings apart from the
    // numbers used above, so the two must be kept equal.
    auto given = [](const std::string& v, const char* def) { return v.empty() ? std::string(def) : detail::as_in_header(v); };
    std::string angles;
    for (double a : r.state.angle) angles += (angles.empty() ? "" : ", ") + g10(a);
    r.header = "# modes" + layers_header + "; applied = " + detail::as_in_header(o.applied) + "; phi = " +
               given(o.phi, "0") + "; modes = " + given(o.modes, "3") + "; kmin = " + given(o.kmin, "0rad/um") +
               "; kmax = " + given(o.kmax, "50rad/um") + "; N = " + given(o.N, "200") + "; phi of M = " + angles +
               (w.mirror ? " (the mirror twin)" : "") + "; basis = " + g10(r.basis) + " polynomials per layer";
    return r;
}

stack_columns compute_stack_run(const stack_run& r, const std::function<void()>& before_row) {
    try {
        return stack_modes(r.stack, r.state, r.H, r.phi, r.modes, r.k, r.basis, before_row);
    } catch (const error& e) {
        // For an unstable state the error's value is the k in rad/m at which a mode grows; the
        // factor 1e-6 turns 5e7 into 50 rad/um.
        if (e.why() == reason::unstable)
            fail("the static state is not stable: a mode grows at k = " + g10(e.value() * 1e-6) +
                     " rad/um (a field or coupling that holds the layers is missing)",
                 e.why());
        fail(e.what(), e.why());
    }
}

// Writes the header, the column names and then the rows, mode by mode: all k of mode 0 first, then
// all of mode 1.
std::string format_stack_table(const stack_run& r, const stack_columns& c) {
    std::string out = r.header + "\n" + modes_columns + "\n";
    // 96 bytes a row is only an estimate to avoid regrowth; longer rows still fit, since the
    // string grows.
    out.reserve(out.size() + (size_t)c.modes * c.points * 96);
    // Holds one row: the index, six numbers each after a tab, and the newline. The newline is
    // stored without a check on the room left, so the size has to keep a margin if columns are
    // added.
    char buf[320];
    auto put = [&](char*& p, double v) {
        *p++ = '\t';
        p = detail::write_general(p, buf + sizeof buf, v, 10).ptr;
    };
    namespace units = detail::units;
    for (int64_t j = 0; j < c.modes; ++j)
        for (int64_t i = 0; i < c.points; ++i) {
            // The columns are stored mode after mode: with 200 points, mode 2 at i = 5 is entry
            // 405. k is shared by the modes and is indexed by i alone.
            const size_t q = (size_t)(j * c.points + i);
            const double k = r.k[i];
            char* p = std::to_chars(buf, buf + sizeof buf, (int)j).ptr;
            put(p, detail::in_unit(c.f[q], units::GHz));
            // in_unit is given lengths in centimetres here, hence k / 100 and the factors of 100
            // below: 5e7 rad/m is 5e5 rad/cm and prints as 50. Frequency and lifetime hold no
            // length and need no factor.
            put(p, detail::in_unit(k / 100, units::per_um));
            // fabs keeps the wavelength positive for negative k, and at k = 0 the division gives
            // +inf.
            put(p, detail::in_unit(2 * detail::pi / std::fabs(k) * 100, units::um));
            put(p, detail::in_unit(c.vg[q] * 100, units::km_s));
            put(p, detail::in_unit(c.decay[q] * 100, units::um));
            put(p, detail::in_unit(c.lifetime[q], units::ns));
            *p++ = '\n';
            out.append(buf, p);
        }
    return out;
}

std::string stack_note(const stack_columns& c) {
    int64_t over = 0, zero = 0, nan = 0;
    for (size_t q = 0; q < c.kind.size(); ++q) {
        // Each row is counted once. The nan test comes last because overdamped and zero rows also
        // have a nan decay length, and they are explained by the first part of the note.
        if (c.kind[q] == mode_kind::overdamped) ++over;
        else if (c.kind[q] == mode_kind::zero) ++zero;
        else if (std::isnan(c.decay[q])) ++nan;
    }
    std::string note;
    if (over || zero)
        note = "no wave in " + std::to_string(over + zero) + " of " + std::to_string(c.modes * c.points) +
               " rows, written with f = 0 and vg and decay length nan: " + std::to_string(over) +
               " overdamped (a purely imaginary eigenvalue, a relaxation: the lifetime is its time), " +
               std::to_string(zero) + " the zero-frequency rotation of a free state (lifetime inf)";
    if (nan) {
        // As the single film says it: no root is defined there, and why.
        std::string why;
        // A reason with a count of zero is left out of the list.
        auto reason = [&](int64_t n, const char* what) {
            if (n) why += (why.empty() ? "" : ", ") + std::to_string(n) + " " + what;
        };
        reason(c.no_decay_symmetric, "where vg is zero by symmetry");
        reason(c.no_decay_cut, "where the root continued from the row's k reaches the cut Re k = 0");
        // What the two counters don't explain is put down to convergence: 10 nan rows with 4 by
        // symmetry and 1 at the cut leave 5. This relies on both counters covering only rows
        // counted in nan.
        reason(nan - c.no_decay_symmetric - c.no_decay_cut, "where the continuation did not converge");
        note += (note.empty() ? "" : "; ") + std::string("decay length nan in ") + std::to_string(nan) + " of " +
                std::to_string(c.modes * c.points) + " rows: no root is defined there (" + why + ")";
    }
    // Empty when every row has a wave and a decay length.
    return note;
}

}  // namespace msw
