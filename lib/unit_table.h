// The one table of unit factors, for the parser and for the film's columns.
#pragma once
#include <cstddef>
#include <string>

#include "msw/units.h"

namespace msw::detail {

// What a unit measures: the quantities a user writes, and the two that only
// the film's columns give (velocity, base cm/s; time, base s).
enum class kind { field, magnetisation, length, wavenumber, frequency, exchange, gyromagnetic, anisotropy, velocity, time };

// How many kinds a user writes: the quantities.
inline constexpr int quantities = 8;

inline kind kind_of(quantity q) { return static_cast<kind>(static_cast<int>(q)); }

// A unit is 10^e10 base units, times 4·pi where four_pi is set (the SI
// field and magnetisation in A/m against the oersted and 4·pi·Ms in gauss).
struct unit {
    kind k;
    const char* name;
    int e10;
    bool four_pi;
};

// The decimal number at the start of s: an optional sign, digits with at
// most one point, an optional exponent. The mantissa is s[0, mantissa_end),
// the exponent with its 'e' s[mantissa_end, end); end is 0 without a number.
struct decimal {
    size_t mantissa_end, end;
};
decimal scan_decimal(const std::string& s);

// The unit of kind k spelled name, or nullptr.
const unit* find_unit(kind k, const char* name);

// A value in its kind's base unit expressed in u: one division or
// multiplication by an exact power of ten (and by 4·pi where u has it).
double in_unit(double base_value, const unit& u);

}  // namespace msw::detail
