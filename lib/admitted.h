// The values the solvers admit, in the library's words. A value that is not
// a number fails every comparison and so passes, as on the programs'
// command line.
#pragma once
#include <cstdint>

#include "msw/error.h"

namespace msw::detail {

inline void admit_alpha(double a) {
    if (a < 0 || a >= 1) throw error(reason::out_of_range, "alpha", a, "is not in [0, 1)");
}
inline void admit_Oh(double h) {
    if (h < 0) throw error(reason::negative, "Oh", h, "is negative");
}
inline void admit_N(int64_t N) {
    if (N <= 1) throw error(reason::below_least, "N", (double)N, "is below 2");
}
inline void admit_mode(int64_t mode) {
    if (mode <= 0) throw error(reason::below_least, "mode", (double)mode, "is below 1");
}
inline void admit_KDmin(double kd) {
    if (kd < 0) throw error(reason::negative, "KDmin", kd, "is negative");
}
inline void admit_KDmax(double kd) {
    if (kd < 0) throw error(reason::negative, "KDmax", kd, "is negative");
}
inline void admit_range(double KDmin, double KDmax) {
    if (KDmin >= KDmax) throw error(reason::not_below, "KDmin", KDmin, "is not below KDmax: the range is empty");
}

}  // namespace msw::detail
