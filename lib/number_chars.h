// Doubles read and written as text in the C locale: read as strtod rounds,
// written in the fewest digits that read back, or as printf's %.*g. The
// text layer reads and writes its numbers through these alone, so that a
// build whose C++ library lacks std::from_chars/to_chars for double (the
// web page's) brings its own definitions in place of number_chars.cpp.
#pragma once
#include <charconv>

namespace msw::detail {

// A decimal number, inf or nan with an optional '-' (no blank, no '+'), as
// std::from_chars reads it: out of range, value untouched, when it
// overflows or a nonzero number underflows to 0.
std::from_chars_result read_double(const char* first, const char* last, double& value);

// The fewest digits that read back as value, in %f or %e form, whichever is
// shorter (%f on a tie), as std::to_chars writes it.
std::to_chars_result write_shortest(char* first, char* last, double value);

// printf's %.*g of value with precision significant digits.
std::to_chars_result write_general(char* first, char* last, double value, int precision);

}  // namespace msw::detail
