/// @file
/// The magnetic materials people use most, one table for every front end:
/// each material's saturation magnetisation, exchange stiffness, g-factor and
/// a typical Gilbert damping, written as msw-film's options write them. A
/// value the user gives beside a material overrides the material's.
#pragma once
#include <span>
#include <string>

#include "msw_text/film.h"
#include "msw_text/modes.h"

namespace msw {

/// One material's constants as option texts, each with its unit.
struct material {
    const char* name;      ///< as --material takes it: yig, permalloy, cofeb, ...
    const char* label;     ///< as a person writes it: YIG, permalloy, CoFeB, ...
    const char* Ms;        ///< saturation magnetisation
    const char* exchange;  ///< exchange stiffness A
    const char* g;         ///< g-factor, a plain number
    const char* alpha;     ///< a typical Gilbert damping, a plain number; films vary around it
};

/// The same constants as SI numbers.
struct material_values {
    double Ms;     ///< saturation magnetisation, A/m
    double A;      ///< exchange stiffness, J/m
    double g;      ///< g-factor
    double alpha;  ///< Gilbert damping
};

/// Every material of the table, in the order the help and the page list them.
/// @return the table.
std::span<const material> materials();

/// The material that a name names.
/// @param name one of the names of materials(), in lower case.
/// @return its entry.
/// @throws msw::error whose what() is "NAME: not a material; give yig, permalloy, ...".
const material& find_material(const std::string& name);

/// A material's constants in SI units, read from its texts by the unit parser.
/// @param m the material.
/// @return Ms in A/m, A in J/m, g and alpha.
material_values si_values(const material& m);

/// Fills the options that were not given with the material's: Ms, g, alpha
/// and exchange (which weighs only the note on exchange there).
/// @param m the material.
/// @param o the options as given; those already set stay.
void take_material(const material& m, film_options& o);

/// Fills the options that were not given with the material's: Ms, exchange,
/// alpha, and g unless gamma is given.
/// @param m the material.
/// @param o the options as given; those already set stay.
void take_material(const material& m, modes_options& o);

}  // namespace msw
