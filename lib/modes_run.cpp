// A run of msw-film modes from its options to its columns and rows, refusals in its words.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include "msw/error.h"
#include "msw/modes.h"
#include "msw_text/modes.h"
#include "msw_text/units.h"
#include "constants.h"
#include "film_admitted.h"
#include "option_values.h"
#include "row_threads.h"
#include "surface_basis.h"
#include "unit_table.h"

namespace msw {
namespace {

using detail::fail, detail::g10;

// The option that sets a parameter of the library's modes, as the user gave it.
std::string option_of(const std::string& parameter, const modes_options& o) {
    const bool applied = !o.applied.empty();
    auto given = [](const char* flag, const std::string& text) { return std::string(flag) + " " + text; };
    if (parameter == "Ms") return given("--Ms", o.Ms);
    if (parameter == "d") return given("--thickness", o.thickness);
    if (parameter == "A") return given("--exchange", o.exchange);
    if (parameter == "gamma") return o.gamma.empty() ? given("--g", o.g.empty() ? "2" : o.g) : given("--gamma", o.gamma);
    if (parameter == "alpha") return given("--alpha", o.alpha);
    if (parameter == "Ku") return given("--Ku", o.Ku);
    if (parameter == "phi") return given("--phi", o.phi);
    if (parameter == "theta_H" || parameter == "theta") return given("--field-angle", o.field_angle);
    if (parameter == "modes") return given("--modes", o.modes.empty() ? "3" : o.modes);
    if (parameter == "k") return given("--kmax", o.kmax.empty() ? "50rad/um" : o.kmax);
    if (parameter == "fmin") return given("--fmin", o.fmin);
    if (parameter == "fmax") return given("--fmax", o.fmax);
    if (parameter == "H" || parameter == "H_int") return applied ? given("--applied", o.applied) : given("--field", o.field);
    return "";
}

// The library's refusal in msw-film's words, naming the option.
[[noreturn]] void refuse(const error& e, const modes_options& o) {
    const std::string option = option_of(e.parameter(), o);
    if (option.empty()) fail(e.what(), e.why());
    if (e.parameter() == "H_int" && !o.Ku.empty())
        fail(option_of("Ku", o) + " with " + option +
                 ": the field is too weak to hold M against the anisotropy; the state is not stable",
             e.why());
    if (e.why() == reason::unstable && e.parameter() == "Ku")
        fail(option_of("Ku", o) + " with " + option_of("H", o) + ": the static state is no energy minimum at k = " +
                 g10(detail::in_unit(e.value() / 100, detail::units::per_um)) +
                 " rad/um, where the perpendicular anisotropy outweighs the internal, exchange and dipolar fields "
                 "(towards stripe domains): it is not stable, and has no spin waves about it",
             e.why());
    if (e.parameter() == "gamma" && !std::isfinite(e.value()))
        fail(option + ": the gyromagnetic ratio g*muB/h is beyond the range of a double", e.why());
    if (e.parameter() == "k" && !std::isfinite(e.value()))
        fail(option + ": the wave number is beyond the range of a double in rad/m", e.why());
    fail(option + ": " + e.parameter() + " " + e.detail(), e.why());
}

// What a double cannot carry through the modes' operator, refused before it
// is built, naming the options: the exchange of the first standing wave,
// λ_ex·(π/d)² against Ms, must leave the dipolar and Zeeman terms (of the
// order of Ms and H) their digits; an angle must have a whole degree.
void refuse_beyond_digits(const modes_options& o) {
    double Ms, d, A;
    try {
        Ms = detail::in(detail::kind::magnetisation, "A/m", parse_value(quantity::magnetisation, o.Ms));
        d = detail::in(detail::kind::length, "m", parse_value(quantity::length, o.thickness));
        A = parse_value(quantity::exchange, o.exchange);
    } catch (const error&) {
        return;  // read_modes refuses them in its order
    }
    if (!(Ms > 0 && d > 0 && A > 0)) return;
    const double exchange = 2 * A / (detail::mu0 * Ms * Ms) * (detail::pi / d) * (detail::pi / d);
    // 2^52: beyond it the terms of order 1 drown in the exchange's rounding.
    if (!(exchange < 0x1p52))
        fail("--Ms " + o.Ms + ", --thickness " + o.thickness + " and --exchange " + o.exchange +
                 ": the first standing wave's exchange, lambda_ex*(pi/d)^2 = " + g10(exchange) +
                 ", is beyond 2^52 times the dipolar field: the modes' frequencies would keep no digit",
             reason::out_of_range);
    if (!o.phi.empty()) {
        // Beyond 2^53 degrees a double holds no whole degree: no direction.
        const double phi = std::fabs(std::strtod(o.phi.c_str(), nullptr));
        if (phi >= 0x1p53 && std::isfinite(phi))
            fail("--phi: " + o.phi + " is beyond 2^53 degrees, where a double holds no whole degree",
                 reason::out_of_range);
    }
}

// The memory a run can have, bytes: the machine's, or less where the
// process's address space is limited (ulimit -v) beyond what it maps now;
// infinite where it cannot be told.
double memory_bytes() {
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
    double have = pages > 0 && size > 0 ? (double)pages * (double)size : INFINITY;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        double mapped = 0;
        if (FILE* f = fopen("/proc/self/statm", "r")) {
            long vm = 0;
            if (fscanf(f, "%ld", &vm) == 1 && size > 0) mapped = (double)vm * (double)size;
            fclose(f);
        }
        have = std::min(have, std::max(0.0, (double)limit.rlim_cur - mapped));
    }
    return have;
}

// What a run holds at once, bytes: the columns (four doubles a row) and the
// table's text (at most 96 bytes a row) or the Python module's seven arrays
// (56), and on each thread the rows' matrices, about 64 of size 2N × 2N.
// A window's modes are known only once counted: its rows are reckoned as
// three modes' at least, its matrices at the largest basis it takes (160).
double run_bytes(const modes_run& r, int threads) {
    const int basis = r.fmax > 0 ? std::max(r.basis, 160) : r.basis;
    const double rows = (double)r.k.size() * r.modes, n = 2.0 * basis;
    const double chunks = std::ceil((double)r.k.size() / (double)detail::chunk_rows(basis));
    return 8.0 * (double)r.k.size() + rows * (32 + 96) + std::min((double)threads, chunks) * 64 * n * n * 8;
}

}  // namespace

void admit_run(const modes_run& r, const modes_options& o, int threads) {
    const double need = run_bytes(r, threads), have = memory_bytes();
    auto GB = [](double b) {
        char t[32];
        snprintf(t, sizeof t, "%.3g", b / 1e9);
        return std::string(t);
    };
    if (need > have)
        fail("-N " + (o.N.empty() ? std::string("200") : o.N) +
                 (r.fmax > 0 ? " with --fmin " + o.fmin + " and --fmax " + o.fmax
                             : " with --modes " + std::to_string(r.modes)) +
                 (threads > 1 ? " on " + std::to_string(threads) + " threads" : std::string()) + ": the table needs " +
                 GB(need) + " GB, more than the " + GB(have) + " GB of memory",
             reason::too_large);
}

modes_run read_run(const modes_options& o) {
    // The options' own refusals first, in read_modes' order; the library's
    // checks of the film after them, where digits lost are the cause to say.
    try {
        modes_run r = read_modes(o);
        refuse_beyond_digits(o);
        return r;
    } catch (const error& e) {
        if (e.parameter().empty()) throw;  // already in msw-film's words
        refuse_beyond_digits(o);
        refuse(e, o);
    }
}

int read_threads(const std::string& text) {
    if (text.empty()) return 1;
    const int64_t t = detail::whole("--threads", text);
    if (t < 1 || t > 1024) fail("--threads: " + text + " is not in [1, 1024]", reason::out_of_range);
    return (int)t;
}

mode_columns compute_run(const modes_run& r, const modes_options& o, const std::function<void()>& before_row) {
    return compute_run(r, o, modes_control{1, nullptr, before_row, {}});
}

mode_columns compute_run(const modes_run& r, const modes_options& o, const modes_control& control) {
    admit_run(r, o, control.threads);
    mode_columns c;
    try {
        c = r.fmax > 0 ? spin_wave_modes_in_window(r.film, r.state, r.phi, r.fmin, r.fmax, r.k, control)
                       : spin_wave_modes(r.film, r.state, r.phi, r.modes, r.k, 0, control);
    } catch (const error& e) {
        if (e.parameter().empty()) fail(e.what(), e.why());
        refuse(e, o);
    }
    // A window with no mode at any k is no table: say where the modes are.
    if (r.fmax > 0 && std::none_of(c.f.begin(), c.f.end(), [&](double f) { return f >= c.fmin && f <= c.fmax; })) {
        const double lowest = *std::min_element(c.f.begin(), c.f.begin() + c.points);
        fail("--fmin " + o.fmin + " and --fmax " + o.fmax + ": no mode lies in the window at any k (the lowest is at " +
                 g10(lowest / 1e9) + " GHz and up)",
             reason::out_of_range);
    }
    // Damped, an infinite decay length or lifetime in the table's units is an overflow, no value.
    if (r.film.alpha > 0)
        for (size_t q = 0; q < c.f.size(); ++q) {
            const double L = detail::in_unit(c.decay[q] * 100, detail::units::um),
                         t = detail::in_unit(c.lifetime[q], detail::units::ns);
            if (std::isinf(L) || !std::isfinite(t))
                fail(detail::decay_overflow, reason::overflow);
        }
    return c;
}

std::string window_header(const modes_run& r, const mode_columns& c) {
    const size_t at = r.header.rfind("; basis = up to ");
    if (at == std::string::npos) return r.header;
    const int waves = detail::standing_waves(r.film.spins, c.basis);
    return r.header.substr(0, at) + "; basis = " + g10(c.basis) +
           (waves < c.basis ? " functions (" + g10(waves) + " standing waves, 2 surface polynomials)"
                            : " standing waves");
}

mode_row modes_row(const modes_run& run, const mode_columns& c, int64_t mode, int64_t i) {
    using detail::in_unit;
    namespace units = detail::units;
    // The columns are SI; the units' factors are from the base units cm, cm/s, s.
    const size_t q = (size_t)(mode * c.points + i);
    const double k = run.k[i];
    return {(int)mode,
            in_unit(c.f[q], units::GHz),
            in_unit(k / 100, units::per_um),
            in_unit(2 * detail::pi / k * 100, units::um),
            in_unit(c.vg[q] * 100, units::km_s),
            in_unit(c.decay[q] * 100, units::um),
            in_unit(c.lifetime[q], units::ns)};
}

modes_table run_modes(const modes_options& o, const std::function<void()>& before_row) {
    modes_run r = read_run(o);
    mode_columns c = compute_run(r, o, before_row);
    if (r.fmax > 0) r.basis = c.basis;
    return {std::move(r), std::move(c)};
}

}  // namespace msw
