// The values the solvers admit. A value that is not a number fails every
// comparison and so passes, as on the programs' command line.
#pragma once
#include <cstdint>

namespace msw::detail {

inline bool refuses_alpha(double a) { return a < 0 || a >= 1; }
inline bool refuses_Oh(double h) { return h < 0; }
inline bool refuses_N(int64_t N) { return N <= 1; }
inline bool refuses_mode(int64_t mode) { return mode <= 0; }
inline bool refuses_kd(double kd) { return kd < 0; }
inline bool refuses_range(double KDmin, double KDmax) { return KDmin >= KDmax; }

}  // namespace msw::detail
