// The floating-point from_chars and to_chars that C++17 asks for and this
// emscripten's C++ library (libc++ 14) does not have yet; read into every
// library source of the web build. Nothing here changes how a number is
// computed: the arithmetic and the maths are emscripten's own.
#pragma once
#include <charconv>

namespace std {

// from_chars and the shortest to_chars for double, missing here.
from_chars_result from_chars(const char* first, const char* last, double& value,
                             chars_format fmt = chars_format::general);
to_chars_result to_chars(char* first, char* last, double value);
// and with a precision, as printf's %.*g (general) writes it.
to_chars_result to_chars(char* first, char* last, double value, chars_format fmt, int precision);

}  // namespace std
