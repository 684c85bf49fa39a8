// A number as the messages and headers write it: %.10g.
#pragma once
#include <cstdio>
#include <string>

namespace msw::detail {

inline std::string g10(double v) {
    char buf[64];
    snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

}  // namespace msw::detail
