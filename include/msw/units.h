/// @file
/// Dimensioned values with their units: the one parser and table of factors.
#pragma once
#include <stdexcept>
#include <string>

namespace msw {

/// What a value measures, and the unit it is converted to.
enum class quantity {
    field,          ///< the internal field H, in Oe
    magnetisation,  ///< the magnetisation as 4πMs, in G
    length,         ///< a length, in cm
    wavenumber,     ///< a wave number, in rad/cm
    frequency       ///< a frequency, in Hz
};

/// The units accepted for a quantity.
/// @param q the quantity.
/// @return a list for messages, e.g. "Oe, mT, T, A/m, kA/m".
const char* accepted_units(quantity q);

/// A number written with its unit right after it ("437.5Oe"; blanks between
/// them are allowed: "437.5 Oe"), converted to q's unit.
/// @param q the quantity.
/// @param text the number and its unit.
/// @return the value in q's unit.
/// @throws std::invalid_argument when the number or the unit is missing or
///   the unit is not one of q's.
double parse_value(quantity q, const std::string& text);

}  // namespace msw
