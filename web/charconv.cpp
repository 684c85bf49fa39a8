// The web build's from_chars and to_chars for double, read and written as the host's.
#include "charconv.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <strings.h>

namespace std {

// As the host reads a number: no blank or '+' before it, decimal, inf or
// nan; out of range when the value overflows or a nonzero number underflows
// to 0, the value then untouched.
from_chars_result from_chars(const char* first, const char* last, double& value, chars_format) {
    const char* p = first;
    if (p < last && *p == '-') ++p;
    auto word = [&](const char* w) {
        const size_t n = strlen(w);
        return size_t(last - p) >= n && strncasecmp(p, w, n) == 0 ? n : 0;
    };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const char* end = p;
    bool nonzero = false;
    if (size_t n = word("infinity") ? 8 : word("inf") ? 3 : word("nan") ? 3 : 0) {
        end = p + n;
        nonzero = true;
    } else {
        size_t digits = 0;
        for (; end < last && digit(*end); ++end) ++digits, nonzero |= *end != '0';
        if (end < last && *end == '.')
            for (++end; end < last && digit(*end); ++end) ++digits, nonzero |= *end != '0';
        if (digits == 0) return {first, errc::invalid_argument};
        // An exponent counts only with digits after it.
        if (end < last && (*end == 'e' || *end == 'E')) {
            const char* q = end + 1;
            if (q < last && (*q == '+' || *q == '-')) ++q;
            if (q < last && digit(*q)) {
                while (q < last && digit(*q)) ++q;
                end = q;
            }
        }
    }
    const string text(first, end);
    errno = 0;
    const double v = strtod(text.c_str(), nullptr);
    const bool literal_inf = word("inf") != 0;
    if ((std::isinf(v) && !literal_inf) || (v == 0 && nonzero)) return {end, errc::result_out_of_range};
    value = v;
    return {end, errc{}};
}

// With a precision, only the general form, as printf's %.*g.
to_chars_result to_chars(char* first, char* last, double value, chars_format fmt, int precision) {
    if (fmt != chars_format::general) return {last, errc::invalid_argument};
    char out[400];
    const int n = snprintf(out, sizeof out, "%.*g", precision, value);
    if (n < 0 || n > last - first) return {last, errc::value_too_large};
    memcpy(first, out, n);
    return {first + n, errc{}};
}

// As the host writes a number by itself: the fewest digits that read back
// as value, in %f or %e, whichever is shorter (%f on a tie).
to_chars_result to_chars(char* first, char* last, double value) {
    char out[400];
    int n = 0;
    if (!isfinite(value) || value == 0) {
        n = snprintf(out, sizeof out, "%s%s", signbit(value) ? "-" : "",
                     isnan(value) ? "nan" : isinf(value) ? "inf" : "0");
    } else {
        // The shortest digits: %.*e with one more digit until they read back.
        // Next to a power of 2 the interval that reads back is lopsided, and
        // the digits one above or below the nearest may be in it when those
        // are not.
        string digits, e;
        int exp10 = 0;
        for (int p = 0; p <= 16 && e.empty(); ++p) {
            char nearest[40];
            snprintf(nearest, sizeof nearest, "%.*e", p, fabs(value));
            const char* mark = strchr(nearest, 'e');
            string near_digits;
            for (const char* q = nearest; q < mark; ++q)
                if (*q != '.') near_digits += *q;
            const int near_exp = atoi(mark + 1);
            for (int step : {0, 1, -1}) {
                string t = near_digits;
                int x = near_exp, i = (int)t.size() - 1;
                // The last digit moved by step, carrying or borrowing.
                for (; step != 0 && i >= 0; --i) {
                    if (step > 0 && t[i] < '9') { ++t[i]; break; }
                    if (step < 0 && t[i] > '0') { --t[i]; break; }
                    t[i] = step > 0 ? '0' : '9';
                }
                if (step > 0 && i < 0) t = "1" + t.substr(0, t.size() - 1), ++x;
                if (t[0] == '0') continue;
                char text[48];
                snprintf(text, sizeof text, "%s%c%s%se%c%02d", value < 0 ? "-" : "", t[0], t.size() > 1 ? "." : "",
                         t.c_str() + 1, x < 0 ? '-' : '+', abs(x));
                if (strtod(text, nullptr) == value) {
                    digits = t, exp10 = x, e = text;
                    break;
                }
            }
        }
        const int d = (int)digits.size();
        // A whole number in %f has all of its digits, not the shortest ones padded.
        char whole[400];
        snprintf(whole, sizeof whole, "%.0f", value);
        string fixed = value < 0 ? "-" : "";
        if (exp10 + 1 >= d)
            fixed = whole;
        else if (exp10 >= 0)
            fixed += digits.substr(0, exp10 + 1) + "." + digits.substr(exp10 + 1);
        else
            fixed += "0." + string(-exp10 - 1, '0') + digits;
        n = e.size() < fixed.size() ? snprintf(out, sizeof out, "%s", e.c_str())
                                     : snprintf(out, sizeof out, "%s", fixed.c_str());
    }
    if (last - first < n) return {last, errc::value_too_large};
    memcpy(first, out, n);
    return {first + n, errc{}};
}

}  // namespace std
