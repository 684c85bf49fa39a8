// The web build's doubles as text, read and written as the host's: its C++
// library (emscripten's libc++) has no from_chars or to_chars for double.
#include "number_chars.h"

#define FMT_HEADER_ONLY
// Its 64-bit products in halves: wasm has no 128-bit multiply, and the
// compiler's __multi3 costs a fifth of the digits' time.
#define FMT_USE_INT128 0
#include <fmt/compile.h>
#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <strings.h>

namespace msw::detail {

using std::errc, std::string;

// As the host reads a number: no blank or '+' before it, decimal, inf or
// nan; out of range when the value overflows or a nonzero number underflows
// to 0, the value then untouched.
std::from_chars_result read_double(const char* first, const char* last, double& value) {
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

namespace {

constexpr uint64_t powers_of_10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                                     1000000000, 10000000000, 100000000000, 1000000000000, 10000000000000,
                                     100000000000000, 1000000000000000, 10000000000000000, 100000000000000000,
                                     1000000000000000000, 10000000000000000000u};

// printf's %.*g from the exact binary value, by {fmt}: several times faster
// than the C library's printf, which works in software long double here.
std::to_chars_result exact_general(char* first, char* last, double value, int precision) {
    const auto r = fmt::format_to_n(first, size_t(last - first), FMT_COMPILE("{:.{}g}"), value, precision);
    if (r.size > size_t(last - first)) return {last, errc::value_too_large};
    return {r.out, errc{}};
}

// The decimal digits of q < 10^16, at most 16, ending at end; where they
// begin. In 32-bit halves: wasm has no 64-bit product's high half, so a
// 64-bit division by a constant is a real division, a slow one.
char* digits_of(uint64_t q, char* end) {
    const uint64_t high = q / 100000000;
    uint32_t low = uint32_t(q - high * 100000000);
    char* p = end;
    if (high != 0) {
        for (int i = 0; i < 8; ++i, low /= 10) *--p = char('0' + low % 10);
        low = uint32_t(high);
    }
    do *--p = char('0' + low % 10); while ((low /= 10) != 0);
    return p;
}

// The digits q times 10^e as %g writes them for precision P: %e's form
// where the exponent X of the first digit is below -4 or not below P, %f's
// otherwise; trailing zeros dropped.
std::to_chars_result write_g(char* first, char* last, bool negative, uint64_t q, int e, int P) {
    char buf[16];
    const char* d = digits_of(q, buf + 16);
    int m = int(buf + 16 - d);
    while (m > 1 && d[m - 1] == '0') --m, ++e;
    const int X = m - 1 + e;
    char out[48];
    char* o = out;
    if (negative) *o++ = '-';
    if (X < -4 || X >= P) {
        *o++ = d[0];
        if (m > 1) *o++ = '.', o = std::copy(d + 1, d + m, o);
        *o++ = 'e', *o++ = X < 0 ? '-' : '+';
        const int x = std::abs(X);
        if (x >= 100) *o++ = char('0' + x / 100);
        *o++ = char('0' + x / 10 % 10), *o++ = char('0' + x % 10);
    } else if (X >= 0) {
        for (int i = 0; i <= X; ++i) *o++ = i < m ? d[i] : '0';
        if (m > X + 1) *o++ = '.', o = std::copy(d + X + 1, d + m, o);
    } else {
        *o++ = '0', *o++ = '.';
        o = std::fill_n(o, -X - 1, '0');
        o = std::copy(d, d + m, o);
    }
    if (last - first < o - out) return {last, errc::value_too_large};
    return {std::copy(out, o, first), errc{}};
}

}  // namespace

// printf's %.*g, from the shortest digits that read back (Dragonbox, as
// {fmt} finds them), a quarter of the exact digits' cost. The shortest
// digits S of a normal double x lie with x in the interval that reads back
// as x, of a width of 1.1e-16 of x or less. Where S has P digits or fewer
// (P up to 15) it is x rounded to P digits: the P-digit numbers' midpoints
// are at least 5e-16 of x away from it. Where S has more, S rounded is x
// rounded, unless a midpoint lies between them: it would be in the
// interval, and no longer than S, so S itself. There, for more digits,
// and for zeros, subnormals, infinities and NaNs, the exact digits.
std::to_chars_result write_general(char* first, char* last, double value, int precision) {
    const int P = precision < 0 ? 6 : precision == 0 ? 1 : precision;
    if (!std::isnormal(value) || P > 15) return exact_general(first, last, value, precision);
    const auto S = fmt::detail::dragonbox::to_decimal(value);
    uint64_t q = S.significand;
    int e = S.exponent;
    const int n = int(std::upper_bound(std::begin(powers_of_10), std::end(powers_of_10), q) - std::begin(powers_of_10));
    if (n > P) {
        const uint64_t unit = powers_of_10[n - P], tail = q - q / unit * unit, half = unit / 2;
        if (tail == half) return exact_general(first, last, value, precision);
        q = q / unit + (tail > half);
        e += n - P;
    }
    return write_g(first, last, std::signbit(value), q, e, P);
}

// As the host writes a number by itself: the fewest digits that read back
// as value, in %f or %e, whichever is shorter (%f on a tie).
std::to_chars_result write_shortest(char* first, char* last, double value) {
    char out[400];
    int n = 0;
    if (!std::isfinite(value) || value == 0) {
        n = snprintf(out, sizeof out, "%s%s", std::signbit(value) ? "-" : "",
                     std::isnan(value) ? "nan" : std::isinf(value) ? "inf" : "0");
    } else {
        // The shortest digits: %.*e with one more digit until they read back.
        // Next to a power of 2 the interval that reads back is lopsided, and
        // the digits one above or below the nearest may be in it when those
        // are not.
        string digits, e;
        int exp10 = 0;
        for (int p = 0; p <= 16 && e.empty(); ++p) {
            char nearest[40];
            snprintf(nearest, sizeof nearest, "%.*e", p, std::fabs(value));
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
                         t.c_str() + 1, x < 0 ? '-' : '+', std::abs(x));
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

}  // namespace msw::detail
