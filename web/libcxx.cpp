// The web build's stand-ins for the host's from_chars, to_chars and complex arithmetic.
#include "libcxx.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <strings.h>

extern "C" {
double _Complex csqrt(double _Complex);
double _Complex catan(double _Complex);
}

namespace {

double _Complex c99(const std::complex<double>& z) {
    double _Complex c;
    __real__ c = z.real();
    __imag__ c = z.imag();
    return c;
}

std::complex<double> cxx(double _Complex c) { return {__real__ c, __imag__ c}; }

}  // namespace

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

namespace std {

// Smith's method, as the host's run-time library has it for numbers of
// ordinary size: the larger part of w divides, so that nothing is squared.
template <>
complex<double> operator/(const complex<double>& z, const complex<double>& w) {
    const double a = z.real(), b = z.imag(), c = w.real(), d = w.imag();
    const double tiny = numeric_limits<double>::min();
    double x, y;
    if (fabs(c) < fabs(d)) {
        const double ratio = c / d, denom = c * ratio + d;
        if (fabs(ratio) > tiny)
            x = (a * ratio + b) / denom, y = (b * ratio - a) / denom;
        else
            x = (c * (a / d) + b) / denom, y = (c * (b / d) - a) / denom;
    } else {
        const double ratio = d / c, denom = d * ratio + c;
        if (fabs(ratio) > tiny)
            x = (b * ratio + a) / denom, y = (b - a * ratio) / denom;
        else
            x = (a + d * (b / c)) / denom, y = (b - d * (a / c)) / denom;
    }
    // As the host, the infinities and zeros that Smith's method gives as NaN
    // back: a nonzero over 0 (the permeability at the foot of the forward
    // band, where kappa is then 0), an infinite over a finite and back.
    if (isnan(x) && isnan(y)) {
        const double inf = numeric_limits<double>::infinity();
        if (c == 0 && d == 0 && (!isnan(a) || !isnan(b))) {
            x = copysign(inf, c) * a, y = copysign(inf, c) * b;
        } else if ((isinf(a) || isinf(b)) && isfinite(c) && isfinite(d)) {
            const double p = copysign(isinf(a) ? 1 : 0, a), q = copysign(isinf(b) ? 1 : 0, b);
            x = inf * (p * c + q * d), y = inf * (q * c - p * d);
        } else if ((isinf(c) || isinf(d)) && isfinite(a) && isfinite(b)) {
            const double p = copysign(isinf(c) ? 1 : 0, c), q = copysign(isinf(d) ? 1 : 0, d);
            x = 0.0 * (a * p + b * q), y = 0.0 * (b * p - a * q);
        }
    }
    return {x, y};
}

// The principal root through |z|, with 2·Re·Im = Im z sparing d ± Re z
// the cancellation.
template <>
complex<double> sqrt(const complex<double>& z) {
    const double x = z.real(), y = z.imag();
    if (!isfinite(x) || !isfinite(y) || x == 0 || y == 0) return cxx(csqrt(c99(z)));
    const double d = hypot(x, y);
    double r, s;
    if (x > 0) {
        r = std::sqrt(0.5 * (d + x));
        s = 0.5 * (y / r);
    } else {
        s = std::sqrt(0.5 * (d - x));
        r = fabs(0.5 * (y / s));
    }
    return {r, copysign(s, y)};
}

// Re atan z = atan2(2x, 1 - x² - y²)/2, the denominator formed so that it
// keeps its digits near |z| = 1; Im atan z = log(|z + i|²/|z - i|²)/4,
// through log1p where that ratio is near 1.
template <>
complex<double> atan(const complex<double>& z) {
    const double x = z.real(), y = z.imag(), eps = numeric_limits<double>::epsilon();
    if (!isfinite(x) || !isfinite(y) || fabs(x) >= 16 / eps || fabs(y) >= 16 / eps) return cxx(catan(c99(z)));
    double big = fabs(x), small = fabs(y);
    if (big < small) swap(big, small);
    double den;
    if (small < eps / 2)
        den = (1 - big) * (1 + big);
    else if (big >= 1 || !(big >= 0.75 || small >= 0.5))
        den = (1 - big) * (1 + big) - small * small;
    else
        den = (double)(1 - ((long double)big * big + (long double)small * small));
    if (den == 0) den = 0;
    const double re = 0.5 * atan2(2 * x, den);
    double im;
    if (fabs(y) == 1 && fabs(x) < eps * eps) {
        im = copysign(0.5, y) * (M_LN2 - log(fabs(x)));
    } else {
        const double r2 = fabs(x) >= eps * eps ? x * x : 0;
        const double num = r2 + (y + 1) * (y + 1), den2 = r2 + (y - 1) * (y - 1), f = num / den2;
        im = f < 0.5 ? 0.25 * log(f) : 0.25 * log1p(4 * y / den2);
    }
    return {re, im};
}

}  // namespace std

// The host's sine, cosine, arc tangents and hypotenuse are correctly rounded
// nearly always; this C library's are an ulp off for up to one argument in
// five, which moves the last digit of a group velocity near 0. Worked out in
// quadruple precision and rounded once, they agree with the host's; the cost
// is a few milliseconds a table. The logarithm stays this C library's: it has
// no quadruple one, and its double one differs from the host's for about one
// argument in ten thousand.
extern "C" {
// The same double, bit for bit: -0 is not 0.
static bool same(double a, double b) { return memcmp(&a, &b, sizeof a) == 0; }

// A table asks for the sine and cosine of its one angle at every frequency:
// the last answer is kept (the page runs on one thread).
double sin(double x) {
    static double last = NAN, value = NAN;
    if (!same(x, last)) last = x, value = (double)sinl(x);
    return value;
}
double cos(double x) {
    static double last = NAN, value = NAN;
    if (!same(x, last)) last = x, value = (double)cosl(x);
    return value;
}
double atan(double x) { return (double)atanl(x); }
double atan2(double y, double x) { return (double)atan2l(y, x); }
double hypot(double x, double y) { return (double)hypotl(x, y); }
}
