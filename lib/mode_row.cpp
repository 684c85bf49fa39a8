// A row of the modes' table in its columns' units, as the program prints it.
#include "constants.h"
#include "msw_text/modes.h"
#include "unit_table.h"

namespace msw {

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

}  // namespace msw
