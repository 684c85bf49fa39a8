// The values a film's run admits, one at a time, in the library's words:
// film() checks them all; a front end that reads them one by one checks
// each as it is read, so that the first fault it reads is the one it says.
#pragma once
#include <cmath>
#include <cstdint>
#include <optional>

#include "msw/error.h"
#include "msw/film.h"

namespace msw::detail {

inline bool finite(double x) { return std::isfinite(x); }

// A damped film's decay length or lifetime beyond a double in the table's
// units: said alike for every wave and the modes.
inline constexpr char decay_overflow[] =
    "the decay length or the lifetime is beyond the range of a double at this damping and g-factor; only a "
    "lossless film has them infinite";

// The wave as the library's words and msw-film's header name it.
inline const char* wave_name(wave w) {
    switch (w) {
        case wave::volume: return "volume";
        case wave::surface: return "surface";
        case wave::forward: return "forward volume";
    }
    return "";
}

inline void admit_film_H(double H) {
    if (!(H > 0) || !finite(H)) throw error(reason::not_positive, "H", H, "is not positive: the film is not saturated along M");
}
inline void admit_film_M(double M) {
    if (!(M > 0) || !finite(M)) throw error(reason::not_positive, "M", M, "is not positive");
}
inline void admit_film_d(double d) {
    if (!(d > 0) || !finite(d)) throw error(reason::not_positive, "d", d, "is not positive");
}
inline void admit_film_g(double g) {
    if (!finite(g)) throw error(reason::not_finite, "g", g, "is not a finite number");
    if (!(g > 0)) throw error(reason::not_positive, "g", g, "is not positive");
}
inline void admit_film_alpha(double a) {
    if (!(a >= 0 && a < 1)) throw error(reason::out_of_range, "alpha", a, "is not in [0, 1)");
}
inline void admit_film_phi(wave w, std::optional<double> given) {
    if (w == wave::forward) {
        if (given)
            throw error(reason::not_taken, "phi", *given,
                        "is not taken: the forward volume wave is isotropic in the film plane");
        return;
    }
    const double phi = given.value_or(w == wave::volume ? 90 : 0);
    if (!finite(phi)) throw error(reason::not_finite, "phi", phi, "is not a finite number");
    if (w == wave::volume && phi == 0)
        throw error(reason::no_wave, "phi", phi,
                    "is across the magnetisation, where no volume wave runs: that is the surface wave");
    if (w == wave::volume && !(phi > 0 && phi <= 90)) throw error(reason::out_of_range, "phi", phi, "is not in (0, 90]");
}
inline void admit_film_mode(wave w, std::optional<int64_t> given) {
    if (w == wave::surface) {
        if (given)
            throw error(reason::not_taken, "mode", (double)*given, "is not taken: only the volume waves have mode numbers");
        return;
    }
    const int64_t first = w == wave::volume ? 1 : 0, mode = given.value_or(first);
    if (mode < first) throw error(reason::below_least, "mode", (double)mode, first == 1 ? "is below 1" : "is below 0");
}
inline void admit_film_lo(bool over_frequency, double lo) {
    const char* name = over_frequency ? "fmin" : "kmin";
    if (!finite(lo)) throw error(reason::not_finite, name, lo, "is not a finite number");
    if (!(lo >= 0)) throw error(reason::negative, name, lo, "is negative");
}
inline void admit_film_A(double A) {
    if (!(A > 0) || !finite(A)) throw error(reason::not_positive, "A", A, "is not positive");
}
// The grid's last value: given, or on the k grid the default for the wave and thickness.
inline void admit_film_hi(const film_params& p) {
    const char* lo_name = p.over_frequency ? "fmin" : "kmin";
    const char* hi_name = p.over_frequency ? "fmax" : "kmax";
    if (p.over_frequency && !p.hi)
        throw error(reason::not_given, "fmax", NAN, "is not given: a frequency grid needs its last frequency");
    const double hi = p.hi ? *p.hi : default_kmax(p);
    if (!finite(hi)) throw error(reason::not_finite, hi_name, hi, "is not a finite number");
    if (!(hi >= 0)) throw error(reason::negative, hi_name, hi, "is negative");
    if (!(p.lo < hi)) throw error(reason::not_below, lo_name, p.lo, std::string("is not below ") + hi_name);
}

}  // namespace msw::detail
