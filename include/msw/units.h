// Dimensioned values with their units: the one parser and table of factors.
#pragma once
#include <stdexcept>
#include <string>

namespace msw {

// What a value measures, and the unit it is converted to: the internal field
// H in Oe; the magnetisation as 4πMs in G; a length in cm; a wave number in
// rad/cm; a frequency in Hz; an exchange stiffness in J/m; a gyromagnetic
// ratio over 2·pi in Hz/T; an anisotropy energy density in J/m^3.
enum class quantity { field, magnetisation, length, wavenumber, frequency, exchange, gyromagnetic, anisotropy };

// The units accepted for q, as a list for messages, e.g. "Oe, mT, T, A/m, kA/m".
const char* accepted_units(quantity q);

// A number written with its unit right after it ("437.5Oe"; blanks between
// them are allowed: "437.5 Oe"), converted to q's unit. Throws
// std::invalid_argument when the number or the unit is missing or the unit
// is not one of q's.
double parse_value(quantity q, const std::string& text);

}  // namespace msw
