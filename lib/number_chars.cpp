// Doubles as text, by the C++ library's from_chars and to_chars.
#include "number_chars.h"

namespace msw::detail {

std::from_chars_result read_double(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}

std::to_chars_result write_shortest(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}

std::to_chars_result write_general(char* first, char* last, double value, int precision) {
    return std::to_chars(first, last, value, std::chars_format::general, precision);
}

}  // namespace msw::detail
