// The materials table: room-temperature constants of the films people measure
// most. The sources of each value are listed in the documentation's page on
// materials; a film's own measured values, given beside the name, win.
#include "msw_text/materials.h"

#include "option_values.h"

namespace msw {

namespace {

const material table[] = {
    // name        label         Ms           A          g       alpha
    {"yig", "YIG", "1750G", "3.7pJ/m", "2", "1e-4"},
    {"permalloy", "permalloy", "800kA/m", "13pJ/m", "2.1", "0.007"},
    {"cofeb", "CoFeB", "1200kA/m", "15pJ/m", "2.05", "0.004"},
    {"iron", "iron", "1710kA/m", "21pJ/m", "2.09", "0.002"},
    {"nickel", "nickel", "490kA/m", "9pJ/m", "2.18", "0.045"},
};

using detail::kind;

}  // namespace

std::span<const material> materials() { return table; }

const material& find_material(const std::string& name) {
    std::string names;
    for (const material& m : table) {
        if (name == m.name) return m;
        names += (names.empty() ? "" : ", ") + std::string(m.name);
    }
    detail::fail(name + ": not a material; give " + names);
}

material_values si_values(const material& m) {
    return {detail::in(kind::magnetisation, "A/m", parse_value(quantity::magnetisation, m.Ms)),
            parse_value(quantity::exchange, m.exchange), detail::plain("--g", m.g, "the g-factor"),
            detail::plain("--alpha", m.alpha, "the damping")};
}

void take_material(const material& m, film_options& o) {
    if (o.Ms.empty()) o.Ms = m.Ms;
    if (o.g.empty()) o.g = m.g;
    if (o.alpha.empty()) o.alpha = m.alpha;
    if (o.exchange.empty()) o.exchange = m.exchange;
}

void take_material(const material& m, modes_options& o) {
    if (o.Ms.empty()) o.Ms = m.Ms;
    if (o.exchange.empty()) o.exchange = m.exchange;
    if (o.g.empty() && o.gamma.empty()) o.g = m.g;
    if (o.alpha.empty()) o.alpha = m.alpha;
}

}  // namespace msw
