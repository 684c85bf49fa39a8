// The values the solvers admit, in the library's words. A value that is not
// a number fails every comparison and so passes, as on the programs'
// command line.
#pragma once
#include <cstdint>

#include "msw/error.h"

namespace msw::detail {

inline void admit_alpha(double a) {
    if (a < 0 || a >= 1) throw error("alpha", "is not in [0, 1)");
}
inline void admit_Oh(double h) {
    if (h < 0) throw error("Oh", "is negative");
}
inline void admit_N(int64_t N) {
    if (N <= 1) throw error("N", "is below 2");
}
inline void admit_mode(int64_t mode) {
    if (mode <= 0) throw error("mode", "is below 1");
}
inline void admit_KDmin(double kd) {
    if (kd < 0) throw error("KDmin", "is negative");
}
inline void admit_KDmax(double kd) {
    if (kd < 0) throw error("KDmax", "is negative");
}
inline void admit_range(double KDmin, double KDmax) {
    if (KDmin >= KDmax) throw error("[KDmin, KDmax]", "is empty: KDmin is not below KDmax");
}

}  // namespace msw::detail
