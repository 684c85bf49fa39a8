// The one table of unit factors, for the parser and for the tables' columns.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "constants.h"

namespace msw::detail {

// What a unit measures: the quantities a user writes, and the two that only
// the tables' columns give (velocity, base cm/s; time, base s).
enum class kind {
    field, magnetisation, length, wavenumber, frequency, exchange, gyromagnetic, anisotropy, areal_energy, velocity, time
};

// How many kinds a user writes: the quantities.
inline constexpr int quantities = 9;

// A unit is 10^e10 base units, times 4·pi where four_pi is set (the SI
// field and magnetisation in A/m against the oersted and 4·pi·Ms in gauss).
struct unit {
    kind k;
    const char* name;
    int e10;
    bool four_pi;
};

// The units, each a constant, so that a misspelt one does not compile. The
// factors are exact powers of ten; only the SI field and magnetisation carry
// 4·pi (1 kA/m of H is 4·pi Oe, 1 kA/m of Ms is 4·pi G of 4·pi·Ms). mT and T
// stand for mu0·H and mu0·Ms: 1 mT is 10 Oe, or 10 G of 4·pi·Ms.
// 1 erg/cm = 1e-5 J/m; 1 MHz/Oe = 1e10 Hz/T; 1 erg/cm^3 = 0.1 J/m^3;
// 1 erg/cm^2 = 1 mJ/m^2.
namespace units {
inline constexpr unit Oe{kind::field, "Oe", 0, false}, kOe{kind::field, "kOe", 3, false},
    field_uT{kind::field, "uT", -2, false}, field_mT{kind::field, "mT", 1, false}, field_T{kind::field, "T", 4, false},
    field_A_m{kind::field, "A/m", -3, true}, field_kA_m{kind::field, "kA/m", 0, true},
    field_MA_m{kind::field, "MA/m", 3, true};
inline constexpr unit G{kind::magnetisation, "G", 0, false}, kG{kind::magnetisation, "kG", 3, false},
    Ms_mT{kind::magnetisation, "mT", 1, false}, Ms_T{kind::magnetisation, "T", 4, false},
    Ms_A_m{kind::magnetisation, "A/m", -3, true}, Ms_kA_m{kind::magnetisation, "kA/m", 0, true},
    Ms_MA_m{kind::magnetisation, "MA/m", 3, true};
inline constexpr unit nm{kind::length, "nm", -7, false}, um{kind::length, "um", -4, false},
    mm{kind::length, "mm", -1, false}, cm{kind::length, "cm", 0, false}, m{kind::length, "m", 2, false};
inline constexpr unit per_nm{kind::wavenumber, "rad/nm", 7, false}, per_um{kind::wavenumber, "rad/um", 4, false},
    per_mm{kind::wavenumber, "rad/mm", 1, false}, per_cm{kind::wavenumber, "rad/cm", 0, false},
    per_m{kind::wavenumber, "rad/m", -2, false};
inline constexpr unit Hz{kind::frequency, "Hz", 0, false}, kHz{kind::frequency, "kHz", 3, false},
    MHz{kind::frequency, "MHz", 6, false}, GHz{kind::frequency, "GHz", 9, false};
inline constexpr unit cm_s{kind::velocity, "cm/s", 0, false}, km_s{kind::velocity, "km/s", 5, false};
inline constexpr unit s{kind::time, "s", 0, false}, ns{kind::time, "ns", -9, false};
inline constexpr unit J_m{kind::exchange, "J/m", 0, false}, pJ_m{kind::exchange, "pJ/m", -12, false},
    erg_cm{kind::exchange, "erg/cm", -5, false};
inline constexpr unit GHz_T{kind::gyromagnetic, "GHz/T", 9, false}, MHz_T{kind::gyromagnetic, "MHz/T", 6, false},
    MHz_Oe{kind::gyromagnetic, "MHz/Oe", 10, false}, MHz_mT{kind::gyromagnetic, "MHz/mT", 9, false};
inline constexpr unit J_m3{kind::anisotropy, "J/m^3", 0, false}, kJ_m3{kind::anisotropy, "kJ/m^3", 3, false},
    MJ_m3{kind::anisotropy, "MJ/m^3", 6, false}, erg_cm3{kind::anisotropy, "erg/cm^3", -1, false};
inline constexpr unit J_m2{kind::areal_energy, "J/m^2", 0, false}, mJ_m2{kind::areal_energy, "mJ/m^2", -3, false},
    erg_cm2{kind::areal_energy, "erg/cm^2", -3, false};
}  // namespace units

// Every unit, in the order the messages list them.
inline constexpr const unit* table[] = {
    &units::Oe,     &units::kOe,      &units::field_uT, &units::field_mT, &units::field_T, &units::field_A_m,
    &units::field_kA_m, &units::field_MA_m,
    &units::G,      &units::kG,       &units::Ms_mT,    &units::Ms_T,    &units::Ms_A_m,    &units::Ms_kA_m,
    &units::Ms_MA_m,
    &units::nm,     &units::um,       &units::mm,      &units::cm,        &units::m,
    &units::per_nm, &units::per_um,   &units::per_mm,  &units::per_cm,    &units::per_m,
    &units::Hz,     &units::kHz,      &units::MHz,     &units::GHz,       &units::cm_s,
    &units::km_s,   &units::s,        &units::ns,      &units::J_m,       &units::pJ_m,
    &units::erg_cm, &units::GHz_T,    &units::MHz_T,   &units::MHz_Oe,    &units::MHz_mT,
    &units::J_m3,   &units::kJ_m3,    &units::MJ_m3,   &units::erg_cm3, &units::J_m2,
    &units::mJ_m2,  &units::erg_cm2,
};

// The unit of kind k spelled name, or nullptr.
constexpr const unit* find_unit(kind k, std::string_view name) {
    for (const unit* u : table)
        if (u->k == k && name == u->name) return u;
    return nullptr;
}

// The decimal number at the start of s: an optional sign, digits with at
// most one point, an optional exponent. The mantissa is s[0, mantissa_end),
// the exponent with its 'e' s[mantissa_end, end); end is 0 without a number.
struct decimal {
    size_t mantissa_end, end;
};
decimal scan_decimal(const std::string& s);

// 10^n for 0 <= n <= 22, exact in a double.
constexpr double ten_to(int n) {
    double p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// A value in its kind's base unit expressed in u: one division or
// multiplication by an exact power of ten (and by 4·pi where u has it).
inline double in_unit(double base_value, const unit& u) {
    double v = u.e10 >= 0 ? base_value / ten_to(u.e10) : base_value * ten_to(-u.e10);
    return u.four_pi ? v / (4 * pi) : v;
}

}  // namespace msw::detail
