// The values of msw-film's options: numbers with units, plain numbers and whole numbers, refused in its words.
#pragma once
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "constants.h"
#include "msw/error.h"
#include "msw_text/modes.h"
#include "msw_text/units.h"
#include "number_chars.h"
#include "ten_digits.h"
#include "unit_table.h"

namespace msw::detail {

// A message on one line: a control character of the user's text (a newline,
// a NUL; tabs stay, as blanks between a number and its unit) is written as its C escape.
inline std::string one_line(const std::string& text) {
    std::string s;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 0x20 && u != 0x7f) || c == '\t') {
            s += c;
        } else if (c == '\n') {
            s += "\\n";
        } else {
            char buf[8];
            snprintf(buf, sizeof buf, "\\x%02x", u);
            s += buf;
        }
    }
    return s;
}

// A value of a table's header as written, a negative zero (-0, -0.0e3rad/um)
// without its sign: the value is 0.
inline std::string as_in_header(const std::string& text) {
    if (text.size() < 2 || text[0] != '-') return text;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    return end > text.c_str() + 1 && v == 0 ? text.substr(1) : text;
}

// A refusal in the programs' words: what() is the message.
[[noreturn]] inline void fail(const std::string& what, reason why = reason::unreadable) {
    throw error(why, "", NAN, one_line(what));
}

// A grid of k from lo to hi (base units, as read), N points: its smallest k
// above 0 must be a normal double in the table's rad/um, with a finite
// wavelength in um, lest the table print it as 0 and inf.
inline void admit_k_grid(double lo, double hi, int64_t N, const std::string& kmin, const std::string& kmax) {
    if (!(hi > lo)) return;
    const double smallest = lo > 0 ? lo : (hi - lo) / (double)(N - 1);
    if (in_unit(smallest, units::per_um) >= 0x1p-1022 && std::isfinite(in_unit(2 * pi / smallest, units::um))) return;
    fail(lo > 0 ? "--kmin: " + kmin + " is too small for the table's k in rad/um and wavelength in um to be doubles"
                : "--kmax: " + kmax + ": the k grid's steps are too small for the table's k in rad/um and wavelength "
                  "in um to be doubles",
         reason::out_of_range);
}

// A unit's spelling, checked when the program is compiled: a name that is
// no unit's does not compile.
struct unit_spelling {
    const char* name;
    consteval unit_spelling(const char* n) : name(n) {
        bool found = false;
        for (const unit* u : table) found = found || std::string_view(n) == u->name;
        if (!found) throw "not a unit";  // not a constant expression: a compile error
    }
};

// A value in its kind's base unit expressed in the unit of kind k spelled
// so; the film's columns use the constants of units:: instead.
inline double in(kind k, unit_spelling unit, double base_value) {
    return in_unit(base_value, *find_unit(k, unit.name));
}

inline double dimensioned(const char* option, quantity q, const std::string& text) {
    try {
        return parse_value(q, text);
    } catch (const error& e) {
        fail(std::string(option) + ": " + e.detail());
    }
}

inline double positive(const char* option, quantity q, const std::string& text) {
    const double v = dimensioned(option, q, text);
    // The negated test refuses nan as well as zero and negative values.
    if (!(v > 0)) fail(std::string(option) + ": " + text + " is not positive");
    return v;
}

// A number without a unit; what says what it is when it is not one.
inline double plain(const char* option, const std::string& text, const char* what) {
    const decimal d = scan_decimal(text);
    double v = 0;
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    if (d.end == 0 || d.end != text.size()) fail(std::string(option) + ": " + text + " is not a number (" + what + ")");
    const auto ec = read_double(first, text.data() + text.size(), v).ec;
    // Below the smallest double a value is 0 of its sign, as with a unit.
    const double rounded = std::strtod(text.c_str(), nullptr);
    if (ec == std::errc::result_out_of_range && std::fabs(rounded) < 1) return std::copysign(0.0, rounded);
    if (ec != std::errc() || std::isinf(v)) fail(std::string(option) + ": " + text + " is out of range");
    return v;
}

inline int64_t whole(const char* option, const std::string& text) {
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    const char* last = text.data() + text.size();
    int64_t v = 0;
    auto r = std::from_chars(first, last, v);
    // With the plus skipped, from_chars would read +-5 as -5, hence the last test. A number with
    // too many digits is still read up to last, so it reaches the range check below.
    if (first == last || r.ptr != last || (first != text.data() && *first == '-'))
        fail(std::string(option) + ": " + text + " is not a whole number");
    if (r.ec != std::errc()) fail(std::string(option) + ": " + text + " is out of range");
    return v;
}

}  // namespace msw::detail
