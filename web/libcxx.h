// What the C++ library of this emscripten lacks, or computes otherwise than
// the host's, so that the library's numbers in the browser are msw-film's.
// Read into every library source of the web build.
#pragma once
#include <charconv>
#include <complex>

namespace std {

// from_chars and the shortest to_chars for double, missing here.
from_chars_result from_chars(const char* first, const char* last, double& value,
                             chars_format fmt = chars_format::general);
to_chars_result to_chars(char* first, char* last, double value);
// and with a precision, as printf's %.*g (general) writes it.
to_chars_result to_chars(char* first, char* last, double value, chars_format fmt, int precision);

// The host divides complex numbers by Smith's method and takes sqrt and atan
// from the C library, where a real argument gives an imaginary part of
// exactly 0: a lossless wave's decay length is then inf, not a large number.
template <>
complex<double> operator/(const complex<double>& z, const complex<double>& w);
template <>
complex<double> sqrt(const complex<double>& z);
template <>
complex<double> atan(const complex<double>& z);

}  // namespace std
