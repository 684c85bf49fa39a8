// Dimensioned values: the one parser and the one table of unit factors.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "constants.h"
#include "msw/error.h"
#include "msw_text/units.h"
#include "number_chars.h"
#include "unit_table.h"

namespace msw {
namespace detail {
namespace {

const double four_pi = 4 * detail::pi;

kind kind_of(quantity q) { return static_cast<kind>(static_cast<int>(q)); }

const char* kind_name(quantity q) {
    switch (q) {
        case quantity::field: return "field";
        case quantity::magnetisation: return "magnetisation";
        case quantity::length: return "length";
        case quantity::wavenumber: return "wave number";
        case quantity::frequency: return "frequency";
        case quantity::exchange: return "exchange stiffness";
        case quantity::gyromagnetic: return "gyromagnetic ratio";
        case quantity::anisotropy: return "anisotropy";
        case quantity::areal_energy: return "energy per area";
    }
    return "";
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// The micro sign (U+00B5) and the Greek mu (U+03BC), in UTF-8, as the 'u'
// of the table's names.
std::string ascii_micro(std::string name) {
    for (const char* mu : {"\xc2\xb5", "\xce\xbc"})
        for (size_t at; (at = name.find(mu)) != std::string::npos;) name.replace(at, 2, "u");
    return name;
}

// A power of a length written without its caret, as physicists often write
// it (mJ/m2, J/m3, erg/cm3): the table's spelling, with the caret.
std::string caret_power(std::string name) {
    const size_t n = name.size();
    if (n >= 2 && (name[n - 1] == '2' || name[n - 1] == '3') && name[n - 2] == 'm') name.insert(n - 1, "^");
    return name;
}

// Beyond the range of a double, the decimal mantissa·10^exponent is below
// it when its leading digit's power of ten is negative.
bool underflows(const std::string& mantissa, long exponent) {
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    for (size_t i = 0; i < mantissa.size(); ++i)
        if (digit(mantissa[i]) && mantissa[i] != '0')
            return (i < point ? (long)(point - i) - 1 : -(long)(i - point)) + exponent < 0;
    return true;
}

}  // namespace

decimal scan_decimal(const std::string& s) {
    size_t i = 0, n = s.size(), digits = 0;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < n && digit(s[i])) ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && digit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return {0, 0};
    size_t mantissa_end = i;
    // An 'e' without digits after it is no exponent (it would begin a unit).
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < n && digit(s[j])) {
            while (j < n && digit(s[j])) ++j;
            i = j;
        }
    }
    return {mantissa_end, i};
}

}  // namespace detail

const char* accepted_units(quantity q) {
    static const auto lists = [] {
        std::string s[detail::quantities];
        for (const detail::unit* u : detail::table) {
            int i = static_cast<int>(u->k);
            if (i >= detail::quantities) continue;
            if (!s[i].empty()) s[i] += ", ";
            s[i] += u->name;
        }
        return std::to_array(s);
    }();
    return lists[static_cast<int>(q)].c_str();
}

double parse_value(quantity q, const std::string& text) {
    const std::string accepted = std::string("; accepted: ") + accepted_units(q);
    if (text.empty()) throw error(reason::not_given, "", NAN, "the value is empty" + accepted);

    const detail::decimal number = detail::scan_decimal(text);
    if (number.end == 0) throw error(reason::unreadable, "", NAN, text + " is not a number with a unit" + accepted);
    // The exponent, saturated: beyond a million the value is out of range anyway.
    long exponent = 0;
    size_t j = number.mantissa_end + 1;  // past the 'e'
    const bool negative = j < number.end && text[j] == '-';
    for (; j < number.end; ++j)
        if (detail::digit(text[j])) exponent = std::min(exponent * 10 + (text[j] - '0'), 1000000L);
    if (negative) exponent = -exponent;
    const size_t sign = text[0] == '+' ? 1 : 0;  // from_chars takes no '+'
    const std::string mantissa = text.substr(sign, number.mantissa_end - sign);
    size_t i = number.end, n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::string name = text.substr(i);
    if (name.empty()) throw error(reason::unreadable, "", NAN, text + " has no unit" + accepted);
    const detail::unit* u = detail::find_unit(detail::kind_of(q), detail::caret_power(detail::ascii_micro(name)));
    if (!u) throw error(reason::unreadable, "", NAN, text + ": " + name + " is not a unit of " + detail::kind_name(q) + accepted);

    // The unit's power of ten joins the number's exponent, so that the value
    // is the decimal product rounded once: 10um and 0.001cm are the same double.
    std::string shifted = mantissa + "e" + std::to_string(exponent + u->e10);
    double v = 0;
    auto r = detail::read_double(shifted.data(), shifted.data() + shifted.size(), v);
    // Below the smallest double the value is 0 (of its sign), as a decimal
    // number rounds; beyond the largest it is no value.
    if (r.ec == std::errc::result_out_of_range && detail::underflows(mantissa, exponent + u->e10))
        v = mantissa[0] == '-' ? -0.0 : 0.0;
    else if (r.ec != std::errc() || std::isinf(v))
        throw error(reason::out_of_range, "", NAN, text + " is out of range");
    return u->four_pi ? v * detail::four_pi : v;
}

}  // namespace msw
