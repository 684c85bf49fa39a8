// msw-film modes: the options in units, the table's header, and its rows.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "constants.h"
#include "msw/error.h"
#include "msw/modes.h"
#include "msw_text/modes.h"
#include "number_chars.h"
#include "modes_header.h"
#include "option_values.h"
#include "surface_basis.h"
#include "unit_table.h"

namespace msw {

namespace detail {

// Turns the text of the options into a checked run in SI units, and a computed run back into a
// tab-separated table. read_modes is the way in: it checks and converts the options, fixes the
// static state, the basis and the k grid, and then has header write the "# " line, which takes the
// film's part from append_film_options. The modes are computed between the two halves, and
// format_modes_table joins the header, the column names and the rows of format_modes. The columns
// hold no k of their own, so they must be formatted with the run they were computed from.
// decay_note puts the counts of nan decay lengths into words.
void append_film_options(std::string& h, const modes_options& o, bool internal, const char* angle_default,
                         bool modes) {
    auto param = [&](const char* key, const std::string& given, const std::string& def) {
        if (given.empty() && def.empty()) return;
        h += std::string("; ") + key + " = " + (given.empty() ? def : detail::as_in_header(given));
    };
    param("Ms", o.Ms, "");
    param("thickness", o.thickness, "");
    param("exchange", o.exchange, "");
    // A given gamma takes the place of g here as it does in read_modes. The defaults written below
    // are only text: each must be kept equal to the number read_modes uses when the option is
    // empty, or the header would describe another film.
    if (!o.gamma.empty())
        param("gamma", o.gamma, "");
    else
        param("g", o.g, "2");
    if (internal) {
        param("field", o.field, "");
        param("theta", o.theta, "90");
    } else {
        param("applied", o.applied, "");
        param("field-angle", o.field_angle, angle_default);
    }
    param("Ku", o.Ku, "0J/m^3");
    param("alpha", o.alpha, "0");
    param("phi", o.phi, "0");
    if (modes) param("modes", o.modes, "3");
    param("pinning", o.pinning, "free");
}

}  // namespace detail

// The order here is the order in which format_modes puts its values; a column added or moved must
// change in both.
const char* const modes_columns =
    "mode\tf (GHz)\tk (rad/um)\twavelength (um)\tvg (km/s)\tdecay length (um)\tlifetime (ns)";

namespace {

// Each row ties a name and its flag to the member that holds the option's text, so that a reader
// of the table can set or go through the options without naming them. Defaults are not kept here.
const modes_option options[] = {
    {"Ms", "--Ms", &modes_options::Ms},
    {"thickness", "--thickness", &modes_options::thickness},
    {"exchange", "--exchange", &modes_options::exchange},
    {"g", "--g", &modes_options::g},
    {"gamma", "--gamma", &modes_options::gamma},
    {"field", "--field", &modes_options::field},
    {"theta", "--theta", &modes_options::theta},
    {"applied", "--applied", &modes_options::applied},
    {"field-angle", "--field-angle", &modes_options::field_angle},
    {"Ku", "--Ku", &modes_options::Ku},
    {"alpha", "--alpha", &modes_options::alpha},
    {"phi", "--phi", &modes_options::phi},
    {"modes", "--modes", &modes_options::modes},
    {"pinning", "--pinning", &modes_options::pinning},
    {"kmin", "--kmin", &modes_options::kmin},
    {"kmax", "--kmax", &modes_options::kmax},
    {"N", "-N", &modes_options::N},
    {"fmin", "--fmin", &modes_options::fmin},
    {"fmax", "--fmax", &modes_options::fmax},
};

using detail::kind;
// gamma/2·pi = g·muB_h.
const double muB_h = detail::muB_h_per_T;

using detail::dimensioned, detail::fail, detail::g10, detail::in, detail::plain, detail::positive, detail::whole;

// The table's "# " line: every option as given or its default, then the worked state and basis.
std::string header(const modes_options& o, const modes_run& r, bool internal) {
    // Unlike the lambda in append_film_options, this one leaves nothing out: with both texts empty
    // it would write a key with no value.
    std::string h = "# modes";
    auto param = [&](const char* key, const std::string& given, const std::string& def) {
        h += std::string("; ") + key + " = " + (given.empty() ? def : detail::as_in_header(given));
    };
    // In a window the number of modes is not chosen by the user, so "modes" is left out and fmin
    // and fmax are written instead.
    detail::append_film_options(h, o, internal, "90", !(r.fmax > 0));
    param("kmin", o.kmin, "0rad/um");
    param("kmax", o.kmax, "50rad/um");
    param("N", o.N, "200");
    if (r.fmax > 0) param("fmin", o.fmin, ""), param("fmax", o.fmax, "");
    // Worked values are passed as the default, with nothing given, and so are written as they are.
    param("theta of M", "", g10(r.state.theta));
    // mu0·H_int in T: the field in Oe through the table, 1 T = 10^4 Oe.
    param("internal field", "",
          g10(in(kind::field, "T", r.state.H_int / in(kind::field, "A/m", 1))) + "T");
    const int waves = detail::standing_waves(r.film.spins, r.basis);
    // window_header searches for the exact text "; basis = up to " and replaces everything from
    // there to the end with the basis used. The basis must therefore stay the last key, and its
    // wording must change in both places.
    param("basis", "", "up to " + g10(r.basis) + (waves < r.basis ? " functions (" + g10(waves) +
                               " standing waves, 2 surface polynomials)" : " standing waves"));
    return h;
}

}  // namespace

// A view of the static array above, which it does not own.
const std::span<const modes_option> modes_option_table(options);

// The first failing check decides the message, so the order of the checks is part of what the user
// sees. Refusals made by fail carry an empty parameter, and read_run passes them on as they are;
// an error that names a parameter is reworded there with the option that set it.
modes_run read_modes(const modes_options& o) {
    if (o.Ms.empty()) fail("missing --Ms (the magnetisation, e.g. --Ms 800kA/m)");
    if (o.thickness.empty()) fail("missing --thickness (the film thickness, e.g. --thickness 20nm)");
    if (o.exchange.empty()) fail("missing --exchange (the exchange stiffness, e.g. --exchange 13pJ/m)");
    if (!o.g.empty() && !o.gamma.empty()) fail("--g and --gamma: give one of them");
    const bool internal = !o.field.empty(), applied = !o.applied.empty();
    if (internal && applied) fail("--field and --applied: give one, the internal or the applied field");
    if (!internal && !applied)
        fail("missing --field (the internal field along M) or --applied (the applied field, with --field-angle)");
    if (!o.theta.empty() && !internal) fail("--theta goes with --field; with --applied, --field-angle gives its angle");
    if (!o.field_angle.empty() && !applied) fail("--field-angle goes with --applied");

    // In SI: A/m, m, J/m, Hz/T, J/m^3, rad/m.
    const double Ms = in(kind::magnetisation, "A/m", positive("--Ms", quantity::magnetisation, o.Ms));
    const double d = in(kind::length, "m", positive("--thickness", quantity::length, o.thickness));
    // No conversion follows, unlike for Ms and d: parse_value already gives the exchange in J/m.
    const double A = positive("--exchange", quantity::exchange, o.exchange);
    // This is gamma/2pi in Hz/T. The default g = 2 gives about 28 GHz/T; a given g or gamma
    // replaces it, and both together were refused above.
    double gamma = 2 * muB_h;
    if (!o.g.empty()) {
        const double g = plain("--g", o.g, "no unit");
        if (!(g > 0)) fail("--g: " + o.g + " is not positive");
        gamma = g * muB_h;
    }
    if (!o.gamma.empty()) gamma = positive("--gamma", quantity::gyromagnetic, o.gamma);
    // Read with dimensioned and not positive, so zero and negative anisotropies pass.
    const double Ku = o.Ku.empty() ? 0 : dimensioned("--Ku", quantity::anisotropy, o.Ku);
    const double alpha = o.alpha.empty() ? 0 : plain("--alpha", o.alpha, "no unit");
    // Written as a negated range so that a nan, which fails every comparison, is refused too.
    if (!(alpha >= 0 && alpha < 1)) fail("--alpha: " + o.alpha + " is not in [0, 1)");
    const double phi = o.phi.empty() ? 0 : plain("--phi", o.phi, "degrees, no unit");
    // The default of 3 also stands in a window, where r.modes still enters the basis size and the
    // memory estimate. The limits 1 to 64 make the later cast to int exact.
    const int64_t n = o.modes.empty() ? 3 : whole("--modes", o.modes);
    if (n < 1) fail("--modes: " + o.modes + " is below 1");
    if (n > 64) fail("--modes: " + o.modes + " is above 64");
    pinning spins = pinning::free;
    if (o.pinning == "pinned")
        spins = pinning::pinned;
    else if (!o.pinning.empty() && o.pinning != "free")
        fail("--pinning: " + o.pinning + ": give free or pinned");

    equilibrium state{};
    if (internal) {
        const double theta = o.theta.empty() ? 90 : plain("--theta", o.theta, "degrees, no unit");
        // Exact comparison is enough, since 90 and 0 are exact as doubles.
        if (theta != 90 && theta != 0)
            fail("--theta: " + o.theta + ": with --field, M lies in the plane (90) or along the normal (0); " +
                 "for M at an angle give --applied and --field-angle");
        const double H = in(kind::field, "A/m", positive("--field", quantity::field, o.field));
        // The given field is the internal one, so it is the state as it stands: static_state is
        // not called and Ku has no part in it.
        state = {theta, H};
    } else {
        const double tH = o.field_angle.empty() ? 90 : plain("--field-angle", o.field_angle, "degrees, no unit");
        if (!(tH >= 0 && tH <= 180)) fail("--field-angle: " + o.field_angle + " is not in [0, 180] degrees");
        const double H = in(kind::field, "A/m", positive("--applied", quantity::field, o.applied));
        // Here the angle of M and the internal field both follow from the balance of the applied
        // field, Ms and Ku, so theta may differ from the field's angle tH.
        state = static_state(Ms, Ku, H, tH);
    }

    const double kmin = o.kmin.empty() ? 0 : in(kind::wavenumber, "rad/m", dimensioned("--kmin", quantity::wavenumber, o.kmin));
    if (kmin < 0) fail("--kmin: " + o.kmin + " is negative");
    const double kmax =
        o.kmax.empty() ? 5e7 : in(kind::wavenumber, "rad/m", dimensioned("--kmax", quantity::wavenumber, o.kmax));
    if (kmax < 0) fail("--kmax: " + o.kmax + " is negative");
    if (!(kmin < kmax)) fail("--kmin " + (o.kmin.empty() ? "0" : o.kmin) + " is not below --kmax " +
                             (o.kmax.empty() ? "50rad/um" : o.kmax));
    // Checking the largest k covers the whole grid. With the default kmax and a 20 nm film, k*d =
    // 5e7 * 20e-9 = 1.
    if (!(kmax * d <= max_kd))
        fail("--kmax " + (o.kmax.empty() ? "50rad/um" : o.kmax) + " with --thickness " + o.thickness +
             ": k*d = " + g10(kmax * d) + " is beyond " + g10(max_kd) + ", the largest the modes' expansion covers");
    const int64_t N = o.N.empty() ? 200 : whole("-N", o.N);
    // The grid has both ends in it, and its step divides by N - 1.
    if (N < 2) fail("-N: " + o.N + " is below 2");
    if (N > 100000000) fail("-N: " + o.N + " is above 100000000");
    // Must come after the checks of N and of kmin < kmax, as it divides by N - 1 too. It takes k
    // in rad/cm, hence the division by 100.
    detail::admit_k_grid(kmin / 100, kmax / 100, N, o.kmin, o.kmax);
    // A window in f: every mode in it, in place of the lowest --modes.
    double fmin = 0, fmax = 0;
    if (!o.fmin.empty() || !o.fmax.empty()) {
        if (o.fmin.empty()) fail("--fmax needs --fmin");
        if (o.fmax.empty()) fail("--fmin needs --fmax");
        if (!o.modes.empty()) fail("--modes does not go with --fmin and --fmax: the window gives the modes");
        fmin = in(kind::frequency, "Hz", dimensioned("--fmin", quantity::frequency, o.fmin));
        fmax = in(kind::frequency, "Hz", dimensioned("--fmax", quantity::frequency, o.fmax));
        if (!(fmin >= 0)) fail("--fmin: " + o.fmin + " is negative");
        // With fmin at least 0 this makes fmax positive. The rest of the code relies on that: fmax
        // > 0 is its test for a window, and 0 means none was asked for.
        if (!(fmin < fmax)) fail("--fmin " + o.fmin + " is not below --fmax " + o.fmax);
    }

    try {
        modes_run r{magnetic_film(Ms, d, A, gamma, alpha, Ku, spins), state, phi, (int)n, {}, 0, "", fmin, fmax};
        // Rounding leaves a field of nothing slightly positive at the edge of the stable states.
        if (!(state.H_int > 1e-9 * Ms))
            fail("the internal field along M is " +
                 g10(in(kind::field, "T", state.H_int / in(kind::field, "A/m", 1))) +
                 "T of mu0*H: M is not held stably there; a stronger " + (internal ? "--field" : "--applied") + " holds it");
        // One basis serves all the rows, so it is sized at the largest k.
        r.basis = basis_size(r.film, r.state, r.modes, kmax);
        r.k.resize(N);
        const double step = (kmax - kmin) / (double)(N - 1);
        // The defaults give a step of 5e7/199, about 2.513e5 rad/m. Adding kmin last turns a kmin
        // of -0 into +0 in the first point, so that its wavelength is inf and not -inf.
        for (int64_t i = 0; i < N; ++i) r.k[i] = (double)i * step + kmin;
        // Comes last because header reads the film, state, basis and window from r.
        r.header = header(o, r, internal);
        return r;
    } catch (const error&) {
        throw;  // the library's parameter kept, for the front ends to name its option
    }
}

std::string format_modes(const modes_run& run, const mode_columns& c) {
    std::string out;
    out.reserve((size_t)c.modes * c.points * 96);
    // %.10g, as to_chars writes it with a precision: the same digits as C's
    // printf, several times faster over a table.
    char buf[320];
    // The buffer's end is not checked for the tab: a value takes at most 17 characters, as in
    // -1.234567891e-308, so a row of a mode number and six values stays near 120 of the 320.
    auto put = [&](char*& p, double v) {
        *p++ = '\t';
        p = detail::write_general(p, buf + sizeof buf, v, 10).ptr;
    };
    // The units, looked up once rather than at each of the table's values.
    const detail::unit &GHz = *find_unit(kind::frequency, "GHz"), &per_um = *find_unit(kind::wavenumber, "rad/um"),
                       &um = *find_unit(kind::length, "um"), &km_s = *find_unit(kind::velocity, "km/s"),
                       &ns = *find_unit(kind::time, "ns");
    for (int64_t j = 0; j < c.modes; ++j)
        for (int64_t i = 0; i < c.points; ++i) {
            // The columns run over k within each mode: with 200 points, mode 2 at point 5 is at
            // 405.
            const size_t q = (size_t)(j * c.points + i);
            // Runs without a window pass through this test too, so their c.fmin and c.fmax must
            // admit every mode to be printed. A skipped row does not shift the mode numbers of the
            // others.
            if (!(c.f[q] >= c.fmin && c.f[q] <= c.fmax)) continue;  // outside the window
            const double k = run.k[i];
            char* p = std::to_chars(buf, buf + sizeof buf, (int)j).ptr;
            put(p, in_unit(c.f[q], GHz));
            // From rad/m to the base rad/cm first: 5e7 rad/m is 5e5 rad/cm, printed as 50.
            put(p, in_unit(k / 100, per_um));
            // At k = 0 the division gives inf, which is printed as such.
            put(p, in_unit(2 * detail::pi / k * 100, um));
            put(p, in_unit(c.vg[q] * 100, km_s));
            put(p, in_unit(c.decay[q] * 100, um));
            put(p, in_unit(c.lifetime[q], ns));
            *p++ = '\n';
            out.append(buf, p);
        }
    return out;
}

std::string decay_note(const mode_columns& c) {
    // The sum is right only if a row is counted in one of the two, not in both.
    const int64_t nan = c.no_decay + c.overdamped;
    if (nan == 0) return "";
    std::string why;
    auto reason = [&](int64_t n, const char* what) {
        if (n) why += (why.empty() ? "" : ", ") + std::to_string(n) + " " + what;
    };
    reason(c.no_decay_symmetric, "where vg is zero by symmetry");
    reason(c.no_decay_cut, "where the root continued from the row's k reaches the cut Re k = 0");
    // The remainder of no_decay: with 5 in all, 2 by symmetry and 1 at the cut, 2 did not
    // converge. A new cause with its own count must be subtracted here as well.
    reason(c.no_decay - c.no_decay_symmetric - c.no_decay_cut, "where the continuation did not converge");
    std::string note = "decay length nan in " + std::to_string(nan) + " of " + std::to_string(c.modes * c.points) +
                       " rows: ";
    if (c.overdamped)
        note += std::to_string(c.overdamped) + " overdamped (no real frequency: the mode relaxes without "
                "oscillating, printed with f = 0, vg = 0 and the lifetime of its slower relaxation)" +
                (c.no_decay ? "; " : "");
    if (c.no_decay) note += "no root is defined there (" + why + ")";
    return note;
}

// For a window the stored header knows only an upper bound of the basis, so it is rewritten from
// the computed columns. No newline is added at the end, since each row brings its own.
std::string format_modes_table(const modes_run& run, const mode_columns& c) {
    return (run.fmax > 0 ? window_header(run, c) : run.header) + "\n" + modes_columns + "\n" + format_modes(run, c);
}

}  // namespace msw
