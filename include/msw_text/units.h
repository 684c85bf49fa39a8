/// @file
/// Dimensioned values with their units: the one parser and table of factors.
#pragma once
#include <string>

namespace msw {

/// What a value measures, and the unit it is converted to: the internal field
/// H in Oe; the magnetisation as 4πMs in G; a length in cm; a wave number in
/// rad/cm; a frequency in Hz; an exchange stiffness in J/m; a gyromagnetic
/// ratio over 2π in Hz/T; an anisotropy energy density in J/m³; an energy
/// per area (an interfacial DMI constant, a surface anisotropy) in J/m².
enum class quantity { field, magnetisation, length, wavenumber, frequency, exchange, gyromagnetic, anisotropy, areal_energy };

/// The units accepted for a quantity.
/// @param q the quantity.
/// @return the list for messages, e.g. "Oe, kOe, uT, mT, T, A/m, kA/m, MA/m".
const char* accepted_units(quantity q);

/// A number written with its unit right after it, in q's unit.
///
/// "437.5Oe" and "437.5 Oe" alike (blanks or tabs between them); the number
/// is decimal with an optional sign, point and exponent. The unit's power of
/// ten joins the number's exponent, so that the value is the decimal product
/// rounded once. The micro sign µ (U+00B5) and the Greek μ (U+03BC) are
/// spellings of the u of um and rad/um, and a power of the metre may come
/// without its caret (mJ/m2 for mJ/m^2, J/m3 for J/m^3). A value below the
/// smallest double is 0 of its sign.
/// @param q the quantity the value measures.
/// @param text the number and its unit.
/// @return the value in q's unit (Oe, G of 4πMs, cm, rad/cm, Hz, J/m, Hz/T, J/m³ or J/m²).
/// @throws msw::error (with no parameter) when the number or the unit is
///   missing, the unit is not one of q's, or the value overflows a double.
double parse_value(quantity q, const std::string& text);

}  // namespace msw
