// Where the magnetostatic waves' rows come within reach of exchange, said once.
#include <cstdio>

#include "msw_text/modes.h"
#include "constants.h"
#include "option_values.h"

namespace msw {

std::string exchange_note(const film_options& o, const film_table& t) {
    using detail::in_unit;
    namespace units = detail::units;
    // J/m; YIG's unless the film's is given.
    const double A = o.exchange.empty() ? 3.7e-12 : detail::positive("--exchange", quantity::exchange, o.exchange);
    // H over 4πMs in one unit (Oe and G); lambda_ex = 2A/(mu0·Ms²) with Ms
    // in A/m. An applied normal field keeps H = applied − 4πMs inside.
    double H, M;
    try {
        M = parse_value(quantity::magnetisation, o.Ms);
        H = o.field.empty() ? parse_value(quantity::field, o.applied) - M : parse_value(quantity::field, o.field);
    } catch (const error&) {
        return "";
    }
    const double Ms = in_unit(M, units::Ms_A_m), h = H / M;
    const double lambda = 2 * A / (detail::mu0 * Ms * Ms);
    for (const film_row& r : t.rows) {
        const double k = in_unit(r.k_rad_um * 1e4, units::per_m);  // rad/um to the base rad/cm
        if (lambda * k * k > 0.01 * h) {
            char buf[400];
            snprintf(buf, sizeof buf,
                     "from k = %.4g rad/um (wavelength %.4g um) exchange moves the frequency: lambda_ex*k^2 = %.3g "
                     "is more than 1%% of h = %.4g (A = %s); this wave leaves exchange out, msw-film modes takes it in",
                     r.k_rad_um, r.wavelength_um, lambda * k * k, h,
                     o.exchange.empty() ? "3.7pJ/m, YIG's; --exchange gives the film's" : o.exchange.c_str());
            return buf;
        }
    }
    return "";
}

}  // namespace msw
